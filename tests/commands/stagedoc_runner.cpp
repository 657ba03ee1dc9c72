/*
 * Runs the built stagedoc in a given folder and makes small character files in memory, so that
 * command tests can feed it input and compare what it prints or writes.
 */
#include "stagedoc_runner.hpp"

#include "chara/character.hpp"
#include "codec/record_file.hpp"

namespace stagegen::fixtures {

ProgramResult runStagedoc(const std::vector<std::string>& arguments, const std::filesystem::path& workingFolder) {
  return runProgram(STAGEDOC, workingFolder, arguments);
}

ByteBuffer characterBytes(const std::string& name, std::size_t flows, std::uint8_t byteA) {
  Character character;
  character.name = name;
  character.flows.resize(flows);
  character.byteA = byteA;
  return writeRecordFile(character);
}

std::string textOf(const ByteBuffer& bytes) { return std::string(bytes.begin(), bytes.end()); }

}  // namespace stagegen::fixtures

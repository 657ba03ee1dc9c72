#include "chara/character.hpp"

#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

#include "codec/counted_string.hpp"
#include "codec/lists.hpp"
#include "codec/record_file.hpp"
#include "records/element_io.hpp"

namespace stagegen {
namespace {

// The character's fields in stored order, for both directions.
template <class Io, class CharacterRecord>
void visitCharacter(Io& io, CharacterRecord& character) {
  io.field(character.wordA);
  io.field(character.bytesA);
  for (auto& value : character.shortsA) {
    io.field(value);
  }
  io.field(character.byteA);
  io.field(character.byteB);
  io.field(character.variantNumber);
  io.field(character.byteC);
  io.field(character.shortA);
  for (auto& triplet : character.triplets) {
    io.field(triplet.shortValue);
    io.field(triplet.firstByte);
    io.field(triplet.secondByte);
  }
  io.field(character.shortB);
  io.field(character.shortC);
  io.field(character.bytesB);
  io.field(character.wordB);
  io.field(character.wordC);
  io.field(character.shortD);
  io.field(character.byteD);
  io.field(character.wordD);
  io.field(character.byteE);
  io.field(character.shortE);
  io.field(character.wordE);
  io.field(character.byteF);
  io.field(character.wordF);
  io.field(character.byteG);
  io.field(character.byteH);
  io.field(character.shortF);
  io.field(character.byteI);
  io.field(character.byteJ);
  io.field(character.wordG);
  textField(io, character.name);
  io.field(character.shortG);
  io.field(character.shortH);
  io.field(character.wordH);
  io.field(character.wordI);
  io.field(character.bytesC);
  io.field(character.wordJ);
  resizedList(io, character.flows, flowMinimumStoredSize, "フロー", ElementIo<Flow, readFlow, writeFlow>{});
}

}  // namespace

void readCharacter(ByteReader& reader, Character& character) { visitCharacter(reader, character); }

Character readCharacter(ByteReader& reader) {
  Character character;
  readCharacter(reader, character);
  return character;
}

void writeCharacter(ByteWriter& writer, const Character& character) { visitCharacter(writer, character); }

Character readCharacterFile(ByteSpan bytes, const std::string& fileName) {
  return readRecordFile<Character>(bytes, fileName, readCharacter);
}

ByteBuffer writeCharacterFile(const Character& character) { return recordFileBytes(character, writeCharacter); }

void insertFlowCopy(Character& character, std::size_t position, const Flow& flow) {
  if (position > character.flows.size()) {
    throw std::out_of_range("flow position " + std::to_string(position) + " behind the " +
                            std::to_string(character.flows.size()) + " flows of a character");
  }
  // Copied first: `flow` may be an element that the insertion moves.
  Flow copy = flow;
  character.flows.insert(std::next(character.flows.begin(), static_cast<std::ptrdiff_t>(position)), std::move(copy));
}

void removeFlows(Character& character, std::size_t first, std::size_t last) {
  if (first > last || last > character.flows.size()) {
    throw std::out_of_range("flow range " + std::to_string(first) + " to " + std::to_string(last) + " outside the " +
                            std::to_string(character.flows.size()) + " flows of a character");
  }
  const auto begin = character.flows.begin();
  character.flows.erase(std::next(begin, static_cast<std::ptrdiff_t>(first)),
                        std::next(begin, static_cast<std::ptrdiff_t>(last)));
}

}  // namespace stagegen

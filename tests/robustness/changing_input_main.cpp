// A palette run, or a dump of the template stage to "dump.json", in the
// current folder (an example game) during which another program seems to
// change the template stage: the change is made at one moment of writing the
// result.
//
//   changing_input <palette|dump|set> <beforeWriting|afterFirstChunk|beforePublishing> <change>
//
// set changes the template stage itself (its settingsValueA to 7).
//
// Changes: none; shortenTail (10 bytes cut off, within the last page);
// shortenHalf; lengthen (5,000 bytes added); regrow (5,000 bytes cut off and
// grown back as zeros); overwrite (64 bytes in the middle, the size kept);
// rewriteSame (emptied and written again with its own bytes, as a copy over
// it does); rename (another file renamed into its place); smallStage (a
// stage without characters written over its first bytes, the size kept);
// hiddenOverwrite (a hard link made to it, 64 bytes in the middle
// overwritten and its write time set back).
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "apps/console_notices.hpp"
#include "codec/record_file.hpp"
#include "commands/stagedoc_commands.hpp"
#include "console/run_tool.hpp"
#include "files/host_file.hpp"
#include "palette/palette_files.hpp"
#include "palette/palette_generator.hpp"
#include "stagefile/stage_file.hpp"

namespace {

using namespace stagegen;
namespace fs = std::filesystem;

std::string bytesOf(const fs::path& path) {
  std::string bytes(static_cast<std::size_t>(fs::file_size(path)), '\0');
  std::ifstream(path, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

void writeBytes(const fs::path& path, const std::string& bytes, std::ios::openmode mode = std::ios::trunc) {
  std::ofstream file(path, std::ios::binary | std::ios::out | mode);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void overwriteAt(const fs::path& path, std::size_t offset, const std::string& bytes) {
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  file.seekp(static_cast<std::streamoff>(offset));
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void change(const fs::path& stage, const std::string& how) {
  const auto size = static_cast<std::size_t>(fs::file_size(stage));
  if (how == "shortenTail") {
    fs::resize_file(stage, size - 10);
  } else if (how == "shortenHalf") {
    fs::resize_file(stage, size / 2);
  } else if (how == "lengthen") {
    writeBytes(stage, std::string(5000, 'x'), std::ios::app);
  } else if (how == "regrow") {
    fs::resize_file(stage, size - 5000);
    fs::resize_file(stage, size);
  } else if (how == "overwrite") {
    overwriteAt(stage, size / 2, std::string(64, '\xA5'));
  } else if (how == "smallStage") {
    const ByteBuffer small = writeRecordFile(Stage{});
    overwriteAt(stage, 0, std::string(small.begin(), small.end()));
  } else if (how == "hiddenOverwrite") {
    const fs::file_time_type written = fs::last_write_time(stage);
    fs::create_hard_link(stage, stage.parent_path() / "link.tmp");
    overwriteAt(stage, size / 2, std::string(64, '\xA5'));
    fs::last_write_time(stage, written);
  } else if (how == "rewriteSame") {
    writeBytes(stage, bytesOf(stage));
  } else if (how == "rename") {
    std::string other = bytesOf(stage);
    other[size / 2] = static_cast<char>(~other[size / 2]);
    const fs::path renamed = stage.parent_path() / "renamed.tmp";
    writeBytes(renamed, other);
    fs::rename(renamed, stage);
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  const std::map<std::string, ReplaceMoment> moments = {{"beforeWriting", ReplaceMoment::beforeWriting},
                                                        {"afterFirstChunk", ReplaceMoment::afterFirstChunk},
                                                        {"beforePublishing", ReplaceMoment::beforePublishing}};
  if (argc != 4 || moments.count(argv[2]) == 0) {
    return 2;
  }
  const std::string tool = argv[1];
  const ReplaceMoment moment = moments.at(argv[2]);
  const std::string how = argv[3];
  const fs::path stage = fs::absolute(hostPath(palette_files::templateStage));
  bool changed = false;
  setReplaceMomentHook([&](ReplaceMoment reached) {
    if (reached == moment && !changed) {
      changed = true;
      change(stage, how);
    }
  });
  return runTool([&] {
    if (tool == "dump") {
      dumpDocument(std::string(palette_files::templateStage), std::nullopt, std::string("dump.json"));
    } else if (tool == "set") {
      setDocumentValue(std::string(palette_files::templateStage), "/settingsValueA", "7", std::nullopt);
    } else {
      runPaletteGenerator(".", PaletteVariant::Normal, consoleNotices(), tableNoticesOnStandardError());
    }
  });
}

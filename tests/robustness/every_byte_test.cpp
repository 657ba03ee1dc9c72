// Every byte of a file that reads is in its text: the dump builds back into
// the file, and a change of any one byte changes the text.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codec/input_error.hpp"
#include "codec/record_file.hpp"
#include "fuzz/seed_inputs.hpp"
#include "inspect/document_format.hpp"
#include "inspect/document_text.hpp"
#include "inspect/json_reader.hpp"
#include "inspect/streaming_dump.hpp"
#include "support/random_stage.hpp"
#include "support/unusual_forms.hpp"
#include "support/world_map_fixtures.hpp"

namespace stagegen {
namespace {

struct FormatFile {
  std::string what;
  DocumentFormat format;
  ByteBuffer bytes;
};

// Files of every format in unusual but readable forms: random stages,
// characters and flows, and the world map and stage event templates.
std::vector<FormatFile> unusualFiles() {
  std::vector<FormatFile> files;
  for (std::uint32_t seed = 1; seed <= 10; ++seed) {
    fixtures::RandomStageGenerator generator(seed);
    const std::string name = " " + std::to_string(seed);
    files.push_back({"stage" + name, DocumentFormat::stage, fixtures::unusualFileOf(generator.stage(), seed)});
    files.push_back(
        {"character" + name, DocumentFormat::character, fixtures::unusualFileOf(generator.character(), seed)});
    files.push_back({"flow" + name, DocumentFormat::flow, fixtures::unusualFileOf(generator.flow(), seed)});
    files.push_back({"world map" + name, DocumentFormat::worldMap,
                     fixtures::unusualFileOf(fixtures::markedTemplateWorldMap(), seed)});
    files.push_back({"stage event" + name, DocumentFormat::stageEvent,
                     fixtures::unusualFileOf(fixtures::markedStageEventTemplate(), seed)});
  }
  return files;
}

// The fuzzers' seeds of the record files.
std::vector<FormatFile> seedFiles() {
  std::vector<FormatFile> files;
  for (const fuzzing::SeedInput& seed : fuzzing::seedInputs()) {
    for (const DocumentFormatEntry& entry : documentFormats) {
      if (entry.fuzzTarget == seed.target) {
        files.push_back({seed.target + "/" + seed.name, entry.format, seed.bytes});
      }
    }
  }
  return files;
}

std::string dumpOf(const FormatFile& file) {
  std::string json;
  writeDump(file.bytes, "test", file.format, [&](std::string_view chunk) { json += chunk; });
  return json;
}

bool canonical(const FormatFile& file) {
  return visitFormat(file.format, [&](auto type) {
    using Record = typename decltype(type)::type;
    return writeRecordFile(readRecordFile<Record>(file.bytes, "test")) == file.bytes;
  });
}

TEST(EveryByte, FilesInUnusualFormsBuildBackFromTheirDumps) {
  std::size_t files = 0;
  std::size_t notCanonical = 0;
  std::size_t withStoredForms = 0;
  std::size_t exact = 0;
  for (const FormatFile& file : unusualFiles()) {
    ++files;
    notCanonical += canonical(file) ? 0U : 1U;
    const std::string dump = dumpOf(file);
    withStoredForms += dump.find(jsonStoredSuffix) != std::string::npos ? 1U : 0U;
    const ByteBuffer built =
        visitFormat(file.format, [&](auto type) { return builtFileOf<typename decltype(type)::type>(dump, "t.json"); });
    EXPECT_EQ(built, file.bytes) << file.what;
    exact += built == file.bytes ? 1U : 0U;
  }
  // Every one of them has bytes behind its record, and most texts stored in
  // other forms.
  EXPECT_EQ(notCanonical, files);
  EXPECT_GT(withStoredForms, files / 2);
  std::cout << "round trip: " << files << " files, " << notCanonical << " not canonical, " << withStoredForms
            << " with texts in other stored forms, " << exact << " byte-exact\n";
}

// Each change of one byte, at offsets spread over each file (every one of a
// small file), and by a different bit at each.
TEST(EveryByte, AChangeOfAnyOneByteShowsInTheTextOrMakesTheFileUnreadable) {
  std::size_t shown = 0;
  std::size_t unreadable = 0;
  std::size_t neither = 0;
  std::vector<FormatFile> files = seedFiles();
  for (FormatFile& file : unusualFiles()) {
    files.push_back(std::move(file));
  }
  for (const FormatFile& file : files) {
    const auto textOf = [&](const ByteBuffer& bytes) {
      std::string text;
      writeGitText(bytes, "test", file.format, GitTextForm::dump, [&](std::string_view chunk) { text += chunk; });
      return text;
    };
    const std::string original = textOf(file.bytes);
    const std::size_t step = file.bytes.size() / 97 + 1;
    for (std::size_t offset = 0; offset < file.bytes.size(); offset += step) {
      ByteBuffer changed = file.bytes;
      changed[offset] = static_cast<Byte>(changed[offset] ^ (1U << (offset % 8)));
      bool reads = true;
      try {
        visitFormat(file.format, [&](auto type) { checkRecordFile<typename decltype(type)::type>(changed, "test"); });
      } catch (const InputError&) {
        reads = false;
      }
      if (textOf(changed) == original) {
        ++neither;
        ADD_FAILURE() << file.what << ": the change at " << offset << " does not show";
      } else {
        ++(reads ? shown : unreadable);
      }
    }
  }
  EXPECT_GE(shown + unreadable, 300U);
  std::cout << "single-byte changes: " << shown << " shown, " << unreadable << " unreadable, " << neither
            << " neither\n";
}

}  // namespace
}  // namespace stagegen

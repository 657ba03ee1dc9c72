/*
 * Compares the Kaitai Struct text that kaitaiDescription returns for a DocumentFormat with what it
 * must contain. Fixed excerpts pin the literal wording, while two tests of the flow format build
 * their expectation from payloadLayoutFor and payloadLayouts, so those two follow the layout
 * table. The checks search for substrings, which makes each newline and leading space of an
 * expected string part of the condition. kaitaiId, which turns a field name into an id, is tested
 * on its own.
 */
#include "schema/kaitai_description.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "records/payload_layouts.hpp"
#include "schema/kaitai_file.hpp"

namespace stagegen {
namespace {

// One expected piece of one format's description. Several entries may share a format; each is
// searched for on its own, so their order in the list is not checked.
struct Excerpt {
  DocumentFormat format;
  const char* text;  // lines that the description holds one after the other
};

// A piece of each format's description as a reader of the .ksy sees it: the
// meta, counted texts and lists, fixed arrays, nested records, rows, the
// switch over command and effect numbers, layouts with their runs, text and
// gaps, and the bytes behind the record.
TEST(KaitaiDescription, EachFormatIsDescribedFieldByFieldInStoredOrder) {
  // The layout 19 entry shows how runs, gap and text fill the image: 14 bytes at offset 0, bytes
  // 14 to 15 not stored, the text for bytes 16 to 39, then 104 bytes from offset 40, which end at
  // 144. In the command switch 5 and 6 both lead to layout_5, as one layout can serve several
  // numbers. A size of 'len_text > 1 ? len_text : 0' takes no text bytes for a length of 1 or
  // less.
  const Excerpt excerpts[] = {
      {DocumentFormat::character,
       "meta:\n"
       "  id: character\n"
       "  title: キャラクター\n"
       "  file-extension: cha\n"
       "  ks-version: '0.11'\n"
       "  endian: le\n"
       "  encoding: Shift_JIS\n"},
      {DocumentFormat::character,
       "seq:\n"
       "  - id: word_a\n"
       "    type: s4\n"
       "  - id: bytes_a\n"
       "    size: 7\n"
       "  - id: shorts_a\n"
       "    type: s2\n"
       "    repeat: expr\n"
       "    repeat-expr: 4\n"
       "  - id: byte_a\n"
       "    type: u1\n"},
      {DocumentFormat::character,
       "  - id: triplets\n"
       "    type: triplet\n"
       "    repeat: expr\n"
       "    repeat-expr: 3\n"},
      {DocumentFormat::character,
       "  - id: word_g\n"
       "    type: s4\n"
       "  - id: len_name\n"
       "    type: s4\n"
       "  - id: name\n"
       "    type: strz\n"
       "    size: 'len_name > 1 ? len_name : 0'\n"
       "  - id: short_g\n"},
      {DocumentFormat::character,
       "  - id: num_flows\n"
       "    type: s4\n"
       "  - id: flows\n"
       "    type: flow\n"
       "    repeat: expr\n"
       "    repeat-expr: 'num_flows > 0 ? num_flows : 0'\n"
       "  - id: bytes_behind\n"
       "    size-eos: true\n"
       "types:\n"
       "  triplet:\n"},
      {DocumentFormat::flow,
       "  command:\n"
       "    seq:\n"
       "      - id: head_value\n"
       "        type: s4\n"
       "      - id: head_byte\n"
       "        type: u1\n"
       "      - id: command_number\n"
       "        type: s1\n"
       "      - id: payload\n"
       "        type:\n"
       "          switch-on: command_number\n"
       "          cases:\n"
       "            1: layout_1\n"
       "            2: layout_2\n"
       "            5: layout_5\n"
       "            6: layout_5\n"},
      {DocumentFormat::flow,
       "  layout_19:\n"
       "    doc: |\n"
       "      Layout 19: a 144-byte image (the dump's image), stored as the runs\n"
       "      image_at_<offset> in offset order;\n"
       "      bytes 16 to 39 stand for the text (00 in the image);\n"
       "      bytes 14 to 15 are not stored (00 in the image).\n"
       "    seq:\n"
       "      - id: image_at_0\n"
       "        size: 14\n"
       "      - id: len_text\n"
       "        type: s4\n"
       "      - id: text\n"
       "        type: strz\n"
       "        size: 'len_text > 1 ? len_text : 0'\n"
       "      - id: image_at_40\n"
       "        size: 104\n"},
      {DocumentFormat::flow,
       "      - id: image_at_0\n"
       "        size: 14\n"
       "      - id: len_text\n"
       "        type: s4\n"
       "      - id: text\n"
       "        type: str\n"
       "        size: 'len_text > 1 ? len_text : 0'\n"
       "      - id: image_at_24\n"
       "        size: 64\n"},
      {DocumentFormat::stage,
       "  - id: settings_block_c\n"
       "    size: 224\n"
       "  - id: palette\n"
       "    type: palette\n"
       "  - id: num_numbered_pieces\n"
       "    type: s4\n"
       "  - id: numbered_pieces\n"
       "    type: numbered_piece\n"},
      {DocumentFormat::stage,
       "  - id: table\n"
       "    type: table_row\n"
       "    repeat: expr\n"
       "    repeat-expr: 1000\n"
       "  - id: final_value\n"
       "    type: s4\n"
       "  - id: bytes_behind\n"
       "    size-eos: true\n"},
      {DocumentFormat::stage,
       "          switch-on: effect_number\n"
       "          cases:\n"
       "            2: effect_2\n"
       "            3: layout_27\n"
       "  effect_2:\n"
       "    seq:\n"
       "      - id: payload\n"
       "        size: 82\n"},
      {DocumentFormat::stage,
       "  numbered_piece:\n"
       "    seq:\n"
       "      - id: lead_value\n"
       "        type: s4\n"
       "      - id: record\n"
       "        type: piece\n"},
      {DocumentFormat::worldMap,
       "  - id: num_events2\n"
       "    type: s4\n"
       "  - id: events2\n"
       "    type: event\n"},
      {DocumentFormat::worldMap,
       "      - id: records\n"
       "        type: event_record\n"
       "        repeat: expr\n"
       "        repeat-expr: 'num_records > 0 ? num_records : 0'\n"
       "  event_record:\n"
       "    seq:\n"
       "      - id: values\n"
       "        type: s4\n"
       "        repeat: expr\n"
       "        repeat-expr: 16\n"
       "      - id: len_text1\n"},
      {DocumentFormat::stageEvent,
       "seq:\n"
       "  - id: values\n"
       "    type: s4\n"
       "    repeat: expr\n"
       "    repeat-expr: 4\n"
       "  - id: len_text\n"
       "    type: s4\n"
       "  - id: text\n"
       "    type: strz\n"
       "    size: 'len_text > 1 ? len_text : 0'\n"
       "  - id: num_records\n"},
  };
  for (const Excerpt& excerpt : excerpts) {
    const std::string description = kaitaiDescription(excerpt.format);
    // A failed EXPECT lets the loop go on, so one run names every excerpt that is missing.
    EXPECT_NE(description.find(excerpt.text), std::string::npos) << formatName(excerpt.format) << " lacks:\n"
                                                                 << excerpt.text << "in:\n"
                                                                 << description;
  }
}

// Every number that has a payload layout is a case of the command's switch,
// and no other.
TEST(KaitaiDescription, TheCommandSwitchHasACaseForEveryNumberWithALayout) {
  const std::string flow = kaitaiDescription(DocumentFormat::flow);
  const std::size_t cases = flow.find("          cases:\n");
  ASSERT_NE(cases, std::string::npos);
  // The + 1 keeps the newline in front of the first layout type inside the cut, because the last
  // case needs it to match a line that ends in "\n". Were no layout type to follow, npos + 1 would
  // wrap to 0 and substr would take the rest of the text.
  const std::size_t end = flow.find("\n  layout_", cases) + 1;
  const std::string switchCases = flow.substr(cases, end - cases);
  // The switch reads command_number as an s1, so these are all the values it can meet.
  for (int number = -128; number < 128; ++number) {
    const PayloadLayout* const layout = payloadLayoutFor(number);
    // The newline and the twelve spaces hold the number to the start of its line: without them 1
    // would also be found in "11: " or "-1: ".
    const std::string line = "\n            " + std::to_string(number) + ": ";
    if (layout == nullptr) {
      EXPECT_EQ(switchCases.find(line), std::string::npos) << number;
    } else {
      // The layout's own number is expected, which can differ from the command's: 6 leads to
      // layout_5. The closing newline keeps layout_1 from matching layout_19.
      EXPECT_NE(switchCases.find(line + "layout_" + std::to_string(layout->number()) + "\n"), std::string::npos)
          << number;
    }
  }
}

// Each layout's type reads the image's stored runs at their offsets and its
// text in their place, as the layout table says.
TEST(KaitaiDescription, EachLayoutReadsItsStoredRunsAndTextInStoredOrder) {
  const std::string flow = kaitaiDescription(DocumentFormat::flow);
  for (const PayloadLayout& layout : payloadLayouts()) {
    // Starting at the heading ties the first step to the beginning of the sequence, and the steps
    // joined into one string must follow each other with nothing between them.
    std::string seq = "    seq:\n";
    for (const PayloadStep& step : layout.storedSteps()) {
      if (step.kind == PayloadStep::Kind::text) {
        seq += std::string("      - id: len_text\n        type: s4\n      - id: text\n        type: ") +
               (layout.textKind == PayloadTextKind::text ? "strz" : "str") +
               "\n        size: 'len_text > 1 ? len_text : 0'\n";
      } else {
        // The id carries the offset in the image, not the place in the stored bytes: in layout 19
        // the run behind the text is image_at_40, though only 14 run bytes are stored before it.
        seq += "      - id: image_at_" + std::to_string(step.image.offset) +
               "\n        size: " + std::to_string(step.image.size) + "\n";
      }
    }
    const std::string type = "\n  layout_" + std::to_string(layout.number()) + ":\n";
    const std::size_t start = flow.find(type);
    ASSERT_NE(start, std::string::npos) << layout.number();
    // Searching from start + 1 passes over the layout's own heading, which would otherwise be
    // found again. For the last layout the result is npos, and substr then runs to the end of the
    // text.
    const std::size_t end = flow.find("\n  layout_", start + 1);
    EXPECT_NE(flow.substr(start, end - start + 1).find(seq), std::string::npos) << layout.number() << ":\n" << seq;
  }
}

TEST(KaitaiDescription, IdsAreTheFieldNamesInLowerSnakeCase) {
  // A capital becomes an underscore and its small letter, while a digit gets no underscore:
  // events2 stays as it is.
  const std::pair<const char*, const char*> cases[] = {
      {"wordA", "word_a"},     {"headerValues", "header_values"},   {"events2", "events2"},          {"text1", "text1"},
      {"shortsA", "shorts_a"}, {"commandNumber", "command_number"}, {"bytesBehind", "bytes_behind"},
  };
  for (const auto& [name, id] : cases) {
    EXPECT_EQ(kaitaiId(name), id) << name;
  }
  // Names outside lower camel case are refused instead of being bent into an id: an empty one, a
  // leading capital, a dot, a letter beyond ASCII.
  for (const char* name : {"", "Word", "text.stored", "über"}) {
    EXPECT_THROW(kaitaiId(name), std::logic_error) << name;
  }
}

}  // namespace
}  // namespace stagegen

/*
 * Checks that JsonPrinter turns nested begin, key, value and end calls into indented JSON text,
 * which it hands to a callback in chunks. Each test joins the chunks and compares the whole only
 * after finish.
 */
#include "json/json_output.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"

namespace stagegen {
namespace {

// The printer's text, as the chunks it passes on, joined.
struct Printed {
  std::string text;
  // Chunk sizes in order of arrival; the test uses only how many there are.
  std::vector<std::size_t> chunks;
};

TEST(JsonPrinter, ValuesOfEveryKindAndSizeArePrintedWhateverTheChunks) {
  Printed printed;
  JsonPrinter printer([&](std::string_view chunk) {
    printed.text += chunk;
    printed.chunks.push_back(chunk.size());
  });
  // The quotes are part of the text because value prints it as given. Three copies come to over
  // 900000 bytes, enough to need several chunks.
  const std::string longValue = '"' + std::string(300000, 'x') + '"';
  const ByteBuffer bytes = {0x00, 0x0F, 0xA0, 0xFF};
  printer.beginObject();
  printer.key("numbers");
  // True keeps the elements on one line; false, as for "long" below, gives each its own.
  printer.beginArray(true);
  for (const std::int32_t number :
       {0, -1, 7, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()}) {
    printer.numberValue(number);
  }
  printer.endArray();
  printer.key("hex");
  printer.hexValue(bytes);
  printer.key("empty");
  printer.hexValue({});
  printer.key("long");
  printer.beginArray(false);
  for (int index = 0; index < 3; ++index) {
    printer.value(longValue);
  }
  printer.endArray();
  printer.endObject();
  printer.finish();

  const std::string expected =
      "{\n  \"numbers\": [0, -1, 7, -2147483648, 2147483647],\n  \"hex\": \"000FA0FF\",\n"
      "  \"empty\": \"\",\n  \"long\": [\n    " +
      longValue + ",\n    " + longValue + ",\n    " + longValue + "\n  ]\n}\n";
  EXPECT_EQ(printed.text, expected);
  // Where the chunks are cut is left open.
  EXPECT_GT(printed.chunks.size(), 1U);
}

// Deeper than the indentation copied at once.
TEST(JsonPrinter, DeepLevelsAreIndentedTwoSpacesEach) {
  std::string text;
  JsonPrinter printer([&](std::string_view chunk) { text += chunk; });
  constexpr int depth = 40;
  for (int level = 0; level < depth; ++level) {
    printer.beginArray(false);
  }
  printer.numberValue(1);
  for (int level = 0; level < depth; ++level) {
    printer.endArray();
  }
  printer.finish();
  std::string expected;
  for (int level = 0; level < depth; ++level) {
    // The outermost bracket has no line break before it; level 39 is indented by 78 spaces and the
    // number inside by 80.
    expected += (level == 0 ? "" : "\n" + std::string(2 * static_cast<std::size_t>(level), ' ')) + "[";
  }
  expected += "\n" + std::string(2 * depth, ' ') + "1";
  for (int level = depth - 1; level >= 0; --level) {
    expected += "\n" + std::string(2 * static_cast<std::size_t>(level), ' ') + "]";
  }
  expected += "\n";
  EXPECT_EQ(text, expected);
}

}  // namespace
}  // namespace stagegen

#include "json/placed_json_printer.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace stagegen {
namespace {

// Elements note their places (with their names, a text's bytes as well),
// and the lines behind a list or object with notes inside note the place
// around it; the text is the printer's otherwise.
TEST(PlacedJsonPrinter, NotesThePlaceOfEveryElementAndOfWhatFollowsIt) {
  std::string text;
  PlacedJsonPrinter printer([&](std::string_view chunk) { text += chunk; });
  const auto element = [&](std::string_view name, bool withList) {
    printer.beginObject();
    printer.key("wordA");
    printer.numberValue(1);
    printer.key("name");
    if (name.empty()) {
      printer.beginObject();
      printer.key("sjis");
      printer.value("\"82\"");
      printer.endObject();
    } else {
      printer.textValue(name);
    }
    if (withList) {
      printer.key("flows");
      printer.beginArray(false);
      printer.beginObject();
      printer.key("shorts");
      printer.beginArray(true);
      printer.numberValue(2);
      printer.endArray();
      printer.endObject();
      printer.endArray();
      printer.key("last");
      printer.numberValue(3);
    }
    printer.endObject();
  };
  printer.beginObject();
  printer.key("palette");
  printer.beginObject();
  printer.key("characters");
  printer.beginArray(false);
  element("\"森\"", true);
  element("", false);
  printer.endArray();
  printer.endObject();
  printer.key("after");
  printer.numberValue(4);
  printer.endObject();
  printer.finish();

  EXPECT_EQ(text,
            "{  # /\n"
            "  \"palette\": {\n"
            "    \"characters\": [\n"
            "      {  # /palette/characters/0 \"森\"\n"
            "        \"wordA\": 1,\n"
            "        \"name\": \"森\",\n"
            "        \"flows\": [\n"
            "          {  # /palette/characters/0 \"森\" /flows/0\n"
            "            \"shorts\": [2]\n"
            "          }\n"
            "        ],  # /palette/characters/0 \"森\"\n"
            "        \"last\": 3\n"
            "      },\n"
            "      {  # /palette/characters/1 {\"sjis\": \"82\"}\n"
            "        \"wordA\": 1,\n"
            "        \"name\": {\n"
            "          \"sjis\": \"82\"\n"
            "        }\n"
            "      }\n"
            "    ]  # /palette\n"
            "  },  # /\n"
            "  \"after\": 4\n"
            "}\n");
}

// An element is held until it ends, so that its note names it even where
// its name comes behind a list of its own; then it is printed, not held on
// for the rest of the document.
TEST(PlacedJsonPrinter, HoldsEachElementUntilItEndsAndNoLonger) {
  std::string text;
  PlacedJsonPrinter printer([&](std::string_view chunk) { text += chunk; });
  const std::string longValue = '"' + std::string(70000, 'x') + '"';
  printer.beginArray(false);
  printer.beginObject();
  printer.key("flows");
  printer.beginArray(false);
  printer.beginObject();
  printer.key("long");
  printer.value(longValue);
  printer.endObject();
  printer.endArray();
  printer.key("name");
  printer.textValue("\"後\"");
  printer.endObject();
  EXPECT_NE(text.find("{  # /0 \"後\"\n    \"flows\": [\n      {  # /0 \"後\" /flows/0\n"), std::string::npos)
      << text.substr(0, 200);
  printer.beginObject();
  printer.key("name");
  printer.textValue("\"次\"");
  printer.endObject();
  printer.endArray();
  printer.finish();
  EXPECT_NE(text.find("  {  # /1 \"次\"\n"), std::string::npos);
}

}  // namespace
}  // namespace stagegen

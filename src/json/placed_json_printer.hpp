#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "json/json_output.hpp"
#include "json/json_path.hpp"

namespace stagegen {

// JsonPrinter's text with the place of every line in it, for a reader who
// sees only a few lines of it (a hunk of git's diff). The line that opens an
// element of a list or of rows (an object in an array: a character, a flow,
// a command, a world map event) ends with a note of the element's path, and
// with its name where the element has a "name" member:
//   {  # /palette/characters/40 "森の主" /flows/3
// and the line that closes an array or object with such notes inside ends
// with a note of the place around it, so that the nearest note above any
// line names the innermost element that holds it; the document's first line
// notes "/".
// Nothing else of the text changes.
//
// An element's note comes before its name in the text, so each outermost
// element's events are held until its end (one element at a time, as the
// streamed dump gives them) and then printed.
class PlacedJsonPrinter {
 public:
  explicit PlacedJsonPrinter(TextSink sink) : printer_(std::move(sink)) {}

  void beginObject() { take({Event::Kind::beginObject, {}}); }
  void endObject() { take({Event::Kind::endObject, {}}); }
  void beginArray(bool elementsOnOneLine) {
    take({elementsOnOneLine ? Event::Kind::beginLineArray : Event::Kind::beginArray, {}});
  }
  void endArray() { take({Event::Kind::endArray, {}}); }
  void key(std::string_view name) { take({Event::Kind::key, std::string(name)}); }
  void value(std::string_view json) { take({Event::Kind::value, std::string(json)}); }
  void textValue(std::string_view json) { value(json); }
  void numberValue(std::int32_t number) { value(std::to_string(number)); }
  void hexValue(ByteSpan bytes) { value('"' + hexDigits(bytes) + '"'); }

  // Prints what is held (of a document cut short, as far as it goes) and
  // ends the document.
  void finish();

 private:
  struct Event {
    // An array begins with its elements on lines of their own, or all on one
    // line.
    enum class Kind { beginObject, endObject, beginArray, beginLineArray, endArray, key, value };
    Kind kind;
    std::string text;  // a key's name or a value's JSON

    bool opens() const;   // an object or array
    bool closes() const;  // its end
  };
  struct Level {
    // An array's elements on lines of their own, or all on one line.
    enum class Kind { object, array, lineArray };
    Kind kind = Kind::object;
    std::size_t next = 0;         // an array's next element
    std::size_t notesBefore = 0;  // the notes printed before it began
    // An element's place as its note shows it, whether it shows a name, and
    // the size of its path.
    bool element = false;
    std::string place;
    bool named = false;
    std::size_t pathSize = 0;
  };

  void take(Event event);
  // Prints the held event at `at`: every event is printed from among those
  // held, where an element's note finds its name.
  void print(std::size_t at);
  void printHeld();
  std::string nameOfElementAt(std::size_t at) const;
  std::string placeAround() const;
  // Whether a value begun now is an element of a list on lines of its own
  // (a character, a flow, ...), whose note tells its place.
  bool inListOfLines() const;
  void beginValue();
  void endValue();

  JsonPrinter printer_;
  JsonPath path_;
  std::vector<Level> levels_;
  std::size_t notes_ = 0;
  // The events of the outermost element being held, and its depth so far.
  std::vector<Event> held_;
  std::size_t heldDepth_ = 0;
};

}  // namespace stagegen

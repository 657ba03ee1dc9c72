#include "json/placed_json_printer.hpp"

#include <iterator>
#include <span>
#include <utility>

namespace stagegen {

bool PlacedJsonPrinter::Event::opens() const {
  return kind == Kind::beginObject || kind == Kind::beginArray || kind == Kind::beginLineArray;
}
bool PlacedJsonPrinter::Event::closes() const { return kind == Kind::endObject || kind == Kind::endArray; }

void PlacedJsonPrinter::take(Event event) {
  const bool opens = event.opens();
  const bool closes = event.closes();
  if (heldDepth_ == 0 && event.kind == Event::Kind::beginObject && inListOfLines()) {
    // An outermost element: its note needs its name, which comes later.
    held_.push_back(std::move(event));
    heldDepth_ = 1;
    return;
  }
  if (heldDepth_ == 0) {
    // Outside every element: printed at once.
    held_.push_back(std::move(event));
    printHeld();
    return;
  }
  held_.push_back(std::move(event));
  heldDepth_ += opens ? 1 : 0;
  heldDepth_ -= closes ? 1 : 0;
  if (heldDepth_ == 0) {
    printHeld();
  }
}

void PlacedJsonPrinter::printHeld() {
  for (std::size_t at = 0; at < held_.size(); ++at) {
    print(at);
  }
  held_.clear();
}

void PlacedJsonPrinter::finish() {
  heldDepth_ = 0;
  printHeld();
  printer_.finish();
}

// The JSON text of the "name" member of the element that begins at `at`, or
// empty when it has none (or it is not among the events held).
std::string PlacedJsonPrinter::nameOfElementAt(std::size_t at) const {
  const std::span<const Event> events = std::span(held_).subspan(at);
  std::size_t depth = 0;
  for (auto event = events.begin(); event != events.end(); ++event) {
    if (event->opens()) {
      ++depth;
    } else if (event->closes()) {
      if (--depth == 0) {
        break;
      }
    } else if (depth == 1 && event->kind == Event::Kind::key && event->text == "name") {
      // A text's value, or an object of its bytes ({"sjis": "..."}) on one line.
      std::string name;
      std::size_t inner = 0;
      for (const Event& piece : std::span(std::next(event), events.end())) {
        if (piece.kind == Event::Kind::beginObject) {
          name += inner++ == 0 ? "{" : "";
        } else if (piece.kind == Event::Kind::endObject) {
          name += "}";
          if (--inner == 0) {
            break;
          }
        } else if (piece.kind == Event::Kind::key) {
          name += (name.size() > 1 ? ", \"" : "\"") + piece.text + "\": ";
        } else if (piece.kind == Event::Kind::value) {
          name += piece.text;
          if (inner == 0) {
            break;
          }
        } else {
          break;
        }
      }
      return name;
    }
  }
  return {};
}

// Where the lines behind a closed array belong: the element around it, or
// the object that holds the array.
std::string PlacedJsonPrinter::placeAround() const {
  for (auto level = levels_.rbegin(); level != levels_.rend(); ++level) {
    if (level->element) {
      return level->place;
    }
  }
  const std::string path = path_.text();
  const std::size_t parent = path.rfind('/');
  return parent == 0 || parent == std::string::npos ? std::string("/") : path.substr(0, parent);
}

bool PlacedJsonPrinter::inListOfLines() const { return !levels_.empty() && levels_.back().kind == Level::Kind::array; }

void PlacedJsonPrinter::beginValue() {
  if (!levels_.empty() && levels_.back().kind != Level::Kind::object) {
    path_.pushIndex(levels_.back().next++);
  }
}

void PlacedJsonPrinter::endValue() {
  if (!levels_.empty()) {
    path_.pop();
  }
}

void PlacedJsonPrinter::print(std::size_t at) {
  const Event& event = held_[at];
  switch (event.kind) {
    case Event::Kind::beginObject: {
      const bool element = inListOfLines();
      beginValue();
      printer_.beginObject();
      Level level;
      if (element) {
        // Behind the place of the element around this one, the rest of the
        // path from there.
        const std::string path = path_.text();
        level.element = true;
        level.place = path;
        for (auto outer = levels_.rbegin(); outer != levels_.rend(); ++outer) {
          if (outer->element) {
            level.place = outer->place + (outer->named ? " " : "") + path.substr(outer->pathSize);
            break;
          }
        }
        level.pathSize = path.size();
        if (const std::string name = nameOfElementAt(at); !name.empty()) {
          level.place += " " + name;
          level.named = true;
        }
        printer_.noteLine(level.place);
        ++notes_;
      } else if (levels_.empty()) {
        printer_.noteLine("/");  // the document, above every element
      }
      level.notesBefore = notes_;
      levels_.push_back(std::move(level));
      break;
    }
    case Event::Kind::beginArray:
    case Event::Kind::beginLineArray: {
      beginValue();
      Level level;
      level.kind = event.kind == Event::Kind::beginLineArray ? Level::Kind::lineArray : Level::Kind::array;
      printer_.beginArray(level.kind == Level::Kind::lineArray);
      level.notesBefore = notes_;
      levels_.push_back(std::move(level));
      break;
    }
    case Event::Kind::endObject:
    case Event::Kind::endArray: {
      // The lines behind an array or object with notes inside belong to the
      // place around it, which the last note inside does not name. (Those
      // behind an element belong to the next one or to its list's end.)
      const Level level = levels_.back();
      if (level.kind != Level::Kind::object) {
        printer_.endArray();
      } else {
        printer_.endObject();
      }
      levels_.pop_back();
      if (!level.element && notes_ > level.notesBefore && !levels_.empty()) {
        printer_.noteLine(placeAround());
        ++notes_;
      }
      endValue();
      break;
    }
    case Event::Kind::key:
      path_.pushKey(event.text);
      printer_.key(event.text);
      break;
    case Event::Kind::value:
      beginValue();
      printer_.value(event.text);
      endValue();
      break;
  }
}

}  // namespace stagegen

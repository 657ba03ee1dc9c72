#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "json/json_document.hpp"
#include "json/json_output.hpp"
#include "json/json_patch.hpp"
#include "json/json_path.hpp"

namespace stagegen {

// An output of JSON events (as JsonPrinter takes them) that passes on to a
// JsonPrinter only the value at a pointer, relative to the value whose
// events it is given, as a document of its own; the rest is dropped as it
// comes, so that only the value's text is ever held.
class PointedValue {
 public:
  PointedValue(std::span<const std::string> tokens, JsonPrinter& out) : tokens_(tokens), out_(out) {}

  void beginObject() {
    if (begin()) {
      out_.beginObject();
    }
    open(false);
  }
  void endObject() {
    if (close()) {
      out_.endObject();
    }
  }
  void beginArray(bool elementsOnOneLine) {
    if (begin()) {
      out_.beginArray(elementsOnOneLine);
    }
    open(true);
  }
  void endArray() {
    if (close()) {
      out_.endArray();
    }
  }
  void key(std::string_view name) {
    if (inside_ > 0) {
      out_.key(name);
      return;
    }
    const Level& level = levels_.back();
    keyOnPath_ = level.onPath && level.matched < tokens_.size() && tokens_[level.matched] == name;
  }
  void value(std::string_view json) {
    if (scalar()) {
      out_.value(json);
    }
  }
  void textValue(std::string_view json) {
    if (scalar()) {
      out_.textValue(json);
    } else if (onPath_ && !found_ && json.starts_with('{')) {
      pointInside(json);
    }
  }
  void numberValue(std::int32_t number) {
    if (scalar()) {
      out_.numberValue(number);
    }
  }
  void hexValue(ByteSpan bytes) {
    if (scalar()) {
      out_.hexValue(bytes);
    }
  }
  void finish() {}

  // Whether the value was there; if not, how many of the tokens name a part
  // that is there, and whether the deepest such part is an array of how many
  // elements.
  bool found() const noexcept { return found_; }
  std::size_t reached() const noexcept { return reached_; }
  std::optional<std::size_t> elementsReached() const noexcept { return elementsReached_; }

 private:
  struct Level {
    bool array = false;
    bool onPath = false;
    std::size_t matched = 0;  // the tokens that lead to it, when on the path
    std::size_t next = 0;     // an array's next element
  };

  // Whether the value beginning here is passed on: the pointed value or a
  // part of it.
  bool begin() {
    if (passing_) {
      return true;
    }
    if (levels_.empty()) {
      onPath_ = true;
      matched_ = 0;
    } else {
      Level& parent = levels_.back();
      if (parent.array) {
        const std::size_t index = parent.next++;
        onPath_ = parent.onPath && parent.matched < tokens_.size() && jsonArrayIndex(tokens_[parent.matched]) == index;
      } else {
        onPath_ = keyOnPath_;
      }
      matched_ = parent.matched + 1;
    }
    if (onPath_ && matched_ > reached_) {
      reached_ = matched_;
      elementsReached_.reset();
    }
    if (onPath_ && matched_ == tokens_.size() && !found_) {
      found_ = true;
      passing_ = true;
      return true;
    }
    return false;
  }
  void open(bool array) {
    if (passing_) {
      ++inside_;
      return;
    }
    levels_.push_back(Level{array, onPath_, matched_, 0});
  }
  bool close() {
    if (inside_ > 0) {
      --inside_;
      passing_ = inside_ > 0;
      return true;
    }
    const Level level = levels_.back();
    levels_.pop_back();
    if (level.onPath && level.array && level.matched == reached_) {
      elementsReached_ = level.next;
    }
    return false;
  }
  bool scalar() {
    const bool passed = begin();
    passing_ = inside_ > 0;
    return passed;
  }

  // A text shown as an object ({"sjis": "<hex>"}) is one value of the
  // events, in which the rest of the way goes on.
  void pointInside(std::string_view json) {
    const JsonValue value = jsonValueOf(json, "JSON");
    std::size_t reached = 0;
    const JsonValue* const inside = jsonValueAt(value, tokens_.subspan(matched_), &reached);
    reached_ = std::max(reached_, matched_ + reached);
    if (inside != nullptr) {
      found_ = true;
      out_.value(compactJson(*inside));
    }
  }

  std::span<const std::string> tokens_;
  JsonPrinter& out_;
  std::vector<Level> levels_;
  bool keyOnPath_ = false;
  bool onPath_ = false;
  std::size_t matched_ = 0;
  bool passing_ = false;    // events are being passed on
  std::size_t inside_ = 0;  // levels open that are passed on
  bool found_ = false;
  std::size_t reached_ = 0;
  std::optional<std::size_t> elementsReached_;
};

}  // namespace stagegen

#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace stagegen {

// The place of a value in a dump, as a JSON pointer ("/palette/characters/40/
// name"), built up and taken down as a visitor walks the record. Field names
// are identifiers, which a pointer holds unescaped.
class JsonPath {
 public:
  void pushKey(std::string_view name) {
    marks_.push_back(path_.size());
    path_ += '/';
    path_ += name;
  }
  void pushIndex(std::size_t index) {
    marks_.push_back(path_.size());
    path_ += '/';
    path_ += std::to_string(index);
  }
  void pop() {
    path_.resize(marks_.back());
    marks_.pop_back();
  }

  // "/" for the document itself.
  std::string text() const { return path_.empty() ? std::string("/") : path_; }

  // Holds one step for the lifetime of the scope.
  class Step {
   public:
    Step(JsonPath& path, std::string_view name) : path_(path) { path_.pushKey(name); }
    Step(JsonPath& path, std::size_t index) : path_(path) { path_.pushIndex(index); }
    ~Step() { path_.pop(); }
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

   private:
    JsonPath& path_;
  };

 private:
  std::string path_;
  std::vector<std::size_t> marks_;
};

// A JSON pointer's reference tokens, unescaped ("~1" is '/', "~0" is '~');
// none for a text that is not a pointer (one that does not begin with '/'
// or has a '~' not followed by 0 or 1). "" is the document itself.
std::optional<std::vector<std::string>> jsonPointerTokens(std::string_view pointer);
// The pointer of `tokens`, escaped: "" for none.
std::string jsonPointerOf(std::span<const std::string> tokens);
// The pointer as a message shows it: "/" for the document, each token as
// quotedInMessage quotes what a user wrote.
std::string jsonPointerInMessage(std::span<const std::string> tokens);
// The index that a token names in an array: "0", or digits that do not
// begin with 0.
std::optional<std::size_t> jsonArrayIndex(std::string_view token);

}  // namespace stagegen

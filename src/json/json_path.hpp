#pragma once

#include <cstddef>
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

}  // namespace stagegen

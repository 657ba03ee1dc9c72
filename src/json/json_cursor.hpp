#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "json/json_problems.hpp"
#include "json/json_text.hpp"

namespace stagegen {

// A number as the JSON text gives it.
struct JsonNumber {
  bool integer = false;  // no fraction and no exponent
  bool negative = false;
  std::uint64_t magnitude = 0;  // of an integer
};

// Thrown past a value that a reader going on past mistakes (see
// JsonCursor::goOnPastMistakes) has refused and noted: the reader that took
// its mark skips the value and goes on.
struct JsonValueRefused {};

// Reads a JSON text in document order, a value at a time, holding only the
// members' keys of the objects around the value being read: the pull parser
// under stagedoc's build.
//
// The members of an object are asked for by key, in any order: a member
// that comes before the one asked for is checked and skipped, and read
// again from where it stands when it is asked for. Reading never goes past
// a byte that has not been checked, so the first mistake found is the
// first one in the text.
//
// What no JSON reader could take is refused with an InputError that names
// the file, the line and the column (in characters, as an editor counts
// them) and, where there is one, the JSON path: a syntax error, said for
// what it is where it is a common slip (a missing comma, a key without
// quotes, NaN or Infinity, a number with a leading zero, a + or 0x, a line
// break in a string, an escape that JSON lacks, half of a surrogate pair,
// text behind the document, a full-width character or curly quote in the
// syntax, a comma behind the last element, a comment, a string in single
// quotes, a file saved as UTF-16 or Shift_JIS); a key that an object holds
// twice, with both places; a number that no field can hold. A syntax error
// ends the reading. The other two are noted among the problems (problems())
// and, for a reader that goes on past mistakes, read past; the refusal
// then lists every problem noted before it.
class JsonCursor {
 public:
  enum class Kind { object, array, string, number, literal };

  JsonCursor(JsonText& text, std::string fileName);

  const std::string& fileName() const noexcept { return fileName_; }

  // The mistakes noted so far, refused together by refuseNoted and by
  // finish. A reader that goes on past mistakes notes its own here too; the
  // cursor then goes on past a key twice and a number out of range, and
  // throws JsonValueRefused where it reads such a number as a value.
  JsonProblems& problems() noexcept { return problems_; }
  void goOnPastMistakes() noexcept { goesOn_ = true; }
  bool goesOnPastMistakes() const noexcept { return goesOn_; }
  [[noreturn]] void refuseNoted();
  // Whether the text was read to its end, or refused.
  bool finished() const noexcept { return finished_; }

  // The kind of the value at the position.
  Kind peek();

  // Objects. findMember places the position on the value of the member
  // `key` (false when the object has none); leaveObject reads the rest of
  // the object and gives the first key, in the text's order, that was never
  // asked for.
  void enterObject();
  bool findMember(std::string_view key);
  // The same for a key that belongs beside the one just read: looks among
  // the members read so far and at the next one alone, never further.
  bool findNearMember(std::string_view key);
  std::optional<std::string> leaveObject();
  // The same, giving every key never asked for, with its place.
  struct KeyAt {
    std::string key;
    std::uint64_t offset = 0;
  };
  std::vector<KeyAt> leaveObjectListingUnasked();
  // An object read in the text's order, for one read only this way:
  // nextMember places the position on the value of the next member and gives
  // its key; nothing behind the last one.
  std::optional<std::string> nextMember();

  // Arrays. toElement(index) places the position on element `index`, which
  // is the one there or the next; false behind the last element.
  void enterArray();
  bool toElement(std::size_t index);
  void leaveArray();
  // The elements of the array at the position, which stays where it is.
  std::size_t countElements();

  // Scalars, and any value skipped whole.
  void readString(std::string& utf8);
  JsonNumber readNumber();
  // The number as the text writes it, checked as readNumber checks it.
  std::string readNumberText();
  enum class Literal { null, falseValue, trueValue };
  Literal readLiteral();
  void skipValue();

  // Where the value at the position starts, to come back to it when it is
  // read one way and then another (an object with or without a key).
  struct Mark {
    std::uint64_t offset = 0;
    std::size_t depth = 0;
  };
  Mark mark();
  void returnTo(const Mark& mark);

  // Behind the document's value: nothing but blanks; then the problems
  // noted, if any, are refused.
  void finish();
  // Reads what is left of the values being read, behind the one just read,
  // and finishes: for a reader that cannot go on, which still refuses any
  // mistake of the text behind it.
  void skipRest();

  // How many objects and arrays are open around the position.
  std::size_t depth() const noexcept { return depth_; }
  // Where the value that path() names starts.
  std::uint64_t valueOffset() const;

  // The JSON path of the value being read ("/" for the document), as
  // messages show it.
  std::string path() const;
  // The path with one more key, as messages show it.
  std::string pathWithKey(std::string_view key) const;
  // The text is the value at `pointer` of a larger document (a part of a
  // file being edited): its paths begin there.
  void placeUnder(std::string pointer) { base_ = std::move(pointer); }

 private:
  struct Member {
    std::string key;
    std::uint64_t keyOffset = 0;
    std::uint64_t valueOffset = 0;
    bool taken = false;
  };
  struct Level {
    bool object = false;
    // Objects: the members read so far, in the text's order.
    std::vector<Member> members;
    std::unordered_map<std::string, std::size_t> byKey;  // for large objects
    std::size_t untaken = 0;
    std::uint64_t frontier = 0;  // behind the last member read through
    bool atFrontier = true;      // the position is the frontier's
    bool closed = false;         // its end was read
    std::size_t current = noMember;
    // Arrays: the element being read.
    std::size_t index = 0;
    bool hasIndex = false;
    std::uint64_t elementOffset = 0;
    std::uint64_t start = 0;  // of its { or [
  };
  static constexpr std::size_t noMember = static_cast<std::size_t>(-1);

  int byte();  // at the position, or -1 at the end
  void advance() { ++position_; }
  void skipBlanks();
  void expectByte(int expected);
  void seek(std::uint64_t offset) { position_ = offset; }
  Level& push(bool object);
  Level& top() { return levels_[depth_ - 1]; }
  void pop() { --depth_; }
  void syncFrontier(Level& level);
  bool scanMember(Level& level);
  std::optional<std::size_t> earlierMember(const Level& level, std::string_view key) const;
  // Places the position on the value of `key` among the members read so far
  // and not yet asked for, if it is there.
  bool takeEarlierMember(Level& level, std::string_view key);
  void addMember(Level& level);
  void skipLiteral();
  void readHexEscape(std::uint32_t& codePoint);
  struct ScannedNumber {
    JsonNumber number;
    bool overflow = false;  // of an integer's magnitude
  };
  ScannedNumber scanNumber();
  JsonNumber readNumberAs(bool taken);
  void readEscape(std::string& utf8);

  // Where a token stands that is not in its place.
  enum class Expected { value, key, colon, memberEnd, elementEnd, end };
  [[noreturn]] void failAt(std::uint64_t offset, std::string slip = {});
  [[noreturn]] void failAtEnd();
  [[noreturn]] void failUnexpected(Expected expected);
  void noteNumber(std::uint64_t begin, std::uint64_t end);
  void noteDuplicate(Level& level, std::size_t earlier);
  bool noteOfText(std::uint64_t offset);
  std::optional<std::string> characterInSyntaxAt(std::uint64_t offset);
  std::string levelPath(std::size_t depth) const;

  JsonText& text_;
  std::string fileName_;
  JsonProblems problems_;
  bool goesOn_ = false;
  bool finished_ = false;
  bool inString_ = false;          // reading a string's characters
  std::uint64_t textNotedTo_ = 0;  // behind the last mistake of the text itself that was noted
  std::uint64_t documentStart_ = 0;
  std::string_view window_;
  std::uint64_t windowStart_ = 0;
  std::uint64_t position_ = 0;
  std::vector<Level> levels_;
  std::size_t depth_ = 0;
  std::string base_;     // see placeUnder
  std::string key_;      // scratch
  std::string skipped_;  // scratch
};

}  // namespace stagegen

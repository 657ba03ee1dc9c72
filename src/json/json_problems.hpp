#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "codec/input_error.hpp"
#include "json/json_text.hpp"

namespace stagegen {

// The mistakes that one reading of a JSON text found, each at the byte where
// it is, refused together: one line each, "file:line:column: " and the
// problem, in the text's order, as many as InputError::ofProblems lists.
// The places are found when the refusal is made, in one pass over the text
// up to the last mistake shown, so that noting a mistake costs no reading.
class JsonProblems {
 public:
  explicit JsonProblems(std::string fileName) : fileName_(std::move(fileName)) {}

  const std::string& fileName() const noexcept { return fileName_; }

  // A problem of the value or key at `offset`.
  void add(std::uint64_t offset, std::string problem);
  // A problem that names a second place: `before`, the "line:column" of
  // `other`, `after`.
  void addNaming(std::uint64_t offset, std::string before, std::uint64_t other, std::string after);
  // The syntax error at the byte where reading stopped, which `stop`
  // describes: `slip` says what it is, or, when empty, what the bytes there
  // look like says it (see syntaxProblemText).
  void addSyntax(std::uint64_t offset, const StopPlace& stop, std::string slip);

  std::size_t count() const noexcept { return count_; }

  // Lines without "line:column", for a text that the program made itself,
  // whose lines and columns would point nowhere for the user.
  void omitTextPlaces() noexcept { textPlaces_ = false; }

  // The refusal of them all (at least one).
  InputError error(JsonText& text) const;

 private:
  struct Problem {
    std::uint64_t offset = 0;
    std::size_t order = 0;  // of noting, for problems at one offset
    std::string text;
    std::optional<std::uint64_t> other;
    std::string behindOther;
    std::optional<StopPlace> syntax;
  };
  void keep(Problem problem);
  void keepFirstOnly() const;

  std::string fileName_;
  mutable std::vector<Problem> kept_;  // the first of them in the text, and any noted since
  std::size_t count_ = 0;
  bool textPlaces_ = true;
};

}  // namespace stagegen

#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <version>

#ifdef __cpp_lib_source_location
#include <source_location>
#endif

#include "base/tool_error.hpp"
#include "codec/input_error.hpp"

namespace stagegen::fixtures {

// Where a test called a helper, so that the helper's failures name that line.
// A standard library without std::source_location (libstdc++ under clang
// 14) names none.
#ifdef __cpp_lib_source_location
using CallSite = std::source_location;
#else
struct CallSite {
  static constexpr CallSite current() noexcept { return {}; }
  constexpr const char* file_name() const noexcept { return ""; }
  constexpr unsigned line() const noexcept { return 0; }
};
#endif

// Where a refusal points, as its message tells it right behind the file's
// name: a byte of a binary file, or a line (and column) of a text file.
class ErrorPlace {
 public:
  // "<file>: 先頭から <offset> バイトの位置: ", with that offset.
  static ErrorPlace atByte(std::size_t offset) { return ErrorPlace(Kind::byte, offset, 0, 0); }
  // "<file>: 先頭から <offset> バイトの位置: " at any offset up to `last`: a reader never
  // points behind the bytes it was given.
  static ErrorPlace atByteUpTo(std::size_t last) { return ErrorPlace(Kind::byteUpTo, last, 0, 0); }
  // "<file>:<line>:<column>: ".
  static ErrorPlace atLine(int line, int column) { return ErrorPlace(Kind::line, 0, line, column); }
  // "<file>:<line>: ".
  static ErrorPlace atLine(int line) { return ErrorPlace(Kind::line, 0, line, 0); }

  // Checks `error`'s offset and the place at the start of `message`, behind
  // the file's name; returns the rest of the message.
  std::string_view check(const InputError& error, std::string_view message) const {
    switch (kind_) {
      case Kind::byte:
      case Kind::byteUpTo: {
        EXPECT_TRUE(error.offset().has_value()) << message;
        const std::size_t offset = error.offset().value_or(0);
        if (kind_ == Kind::byte) {
          EXPECT_EQ(offset, offset_) << message;
        } else {
          EXPECT_LE(offset, offset_) << message;
        }
        return expectStart(message, ": 先頭から " + std::to_string(offset) + " バイトの位置: ");
      }
      case Kind::line:
        EXPECT_FALSE(error.offset().has_value()) << message;
        return expectStart(message, ":" + std::to_string(line_) +
                                        (column_ > 0 ? ":" + std::to_string(column_) : std::string()) + ": ");
    }
    return message;
  }

 private:
  enum class Kind { byte, byteUpTo, line };
  ErrorPlace(Kind kind, std::size_t offset, int line, int column)
      : kind_(kind), offset_(offset), line_(line), column_(column) {}

  static std::string_view expectStart(std::string_view text, const std::string& start) {
    if (text.substr(0, start.size()) != start) {
      ADD_FAILURE() << "expected \"" << start << "\" at: " << text;
      return text;
    }
    return text.substr(start.size());
  }

  Kind kind_;
  std::size_t offset_;
  int line_;
  int column_;
};

// What every tool error must be: of `status`, its message starting with
// `messageStart`.
inline void checkToolError(const ToolError& error, ExitStatus status, std::string_view messageStart) {
  const std::string_view message = error.what();
  EXPECT_EQ(error.status(), status) << message;
  EXPECT_EQ(message.substr(0, messageStart.size()), messageStart) << message;
}

// Runs `call`, expects it to throw an Error and checks the error with `check`;
// returns its message, or a failure and "" when `call` throws none.
template <class Error, class Call, class Check>
std::string expectThrown(Call&& call, Check check, const char* helper, const CallSite& caller) {
  const ::testing::ScopedTrace trace(caller.file_name(), static_cast<int>(caller.line()), helper);
  try {
    std::forward<Call>(call)();
  } catch (const Error& error) {
    check(error);
    return error.what();
  }
  ADD_FAILURE() << "no error";
  return {};
}

// Runs `call` and expects it to fail as a tool fails: a ToolError with
// `status` whose message starts with `messageStart` (the file's name first).
// Returns the message ("" when `call` did not fail).
template <class Call>
std::string expectToolError(Call&& call, ExitStatus status, std::string_view messageStart,
                            const CallSite& caller = CallSite::current()) {
  return expectThrown<ToolError>(
      std::forward<Call>(call), [&](const ToolError& error) { checkToolError(error, status, messageStart); },
      "expectToolError", caller);
}

// Runs `call` and expects it to refuse its input: an InputError of `file`,
// with the status for malformed input, one line whose start names the file
// and `place`, followed by "<path> の読み込み中: " when the refusal comes
// from inside the records of `path` (the whole path, outermost first).
// Returns the message, for what a test checks beyond that ("" when `call`
// refused nothing).
template <class Call>
std::string expectInputError(Call&& call, std::string_view file, const ErrorPlace& place, std::string_view path = {},
                             const CallSite& caller = CallSite::current()) {
  const auto check = [&](const InputError& error) {
    checkToolError(error, ExitStatus::malformedInput, file);
    const std::string_view message = error.what();
    EXPECT_EQ(error.file(), file) << message;
    EXPECT_EQ(message.find_first_of("\r\n"), std::string_view::npos) << message;
    if (message.substr(0, file.size()) != file) {
      return;
    }
    const std::string_view rest = place.check(error, message.substr(file.size()));
    if (!path.empty()) {
      const std::string where = std::string(path) + " の読み込み中: ";
      EXPECT_EQ(rest.substr(0, where.size()), where) << message;
    }
  };
  return expectThrown<InputError>(std::forward<Call>(call), check, "expectInputError", caller);
}

}  // namespace stagegen::fixtures

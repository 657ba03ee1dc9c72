#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "base/tool_error.hpp"

namespace stagegen {

// Why a file operation failed, as the system said it: a C library error
// number or, on Windows, a Windows error code. The platform code hands it on
// as a value; only the message for the user turns it into words.
class FileError {
 public:
  // The error number `number`; a failure that left none (0) is EIO.
  static FileError ofErrorNumber(int number) noexcept;
  // The C library's errno as it is now, as above.
  static FileError ofErrno() noexcept;
#ifdef _WIN32
  static FileError ofWindowsError(std::uint32_t code) noexcept;
#endif
  // The error of a std::filesystem function: an error number, or on Windows
  // a Windows error code unless the library says it is an error number.
  static FileError ofErrorCode(const std::error_code& code) noexcept;

  // What went wrong, for the user: a short Japanese phrase, as
  // "アクセスが拒否されました".
  std::string description() const;

  // What a user can do about it, as far as the error tells: a full disk, a
  // file held open by another program, or nothing in particular.
  ErrorKind kind() const noexcept;

  // Whether the name was taken by another file (EEXIST and its Windows
  // codes).
  bool isNameTaken() const noexcept;

  // Whether the file or a folder on its path was not found (ENOENT and its
  // Windows codes).
  bool isNotFound() const noexcept;

  friend bool operator==(const FileError&, const FileError&) = default;

 private:
  enum class Source : std::uint8_t { errorNumber, windows };
  FileError(Source source, std::int64_t code) noexcept : source_(source), code_(code) {}

  Source source_;
  std::int64_t code_;
};

// The outcome of a file operation that gives nothing back: nothing when it
// succeeded, otherwise its error.
using FileFailure = std::optional<FileError>;

// The outcome of a file operation that gives a value: the value, or the
// error that stopped it.
template <class T>
class FileResult {
 public:
  // Not explicit, so that a function returns its value or its error as it is.
  FileResult(T value) : value_(std::move(value)) {}
  FileResult(FileError error) : error_(std::move(error)) {}

  bool succeeded() const noexcept { return value_.has_value(); }
  T& value() { return *value_; }
  const FileError& error() const { return *error_; }

 private:
  std::optional<T> value_;
  std::optional<FileError> error_;
};

}  // namespace stagegen

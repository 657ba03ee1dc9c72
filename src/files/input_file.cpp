/*
 * Reads an input file whole and refuses one that changes under the reader. openInput checks the
 * path, opens it and records the version of the open stream; readOpenedInput reads to the end and
 * then has checkOpenedInputUnchanged compare that version with the file's state at that moment.
 * File failures are thrown as ToolError with ExitStatus::missingInput, so a caller gets the
 * complete bytes or an exception.
 */
#include "files/input_file.hpp"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "base/tool_error.hpp"
#include "files/file_names.hpp"
#include "files/opened_input.hpp"

namespace stagegen {
namespace {

ToolError cannotRead(const std::string& name, const std::string& reason, ErrorKind kind = ErrorKind::byStatus) {
  return ToolError(ExitStatus::missingInput, name + ": 入力ファイルを読み込めません（" + reason + "）。", kind);
}

}  // namespace

// With all else equal, a moved change time gives true while `now.links` is 1 or 2, and false once
// it is 0.
bool contentsMayDiffer(const FileVersion& then, const FileVersion& now) {
  return then.volume != now.volume || then.file != now.file || then.size != now.size || then.modified != now.modified ||
         (then.changed != now.changed && now.links > 0);
}

std::string inputChangedMessage(std::string_view displayName) {
  return std::string(displayName) + ": 入力ファイルが、読み込んでいる間にほかのプログラムによって変更されました。";
}

OpenedInput openInput(const std::filesystem::path& path) {
  OpenedInput input;
  input.name = displayName(path);
  std::error_code error;
  // This overload does not throw; a failure other than "not found" falls through to
  // openForReading, whose error gives the reason.
  const auto status = std::filesystem::status(path, error);
  if (status.type() == std::filesystem::file_type::not_found) {
    throw ToolError(ExitStatus::missingInput, input.name + ": 入力ファイルが見つかりません。", ErrorKind::missingFile);
  }
  // Checked by name first, because Windows refuses to open a folder this way and would give a less
  // fitting reason.
  if (status.type() == std::filesystem::file_type::directory) {
    throw cannotRead(input.name, "ファイルではなくフォルダーです");
  }
  FileResult<FileHandle> opened = openForReading(path);
  if (!opened.succeeded()) {
    throw cannotRead(input.name, opened.error().description(), opened.error().kind());
  }
  input.file = std::move(opened.value());
  // The kind is asked again of the open stream, since the name may have come to lead elsewhere
  // after the check above.
  FileResult<InputState> state = stateOf(input.file.get());
  if (!state.succeeded()) {
    throw cannotRead(input.name, state.error().description());
  }
  switch (state.value().kind) {
    case InputKind::regularFile:
      break;
    case InputKind::folder:
      throw cannotRead(input.name, "ファイルではなくフォルダーです");
    case InputKind::other:
      // A pipe or a device may never end, or wait for a writer forever.
      throw cannotRead(input.name, "ファイルではなく、パイプかデバイスです");
  }
  input.version = state.value().version;
  return input;
}

void checkOpenedInputUnchanged(const OpenedInput& input) {
  FileResult<InputState> state = stateOf(input.file.get());
  if (!state.succeeded()) {
    throw cannotRead(input.name, state.error().description());
  }
  if (contentsMayDiffer(input.version, state.value().version)) {
    throw ToolError(ExitStatus::missingInput, inputChangedMessage(input.name));
  }
}

ByteBuffer readOpenedInput(const OpenedInput& input) {
  std::FILE* const file = input.file.get();
  // Read straight into a buffer of the file's size, the one copy of its
  // bytes; a file that grows meanwhile is read to its end, and then refused
  // as changed.
  ByteBuffer contents(static_cast<std::size_t>(input.version.size));
  constexpr std::size_t minimumGrowth = 1 << 16;
  std::size_t filled = 0;
  for (;;) {
    if (filled < contents.size()) {
      filled += std::fread(contents.data() + filled, 1, contents.size() - filled, file);
    }
    // A short read means the end or an error; ferror below tells which.
    if (filled < contents.size()) {
      break;
    }
    // A full buffer does not prove the end, so one more byte is tried. If a file opened at 100
    // bytes has grown, the buffer becomes 100 + max(50, 65536) = 65636 bytes and this byte goes to
    // index 100.
    const int next = std::fgetc(file);
    if (next == EOF) {
      break;
    }
    contents.resize(filled + std::max(filled / 2, minimumGrowth));
    contents[filled++] = static_cast<Byte>(next);
  }
  contents.resize(filled);
  if (std::ferror(file) != 0) {
    throw cannotRead(input.name, FileError::ofErrno().description());
  }
  checkOpenedInputUnchanged(input);
  return contents;
}

ByteBuffer readInputFile(const std::filesystem::path& path) { return readOpenedInput(openInput(path)); }

std::optional<ByteBuffer> readOptionalInputFile(const std::filesystem::path& path) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  // A file that vanishes after this check still makes readInputFile throw.
  if (status.type() == std::filesystem::file_type::not_found) {
    return std::nullopt;
  }
  return readInputFile(path);
}

}  // namespace stagegen

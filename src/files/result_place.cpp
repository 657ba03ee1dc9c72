/*
 * Tells what each ResultPlace means for a result: whether bytes are written through to it, and in
 * which words it is refused. It also builds the error that carries such a reason.
 */
#include "files/result_place.hpp"

#include "files/file_names.hpp"

namespace stagegen {

bool isWrittenThrough(ResultPlace place) {
  switch (place) {
    case ResultPlace::device:
    case ResultPlace::pipe:
    case ResultPlace::standardOutput:
    case ResultPlace::standardError:
      return true;
    case ResultPlace::fileOrNothing:
    case ResultPlace::folder:
    case ResultPlace::socket:
      // A socket takes no bytes from open(); it must be connected.
      break;
  }
  return false;
}

// Written-through places get a reason too: for a device isWrittenThrough gives true and this still
// gives a text, so the caller decides which answer applies.
std::optional<std::string> whyPlaceTakesNoResult(ResultPlace place) {
  switch (place) {
    case ResultPlace::fileOrNothing:
      break;
    case ResultPlace::folder:
      return "同じ名前のフォルダーがあります";
    case ResultPlace::device:
      return "ファイルではなく、デバイスです";
    case ResultPlace::pipe:
      return "ファイルではなく、名前付きパイプです";
    case ResultPlace::socket:
      return "ファイルではなく、ソケットです";
    case ResultPlace::standardOutput:
      return "標準出力を指す名前です";
    case ResultPlace::standardError:
      return "標準エラーを指す名前です";
  }
  return std::nullopt;
}

ToolError resultCannotBeWritten(const std::filesystem::path& path, const std::string& reason, ErrorKind kind) {
  return ToolError(ExitStatus::cannotWrite, displayName(path) + ": 結果ファイルを書き込めません（" + reason + "）。",
                   kind);
}

}  // namespace stagegen

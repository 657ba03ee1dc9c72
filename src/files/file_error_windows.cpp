#include "files/file_error.hpp"
#include "process/windows_api.hpp"

namespace stagegen {
namespace {

// Not named by every toolchain's headers.
constexpr DWORD diskQuotaExceeded = 1295;  // ERROR_DISK_QUOTA_EXCEEDED

}  // namespace

FileError FileError::ofWindowsError(std::uint32_t code) noexcept { return {Source::windows, code}; }

// The texts of the Windows error codes that file operations meet; an
// unknown one is shown as its number.
std::string describeWindowsError(std::uint32_t code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return "ファイルまたはフォルダーが見つかりません";
    case ERROR_ACCESS_DENIED:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
      return "アクセスが拒否されました";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
      return "ほかのプログラム（エディターなど）がファイルを開いたままです";
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return "同じ名前のファイルがあります";
    case ERROR_FILENAME_EXCED_RANGE:
      return "パスが長すぎます";
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
      return "ファイル名かフォルダー名が正しくありません";
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return "ディスクの空き容量が足りません";
    case diskQuotaExceeded:
      return "ディスクの使用量の上限を超えました";
    case ERROR_FILE_TOO_LARGE:
      return "ファイルが大きすぎます";
    case ERROR_WRITE_PROTECT:
      return "読み取り専用の場所です";
    case ERROR_TOO_MANY_OPEN_FILES:
      return "開いているファイルが多すぎます";
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return "メモリが足りません";
    case ERROR_CRC:
    case ERROR_SEEK:
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
      return "入出力エラーが発生しました";
    case ERROR_NOT_READY:
      return "ドライブの準備ができていません";
    case ERROR_NOT_SAME_DEVICE:
      return "別のドライブやファイルシステムへは移せません";
    case ERROR_CANNOT_MAKE:
      return "ファイルを作れません";
    case ERROR_DELETE_PENDING:
      return "ファイルは削除されるところです";
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION:
      return "この場所ではその操作ができません";
    case ERROR_INVALID_PARAMETER:
      return "この場所ではできない操作か、使えない名前です";
    case ERROR_INVALID_HANDLE:
      return "ファイルが開かれていません";
    case ERROR_UNEXP_NET_ERR:
    case ERROR_NETNAME_DELETED:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_NETWORK_UNREACHABLE:
      return "ネットワークの接続が切れました";
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return "パイプの読み出し側が閉じられました";
    case ERROR_SEM_TIMEOUT:
      return "時間切れになりました";
    default:
      return "Windows のエラー番号 " + std::to_string(code);
  }
}

ErrorKind windowsErrorKind(std::uint32_t code) noexcept {
  switch (code) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case diskQuotaExceeded:
      return ErrorKind::diskFull;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
      return ErrorKind::fileInUse;
    default:
      return ErrorKind::byStatus;
  }
}

bool isWindowsNameTaken(std::uint32_t code) noexcept {
  return code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS;
}

bool isWindowsNotFound(std::uint32_t code) noexcept {
  return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

}  // namespace stagegen

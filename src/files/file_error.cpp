#include "files/file_error.hpp"

#include <cerrno>

namespace stagegen {

#ifdef _WIN32
// Of a Windows error code, in file_error_windows.cpp.
std::string describeWindowsError(std::uint32_t code);
bool isWindowsNameTaken(std::uint32_t code) noexcept;
bool isWindowsNotFound(std::uint32_t code) noexcept;
ErrorKind windowsErrorKind(std::uint32_t code) noexcept;
#endif

namespace {

// The texts of the error numbers that file operations meet; an unknown one
// is shown as its number.
std::string describeErrorNumber(int number) {
  switch (number) {
    case ENOENT:
      return "ファイルまたはフォルダーが見つかりません";
    case EACCES:
    case EPERM:
      return "アクセスが拒否されました";
    case EISDIR:
      return "同じ名前のフォルダーがあります";
    case ENOTDIR:
      return "パスの途中にフォルダーではないものがあります";
    case EEXIST:
      return "同じ名前のファイルがあります";
    case ENAMETOOLONG:
      // A name over the file system's limit, or a path over the system's.
      return "パスが長すぎます";
    case ELOOP:
      return "シンボリックリンクが多すぎるか、循環しています";
    case ENOSPC:
      return "ディスクの空き容量が足りません";
#ifdef EDQUOT
    case EDQUOT:
      return "ディスクの使用量の上限を超えました";
#endif
    case EFBIG:
    case EOVERFLOW:
      return "ファイルが大きすぎます";
    case EROFS:
      return "読み取り専用の場所です";
    case EMFILE:
    case ENFILE:
      return "開いているファイルが多すぎます";
    case EIO:
      return "入出力エラーが発生しました";
    case ENOMEM:
      return "メモリが足りません";
    case EBUSY:
    case ETXTBSY:
      return "ファイルが使用中です";
    case EXDEV:
      return "別のドライブやファイルシステムへは移せません";
    case EMLINK:
      return "リンクが多すぎます";
    case EAGAIN:
#if defined(EWOULDBLOCK) && EWOULDBLOCK != EAGAIN
    case EWOULDBLOCK:
#endif
      return "一時的に使えません";
    case EPIPE:
      return "パイプの読み出し側が閉じられました";
    case EINTR:
      return "操作が中断されました";
    case EFAULT:
      return "読み込んでいたメモリ上のデータがなくなりました";
    case EINVAL:
      return "この場所ではできない操作か、使えない名前です";
    case ENOTSUP:
#if defined(EOPNOTSUPP) && EOPNOTSUPP != ENOTSUP
    case EOPNOTSUPP:
#endif
      return "この場所ではその操作ができません";
    case ENXIO:
    case ENODEV:
      return "デバイスがありません";
    case EBADF:
      return "ファイルが開かれていません";
#ifdef ESTALE
    case ESTALE:
      return "ネットワーク上のファイルが無効になりました";
#endif
    case ETIMEDOUT:
      return "時間切れになりました";
    case ENOTCONN:
    case ECONNRESET:
    case ECONNABORTED:
    case ENETDOWN:
    case ENETUNREACH:
    case EHOSTUNREACH:
      return "ネットワークの接続が切れました";
    default:
      return "エラー番号 " + std::to_string(number);
  }
}

}  // namespace

FileError FileError::ofErrorNumber(int number) noexcept { return {Source::errorNumber, number != 0 ? number : EIO}; }

FileError FileError::ofErrno() noexcept { return ofErrorNumber(errno); }

FileError FileError::ofErrorCode(const std::error_code& code) noexcept {
#ifdef _WIN32
  if (code.category() != std::generic_category()) {
    return ofWindowsError(static_cast<std::uint32_t>(code.value()));
  }
#endif
  return ofErrorNumber(code.value());
}

std::string FileError::description() const {
#ifdef _WIN32
  if (source_ == Source::windows) {
    return describeWindowsError(static_cast<std::uint32_t>(code_));
  }
#endif
  return describeErrorNumber(static_cast<int>(code_));
}

ErrorKind FileError::kind() const noexcept {
#ifdef _WIN32
  if (source_ == Source::windows) {
    return windowsErrorKind(static_cast<std::uint32_t>(code_));
  }
#endif
#ifdef EDQUOT
  if (code_ == EDQUOT) {
    return ErrorKind::diskFull;
  }
#endif
  return code_ == ENOSPC ? ErrorKind::diskFull : ErrorKind::byStatus;
}

bool FileError::isNameTaken() const noexcept {
#ifdef _WIN32
  if (source_ == Source::windows) {
    return isWindowsNameTaken(static_cast<std::uint32_t>(code_));
  }
#endif
  return code_ == EEXIST;
}

bool FileError::isNotFound() const noexcept {
#ifdef _WIN32
  if (source_ == Source::windows) {
    return isWindowsNotFound(static_cast<std::uint32_t>(code_));
  }
#endif
  return code_ == ENOENT;
}

}  // namespace stagegen

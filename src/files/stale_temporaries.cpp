/*
 * Puts the writer's process id into the name of a temporary file and later reads it back to find
 * files whose writer is gone. The name is the only record of the owner, so temporaryPathBeside and
 * temporaryOwnerOf must agree on its form. removeStaleTemporaries walks the result's folder,
 * parses each name and deletes a regular file when its owner is neither this process nor a running
 * one.
 */
#include "files/stale_temporaries.hpp"

#include <string>
#include <system_error>

#ifdef _WIN32
#include "process/windows_api.hpp"
#else
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#endif

namespace stagegen {
namespace {

using NativeString = std::filesystem::path::string_type;
using NativeChar = NativeString::value_type;

NativeString nativeOf(const std::string& ascii) { return NativeString(ascii.begin(), ascii.end()); }

// The decimal number at the front of `text` (at most ten digits), and how
// many characters it takes.
std::optional<std::pair<std::uint64_t, std::size_t>> leadingNumber(const NativeString& text, std::size_t from) {
  // Ten digits hold the largest 32-bit id, 4294967295, and cannot overflow 64 bits. An eleventh
  // digit stays unread and fails the caller's check of what follows.
  std::uint64_t value = 0;
  std::size_t length = 0;
  while (from + length < text.size() && length < 10) {
    const NativeChar digit = text[from + length];
    if (digit < NativeChar('0') || digit > NativeChar('9')) {
      break;
    }
    value = value * 10 + static_cast<std::uint64_t>(digit - NativeChar('0'));
    ++length;
  }
  if (length == 0) {
    return std::nullopt;
  }
  return std::make_pair(value, length);
}

}  // namespace

std::uint32_t currentProcessId() {
#ifdef _WIN32
  return static_cast<std::uint32_t>(GetCurrentProcessId());
#else
  return static_cast<std::uint32_t>(getpid());
#endif
}

std::filesystem::path temporaryPathBeside(const std::filesystem::path& result, std::uint32_t processId,
                                          unsigned attempt) {
  // Appended piece by piece: GCC 12 at -O3 warns wrongly (-Wrestrict) about
  // a chain of string additions.
  std::string suffix(".");
  suffix.append(std::to_string(processId));
  suffix.push_back('-');
  suffix.append(std::to_string(attempt));
  suffix.append(".tmp");
  std::filesystem::path temporary = result;
  temporary += nativeOf(suffix);
  return temporary;
}

std::optional<std::uint32_t> temporaryOwnerOf(const std::filesystem::path& result,
                                              const std::filesystem::path& candidate) {
  const NativeString prefix = result.filename().native() + nativeOf(".");
  const NativeString name = candidate.filename().native();
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) {
    return std::nullopt;
  }
  const auto processId = leadingNumber(name, prefix.size());
  // Ten digits can still exceed 32 bits: 4294967296 would be cast to 0, another process's id.
  if (!processId || processId->first > 0xFFFFFFFFU) {
    return std::nullopt;
  }
  std::size_t position = prefix.size() + processId->second;
  if (position >= name.size() || name[position] != NativeChar('-')) {
    return std::nullopt;
  }
  const auto attempt = leadingNumber(name, position + 1);
  if (!attempt) {
    return std::nullopt;
  }
  position += 1 + attempt->second;
  // Compares the whole rest of the name, so a longer ending is rejected. With result "a.txt" and
  // "a.txt.12-0.tmp", the prefix takes 6 characters, '-' is at 8 and ".tmp" must start at 10.
  if (name.compare(position, NativeString::npos, nativeOf(".tmp")) != 0) {
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(processId->first);
}

bool processIsRunning(std::uint32_t processId) {
#ifdef _WIN32
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
  if (process == nullptr) {
    // No such process; any other refusal (a process of another user) means
    // that it exists.
    return GetLastError() != ERROR_INVALID_PARAMETER;
  }
  // An ended process can still be opened while a handle to it exists; its handle is then
  // signalled, so only a timeout means running.
  const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  CloseHandle(process);
  return running;
#else
  const auto id = static_cast<pid_t>(processId);
  // kill takes zero and negative ids as process groups, so an id that is no positive pid_t must
  // not reach it.
  if (id <= 0 || static_cast<std::uint32_t>(id) != processId) {
    return false;
  }
  // Signal 0 only tests for existence; EPERM still means that the process exists.
  return kill(id, 0) == 0 || errno != ESRCH;
#endif
}

void removeStaleTemporaries(const std::filesystem::path& result) {
  // A bare file name has an empty parent path, which cannot be listed.
  const std::filesystem::path folder = result.has_parent_path() ? result.parent_path() : std::filesystem::path(".");
  const std::uint32_t self = currentProcessId();
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  for (const std::filesystem::directory_iterator end; !error && entries != end; entries.increment(error)) {
    const std::filesystem::directory_entry& entry = *entries;
    const auto owner = temporaryOwnerOf(result, entry.path());
    std::error_code ignored;
    if (owner && *owner != self && entry.is_regular_file(ignored) && !processIsRunning(*owner)) {
      std::filesystem::remove(entry.path(), ignored);
    }
  }
}

}  // namespace stagegen

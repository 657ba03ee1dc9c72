#include "files/atomic_replace.hpp"

#include <cstdio>
#include <string>
#include <system_error>
#include <utility>

#include "base/tool_error.hpp"
#include "files/background_write_back.hpp"
#include "files/file_names.hpp"
#include "files/native_replace.hpp"
#include "files/result_place.hpp"
#include "files/stale_temporaries.hpp"
#include "process/interruption_cleanup.hpp"

namespace stagegen {
namespace {

std::function<void(ReplaceMoment)>& momentHook() {
  static std::function<void(ReplaceMoment)> hook;
  return hook;
}

void reach(ReplaceMoment moment) {
  if (const auto& hook = momentHook()) {
    hook(moment);
  }
}

// Writes what `writeContents` passes on to the file, until a write fails;
// keeps the error of the first failure in `writeError`. A large result is
// handed to the disk while the rest is still being written, so that the
// flush before the rename finds most of it written already.
void writeChunks(std::FILE* file, const std::function<void(const ByteSink& write)>& writeContents,
                 FileFailure& writeError) {
  constexpr std::size_t writeBackSize = std::size_t{8} << 20;
  BackgroundWriteBack writeBack(file);
  std::size_t start = 0;
  std::size_t pending = 0;
  bool first = true;
  writeContents([&](ByteSpan chunk) {
    if (!writeError && !chunk.empty() && std::fwrite(chunk.data(), 1, chunk.size(), file) != chunk.size()) {
      writeError = FileError::ofErrno();
    }
    pending += chunk.size();
    if (!writeError && pending >= writeBackSize) {
      if (std::fflush(file) != 0) {
        writeError = FileError::ofErrno();
      } else {
        writeBack.start(start, pending);
      }
      start += pending;
      pending = 0;
    }
    if (first) {
      first = false;
      reach(ReplaceMoment::afterFirstChunk);
    }
  });
}

// Replaces `path` with what `writeContents` writes to a temporary file
// beside it, which then takes the result's name in one step; the temporary
// file has no name until then where `unnamedAllowed` and the system allow.
void replaceFileWith(const std::filesystem::path& path, const std::function<void(const ByteSink& write)>& writeContents,
                     bool unnamedAllowed) {
  const auto cannotWrite = [&path](const std::string& reason, ErrorKind kind = ErrorKind::byStatus) {
    return resultCannotBeWritten(path, reason, kind);
  };
  // Nothing but a file is ever replaced: a device, a pipe or a standard
  // stream in the result's place stays what it is.
  const auto refuseWhatIsNoFile = [&] {
    if (const std::optional<std::string> reason = whyPlaceTakesNoResult(resultPlaceOf(path))) {
      throw cannotWrite(*reason);
    }
  };

  refuseWhatIsNoFile();
  if (isMarkedReadOnly(path)) {
    throw cannotWrite("読み取り専用のファイルです");
  }

  // Earlier runs killed before they could clean up (or power lost) may have
  // left temporary files of this result; their processes are gone.
  removeStaleTemporaries(path);
  const std::optional<unsigned> permissions = permissionsOf(path);

  InterruptionCleanup cleanup;
  // A name given to the temporary file, in the attempt's turn, by `nameFile`
  // (creating a named file, or linking the unnamed one).
  std::filesystem::path temporary;
  const auto takeFreeName = [&](const std::function<FileFailure(const std::filesystem::path&)>& nameFile) {
    FileFailure failure;
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
      const std::filesystem::path candidate = temporaryPathBeside(path, currentProcessId(), attempt);
      cleanup.update([&] {
        failure = nameFile(candidate);
        if (!failure) {
          temporary = candidate;
        }
        return temporary;
      });
      if (!failure || !failure->isNameTaken()) {
        break;
      }
    }
    return failure;
  };
  std::error_code error;
  const auto removeTemporary = [&] {
    cleanup.update([&] {
      if (!temporary.empty()) {
        std::filesystem::remove(temporary, error);
        temporary.clear();
      }
      return temporary;
    });
  };

  // Where the file system allows it, the data go to a file without a name
  // until they are complete: a run killed meanwhile leaves nothing behind.
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  FileHandle file = unnamedAllowed ? createUnnamedFileIn(folder) : nullptr;
  const bool unnamed = file != nullptr;
  if (!unnamed) {
    const FileFailure failure = takeFreeName([&file](const std::filesystem::path& candidate) -> FileFailure {
      FileResult<FileHandle> created = createNewFile(candidate);
      if (!created.succeeded()) {
        return created.error();
      }
      file = std::move(created.value());
      return std::nullopt;
    });
    if (failure && failure->isNotFound() && std::filesystem::is_directory(folder, error)) {
      // A folder that is there and still has no room for a name: a
      // process's descriptors (/dev/fd), say.
      throw cannotWrite("このフォルダーには新しいファイルを作れません");
    }
    if (failure) {
      throw cannotWrite(failure->description(), failure->kind());
    }
  }
  if (permissions) {
    givePermissions(file.get(), *permissions);
  }

  reach(ReplaceMoment::beforeWriting);
  FileFailure writeError;
  try {
    writeChunks(file.get(), writeContents, writeError);
  } catch (...) {
    file.reset();
    removeTemporary();
    throw;
  }
  if (!writeError) {
    writeError = flushToDisk(file.get());
  }
  if (unnamed && !writeError) {
    // A name beside the result first: linking does not replace a file.
    writeError = takeFreeName(
        [&file](const std::filesystem::path& candidate) { return nameUnnamedFile(file.get(), candidate); });
  }
  if (std::fclose(file.release()) != 0 && !writeError) {
    writeError = FileError::ofErrno();
  }
  if (!writeError) {
    reach(ReplaceMoment::beforePublishing);
    try {
      // What took the result's place while it was written is kept as well.
      refuseWhatIsNoFile();
    } catch (const ToolError&) {
      removeTemporary();
      throw;
    }
    cleanup.update([&] {
      writeError = moveIntoPlace(temporary, path);
      if (!writeError) {
        temporary.clear();
      }
      return temporary;
    });
  }
  if (writeError) {
    removeTemporary();
    throw cannotWrite(writeError->description(), writeError->kind());
  }
}

}  // namespace

void replaceFileAtomically(const std::filesystem::path& path,
                           const std::function<void(const ByteSink& write)>& writeContents) {
  replaceFileWith(path, writeContents, true);
}

void replaceFileAtomicallyThroughNamedTemporary(const std::filesystem::path& path,
                                                const std::function<void(const ByteSink& write)>& writeContents) {
  replaceFileWith(path, writeContents, false);
}

void setReplaceMomentHook(std::function<void(ReplaceMoment)> hook) { momentHook() = std::move(hook); }

}  // namespace stagegen

/*
 * Writes a text result straight into a stream, or hands it to replaceFileAtomically when the path
 * leads to no stream. The place is looked up first, and opening it can still turn the choice back
 * to replacement.
 */
#include "files/text_result.hpp"

#include <cstdio>
#include <utility>

#include "files/atomic_replace.hpp"
#include "files/result_place.hpp"

namespace stagegen {

void writeTextResult(const std::filesystem::path& path,
                     const std::function<void(const ByteSink& write)>& writeContents) {
  const ResultPlace place = resultPlaceOf(path);
  if (!isWrittenThrough(place)) {
    replaceFileAtomically(path, writeContents);
    return;
  }
  FileResult<FileHandle> opened = openWrittenThrough(path, place);
  if (!opened.succeeded()) {
    throw resultCannotBeWritten(path, opened.error().description(), opened.error().kind());
  }
  FileHandle file = std::move(opened.value());
  // Success with an empty handle means that there is no stream to write through.
  if (!file) {
    replaceFileAtomically(path, writeContents);
    return;
  }
  FileFailure failure;
  writeContents([&](ByteSpan chunk) {
    // After the first failure later chunks are dropped, but writeContents still runs to its end.
    if (!failure && !chunk.empty() && std::fwrite(chunk.data(), 1, chunk.size(), file.get()) != chunk.size()) {
      failure = FileError::ofErrno();
    }
  });
  if (!failure && std::fflush(file.get()) != 0) {
    failure = FileError::ofErrno();
  }
  // Closes even after a failure; the first error is kept.
  if (std::fclose(file.release()) != 0 && !failure) {
    failure = FileError::ofErrno();
  }
  if (failure) {
    throw resultCannotBeWritten(path, failure->description(), failure->kind());
  }
}

}  // namespace stagegen

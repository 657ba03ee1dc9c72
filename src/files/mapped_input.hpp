#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>

#include "base/bytes.hpp"
#include "files/opened_input.hpp"

namespace stagegen {

// Unmaps a mapped file (input_mapping_posix.cpp; nothing is mapped on
// Windows).
struct UnmapFile {
  std::size_t size = 0;
  void operator()(const Byte* bytes) const noexcept;
};

// The whole of an input file for as long as it lives, without a copy where
// the system allows: mapped into memory on POSIX systems, otherwise (and
// whenever mapping fails) read into a buffer.
class InputFileBytes {
 public:
  ByteSpan bytes() const noexcept { return mapped_ ? ByteSpan(mapped_.get(), mapped_.get_deleter().size) : read_; }

  // Throws the ToolError of an input changed by another program
  // (ExitStatus::missingInput) when the mapped file was written to, cut or
  // extended since it was opened. Mapped bytes are the file's own: called
  // once they have gone where they go (into the result, say), it tells
  // whether they were the bytes that were checked. A file that another
  // program replaces by a rename is not changed; bytes that were read (not
  // mapped) are the run's own, and whatever happens to the file after the
  // read does not touch them.
  void checkUnchanged() const;

  // Runs `use`, which reads the bytes. When it fails (on a record that no
  // longer reads, say) and the file has changed meanwhile, the failure is
  // the change, as checkUnchanged tells it.
  void runTellingChanges(const std::function<void()>& use) const;

 private:
  friend InputFileBytes mapInputFile(const std::filesystem::path& path);

  OpenedInput input_;
  std::unique_ptr<const Byte, UnmapFile> mapped_;
  ByteBuffer read_;
};

// The whole file, as readInputFile gives it and with the same errors. A
// mapped file that another program cuts short while it is read ends the run
// (see reportShortenedMapping); checkUnchanged tells of every other change.
InputFileBytes mapInputFile(const std::filesystem::path& path);

// The mapping of the whole of the open file of `size` bytes, or nothing
// where it cannot be mapped (input_mapping_posix.cpp,
// input_mapping_windows.cpp).
std::unique_ptr<const Byte, UnmapFile> mapWholeFile(std::FILE* file, std::size_t size);

}  // namespace stagegen

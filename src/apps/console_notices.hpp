#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "codec/notices.hpp"
#include "console/console.hpp"

namespace stagegen {

namespace detail {

// Whole notice lines gathered for standard output, so that a large stage's
// tens of thousands of notices take a few writes rather than one each.
class BufferedConsoleLines {
 public:
  BufferedConsoleLines() = default;
  BufferedConsoleLines(const BufferedConsoleLines&) = delete;
  BufferedConsoleLines& operator=(const BufferedConsoleLines&) = delete;
  ~BufferedConsoleLines() {
    try {
      flush();
    } catch (...) {
      // Nothing is left to tell the lines to.
    }
  }

  void add(std::string_view line) {
    lines_ += line;
    if (lines_.size() >= flushSize) {
      flush();
    }
  }

  void flush() {
    if (!lines_.empty()) {
      writeConsole(ConsoleStream::standardOutput, lines_);
      lines_.clear();
    }
  }

 private:
  static constexpr std::size_t flushSize = std::size_t{1} << 16;
  std::string lines_;
};

}  // namespace detail

// The formats' notices, as the tools print them: on standard output, in
// their order, buffered. What is buffered is written when the last copy of
// the sink goes away: a tool passes it to its job as a temporary, which is
// gone, also when the job throws, before runTool writes the error line to
// standard error, so the notices always come first.
inline NoticeSink consoleNotices() {
  auto lines = std::make_shared<detail::BufferedConsoleLines>();
  return [lines](std::string_view message) { lines->add(message); };
}

// What a run says about how it took the table (its encoding where that is
// not certain, a missing table): on standard error, where the messages are,
// at once, so that it comes before any message about the table.
inline NoticeSink tableNoticesOnStandardError() {
  return [](std::string_view message) { static_cast<void>(writeConsole(ConsoleStream::standardError, message)); };
}

}  // namespace stagegen

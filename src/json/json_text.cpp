#include "json/json_text.hpp"

#include <algorithm>

namespace stagegen {
namespace {

constexpr std::size_t windowSize = std::size_t{1} << 20;

bool isWhitespace(int byte) { return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r'; }

// Follows the text byte by byte as a reader does, keeping what a refusal
// says of the last byte read.
class PlaceTracker {
 public:
  void note(int byte) {
    const bool continues = (byte & 0xC0) == 0x80 && stop_.byte >= 0x80;
    if (!continues) {
      stop_.place = next_;
      if (byte == '\r' || (byte == '\n' && stop_.byte != '\r')) {
        ++next_.line;
        next_.column = 1;
      } else if (byte != '\n') {  // the line feed of CR LF ends no second line
        ++next_.column;
      }
    }
    if (stop_.inString) {
      if (escaped_) {
        escaped_ = false;
      } else if (byte == '\\') {
        escaped_ = true;
      } else if (byte == '"') {
        stop_.inString = false;
      }
    } else {
      if (byte == '"') {
        stop_.inString = true;
      }
      if (!isWhitespace(byte)) {
        stop_.significantBefore = significant_;
        significant_ = byte;
      }
    }
    stop_.byte = byte;
  }
  StopPlace& stop() { return stop_; }

 private:
  StopPlace stop_;
  TextPlace next_;
  int significant_ = -1;
  bool escaped_ = false;
};

}  // namespace

JsonText JsonText::ofFile(const std::filesystem::path& file) {
  JsonText text(std::string_view{});
  text.inMemory_ = false;
  text.file_.open(file, std::ios::binary);
  text.file_.seekg(0, std::ios::end);
  text.size_ = static_cast<std::uint64_t>(std::max<std::streamoff>(text.file_.tellg(), 0));
  return text;
}

std::size_t JsonText::readAt(std::uint64_t offset, char* into, std::size_t size) {
  file_.clear();
  file_.seekg(static_cast<std::streamoff>(offset));
  file_.read(into, static_cast<std::streamsize>(size));
  return static_cast<std::size_t>(std::max<std::streamsize>(file_.gcount(), 0));
}

std::string_view JsonText::window(std::uint64_t offset) {
  if (offset >= size_) {
    return {};
  }
  if (inMemory_) {
    return whole_.substr(static_cast<std::size_t>(offset));
  }
  buffer_.resize(static_cast<std::size_t>(std::min<std::uint64_t>(windowSize, size_ - offset)));
  // A file that shrinks meanwhile ends where its bytes end.
  buffer_.resize(readAt(offset, buffer_.data(), buffer_.size()));
  return buffer_;
}

std::string JsonText::copy(std::uint64_t begin, std::uint64_t end) {
  if (inMemory_) {
    return std::string(whole_.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
  }
  std::string bytes(static_cast<std::size_t>(end - begin), '\0');
  bytes.resize(readAt(begin, bytes.data(), bytes.size()));
  return bytes;
}

std::vector<StopPlace> stopPlacesOf(JsonText& text, const std::vector<std::uint64_t>& offsets) {
  PlaceTracker tracker;
  // The text's first two bytes, which tell UTF-16 however far reading went.
  const std::string first = text.copy(0, std::min<std::uint64_t>(3, text.size()));
  for (std::size_t index = 0; index < 2 && index < first.size(); ++index) {
    tracker.stop().firstBytes[index] = static_cast<unsigned char>(first[index]);
  }
  // A byte order mark takes no column.
  std::uint64_t at = first == "\xEF\xBB\xBF" ? 3 : 0;
  std::vector<StopPlace> places;
  places.reserve(offsets.size());
  std::string chunk;
  for (const std::uint64_t offset : offsets) {
    const std::uint64_t through = std::min(offset + 1, text.size());
    while (at < through) {
      chunk = text.copy(at, std::min<std::uint64_t>(through, at + windowSize));
      if (chunk.empty()) {  // a file that shrank meanwhile
        at = through;
        break;
      }
      for (const char byte : chunk) {
        tracker.note(static_cast<unsigned char>(byte));
      }
      at += chunk.size();
    }
    StopPlace place = tracker.stop();
    const std::string behind = offset + 1 < text.size() ? text.copy(offset + 1, offset + 2) : std::string();
    place.next = behind.empty() ? -1 : static_cast<unsigned char>(behind.front());
    places.push_back(place);
  }
  return places;
}

}  // namespace stagegen

#include "json/json_text.hpp"

#include <algorithm>

namespace stagegen {
namespace {

constexpr std::size_t windowSize = std::size_t{1} << 20;

bool isWhitespace(int byte) { return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r'; }
bool startsCharacter(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) != 0x80; }

// Counts lines and columns over the text in order, a run of bytes at a time:
// the common run, without a carriage return, by counts that the compiler
// vectorizes.
class PlaceCounter {
 public:
  void pass(std::string_view run) {
    if (run.empty()) {
      return;
    }
    if (run.find('\r') != std::string_view::npos || (afterCarriageReturn_ && run.front() == '\n')) {
      passByteByByte(run);
      return;
    }
    std::size_t lineFeeds = 0;
    for (const char byte : run) {
      lineFeeds += byte == '\n' ? 1 : 0;
    }
    std::string_view lastLine = run;
    if (lineFeeds > 0) {
      place_.line += static_cast<int>(lineFeeds);
      place_.column = 1;
      lastLine = run.substr(run.rfind('\n') + 1);
    }
    int characters = 0;
    for (const char byte : lastLine) {
      characters += startsCharacter(byte) ? 1 : 0;
    }
    place_.column += characters;
    afterCarriageReturn_ = false;
  }
  // The place of the next byte, were it to start a character.
  const TextPlace& place() const { return place_; }

 private:
  void passByteByByte(std::string_view run) {
    for (const char byte : run) {
      if (byte == '\r' || (byte == '\n' && !afterCarriageReturn_)) {
        ++place_.line;
        place_.column = 1;
      } else if (byte != '\n' && startsCharacter(byte)) {  // the line feed of CR LF ends no second line
        ++place_.column;
      }
      afterCarriageReturn_ = byte == '\r';
    }
  }

  TextPlace place_;
  bool afterCarriageReturn_ = false;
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

StopPlace stopAt(JsonText& text, std::uint64_t offset, bool inString) {
  StopPlace stop;
  stop.inString = inString;
  const std::string first = text.copy(0, std::min<std::uint64_t>(2, text.size()));
  for (std::size_t index = 0; index < first.size(); ++index) {
    stop.firstBytes[index] = static_cast<unsigned char>(first[index]);
  }
  if (text.size() == 0) {
    return stop;
  }
  offset = std::min(offset, text.size() - 1);
  const std::string bytes = text.copy(offset, std::min(offset + 2, text.size()));
  stop.byte = static_cast<unsigned char>(bytes[0]);
  stop.next = bytes.size() > 1 ? static_cast<unsigned char>(bytes[1]) : -1;
  // The byte before it that is not blank: outside a string, as the byte is,
  // if it is no quote.
  for (std::uint64_t end = offset; end > 0 && stop.significantBefore < 0;) {
    const std::uint64_t begin = end > 256 ? end - 256 : 0;
    const std::string before = text.copy(begin, end);
    for (std::size_t index = before.size(); index-- > 0;) {
      if (!isWhitespace(static_cast<unsigned char>(before[index]))) {
        stop.significantBefore = static_cast<unsigned char>(before[index]);
        break;
      }
    }
    end = begin;
  }
  return stop;
}

std::vector<TextPlace> placesOf(JsonText& text, const std::vector<std::uint64_t>& offsets) {
  PlaceCounter counter;
  // A byte order mark takes no column.
  std::uint64_t at = text.copy(0, std::min<std::uint64_t>(3, text.size())) == "\xEF\xBB\xBF" ? 3 : 0;
  std::vector<TextPlace> places;
  places.reserve(offsets.size());
  for (std::uint64_t offset : offsets) {
    if (text.size() > 0) {
      offset = std::min(offset, text.size() - 1);
    }
    while (at < offset) {
      const std::string_view window = text.window(at);
      if (window.empty()) {  // a file that shrank meanwhile
        break;
      }
      const std::string_view run =
          window.substr(0, static_cast<std::size_t>(std::min<std::uint64_t>(window.size(), offset - at)));
      counter.pass(run);
      at += run.size();
    }
    TextPlace place = counter.place();
    // A byte that goes on with the character before it is that character's.
    if (offset > 0 && offset < text.size()) {
      const std::string around = text.copy(offset - 1, offset + 1);
      if (around.size() == 2 && !startsCharacter(around[1]) && static_cast<unsigned char>(around[0]) >= 0x80) {
        place.column = std::max(1, place.column - 1);
      }
    }
    places.push_back(place);
  }
  return places;
}

}  // namespace stagegen

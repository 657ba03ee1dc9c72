#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "codec/byte_reader.hpp"
#include "codec/byte_writer.hpp"
#include "codec/counted_string.hpp"
#include "codec/described.hpp"
#include "codec/lists.hpp"
#include "codec/notices.hpp"
#include "codec/record_checker.hpp"
#include "codec/record_reader.hpp"
#include "codec/record_writer.hpp"
#include "codec/stored_size.hpp"
#include "host/bytes.hpp"
#include "inspect/canonical_form.hpp"
#include "inspect/json_path.hpp"
#include "inspect/json_writer.hpp"

namespace stagegen {

// Shows the record of a file's bytes as JsonWriter shows the record read from
// them, with the very same JSON, but never holds more of the record than one
// element of a list or rows (a character, a flow, a table row) or one value.
//
// It walks the record's field list on shapes, as RecordChecker does. For the
// records around the lists it gives the objects, keys and arrays itself; each
// value, block, text, fixed array and each element of a list or rows is read
// whole by RecordReader, on the one cursor, so that every message, offset and
// record path of a malformed file is the reader's; shown by JsonWriter; and
// dropped.
//
// On the way it can find the first place where the file is not in canonical
// form (see NonCanonicalPlace): each part read is written back by
// RecordWriter and compared with the file's bytes from where the parts before
// it, written back, ended, so that the place is the first offset where the
// whole record written back would differ from the file; bytes left behind
// the record are the last such place.
//
// A malformed file fails part way through the document, so a caller that must
// not give half a document checks the file first (checkRecordFile).
template <class Output>
class StreamingDump {
 public:
  StreamingDump(ByteSpan data, std::string fileName, Output& out, bool findNonCanonical)
      : data_(data), cursor_(data, std::move(fileName)), out_(out), findPlace_(findNonCanonical) {}
  // The reader, the writer and the echo refer to this dump's members.
  StreamingDump(const StreamingDump&) = delete;
  StreamingDump& operator=(const StreamingDump&) = delete;

  // The whole document of a Record at the start of the file.
  template <class Record>
  void writeDocument(std::string_view formatName) {
    json_.beginDocument(formatName);
    describe(*this, shapeOf<Record>());
    json_.endDocument();
    if (findPlace_ && !place_ && written_ < data_.size()) {
      place_ = NonCanonicalPlace{written_, ""};
    }
  }

  // The first place not in canonical form, when asked for and there is one.
  const std::optional<NonCanonicalPlace>& nonCanonicalPlace() const noexcept { return place_; }

  template <class T>
  void field(const char* name, const T& /*shape*/) {
    if constexpr (Described<T>) {
      const JsonPath::Step step(path_, name);
      out_.key(name);
      out_.beginObject();
      describe(*this, shapeOf<T>());
      out_.endObject();
    } else {
      T value{};
      reader_.field(name, value);
      json_.field(name, value);
      compare([&] { writer_.field(name, value); }, [&](StoredPathLocator& locator) { locator.field(name, value); });
    }
  }
  void text(const char* name, const std::string& /*shape*/) {
    std::string text;
    reader_.text(name, text);
    json_.text(name, text);
    compare([&] { writer_.text(name, text); }, [&](StoredPathLocator& locator) { locator.text(name, text); });
  }
  void verbatim(const char* name, const CountedBlock& /*shape*/) {
    CountedBlock block;
    reader_.verbatim(name, block);
    json_.verbatim(name, block);
    compare([&] { writer_.verbatim(name, block); },
            [&](StoredPathLocator& locator) { locator.verbatim(name, block); });
  }
  template <NumberSelected R>
  void selected(const char* name, const R& /*shape*/) {
    R record;
    reader_.selected(name, record);
    json_.selected(name, record);
    compare([&] { writer_.selected(name, record); },
            [&](StoredPathLocator& locator) { locator.selected(name, record); });
  }

  // A resized list is written back with its size, a held one with its count.
  template <class T>
  void list(const char* name, const char* label, const std::vector<T>& /*shape*/) {
    const JsonPath::Step step(path_, name);
    const std::size_t count = cursor_.elementCount(cursor_.readInt32(), minimumStoredSize<T>(), label);
    compareCount(static_cast<std::int32_t>(count));
    out_.key(name);
    json_.beginList(0);
    elements<T>(label, count);
    json_.endList(0);
  }
  template <class T>
  void list(const char* name, const char* label, const HeldList<T>& /*shape*/) {
    const JsonPath::Step step(path_, name);
    const std::int32_t heldCount = cursor_.readInt32();
    const std::size_t count = cursor_.elementCount(heldCount, minimumStoredSize<T>(), label);
    compareCount(heldCount);
    out_.key(name);
    json_.beginList(heldCount);
    elements<T>(label, count);
    json_.endList(heldCount);
  }
  template <class Rows>
  void rows(const char* name, const char* label, const Rows& rows) {
    const JsonPath::Step step(path_, name);
    out_.key(name);
    json_.beginList(0);
    elements<typename Rows::value_type>(label, rows.size());
    json_.endList(0);
  }

 private:
  // Each element in its place in the record path, as RecordReader reads it.
  template <class T>
  void elements(const char* label, std::size_t count) {
    for (std::size_t index = 0; index < count; ++index) {
      const ByteReader::Scope scope(cursor_, label, static_cast<std::int64_t>(index));
      const JsonPath::Step step(path_, index);
      T element{};
      reader_.field(label, element);
      json_.element(element);
      compare([&] { writer_.field(label, element); }, [&](StoredPathLocator& locator) { locator.element(element); });
    }
  }

  // Writes a part back with `write` and compares it with the file; at the
  // first difference, `locate` walks the part to find the path of the field
  // written there.
  template <class Write, class Locate>
  void compare(Write&& write, Locate&& locate) {
    if (!findPlace_ || place_) {
      return;
    }
    const std::size_t start = written_;
    write();
    echo_.flush();
    if (difference_) {
      StoredPathLocator locator(*difference_ - start, path_);
      locate(locator);
      place_ = NonCanonicalPlace{*difference_, locator.path().value_or("")};
    }
  }
  // A list's count: its place is the list's.
  void compareCount(std::int32_t count) {
    if (!findPlace_ || place_) {
      return;
    }
    echo_.writeInt32(count);
    echo_.flush();
    if (difference_) {
      place_ = NonCanonicalPlace{*difference_, path_.text()};
    }
  }
  void compareEcho(ByteSpan echoed) {
    if (difference_) {
      return;
    }
    const std::size_t available = std::min(echoed.size(), data_.size() - written_);
    const auto stored = data_.begin() + static_cast<std::ptrdiff_t>(written_);
    const auto end = echoed.begin() + static_cast<std::ptrdiff_t>(available);
    const auto same = static_cast<std::size_t>(std::mismatch(echoed.begin(), end, stored).first - echoed.begin());
    if (same < echoed.size()) {
      difference_ = written_ + same;
    } else {
      written_ += echoed.size();
    }
  }

  static constexpr std::size_t echoChunkSize = 1 << 12;

  ByteSpan data_;
  ByteReader cursor_;
  NoticeSink notices_;
  RecordReader reader_{cursor_, notices_};
  Output& out_;
  JsonWriter<Output> json_{out_};
  JsonPath path_;
  bool findPlace_;
  // What has been written back so far, all equal to the file's first bytes,
  // and the offset of the first difference once there is one.
  std::size_t written_ = 0;
  std::optional<std::size_t> difference_;
  std::optional<NonCanonicalPlace> place_;
  ByteWriter echo_{[this](ByteSpan echoed) { compareEcho(echoed); }, echoChunkSize};
  RecordWriter writer_{echo_, notices_};
};

// Checks that `bytes` hold a Record that RecordReader reads, with the same
// failure it would give (an InputError naming `fileName`), building nothing.
template <class Record>
void checkRecordFile(ByteSpan bytes, const std::string& fileName) {
  RecordChecker checker(bytes, fileName, NoticeSink{});
  checker.template check<Record>();
}

// The document of the Record at the start of `bytes`, shown to `out`, and the
// first place not in canonical form (see StreamingDump).
template <class Record, class Output>
std::optional<NonCanonicalPlace> streamDocument(ByteSpan bytes, const std::string& fileName,
                                                std::string_view formatName, Output& out) {
  StreamingDump<Output> dump(bytes, fileName, out, true);
  dump.template writeDocument<Record>(formatName);
  return dump.nonCanonicalPlace();
}

}  // namespace stagegen

#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "base/bytes.hpp"
#include "codec/byte_reader.hpp"
#include "codec/byte_writer.hpp"
#include "codec/described.hpp"
#include "codec/lists.hpp"
#include "codec/notices.hpp"
#include "codec/record_checker.hpp"
#include "codec/record_reader.hpp"
#include "codec/record_writer.hpp"
#include "codec/stored_form.hpp"
#include "codec/stored_size.hpp"
#include "codec/walk.hpp"
#include "inspect/canonical_form.hpp"
#include "inspect/json_writer.hpp"
#include "json/json_path.hpp"

namespace stagegen {

// Finds the JSON path of the leaf (or list count) whose written bytes hold
// `offset`, counted from the first byte that walking a value writes; the
// paths found start at `at`, the place of the value in the document.
class LocateMode : public WalkModeDefaults {
 public:
  LocateMode(std::size_t offset, JsonPath at) : offset_(offset), path_(std::move(at)) {}

  JsonPath::Step enterField(const char* name) { return JsonPath::Step(path_, name); }
  JsonPath::Step enterIndex(std::size_t index) { return JsonPath::Step(path_, index); }
  JsonPath::Step enterElement(const char* /*label*/, std::size_t index) { return JsonPath::Step(path_, index); }
  template <class T>
  void leaf(const char* /*name*/, const T& value) {
    WrittenSize size;
    const typename StoredForm<T>::View view = StoredForm<T>::view(value);
    StoredForm<T>::write(size, view);
    if (!found_ && written_ + size.size() > offset_) {
      found_ = path_.text();
      if constexpr (requires { StoredForm<T>::partAt(view, std::size_t{}); }) {
        *found_ += '/';
        *found_ += StoredForm<T>::partAt(view, offset_ - written_);
      }
    }
    written_ += size.size();
  }
  template <class List, class Elements>
  void countedList(const char* /*label*/, const List& list, Elements&& elements) {
    const ListCountView count = StoredCount<List>::view(list);
    WrittenSize size;
    StoredCount<List>::write(size, count);
    written_ += size.size();
    if (!found_ && written_ > offset_) {
      found_ = path_.text();
    }
    elements(count.elements);
  }
  template <NumberSelected R>
  const R* selectPayload(const R& record, typename R::Number /*number*/) {
    return asWalked(record);
  }

  std::string path() const { return found_.value_or(""); }

 private:
  std::size_t offset_;
  JsonPath path_;
  std::size_t written_ = 0;
  std::optional<std::string> found_;
};

// Shows the record of a file's bytes as JsonWriter shows the record read from
// them, with the very same JSON, but never holds more of the record than one
// element of a list or rows (a character, a flow, a table row) or one value.
//
// It walks the record's field list on shapes, as the check does. For the
// records around the lists it gives the objects, keys and arrays itself; each
// value, block, text, fixed array and each element of a list or rows is read
// whole by the reader's mode, on the one cursor, so that every message,
// offset and record path of a malformed file is the reader's; shown by
// JsonWriter's mode; and dropped.
//
// On the way it can find the first place where the file is not in canonical
// form (see NonCanonicalPlace): each part read is written back by the
// writer's mode and compared with the file's bytes from where the parts
// before it, written back, ended, so that the place is the first offset where
// the whole record written back would differ from the file; bytes left behind
// the record are the last such place.
//
// A malformed file fails part way through the document, so a caller that must
// not give half a document checks the file first (checkRecordFile).
template <class Output>
class DumpMode : public WalkModeDefaults {
 public:
  DumpMode(ByteSpan data, std::string fileName, Output& out, bool findNonCanonical)
      : data_(data), cursor_(data, std::move(fileName)), out_(out), findPlace_(findNonCanonical) {}
  // The reader, the writer and the echo refer to this mode's members.
  DumpMode(const DumpMode&) = delete;
  DumpMode& operator=(const DumpMode&) = delete;

  // A field's key follows what is read for it, so that a file that fails
  // there shows nothing of the field.
  JsonPath::Step enterField(const char* name) {
    key_ = name;
    return JsonPath::Step(path_, name);
  }
  template <class T, class WalkInto>
  void fieldValue(const char* name, T& value, WalkInto&& walkInto) {
    if constexpr (Described<std::remove_const_t<T>>) {
      out_.key(name);
      walkInto(value);
    } else {
      whole(name, value, true);
    }
  }
  template <class T, class WalkInto>
  void element(const char* label, T& shape, WalkInto&& /*walkInto*/) {
    whole(label, shape, false);
  }
  template <class T, class WalkInto>
  void selectingNumber(const char* name, T& number, WalkInto&& /*walkInto*/) {
    whole(name, std::as_const(number), true, &number);
  }
  void beginRecord() { out_.beginObject(); }
  void endRecord() { out_.endObject(); }

  template <class List, class Elements>
  void countedList(const char* label, const List& /*shape*/, Elements&& elements) {
    const ListCountView count = StoredCount<List>::read(cursor_, label);
    compareCount<List>(count);
    out_.key(key_);
    StoredCount<List>::show(json_.mode(), count, [&] { elements(count.elements); });
  }
  template <class Rows>
  void beginRows(const Rows& rows) {
    out_.key(key_);
    json_.mode().beginRows(rows);
  }
  void endRows() { out_.endArray(); }

  // Each element in its place in the record path, as the reader reads it.
  struct ElementGuard {
    ByteReader::Scope scope;
    JsonPath::Step step;
  };
  ElementGuard enterElement(const char* label, std::size_t index) {
    return ElementGuard{ByteReader::Scope(cursor_, label, static_cast<std::int64_t>(index)),
                        JsonPath::Step(path_, index)};
  }
  template <class List>
  const typename StoredCount<List>::Element& elementAt(const List& /*shape*/, std::size_t /*index*/) {
    return shapeOf<typename StoredCount<List>::Element>();
  }
  template <NumberSelected R>
  const R* selectPayload(const R& /*shape*/, typename R::Number number) {
    return shapeFor<R>(number);
  }

  ShowMode<Output>& json() noexcept { return json_.mode(); }

  // Behind the whole record: bytes left behind it are the last place.
  void endRecordFile() {
    if (findPlace_ && !place_ && written_ < data_.size()) {
      place_ = NonCanonicalPlace{written_, ""};
    }
  }
  const std::optional<NonCanonicalPlace>& nonCanonicalPlace() const noexcept { return place_; }

 private:
  // Reads a value whole, on a copy of its shape, shows it and compares it;
  // gives it to `read` when asked.
  template <class T>
  void whole(const char* name, const T& shape, bool keyed, T* read = nullptr) {
    T value = shape;
    reader_.walkValue(name, value);
    if (keyed) {
      out_.key(name);
    }
    json_.walkValue(name, value);
    compare(value);
    if (read != nullptr) {
      *read = value;
    }
  }

  // Writes a part back and compares it with the file; at the first
  // difference, the locating mode walks the part to find the path of the
  // leaf written there.
  template <class T>
  void compare(const T& value) {
    if (!findPlace_ || place_) {
      return;
    }
    const std::size_t start = written_;
    writer_.walkValue("", value);
    echo_.flush();
    if (difference_) {
      Walk<LocateMode> locator(*difference_ - start, path_);
      locator.walkValue("", value);
      place_ = NonCanonicalPlace{*difference_, locator.mode().path()};
    }
  }
  // A list's count: its place is the list's.
  template <class List>
  void compareCount(const ListCountView& count) {
    if (!findPlace_ || place_) {
      return;
    }
    StoredCount<List>::write(echo_, count);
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
    // Written back as stored, as nearly every part is.
    if (available == echoed.size() && std::memcmp(echoed.data(), data_.data() + written_, available) == 0) {
      written_ += echoed.size();
      return;
    }
    // Otherwise a byte differs, or the file ends before the part does.
    const auto end = echoed.begin() + static_cast<std::ptrdiff_t>(available);
    difference_ =
        written_ + static_cast<std::size_t>(std::mismatch(echoed.begin(), end, stored).first - echoed.begin());
  }

  static constexpr std::size_t echoChunkSize = 1 << 12;

  ByteSpan data_;
  ByteReader cursor_;
  NoticeSink notices_;
  RecordReader reader_{cursor_, notices_};
  Output& out_;
  JsonWriter<Output> json_{out_};
  JsonPath path_;
  const char* key_ = "";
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

// The document of the Record at the start of `bytes`, shown to `out`, and,
// unless told not to look for it, the first place not in canonical form (see
// DumpMode).
template <class Record, class Output>
std::optional<NonCanonicalPlace> streamDocument(ByteSpan bytes, const std::string& fileName,
                                                std::string_view formatName, Output& out,
                                                bool findNonCanonical = true) {
  Walk<DumpMode<Output>> dump(bytes, fileName, out, findNonCanonical);
  dump.mode().json().beginDocument(formatName);
  describe(dump, shapeOf<Record>());
  dump.mode().json().endDocument();
  dump.mode().endRecordFile();
  return dump.mode().nonCanonicalPlace();
}

}  // namespace stagegen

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
#include "inspect/json_writer.hpp"
#include "records/command_payload.hpp"

namespace stagegen {

// Shows a part of a file's bytes as the stored forms that they hold, where
// the record read from them would not write them back: walks the part's
// shape reading leaf by leaf from the bytes, shows each as JsonWriter does,
// and beside each text whose stored form is not the one written, its
// ".stored" key (see StoredText); a resized list's negative count shows as
// {"count": n, "elements": []}. The part has been read once already, so
// nothing here fails.
template <class Output>
class StoredShowMode : public ShowMode<Output> {
 public:
  StoredShowMode(ByteSpan data, std::size_t begin, Output& out) : ShowMode<Output>(out), cursor_(data, "") {
    cursor_.readSpan(begin);
  }

  template <class T>
  void leaf(const char* name, const T& shape) {
    if constexpr (std::is_same_v<T, std::string>) {
      const StoredText stored = StoredForm<T>::readStored(cursor_);
      this->text(StoredForm<T>::textOf(stored));
      if (!StoredForm<T>::isWritten(stored)) {
        storedKey_.assign(name);
        storedKey_ += jsonStoredSuffix;
        this->member(storedKey_.c_str(), [&] { StoredForm<T>::showStored(*this, stored); });
      }
    } else {
      T value = shape;
      const typename StoredForm<T>::View view = StoredForm<T>::read(cursor_, value);
      StoredForm<T>::build(value, view);
      if constexpr (std::is_same_v<T, CommandPayload>) {
        StoredForm<T>::show(*this, value, &view.storedText);
      } else {
        StoredForm<T>::show(*this, value);
      }
    }
  }
  template <class T, class WalkInto>
  void selectingNumber(const char* /*name*/, T& number, WalkInto&& /*walkInto*/) {
    StoredForm<T>::build(number, StoredForm<T>::read(cursor_, number));
    StoredForm<T>::show(*this, std::as_const(number));
  }
  template <class List, class Elements>
  void countedList(const char* label, const List& /*shape*/, Elements&& elements) {
    const ListCountView count = StoredCount<List>::read(cursor_, label);
    StoredCount<List>::show(*this, count, [&] { elements(count.elements); });
  }
  template <class List>
  const typename StoredCount<List>::Element& elementAt(const List& /*shape*/, std::size_t /*index*/) {
    return shapeOf<typename StoredCount<List>::Element>();
  }
  template <NumberSelected R>
  const R* selectPayload(const R& /*shape*/, typename R::Number number) {
    return WalkModeDefaults::shapeFor<R>(number);
  }

 private:
  ByteReader cursor_;
  std::string storedKey_;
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
// Each part read is written back by the writer's mode and compared with the
// bytes it was read from; a part that would not come back so is shown again
// from its bytes by StoredShowMode, so that the document holds every byte
// of the file (and the bytes behind the record are its last member).
//
// A malformed file fails part way through the document, so a caller that must
// not give half a document checks the file first (checkRecordFile).
template <class Output>
class DumpMode : public WalkModeDefaults {
 public:
  DumpMode(ByteSpan data, std::string fileName, Output& out)
      : data_(data), cursor_(data, std::move(fileName)), out_(out) {}
  // The reader, the writer and the echo refer to this mode's members.
  DumpMode(const DumpMode&) = delete;
  DumpMode& operator=(const DumpMode&) = delete;

  // A field's key follows what is read for it, so that a file that fails
  // there shows nothing of the field.
  NoGuard enterField(const char* name) {
    key_ = name;
    return {};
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
  ByteReader::Scope enterElement(const char* label, std::size_t index) {
    return ByteReader::Scope(cursor_, label, static_cast<std::int64_t>(index));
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

  // The offset behind everything read.
  std::size_t offset() const noexcept { return cursor_.offset(); }

 private:
  // Reads a value whole, on a copy of its shape, and shows it, from its
  // stored forms when it would not be written back as stored; gives it to
  // `read` when asked.
  template <class T>
  void whole(const char* name, const T& shape, bool keyed, T* read = nullptr) {
    const std::size_t begin = cursor_.offset();
    T value = shape;
    reader_.walkValue(name, value);
    if (keyed) {
      out_.key(name);
    }
    if (writtenBack(value, begin)) {
      json_.walkValue(name, value);
    } else {
      showStored(name, shape, begin);
    }
    if (read != nullptr) {
      *read = value;
    }
  }

  // Out of the way of the usual part, which is written back as stored.
  template <class T>
  [[gnu::noinline]] void showStored(const char* name, const T& shape, std::size_t begin) {
    Walk<StoredShowMode<Output>> stored(data_, begin, out_);
    stored.walkValue(name, shape);
  }

  // Whether writing `value` gives the bytes from `begin` to where it was read.
  template <class T>
  bool writtenBack(const T& value, std::size_t begin) {
    echoAt_ = begin;
    echoEnd_ = cursor_.offset();
    echoSame_ = true;
    writer_.walkValue("", value);
    echo_.flush();
    return echoSame_ && echoAt_ == echoEnd_;
  }
  void compareEcho(ByteSpan echoed) {
    if (!echoSame_ || echoed.empty()) {
      return;
    }
    // Written back as stored, as nearly every part is.
    echoSame_ =
        echoed.size() <= echoEnd_ - echoAt_ && std::memcmp(echoed.data(), data_.data() + echoAt_, echoed.size()) == 0;
    echoAt_ += echoed.size();
  }

  static constexpr std::size_t echoChunkSize = 1 << 12;

  ByteSpan data_;
  ByteReader cursor_;
  NoticeSink notices_;
  RecordReader reader_{cursor_, notices_};
  Output& out_;
  JsonWriter<Output> json_{out_};
  const char* key_ = "";
  // Where the part being compared goes on in the file, where it ends, and
  // whether what has been written back of it is what is there.
  std::size_t echoAt_ = 0;
  std::size_t echoEnd_ = 0;
  bool echoSame_ = true;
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

// The document of the Record at the start of `bytes`, shown to `out`, with
// every byte of the file (see DumpMode).
template <class Record, class Output>
void streamDocument(ByteSpan bytes, const std::string& fileName, std::string_view formatName, Output& out) {
  Walk<DumpMode<Output>> dump(bytes, fileName, out);
  dump.mode().json().beginDocument(formatName);
  describe(dump, shapeOf<Record>());
  if (dump.mode().offset() < bytes.size()) {
    dump.mode().json().bytesBehindRecord(bytes.subspan(dump.mode().offset()));
  }
  dump.mode().json().endDocument();
}

}  // namespace stagegen

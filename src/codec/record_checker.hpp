#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/bytes.hpp"
#include "codec/byte_reader.hpp"
#include "codec/described.hpp"
#include "codec/lists.hpp"
#include "codec/notices.hpp"
#include "codec/stored_form.hpp"
#include "codec/stored_size.hpp"
#include "codec/walk.hpp"

namespace stagegen {

// Where one element of the watched list lies in the file, and whether writing
// it back from its record would give exactly its stored bytes.
struct CheckedElement {
  std::size_t begin = 0;  // the offset of its first byte
  std::size_t end = 0;    // the offset behind its last byte
  bool canonical = true;

  friend bool operator==(const CheckedElement&, const CheckedElement&) = default;
};

// A notice met while checking, at the offset of the number that gave it.
struct CheckedNotice {
  std::size_t offset = 0;
  std::string_view message;
};

// The reader that builds nothing: every leaf is read by its own read, with
// every bound and count check, message, offset, record path and notice of
// reading, into its view, which is then dropped. The walk goes over shapes (a
// default record; a payload's shape is a record of its number's kind).
//
// Whether the file is canonical (written back exactly as stored) is asked of
// each leaf's own encoder: what it writes for the view just read is compared
// with the bytes it was read from. A list's count is compared in the same way
// with what writing its list gives.
class CheckMode : public WalkModeDefaults {
 public:
  CheckMode(ByteSpan data, std::string fileName, NoticeSink notices)
      : data_(data), cursor_(data, std::move(fileName)), sink_(std::move(notices)) {}

  template <class T>
  void leaf(const char* /*name*/, const T& shape) {
    const std::size_t begin = cursor_.offset();
    const typename StoredForm<T>::View view = StoredForm<T>::read(cursor_, shape);
    if constexpr (!StoredForm<T>::keepsEveryStoredForm) {
      if (!keepsStoredForm<T>(view)) {
        note(writesBack<T>(view, stored(begin)));
      }
    }
  }
  template <class T, class WalkInto>
  void selectingNumber(const char* /*name*/, T& number, WalkInto&& /*walkInto*/) {
    static_assert(StoredForm<T>::keepsEveryStoredForm);
    StoredForm<T>::build(number, StoredForm<T>::read(cursor_, number));
  }

  template <class List, class Elements>
  void countedList(const char* label, const List& list, Elements&& elements) {
    const std::size_t begin = cursor_.offset();
    const ListCountView count = StoredCount<List>::read(cursor_, label);
    note(writesBackAs<StoredCount<List>>(count, stored(begin)));
    const bool watched = static_cast<const void*>(&list) == watchedList_;
    if (watched) {
      outerCanonical_ = canonical_;
      watchedCount_ = count.elements;
      stepWatched();
    }
    elements(count.elements);
    if (watched) {
      if (watchedOpen_) {
        endWatchedElement();
      }
      canonical_ = outerCanonical_;
    }
  }
  template <class List>
  const typename StoredCount<List>::Element& elementAt(const List& list, std::size_t index) {
    if (static_cast<const void*>(&list) == watchedList_) {
      if (index > 0) {
        endWatchedElement();
      }
      watchedOpen_ = true;
      watched_.push_back(CheckedElement{.begin = cursor_.offset()});
      canonical_ = true;
    }
    // Found once here, so that each of a large stage's millions of elements
    // takes only the check that it has been found.
    static const auto& shape = shapeOf<typename StoredCount<List>::Element>();
    return shape;
  }
  ByteReader::Scope enterElement(const char* label, std::size_t index) {
    return ByteReader::Scope(cursor_, label, static_cast<std::int64_t>(index));
  }

  template <NumberSelected R>
  const R* selectPayload(const R& /*record*/, typename R::Number number) {
    numberAt_ = cursor_.offset() - sizeof(number);
    return shapeFor<R>(number);
  }
  void noPayload(std::string_view notice) {
    notices_.push_back(CheckedNotice{numberAt_, notice});
    report(sink_, notice);
  }

  void watch(const void* list) { watchedList_ = list; }
  void onWatchedStep(std::function<void()> step) { watchedStep_ = std::move(step); }
  std::size_t offset() const noexcept { return cursor_.offset(); }
  bool canonical() const noexcept { return canonical_; }
  std::optional<std::size_t> watchedCount() const noexcept { return watchedCount_; }
  bool canonicalBeforeWatched() const noexcept { return outerCanonical_; }
  const std::vector<CheckedElement>& watched() const noexcept { return watched_; }
  const std::vector<CheckedNotice>& notices() const noexcept { return notices_; }

 private:
  ByteSpan stored(std::size_t begin) const { return data_.subspan(begin, cursor_.offset() - begin); }
  void note(bool canonical) { canonical_ = canonical_ && canonical; }
  void endWatchedElement() {
    watchedOpen_ = false;
    watched_.back().end = cursor_.offset();
    watched_.back().canonical = canonical_;
    stepWatched();
  }
  void stepWatched() {
    if (watchedStep_) {
      watchedStep_();
    }
  }

  ByteSpan data_;
  ByteReader cursor_;
  NoticeSink sink_;
  bool canonical_ = true;
  std::size_t numberAt_ = 0;
  const void* watchedList_ = nullptr;
  bool outerCanonical_ = true;
  bool watchedOpen_ = false;
  std::optional<std::size_t> watchedCount_;
  std::function<void()> watchedStep_;
  std::vector<CheckedElement> watched_;
  std::vector<CheckedNotice> notices_;
};

// Checks a file's records as RecordReader reads them (the same failure, an
// InputError naming the file, and the same notices in the same order), builds
// nothing, and tells whether writing them back would give the file's bytes.
// Of one list, named by its place in the record's shape (such as
// `shapeOf<Stage>().palette.characters`), it records every element's place and
// whether that element alone is canonical; canonical() then speaks of
// everything else.
class RecordChecker {
 public:
  RecordChecker(ByteSpan data, std::string fileName, NoticeSink notices)
      : walk_(data, std::move(fileName), std::move(notices)) {}

  template <class List>
  void watch(const List& listOfShape) {
    walk_.mode().watch(&listOfShape);
  }
  // Called when the watched list's count has been read and whenever one of
  // its elements has been checked: a reader on another thread can follow the
  // check by what the accessors below tell at those moments.
  void onWatchedStep(std::function<void()> step) { walk_.mode().onWatchedStep(std::move(step)); }

  // Checks one Record at the current offset.
  template <class Record>
  void check() {
    walk_.walkValue("", shapeOf<Record>());
  }

  // The offset behind everything checked.
  std::size_t offset() const noexcept { return walk_.mode().offset(); }
  bool canonical() const noexcept { return walk_.mode().canonical(); }
  // The number of the watched list's elements, once its count has been read.
  std::optional<std::size_t> watchedCount() const noexcept { return walk_.mode().watchedCount(); }
  // Whether everything in front of the watched list's first element is
  // canonical; meaningful once its count has been read.
  bool canonicalBeforeWatched() const noexcept { return walk_.mode().canonicalBeforeWatched(); }
  const std::vector<CheckedElement>& watched() const noexcept { return walk_.mode().watched(); }
  const std::vector<CheckedNotice>& notices() const noexcept { return walk_.mode().notices(); }

 private:
  Walk<CheckMode> walk_;
};

}  // namespace stagegen

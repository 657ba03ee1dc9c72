#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "codec/byte_writer.hpp"
#include "codec/described.hpp"
#include "codec/lists.hpp"
#include "codec/record_writer.hpp"
#include "host/bytes.hpp"
#include "inspect/json_path.hpp"
#include "records/command_payload.hpp"

namespace stagegen {

// A file is in canonical form when writing the record read from it gives
// exactly its bytes. Reading does not keep everything: a negative count of a
// resized list comes back as 0, a text's count and the bytes behind its first
// zero are recomputed, and bytes behind the record are not read.

// The first place where a file's bytes and those written from its record differ.
struct NonCanonicalPlace {
  std::size_t offset = 0;
  // The JSON path of the field written at that offset; empty when the place
  // is behind the end of the written record.
  std::string path;
};

// Walks a record's field list as RecordWriter writes it and notes the JSON
// path of the field whose bytes hold offset `offset`, counted from the first
// byte written. The paths found start at `at`: the place in the document of
// what is walked (the document itself by default).
class StoredPathLocator {
 public:
  explicit StoredPathLocator(std::size_t offset, JsonPath at = {})
      : offset_(offset), out_([](ByteSpan) {}, streamChunkSize), writer_(out_, NoticeSink{}), jsonPath_(std::move(at)) {}

  const std::optional<std::string>& path() const noexcept { return path_; }

  // Walks one element of a list or rows, or any value, at `at` itself.
  template <class T>
  void element(const T& value) {
    if (!path_) {
      locateIn(value);
    }
  }

  template <class T>
  void field(const char* name, const T& value) {
    if (!path_) {
      const JsonPath::Step step(jsonPath_, name);
      locateIn(value);
    }
  }
  void text(const char* name, const std::string& text) {
    leaf(name, [&] { writer_.text(name, text); });
  }
  void verbatim(const char* name, const CountedBlock& block) {
    leaf(name, [&] { writer_.verbatim(name, block); });
  }
  template <class T>
  void list(const char* name, const char* /*label*/, const std::vector<T>& list) {
    elements(name, static_cast<std::int32_t>(list.size()), list);
  }
  template <class T>
  void list(const char* name, const char* /*label*/, const HeldList<T>& list) {
    elements(name, list.count, list.elements);
  }
  template <class Rows>
  void rows(const char* name, const char* /*label*/, const Rows& rows) {
    field(name, rows);
  }
  template <NumberSelected R>
  void selected(const char* name, const R& record) {
    field(name, record.number());
    record.visitPayload([this](const auto& payload) { this->field("payload", payload); });
  }

 private:
  template <class T>
  void locateIn(const T& value) {
    if constexpr (Described<T>) {
      describe(*this, value);
    } else if constexpr (isFixedArray<T> && !isByteBlock<T>) {
      for (std::size_t index = 0; index < value.size() && !path_; ++index) {
        const JsonPath::Step step(jsonPath_, index);
        locateIn(value[index]);
      }
    } else {
      writer_.field("", value);
      check();
    }
  }
  // The one leaf with a stored form of its own: its image or its text.
  void locateIn(const CommandPayload& payload) {
    std::size_t position = out_.size();
    writer_.field("", payload);
    if (out_.size() <= offset_) {
      return;
    }
    for (const PayloadStep& step : payload.layout().storedSteps()) {
      const bool text = step.kind == PayloadStep::Kind::text;
      position += text ? storedTextSize(payload) : step.image.size;
      if (position > offset_) {
        const JsonPath::Step stepName(jsonPath_, text ? "text" : "image");
        path_ = jsonPath_.text();
        return;
      }
    }
  }
  static std::size_t storedTextSize(const CommandPayload& payload) {
    ByteWriter text;
    if (payload.layout().textKind == PayloadTextKind::verbatimBlock) {
      writeCountedBlock(text, payload.layout17Text());
    } else {
      writeCountedText(text, payload.text());
    }
    return text.size();
  }
  template <class Write>
  void leaf(const char* name, Write&& write) {
    if (!path_) {
      const JsonPath::Step step(jsonPath_, name);
      write();
      check();
    }
  }
  template <class Elements>
  void elements(const char* name, std::int32_t count, const Elements& elements) {
    if (path_) {
      return;
    }
    const JsonPath::Step step(jsonPath_, name);
    out_.writeInt32(count);
    check();
    for (std::size_t index = 0; index < elements.size() && !path_; ++index) {
      const JsonPath::Step elementStep(jsonPath_, index);
      locateIn(elements[index]);
    }
  }
  void check() {
    if (!path_ && out_.size() > offset_) {
      path_ = jsonPath_.text();
    }
  }

  std::size_t offset_;
  ByteWriter out_;
  RecordWriter writer_;
  JsonPath jsonPath_;
  std::optional<std::string> path_;
};

}  // namespace stagegen

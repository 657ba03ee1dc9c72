#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "codec/byte_reader.hpp"
#include "codec/byte_writer.hpp"
#include "codec/json_form.hpp"
#include "codec/stored_form.hpp"
#include "codec/stored_outline.hpp"

namespace stagegen {

// The counted form of every text in the binary formats: a signed 32-bit count,
// then exactly that many bytes when the count is greater than 1. A record
// holds a counted field in one of two ways, fixed per field.

// The largest count that announces no bytes.
inline constexpr std::int32_t largestCountWithoutBytes = 1;

// The number of bytes stored behind a count: the count when it is greater
// than 1, otherwise none.
constexpr std::size_t storedByteCount(std::int32_t count) {
  return count > largestCountWithoutBytes ? static_cast<std::size_t>(count) : 0;
}

// As a text (std::string): the bytes in front of the first zero byte among
// the stored ones. Written back as count = length + 1, the text and one zero
// byte (an empty text is the count 1 alone), so a stored count other than
// length + 1 is not kept.
//
// The JSON form shows the text alone. Where its stored form is another, the
// text's key has a sibling, the key with ".stored" behind it, that says the
// rest (see StoredText): {"count": n} for an empty text whose count n is 0
// or less, or {"bytesBehind": "<hex>"} with the stored bytes behind the text
// (its zero and what follows it, or nothing when no zero ends it), whose
// count is then the text's length and theirs.
struct StoredText {
  std::int32_t count = 1;
  ByteSpan bytes;  // storedByteCount(count) bytes
};

// What the ".stored" key of a text says, as taken from its JSON form.
struct TakenStoredText {
  std::int32_t count = 1;
  std::string bytes;  // the text's bytes and those behind it
};

inline constexpr const char* jsonStoredSuffix = ".stored";
inline constexpr const char* jsonBytesBehindKey = "bytesBehind";

template <>
struct StoredForm<std::string> {
  using View = std::string_view;
  // A count other than length + 1, or bytes behind the first zero, are not kept.
  static constexpr bool keepsEveryStoredForm = false;

  static StoredText readStored(ByteReader& in) {
    const std::int32_t count = in.readInt32();
    return {count, in.readSpan(storedByteCount(count))};
  }
  static View textOf(const StoredText& stored) {
    const auto end = std::find(stored.bytes.begin(), stored.bytes.end(), Byte{0});
    return {reinterpret_cast<const char*>(stored.bytes.data()), static_cast<std::size_t>(end - stored.bytes.begin())};
  }
  static View read(ByteReader& in, const std::string& /*shape*/) { return textOf(readStored(in)); }
  // Whether write gives the stored form back.
  static bool isWritten(const StoredText& stored) {
    return static_cast<std::int64_t>(stored.count) == static_cast<std::int64_t>(textOf(stored).size()) + 1;
  }
  static void build(std::string& value, View view) { value.assign(view); }
  static View view(const std::string& value) { return value; }
  template <class Out>
  static void write(Out& out, View text) {
    // A text longer than a count can announce cannot come from a file; the
    // records only ever hold texts read from one or built from such texts.
    const auto count = static_cast<std::int32_t>(text.size() + 1);
    out.writeInt32(count);
    if (count > 1) {
      out.writeBytes(text);
      out.writeUint8(0);
    }
  }
  static constexpr std::size_t minimumSize(const std::string& /*shape*/) { return sizeof(std::int32_t); }
  template <class Presenter>
  static void show(Presenter& out, const std::string& text) {
    out.text(text);
  }
  template <class Taker>
  static void take(Taker& in, std::string& text) {
    in.text(text);
    if (text.find('\0') != std::string::npos) {
      in.refuse(TakeRefusal::zeroByteInText);
    }
  }
  template <class Outliner>
  static void outline(Outliner& out, const std::string& /*shape*/) {
    out.counted(CountedOutline{sizeof(std::int32_t), largestCountWithoutBytes, true});
  }

  template <class Describer>
  static void describeJson(Describer& out, const std::string& /*shape*/) {
    out.text(false, 0);
  }

  // The value of the ".stored" key of a text that write would not give back.
  template <class Presenter>
  static void showStored(Presenter& out, const StoredText& stored) {
    out.object([&] {
      if (storedByteCount(stored.count) == 0) {
        out.member(jsonCountKey, [&] { out.number(stored.count); });
      } else {
        out.member(jsonBytesBehindKey, [&] { out.hexRun(stored.bytes.subspan(textOf(stored).size())); });
      }
    });
  }
  // The other way round, beside the text taken: refuses a stored form that
  // would not read back as the text.
  template <class Taker>
  static TakenStoredText takeStored(Taker& in, std::string_view text) {
    TakenStoredText taken;
    const bool byCount = in.objectWith(jsonCountKey, [&] {
      in.number(taken.count);
      if (storedByteCount(taken.count) != 0) {
        in.refuse(TakeRefusal::storedCountWithBytes);
      }
      if (!text.empty()) {
        in.refuse(TakeRefusal::countWithoutText);
      }
    });
    if (byCount) {
      return taken;
    }
    in.object([&] {
      in.member(jsonBytesBehindKey, [&] {
        taken.bytes.assign(text);
        in.hexRun(taken.bytes);
        const std::size_t behind = taken.bytes.size() - text.size();
        if (behind > 0 && taken.bytes[text.size()] != '\0') {
          in.refuse(TakeRefusal::bytesBehindWithoutZero);
        }
        if (taken.bytes.size() == 1) {
          in.refuse(TakeRefusal::storedTextOfOneByte);
        }
        if (taken.bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
          in.refuse(TakeRefusal::textTooLong);
        }
      });
    });
    taken.count = static_cast<std::int32_t>(taken.bytes.size());
    return taken;
  }
  // What takeStored accepts, apart from what it compares with the text.
  template <class Describer>
  static void describeStored(Describer& out) {
    out.either(
        [&] {
          out.object([&] {
            out.member(jsonCountKey,
                       [&] { out.integer(std::numeric_limits<std::int32_t>::min(), largestCountWithoutBytes); });
          });
        },
        [&] { out.object([&] { out.member(jsonBytesBehindKey, [&] { out.hexRun(true); }); }); });
  }
  template <class Out>
  static void writeStored(Out& out, const TakenStoredText& stored) {
    out.writeInt32(stored.count);
    out.writeBytes(std::string_view(stored.bytes));
  }
};

// As a verbatim block: the count exactly as read and, when it is greater
// than 1, exactly that many bytes; written back unchanged.
struct CountedBlock {
  std::int32_t count = 0;
  std::string bytes;  // count bytes when count > 1, otherwise empty

  friend bool operator==(const CountedBlock&, const CountedBlock&) = default;
};

template <>
struct StoredForm<CountedBlock> {
  struct View {
    std::int32_t count = 0;
    std::string_view bytes;
  };
  static constexpr bool keepsEveryStoredForm = true;

  static View read(ByteReader& in, const CountedBlock& /*shape*/) {
    const std::int32_t count = in.readInt32();
    const ByteSpan stored = in.readSpan(storedByteCount(count));
    return {count, {reinterpret_cast<const char*>(stored.data()), stored.size()}};
  }
  static void build(CountedBlock& value, View view) {
    value.count = view.count;
    value.bytes.assign(view.bytes);
  }
  static View view(const CountedBlock& value) { return {value.count, value.bytes}; }
  template <class Out>
  static void write(Out& out, View block) {
    out.writeInt32(block.count);
    if (block.count > 1) {
      out.writeBytes(block.bytes);
    }
  }
  static constexpr std::size_t minimumSize(const CountedBlock& /*shape*/) { return sizeof(std::int32_t); }
  // A block with bytes is shown as a text (its count is then the number of
  // bytes), any other by its count: {"count": n}.
  static constexpr bool shownAsCount(std::int32_t count) { return storedByteCount(count) == 0; }
  template <class Presenter>
  static void show(Presenter& out, const CountedBlock& block) {
    if (!shownAsCount(block.count)) {
      out.text(block.bytes);
      return;
    }
    out.object([&] { out.member(jsonCountKey, [&] { out.number(block.count); }); });
  }
  template <class Taker>
  static void take(Taker& in, CountedBlock& block) {
    block.bytes.clear();
    const bool byCount = in.objectWith(jsonCountKey, [&] {
      in.number(block.count);
      if (!shownAsCount(block.count)) {
        in.refuse(TakeRefusal::countWithBytes);
      }
    });
    if (byCount) {
      return;
    }
    in.text(block.bytes);
    if (block.bytes.size() < 2) {
      in.refuse(TakeRefusal::blockTooShort);
    }
    if (block.bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
      in.refuse(TakeRefusal::textTooLong);
    }
    block.count = static_cast<std::int32_t>(block.bytes.size());
  }
  template <class Outliner>
  static void outline(Outliner& out, const CountedBlock& /*shape*/) {
    out.counted(CountedOutline{sizeof(std::int32_t), largestCountWithoutBytes, false});
  }

  template <class Describer>
  static void describeJson(Describer& out, const CountedBlock& /*shape*/) {
    out.either([&] { out.text(true, 2); },
               [&] {
                 out.object([&] {
                   out.member(jsonCountKey,
                              [&] { out.integer(std::numeric_limits<std::int32_t>::min(), largestCountWithoutBytes); });
                 });
               });
  }
};

inline std::string readCountedText(ByteReader& reader) {
  return std::string(StoredForm<std::string>::read(reader, {}));
}
inline void writeCountedText(ByteWriter& writer, std::string_view text) {
  StoredForm<std::string>::write(writer, text);
}
inline CountedBlock readCountedBlock(ByteReader& reader) {
  CountedBlock block;
  StoredForm<CountedBlock>::build(block, StoredForm<CountedBlock>::read(reader, block));
  return block;
}
inline void writeCountedBlock(ByteWriter& writer, const CountedBlock& block) {
  StoredForm<CountedBlock>::write(writer, StoredForm<CountedBlock>::view(block));
}

}  // namespace stagegen

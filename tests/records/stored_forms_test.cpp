// Each leaf kind's stored form against its own claims: a leaf that says it
// keeps every stored form writes back whatever bytes reading accepted, and
// one that does not is written back as stored exactly when its bytes are in
// the form its encoder writes.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "codec/byte_reader.hpp"
#include "codec/byte_writer.hpp"
#include "codec/counted_string.hpp"
#include "codec/input_error.hpp"
#include "codec/stored_form.hpp"
#include "records/command_payload.hpp"
#include "records/payload_layouts.hpp"

namespace stagegen {
namespace {

// Stored forms of a leaf: random bytes, with counts here and there that
// reading accepts (0, 1, negative, or the bytes that follow).
std::vector<ByteBuffer> storedForms(std::size_t size, std::uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<ByteBuffer> forms;
  for (int round = 0; round < 200; ++round) {
    ByteBuffer bytes(size + 64);
    for (Byte& byte : bytes) {
      byte = random() % 3 == 0 ? 0 : static_cast<Byte>(random());
    }
    forms.push_back(bytes);
  }
  return forms;
}

void storeCount(ByteBuffer& bytes, std::size_t at, std::int32_t count) {
  for (std::size_t index = 0; index < 4; ++index) {
    bytes[at + index] = static_cast<Byte>(static_cast<std::uint32_t>(count) >> (8 * index));
  }
}

// Reads one T from `bytes` and tells whether writing the built value gives
// the bytes read; checks the leaf's claim on the way.
template <class T>
bool writesItsBytesBack(const ByteBuffer& bytes, const T& shape) {
  ByteReader reader(bytes, "leaf");
  const typename StoredForm<T>::View view = StoredForm<T>::read(reader, shape);
  const ByteSpan stored = ByteSpan(bytes).first(reader.offset());
  T value = shape;
  StoredForm<T>::build(value, view);
  ByteWriter out;
  StoredForm<T>::write(out, StoredForm<T>::view(value));
  const bool same = out.take() == ByteBuffer(stored.begin(), stored.end());
  EXPECT_EQ(writesBack<T>(view, stored), same);
  if (keepsStoredForm<T>(view)) {
    EXPECT_TRUE(same);
  }
  return same;
}

TEST(StoredForms, ALeafThatKeepsEveryStoredFormWritesBackWhatReadingAccepted) {
  for (const ByteBuffer& bytes : storedForms(8, 1)) {
    EXPECT_TRUE(writesItsBytesBack<std::uint8_t>(bytes, 0));
    EXPECT_TRUE(writesItsBytesBack<std::int8_t>(bytes, 0));
    EXPECT_TRUE(writesItsBytesBack<std::int16_t>(bytes, 0));
    EXPECT_TRUE(writesItsBytesBack<std::int32_t>(bytes, 0));
    EXPECT_TRUE((writesItsBytesBack<std::array<Byte, 7>>(bytes, {})));
  }
  for (const std::int32_t count : {-100, -1, 0, 1, 2, 9, 40}) {
    for (ByteBuffer bytes : storedForms(40, 2)) {
      storeCount(bytes, 0, count);
      EXPECT_TRUE(writesItsBytesBack<CountedBlock>(bytes, {}));
    }
  }
}

TEST(StoredForms, ATextIsWrittenBackAsStoredOnlyInTheFormItsEncoderWrites) {
  struct Case {
    std::int32_t count;
    std::string bytes;
    bool writtenBack;
  };
  const std::vector<Case> cases = {
      {1, "", true},
      {0, "", false},
      {-5, "", false},
      {2, std::string("A\0", 2), true},
      {2, "AB", false},
      {3, std::string("A\0\0", 3), false},
      {3, std::string("\0AB", 3), false},
  };
  for (const Case& c : cases) {
    ByteBuffer bytes(4);
    storeCount(bytes, 0, c.count);
    bytes.insert(bytes.end(), c.bytes.begin(), c.bytes.end());
    EXPECT_EQ(writesItsBytesBack<std::string>(bytes, {}), c.writtenBack) << c.count << " " << c.bytes;
  }
}

TEST(StoredForms, APayloadOfEveryLayoutIsHeldToItsClaim) {
  for (const PayloadLayout& layout : payloadLayouts()) {
    const CommandPayload shape(layout);
    for (const std::int32_t count : {-1, 0, 1, 2, 5}) {
      for (ByteBuffer bytes : storedForms(layout.minimumStoredSize() + 8, static_cast<std::uint32_t>(count + 10))) {
        for (const PayloadStep& step : layout.storedSteps()) {
          if (step.kind == PayloadStep::Kind::text) {
            std::size_t at = 0;
            for (const PayloadStep& before : layout.storedSteps()) {
              if (&before == &step) {
                break;
              }
              at += before.image.size;
            }
            storeCount(bytes, at, count);
          }
        }
        writesItsBytesBack<CommandPayload>(bytes, shape);
      }
    }
  }
}

// A payload is read run by run as far as the file goes: one cut short fails
// at the start of the first stored part that does not fit, asking for that
// part's bytes, however the reading joins its runs.
TEST(StoredForms, APayloadCutShortFailsAtThePartThatDoesNotFit) {
  for (const PayloadLayout& layout : payloadLayouts()) {
    const CommandPayload shape(layout);
    // The stored parts with a text of count 0: the image runs and the count.
    std::vector<std::size_t> parts;
    for (const PayloadStep& step : layout.storedSteps()) {
      parts.push_back(step.kind == PayloadStep::Kind::text ? 4 : step.image.size);
    }
    std::size_t whole = 0;
    for (const std::size_t part : parts) {
      whole += part;
    }
    for (std::size_t cut = 0; cut < whole; ++cut) {
      std::size_t start = 0;
      std::size_t part = 0;
      for (const std::size_t size : parts) {
        part = size;
        if (cut < start + size) {
          break;
        }
        start += size;
      }
      const ByteBuffer bytes(cut, 0);
      ByteReader reader(bytes, "payload");
      try {
        StoredForm<CommandPayload>::read(reader, shape);
        ADD_FAILURE() << "layout " << layout.number() << " read from " << cut << " bytes";
      } catch (const InputError& error) {
        EXPECT_EQ(error.offset(), start) << "layout " << layout.number() << ", " << cut << " bytes";
        EXPECT_NE(std::string(error.what())
                      .find("あと " + std::to_string(part) + " バイト必要ですが、残りは " +
                            std::to_string(cut - start) + " バイト"),
                  std::string::npos)
            << error.what();
      }
    }
  }
}

}  // namespace
}  // namespace stagegen

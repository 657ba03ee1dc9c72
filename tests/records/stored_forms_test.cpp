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
#include "support/leaf_kinds.hpp"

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

struct WriteBack {
  bool same;        // writing the built value gives the bytes read
  bool claimsHold;  // writesBack says so too, and a form the leaf keeps is written back
};

// Reads one T from `bytes`, writes the value built from it, and holds the
// leaf's claims to the outcome.
template <class T>
WriteBack writeBackOf(const ByteBuffer& bytes, const T& shape) {
  ByteReader reader(bytes, "leaf");
  const typename StoredForm<T>::View view = StoredForm<T>::read(reader, shape);
  const ByteSpan stored = ByteSpan(bytes).first(reader.offset());
  T value = shape;
  StoredForm<T>::build(value, view);
  ByteWriter out;
  StoredForm<T>::write(out, StoredForm<T>::view(value));
  const bool same = out.take() == ByteBuffer(stored.begin(), stored.end());
  return {same, writesBack<T>(view, stored) == same && (same || !keepsStoredForm<T>(view))};
}

// Each kind's stored forms: for each of its shapes, bytes that reading
// accepts, in forms its encoder writes and in others. One case per listed
// kind; a kind without one fails to compile.
template <class Leaf>
struct LeafCases;

template <class Leaf>
struct PlainCases {
  static std::vector<Leaf> shapes() { return {Leaf{}}; }
  static std::vector<ByteBuffer> forms(const Leaf& /*shape*/) { return storedForms(8, 1); }
};
template <>
struct LeafCases<std::uint8_t> : PlainCases<std::uint8_t> {
  static constexpr const char* what = "uint8";
};
template <>
struct LeafCases<std::int8_t> : PlainCases<std::int8_t> {
  static constexpr const char* what = "int8";
};
template <>
struct LeafCases<std::int16_t> : PlainCases<std::int16_t> {
  static constexpr const char* what = "int16";
};
template <>
struct LeafCases<std::int32_t> : PlainCases<std::int32_t> {
  static constexpr const char* what = "int32";
};
template <std::size_t N>
struct LeafCases<std::array<Byte, N>> : PlainCases<std::array<Byte, N>> {
  static constexpr const char* what = "bytes";
};

// Counts that reading accepts (0, 1, negative, or the bytes that follow) in
// front of random bytes.
std::vector<ByteBuffer> countedForms() {
  std::vector<ByteBuffer> forms;
  for (const std::int32_t count : {-100, -1, 0, 1, 2, 9, 40}) {
    for (ByteBuffer bytes : storedForms(40, 2)) {
      storeCount(bytes, 0, count);
      forms.push_back(bytes);
    }
  }
  return forms;
}
template <>
struct LeafCases<std::string> {
  static constexpr const char* what = "text";
  static std::vector<std::string> shapes() { return {{}}; }
  static std::vector<ByteBuffer> forms(const std::string& /*shape*/) { return countedForms(); }
};
template <>
struct LeafCases<CountedBlock> {
  static constexpr const char* what = "verbatim block";
  static std::vector<CountedBlock> shapes() { return {{}}; }
  static std::vector<ByteBuffer> forms(const CountedBlock& /*shape*/) { return countedForms(); }
};

// A payload of every layout, with counts as above where its text is stored.
template <>
struct LeafCases<CommandPayload> {
  static constexpr const char* what = "command payload";
  static std::vector<CommandPayload> shapes() {
    std::vector<CommandPayload> shapes;
    for (const PayloadLayout& layout : payloadLayouts()) {
      shapes.emplace_back(layout);
    }
    return shapes;
  }
  static std::vector<ByteBuffer> forms(const CommandPayload& shape) {
    const PayloadLayout& layout = shape.layout();
    std::vector<ByteBuffer> forms;
    for (const std::int32_t count : {-1, 0, 1, 2, 5}) {
      for (ByteBuffer bytes : storedForms(layout.minimumStoredSize() + 8, static_cast<std::uint32_t>(count + 10))) {
        std::size_t at = 0;
        for (const PayloadStep& step : layout.storedSteps()) {
          if (step.kind == PayloadStep::Kind::text) {
            storeCount(bytes, at, count);
          }
          at += step.image.size;
        }
        forms.push_back(bytes);
      }
    }
    return forms;
  }
};

// Every listed kind against its claim: one that keeps every stored form
// writes back whatever reading accepted; one that does not keeps some of its
// forms and not others.
TEST(StoredForms, EveryLeafKindIsHeldToItsClaim) {
  fixtures::LeafKinds::forEach([](auto kind) {
    using Leaf = typename decltype(kind)::type::Sample;
    std::size_t forms = 0;
    std::size_t writtenBack = 0;
    std::size_t broken = 0;
    std::size_t firstBroken = 0;
    for (const Leaf& shape : LeafCases<Leaf>::shapes()) {
      for (const ByteBuffer& bytes : LeafCases<Leaf>::forms(shape)) {
        const WriteBack result = writeBackOf<Leaf>(bytes, shape);
        if (!result.claimsHold && broken++ == 0) {
          firstBroken = forms;
        }
        writtenBack += result.same ? 1U : 0U;
        ++forms;
      }
    }
    EXPECT_EQ(broken, 0U) << LeafCases<Leaf>::what << ": of " << forms << " forms, the first is form " << firstBroken;
    if constexpr (StoredForm<Leaf>::keepsEveryStoredForm) {
      EXPECT_EQ(writtenBack, forms) << LeafCases<Leaf>::what;
    } else {
      EXPECT_GT(writtenBack, 0U) << LeafCases<Leaf>::what;
      EXPECT_LT(writtenBack, forms) << LeafCases<Leaf>::what;
    }
  });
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
    const WriteBack result = writeBackOf<std::string>(bytes, {});
    EXPECT_EQ(result.same, c.writtenBack) << c.count << " " << c.bytes;
    EXPECT_TRUE(result.claimsHold) << c.count << " " << c.bytes;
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

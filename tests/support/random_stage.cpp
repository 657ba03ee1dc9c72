#include "support/random_stage.hpp"

#include <algorithm>
#include <type_traits>

#include "codec/walk.hpp"
#include "records/payload_layouts.hpp"
#include "support/leaf_kinds.hpp"

namespace stagegen::fixtures {
namespace {

// The shape's bound of each list of the random records, by the list's type:
// a list without one does not build, so that no list falls back to another's
// bound.
template <class List>
struct RandomListBound;
template <std::size_t RandomStageShape::*Bound>
struct BoundBy {
  static constexpr std::size_t RandomStageShape::*bound = Bound;
};
template <>
struct RandomListBound<HeldList<Piece>> : BoundBy<&RandomStageShape::maxPieces> {};
template <>
struct RandomListBound<HeldList<Character>> : BoundBy<&RandomStageShape::maxCharacters> {};
template <>
struct RandomListBound<HeldList<Item>> : BoundBy<&RandomStageShape::maxItems> {};
template <>
struct RandomListBound<HeldList<NumberedPiece>> : BoundBy<&RandomStageShape::maxSectionElements> {};
template <>
struct RandomListBound<HeldList<NumberedCharacter>> : BoundBy<&RandomStageShape::maxSectionElements> {};
template <>
struct RandomListBound<HeldList<NumberedItem>> : BoundBy<&RandomStageShape::maxSectionElements> {};
template <>
struct RandomListBound<HeldList<ExtraRecord>> : BoundBy<&RandomStageShape::maxSectionElements> {};
template <>
struct RandomListBound<std::vector<Flow>> : BoundBy<&RandomStageShape::maxFlows> {};
template <>
struct RandomListBound<std::vector<FlowCondition>> : BoundBy<&RandomStageShape::maxConditions> {};
template <>
struct RandomListBound<std::vector<FlowAuxRecord>> : BoundBy<&RandomStageShape::maxAuxRecords> {};
template <>
struct RandomListBound<std::vector<Command>> : BoundBy<&RandomStageShape::maxCommands> {};
template <>
struct RandomListBound<HeldList<ItemEffect>> : BoundBy<&RandomStageShape::maxEffects> {};

}  // namespace

// Fills a record through its field list with random values, so that a field
// added to a list is filled like the others: each leaf by its kind, each list
// to a length drawn up to the shape's bound for its type (RandomListBound),
// and each number-selected record with a number that has a payload.
class RandomMode : public WalkModeDefaults {
 public:
  explicit RandomMode(RandomStageGenerator& random) : random_(random) {}

  template <class T>
  void leaf(const char* /*name*/, T& value) {
    static_assert(ListedLeaf<T>, "a leaf of a kind that tests/support/leaf_kinds.hpp does not list");
    randomize(value);
  }

  // A case for every kind of leaf (see LeafKinds).
  template <FixedWidthValue T>
  void randomize(T& value) {
    random_.randomizeOne(value);
  }
  template <std::size_t N>
  void randomize(std::array<Byte, N>& bytes) {
    random_.randomizeOne(bytes);
  }
  void randomize(std::string& text) { text = random_.text(random_.shape().maxTextLength); }
  void randomize(CountedBlock& block) {
    if (inRows_) {
      // Up to beyond the editor's 100-byte slot, which is carried whole too.
      block = random_.below(100) < random_.shape().tableTextPercent ? random_.block(120) : CountedBlock{};
    } else {
      block = random_.block(random_.shape().maxTextLength);
    }
  }
  void randomize(CommandPayload& payload) { random_.fill(payload); }

  template <class T, class Elements>
  void countedList(const char* /*label*/, std::vector<T>& list, Elements&& elements) {
    StoredCount<std::vector<T>>::build(list, ListCountView{0, random_.upTo(limitOf<std::vector<T>>())});
    elements(list.size());
  }
  template <class T, class Elements>
  void countedList(const char* /*label*/, HeldList<T>& list, Elements&& elements) {
    // Now and then a count of 0 or less, which holds no elements.
    if (random_.below(6) == 0) {
      StoredCount<HeldList<T>>::build(list, ListCountView{-static_cast<std::int32_t>(random_.below(3)), 0});
    } else {
      const std::size_t count = random_.upTo(limitOf<HeldList<T>>());
      StoredCount<HeldList<T>>::build(list, ListCountView{static_cast<std::int32_t>(count), count});
    }
    elements(list.elements.size());
  }
  template <class Rows>
  void beginRows(const Rows& /*rows*/) {
    inRows_ = true;
  }
  void endRows() { inRows_ = false; }

  // A number drawn until it has a payload.
  template <NumberSelected R>
  R* selectPayload(R& record, typename R::Number number) {
    record.selectNumber(number);
    while (!record.visitPayload([](const auto&) {})) {
      typename R::Number other{};
      random_.randomizeOne(other);
      record.selectNumber(other);
    }
    return &record;
  }

  void inRows() { inRows_ = true; }

 private:
  template <class List>
  std::size_t limitOf() const {
    return random_.shape().*RandomListBound<List>::bound;
  }

  RandomStageGenerator& random_;
  bool inRows_ = false;
};

static_assert(LeafKinds::all([](auto kind) {
                return requires(RandomMode & mode, typename decltype(kind)::type::Sample & leaf) {
                  mode.randomize(leaf);
                };
              }),
              "a kind of leaf without its case in RandomMode");

template <class Record>
Record RandomStageGenerator::random() {
  Record record;
  Walk<RandomMode> walk(*this);
  walk.walkValue("", record);
  return record;
}

RandomStageGenerator::RandomStageGenerator(std::uint32_t seed, RandomStageShape shape) : random_(seed), shape_(shape) {}

std::uint32_t RandomStageGenerator::below(std::uint32_t bound) { return static_cast<std::uint32_t>(random_() % bound); }

void RandomStageGenerator::randomizeOne(std::uint8_t& value) { value = static_cast<std::uint8_t>(random_() & 0xFFU); }
void RandomStageGenerator::randomizeOne(std::int8_t& value) {
  value = static_cast<std::int8_t>(static_cast<std::int32_t>(random_() & 0xFFU) - 0x80);
}
void RandomStageGenerator::randomizeOne(std::int16_t& value) {
  value = static_cast<std::int16_t>(static_cast<std::int32_t>(random_() & 0xFFFFU) - 0x8000);
}
void RandomStageGenerator::randomizeOne(std::int32_t& value) {
  // Values wrap modulo 2^32 (well defined since C++20).
  value = static_cast<std::int32_t>(random_());
}

CountedBlock RandomStageGenerator::block(std::size_t maxLength) {
  CountedBlock result;
  switch (below(8)) {
    case 0:
      result.count = -1 - static_cast<std::int32_t>(below(100));
      return result;
    case 1:
      result.count = static_cast<std::int32_t>(below(2));
      return result;
    default:
      break;
  }
  const std::size_t length = std::max<std::size_t>(2, upTo(maxLength));
  result.count = static_cast<std::int32_t>(length);
  result.bytes.resize(length);
  for (char& byte : result.bytes) {
    // One byte in four is zero, as in the texts the editor stores.
    byte = below(4) == 0 ? '\0' : static_cast<char>(1 + below(255));
  }
  return result;
}

std::string RandomStageGenerator::text(std::size_t maxLength) {
  std::string result(upTo(maxLength), '\0');
  for (char& byte : result) {
    byte = static_cast<char>(1 + below(255));
  }
  return result;
}

void RandomStageGenerator::fill(CommandPayload& result) {
  // Random image bytes, of which building keeps only the stored ones (gaps
  // stay zero), and a text of the layout's kind.
  ByteBuffer image(result.imageSize());
  randomizeBytes(image);
  StoredForm<CommandPayload>::View view = StoredForm<CommandPayload>::view(result);
  view.runs = image;
  std::string text;
  CountedBlock block;
  if (result.layout().textKind == PayloadTextKind::text) {
    text = this->text(shape_.maxTextLength);
    view.text = text;
  } else if (result.layout().textKind == PayloadTextKind::verbatimBlock) {
    block = this->block(shape_.maxTextLength);
    view.block = {block.count, block.bytes};
  }
  StoredForm<CommandPayload>::build(result, view);
}

Command RandomStageGenerator::command() { return random<Command>(); }
FlowCondition RandomStageGenerator::flowCondition() { return random<FlowCondition>(); }
FlowAuxRecord RandomStageGenerator::flowAuxRecord() { return random<FlowAuxRecord>(); }
Flow RandomStageGenerator::flow() { return random<Flow>(); }
Character RandomStageGenerator::character() { return random<Character>(); }
ItemEffect RandomStageGenerator::itemEffect() { return random<ItemEffect>(); }
Item RandomStageGenerator::item() { return random<Item>(); }
Piece RandomStageGenerator::piece() { return random<Piece>(); }
ExtraRecord RandomStageGenerator::extraRecord() { return random<ExtraRecord>(); }
Palette RandomStageGenerator::palette() { return random<Palette>(); }
Stage RandomStageGenerator::stage() { return random<Stage>(); }

StageTableRow RandomStageGenerator::tableRow() {
  StageTableRow row;
  Walk<RandomMode> walk(*this);
  walk.mode().inRows();
  walk.walkValue("", row);
  return row;
}

void RandomStageGenerator::randomizeBytes(std::span<Byte> bytes) {
  for (Byte& byte : bytes) {
    randomizeOne(byte);
  }
}

std::optional<std::size_t> firstDifference(ByteSpan left, ByteSpan right) {
  const auto [leftEnd, rightEnd] = std::mismatch(left.begin(), left.end(), right.begin(), right.end());
  if (leftEnd == left.end() && rightEnd == right.end()) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(leftEnd - left.begin());
}

}  // namespace stagegen::fixtures

#include "support/random_stage.hpp"

#include <algorithm>

#include "records/payload_layouts.hpp"

namespace stagegen::fixtures {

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

template <class T, class Make>
void RandomStageGenerator::heldElements(HeldList<T>& list, std::size_t limit, Make make) {
  // Now and then a count of 0 or less, which holds no elements.
  if (below(6) == 0) {
    list.count = -static_cast<std::int32_t>(below(3));
    return;
  }
  const std::size_t count = upTo(limit);
  list.count = static_cast<std::int32_t>(count);
  list.elements.reserve(count);
  for (std::size_t index = 0; index < count; ++index) {
    list.elements.push_back(make());
  }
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
  for (const PayloadStep& step : result.layout().storedSteps()) {
    if (step.kind == PayloadStep::Kind::imageBytes) {
      // Taken anew for each step: replacing the text moves the image.
      for (Byte& byte : result.mutableImage().subspan(step.image.offset, step.image.size)) {
        randomizeOne(byte);
      }
    } else if (result.layout().textKind == PayloadTextKind::verbatimBlock) {
      result.setLayout17Text(block(shape_.maxTextLength));
    } else {
      result.setText(text(shape_.maxTextLength));
    }
  }
}

Command RandomStageGenerator::command() {
  const std::span<const PayloadLayout> layouts = payloadLayouts();
  const PayloadLayout& layout = layouts[below(static_cast<std::uint32_t>(layouts.size()))];
  const std::span<const std::int8_t> numbers = layout.servedNumbers();
  Command result(numbers[below(static_cast<std::uint32_t>(numbers.size()))]);
  randomize(result.headValue, result.headByte);
  fill(*result.payload());
  return result;
}

FlowCondition RandomStageGenerator::flowCondition() {
  FlowCondition result;
  randomize(result.wordA, result.byteA, result.value, result.bytesA, result.variable, result.bytesB);
  return result;
}

FlowAuxRecord RandomStageGenerator::flowAuxRecord() {
  FlowAuxRecord result;
  randomize(result.wordA, result.byteA, result.shortA, result.shortB, result.byteB, result.byteC, result.wordB,
            result.wordC, result.bytesA);
  return result;
}

Flow RandomStageGenerator::flow() {
  Flow result;
  randomize(result.wordA, result.bytesA, result.wordB);
  result.text = block(shape_.maxTextLength);
  result.conditions.resize(upTo(shape_.maxConditions));
  std::generate(result.conditions.begin(), result.conditions.end(), [this] { return flowCondition(); });
  result.auxRecords.resize(upTo(shape_.maxAuxRecords));
  std::generate(result.auxRecords.begin(), result.auxRecords.end(), [this] { return flowAuxRecord(); });
  const std::size_t commandCount = upTo(shape_.maxCommands);
  result.commands.reserve(commandCount);
  for (std::size_t index = 0; index < commandCount; ++index) {
    result.commands.push_back(command());
  }
  return result;
}

Character RandomStageGenerator::character() {
  Character result;
  randomize(result.wordA, result.bytesA, result.shortsA, result.byteA, result.byteB, result.variantNumber, result.byteC,
            result.shortA);
  for (CharacterTriplet& triplet : result.triplets) {
    randomize(triplet.shortValue, triplet.firstByte, triplet.secondByte);
  }
  randomize(result.shortB, result.shortC, result.bytesB, result.wordB, result.wordC, result.shortD, result.byteD,
            result.wordD, result.byteE, result.shortE, result.wordE, result.byteF, result.wordF, result.byteG,
            result.byteH, result.shortF, result.byteI, result.byteJ, result.wordG);
  result.name = text(shape_.maxTextLength);
  randomize(result.shortG, result.shortH, result.wordH, result.wordI, result.bytesC, result.wordJ);
  const std::size_t flowCount = upTo(shape_.maxFlows);
  result.flows.reserve(flowCount);
  for (std::size_t index = 0; index < flowCount; ++index) {
    result.flows.push_back(flow());
  }
  return result;
}

ItemEffect RandomStageGenerator::itemEffect() {
  const bool block = below(2) == 0;
  ItemEffect result(block ? 2 : 3);
  randomize(result.headValue, result.headByte);
  if (block) {
    randomizeOne(*result.block());
  } else {
    fill(*result.commandPayload());
  }
  return result;
}

Item RandomStageGenerator::item() {
  Item result;
  randomize(result.wordA, result.bytesA, result.shortA, result.shortB, result.shortC, result.byteA, result.shortD,
            result.byteB, result.byteC, result.byteD, result.shortE, result.byteE, result.byteF, result.byteG,
            result.shortF, result.wordB);
  result.text = block(shape_.maxTextLength);
  randomize(result.shortG, result.shortH, result.wordC, result.bytesB, result.wordD);
  heldElements(result.effects, shape_.maxEffects, [this] { return itemEffect(); });
  return result;
}

Piece RandomStageGenerator::piece() {
  Piece result;
  randomize(result.wordA, result.bytesA, result.shortA, result.shortB, result.bytesB, result.wordB, result.bytesC,
            result.wordC);
  result.text = block(shape_.maxTextLength);
  randomize(result.shortC, result.shortD, result.wordD, result.bytesD, result.wordE);
  return result;
}

ExtraRecord RandomStageGenerator::extraRecord() {
  ExtraRecord result;
  randomize(result.wordA, result.wordB, result.wordC, result.wordD, result.wordE, result.quadA, result.quadB,
            result.wordF, result.wordG, result.quadC, result.quadD, result.bytesA);
  result.text = block(shape_.maxTextLength);
  return result;
}

StageTableRow RandomStageGenerator::tableRow() {
  StageTableRow result;
  randomize(result.firstValue, result.secondValue);
  if (below(100) < shape_.tableTextPercent) {
    // Up to beyond the editor's 100-byte slot, which is carried whole too.
    result.text = block(120);
  }
  return result;
}

Palette RandomStageGenerator::palette() {
  Palette result;
  heldElements(result.pieces, shape_.maxPieces, [this] { return piece(); });
  heldElements(result.characters, shape_.maxCharacters, [this] { return character(); });
  heldElements(result.items, shape_.maxItems, [this] { return item(); });
  return result;
}

Stage RandomStageGenerator::stage() {
  Stage result;
  randomize(result.headerValues, result.settingsBlockA, result.settingsValueA, result.settingsValueB,
            result.settingsBlockB);
  result.stageText = block(shape_.maxTextLength);
  randomize(result.settingsBlockC);
  result.palette = palette();
  const std::size_t sectionLimit = shape_.maxSectionElements;
  heldElements(result.numberedPieces, sectionLimit, [this] {
    NumberedPiece element;
    randomize(element.leadValue);
    element.record = piece();
    return element;
  });
  heldElements(result.numberedCharacters, sectionLimit, [this] {
    NumberedCharacter element;
    randomize(element.leadValue);
    element.record = character();
    return element;
  });
  heldElements(result.numberedItems, sectionLimit, [this] {
    NumberedItem element;
    randomize(element.leadValue);
    element.record = item();
    return element;
  });
  heldElements(result.extraRecords, sectionLimit, [this] { return extraRecord(); });
  randomize(result.sectionValue);
  for (StageTableRow& row : result.table) {
    row = tableRow();
  }
  randomize(result.finalValue);
  return result;
}

std::optional<std::size_t> firstDifference(ByteSpan left, ByteSpan right) {
  const auto [leftEnd, rightEnd] = std::mismatch(left.begin(), left.end(), right.begin(), right.end());
  if (leftEnd == left.end() && rightEnd == right.end()) {
    return std::nullopt;
  }
  return static_cast<std::size_t>(leftEnd - left.begin());
}

}  // namespace stagegen::fixtures

#include "palette/carried_stage.hpp"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "codec/byte_reader.hpp"
#include "codec/byte_writer.hpp"
#include "codec/record_file.hpp"
#include "stagefile/stage_file.hpp"

namespace stagegen {

CarriedStage::CarriedStage(ByteSpan bytes, std::string fileName, const NoticeSink& notices)
    : bytes_(bytes), fileName_(std::move(fileName)) {
  RecordChecker checker(bytes_, fileName_, notices);
  checker.watch(shapeOf<Stage>().palette.characters);
  checker.check<Stage>();
  recordEnd_ = checker.offset();
  characters_ = checker.watched();
  notices_ = checker.notices();
  if (!checker.canonical()) {
    // Checked already: this read cannot fail, and its notices were reported.
    whole_ = readRecordFile<Stage>(bytes_, fileName_);
  }
}

void CarriedStage::requireSlot(std::size_t slot) const {
  if (slot >= characters_.size()) {
    throw std::out_of_range("the palette holds no character " + std::to_string(slot));
  }
}

Character CarriedStage::readCharacter(std::size_t slot) const {
  // Checked already: this read cannot fail, and its notices were reported.
  ByteReader cursor(bytes_.subspan(characters_[slot].begin), fileName_);
  Character character;
  readRecord(cursor, character);
  return character;
}

Character& CarriedStage::buildCharacter(std::size_t slot) {
  requireSlot(slot);
  if (whole_) {
    return whole_->palette.characters.elements[slot];
  }
  if (const auto found = built_.find(slot); found != built_.end()) {
    return found->second;
  }
  return built_.emplace(slot, readCharacter(slot)).first->second;
}

Character& CarriedStage::replaceCharacter(std::size_t slot) {
  requireSlot(slot);
  if (whole_) {
    return whole_->palette.characters.elements[slot];
  }
  return built_.insert_or_assign(slot, Character{}).first->second;
}

void CarriedStage::write(const ByteSink& sink, const NoticeSink& notices) const {
  if (whole_) {
    streamRecordFile(*whole_, sink, notices);
    return;
  }
  ByteWriter out(sink, streamChunkSize);
  std::size_t nextNotice = 0;
  // Reports (or, for a record that reports its own, skips) the notices that
  // checking met in front of `end`.
  const auto passNotices = [&](std::size_t end, bool replay) {
    for (; nextNotice < notices_.size() && notices_[nextNotice].offset < end; ++nextNotice) {
      if (replay) {
        report(notices, notices_[nextNotice].message);
      }
    }
  };
  std::size_t carriedFrom = 0;
  const auto carryUpTo = [&](std::size_t end) {
    if (end > carriedFrom) {
      out.flush();
      // In pieces of the writer's chunk size, which the file takes best.
      for (std::size_t from = carriedFrom; from < end; from += streamChunkSize) {
        sink(bytes_.subspan(from, std::min(streamChunkSize, end - from)));
      }
    }
    passNotices(end, true);
  };

  for (std::size_t slot = 0; slot < characters_.size(); ++slot) {
    const CheckedElement& stored = characters_[slot];
    const auto built = built_.find(slot);
    if (built == built_.end() && stored.canonical) {
      continue;
    }
    carryUpTo(stored.begin);
    passNotices(stored.end, false);
    if (built != built_.end()) {
      writeRecord(out, built->second, notices);
    } else {
      writeRecord(out, readCharacter(slot), notices);
    }
    carriedFrom = stored.end;
  }
  // Bytes behind the stage record are not part of it.
  carryUpTo(recordEnd_);
  out.flush();
}

}  // namespace stagegen

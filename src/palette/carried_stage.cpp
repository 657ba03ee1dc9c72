#include "palette/carried_stage.hpp"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "base/tool_error.hpp"
#include "codec/byte_reader.hpp"
#include "codec/byte_writer.hpp"
#include "codec/held_notices.hpp"
#include "codec/input_error.hpp"
#include "codec/record_file.hpp"
#include "files/input_file.hpp"
#include "stagefile/stage_file.hpp"

namespace stagegen {
namespace {

// How much checked stage a write gathers before it carries it on, so that
// it passes the file's bytes on in large pieces.
constexpr std::size_t carryingStep = std::size_t{1} << 20;

}  // namespace

CarriedStage::CarriedStage(ByteSpan bytes, std::string fileName, const NoticeSink& notices)
    : bytes_(bytes), fileName_(std::move(fileName)), check_(bytes_, fileName_, notices) {}

std::size_t CarriedStage::characterCount() const { return check_.characterCount(); }

void CarriedStage::requireSlot(std::size_t slot) const {
  if (slot >= characterCount()) {
    throw std::out_of_range("the palette holds no character " + std::to_string(slot));
  }
}

ToolError CarriedStage::changed() const { return ToolError(ExitStatus::missingInput, inputChangedMessage(fileName_)); }

Character CarriedStage::readCharacter(std::size_t slot) const {
  // Checked already, its notices reported: bytes that no longer read, or
  // read to another end, were changed since by another program.
  const CheckedElement stored = check_.character(slot);
  ByteReader cursor(bytes_.subspan(stored.begin), fileName_);
  Character character;
  try {
    readRecord(cursor, character);
  } catch (const InputError&) {
    throw changed();
  }
  if (cursor.offset() != stored.end - stored.begin) {
    throw changed();
  }
  return character;
}

Character& CarriedStage::buildCharacter(std::size_t slot) {
  requireSlot(slot);
  if (const auto found = built_.find(slot); found != built_.end()) {
    return found->second;
  }
  return built_.emplace(slot, readCharacter(slot)).first->second;
}

Character& CarriedStage::replaceCharacter(std::size_t slot) {
  requireSlot(slot);
  return built_.insert_or_assign(slot, Character{}).first->second;
}

void CarriedStage::write(const ByteSink& sink, const NoticeSink& notices) const {
  HeldNotices held(notices);
  write(sink, held);
}

void CarriedStage::write(const ByteSink& sink, HeldNotices& notices) const {
  try {
    writeFollowingCheck(sink, notices);
  } catch (...) {
    waitForCheck();
    notices.release();
    throw;
  }
}

void CarriedStage::writeFollowingCheck(const ByteSink& sink, HeldNotices& held) const {
  const NoticeSink heldNotices = held.sink();
  // Counted, so that a switch to the whole record can leave out what went.
  std::size_t bytesWritten = 0;
  std::size_t noticesReported = 0;
  const ByteSink counted = [&](ByteSpan chunk) {
    bytesWritten += chunk.size();
    sink(chunk);
  };
  const NoticeSink notices = [&](std::string_view message) {
    ++noticesReported;
    report(heldNotices, message);
  };

  if (!check_.canonicalBeforeCharacters()) {
    waitForCheck();
    held.release();
    writeWholeRecord(sink, heldNotices, 0, 0);
    return;
  }

  ByteWriter out(counted, streamChunkSize);
  std::size_t nextNotice = 0;
  // Reports (or, for a record that reports its own, skips) the notices that
  // checking met in front of `end`.
  const auto passNotices = [&](std::size_t end, bool replay) {
    for (std::optional<CheckedNotice> notice; (notice = check_.noticeBefore(nextNotice, end)); ++nextNotice) {
      if (replay) {
        report(notices, notice->message);
      }
    }
  };
  std::size_t carriedFrom = 0;
  const auto carryUpTo = [&](std::size_t end) {
    if (end > carriedFrom) {
      out.flush();
      // In pieces of the writer's chunk size, which the file takes best.
      for (std::size_t from = carriedFrom; from < end; from += streamChunkSize) {
        counted(bytes_.subspan(from, std::min(streamChunkSize, end - from)));
      }
      carriedFrom = end;
    }
    passNotices(end, true);
  };

  const std::size_t count = check_.characterCount();
  for (std::size_t slot = 0; slot < count; ++slot) {
    const CheckedElement stored = check_.character(slot);
    const auto built = built_.find(slot);
    if (built == built_.end() && stored.canonical) {
      if (stored.end - carriedFrom >= carryingStep) {
        carryUpTo(stored.end);
      }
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

  const StageCheckEnd end = check_.ended();
  held.release();
  if (!end.canonical) {
    out.flush();
    writeWholeRecord(sink, heldNotices, bytesWritten, noticesReported);
    return;
  }
  // Bytes behind the stage record are not part of it.
  carryUpTo(end.recordEnd);
  out.flush();
}

// What writing the whole Stage record, with the built characters in it,
// gives behind the bytes written and the notices reported so far: the
// carried writing gave exactly those up to here.
void CarriedStage::writeWholeRecord(const ByteSink& sink, const NoticeSink& notices, std::size_t bytesWritten,
                                    std::size_t noticesReported) const {
  // Checked already, its notices reported: bytes that no longer read, or
  // hold another number of characters (whose slots the built ones take),
  // were changed since by another program.
  Stage whole;
  try {
    whole = readRecordFile<Stage>(bytes_, fileName_);
  } catch (const InputError&) {
    throw changed();
  }
  if (whole.palette.characters.elements.size() != characterCount()) {
    throw changed();
  }
  for (const auto& [slot, character] : built_) {
    whole.palette.characters.elements[slot] = character;
  }
  std::size_t bytesLeftOut = bytesWritten;
  std::size_t noticesLeftOut = noticesReported;
  streamRecordFile(
      whole,
      [&](ByteSpan chunk) {
        const std::size_t leftOut = std::min(bytesLeftOut, chunk.size());
        bytesLeftOut -= leftOut;
        if (leftOut < chunk.size()) {
          sink(chunk.subspan(leftOut));
        }
      },
      [&](std::string_view message) {
        if (noticesLeftOut > 0) {
          --noticesLeftOut;
        } else {
          report(notices, message);
        }
      });
}

}  // namespace stagegen

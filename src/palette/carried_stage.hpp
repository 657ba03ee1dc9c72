#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "chara/character.hpp"
#include "codec/notices.hpp"
#include "codec/record_checker.hpp"
#include "host/bytes.hpp"
#include "stagefile/stage_file.hpp"

namespace stagegen {

// A stage file as a palette run handles it. The file is checked whole, as
// readRecordFile<Stage> reads it, but no record is built for it: only the
// palette characters that the run edits become records, and everything else
// is written back as the file's own bytes. A character can only be changed
// through buildCharacter or replaceCharacter, which make it a record; a
// character that neither touched is carried, unless writing its record would
// not give its stored bytes (a text with another count than the written one,
// say), in which case it is built when written, so that the result is exactly
// what writing the whole Stage record gives. A stage that is not canonical
// outside its palette's characters (a numbered character's text, say) is held
// as the whole Stage record instead, and written as such.
class CarriedStage {
 public:
  // Checks `bytes`, which must outlive the stage, and reports the notices met
  // in the order in which reading the Stage record reports them. A malformed
  // stage is the InputError that reading it gives.
  CarriedStage(ByteSpan bytes, std::string fileName, const NoticeSink& notices);

  // The number of characters the palette holds.
  std::size_t characterCount() const noexcept { return characters_.size(); }

  // The character at `slot` as a record to edit, read from the file the first
  // time. Throws std::out_of_range for a slot the palette does not hold.
  Character& buildCharacter(std::size_t slot);
  // A record for the character at `slot` that the caller fills wholly; the
  // file's character there is dropped unread. Throws std::out_of_range as
  // above.
  Character& replaceCharacter(std::size_t slot);

  // Passes the bytes of the stage file on to `sink`, as writing the whole
  // Stage record would give them, and reports that writing's notices in its
  // order: a carried range replays the notices that checking met in it.
  void write(const ByteSink& sink, const NoticeSink& notices) const;

 private:
  Character readCharacter(std::size_t slot) const;
  void requireSlot(std::size_t slot) const;

  ByteSpan bytes_;
  std::string fileName_;
  std::size_t recordEnd_ = 0;
  std::vector<CheckedElement> characters_;
  std::vector<CheckedNotice> notices_;
  std::map<std::size_t, Character> built_;
  std::optional<Stage> whole_;
};

}  // namespace stagegen

#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "base/bytes.hpp"
#include "base/tool_error.hpp"
#include "chara/character.hpp"
#include "codec/held_notices.hpp"
#include "codec/notices.hpp"
#include "codec/record_checker.hpp"
#include "palette/stage_check.hpp"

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
// outside its palette's characters (a numbered character's text, say) is
// written as the whole Stage record instead, from where it stops being so.
//
// The check runs on a thread of its own (see StageCheck) while the run goes
// on: each call waits only for the part of the check it needs, and a write
// follows the check through the file. A malformed stage is the InputError
// that reading it gives, thrown by the first call that needs the part of the
// check that failed, and at the latest by write. What a write reads from the
// bytes again (a character to build, the whole Stage record) is read with
// every bound and compared with what the check saw: bytes that read
// otherwise, which only another program's change of the file gives, are the
// ToolError of a changed input (ExitStatus::missingInput).
class CarriedStage {
 public:
  // Starts checking `bytes`, which must outlive the stage; the notices met
  // go to `notices`, in the order in which reading the Stage record reports
  // them, as the check meets them.
  CarriedStage(ByteSpan bytes, std::string fileName, const NoticeSink& notices);

  // The number of characters the palette holds.
  std::size_t characterCount() const;

  // The character at `slot` as a record to edit, read from the file the first
  // time. Throws std::out_of_range for a slot the palette does not hold.
  Character& buildCharacter(std::size_t slot);
  // A record for the character at `slot` that the caller fills wholly; the
  // file's character there is dropped unread. Throws std::out_of_range as
  // above.
  Character& replaceCharacter(std::size_t slot);

  // Passes the bytes of the stage file on to `sink`, as writing the whole
  // Stage record would give them, and reports that writing's notices in its
  // order, behind every notice of the check: a carried range replays the
  // notices that checking met in it. Whatever fails here, a failed check is
  // the failure; it can come after some bytes went to `sink`, which the
  // caller drops (a tool's result is replaced only once it is whole).
  void write(const ByteSink& sink, const NoticeSink& notices) const;
  // The same, with the notices going to notices held behind the check's,
  // which are released once the check has ended.
  void write(const ByteSink& sink, HeldNotices& notices) const;

  // Waits until the check has ended; throws its failure if it failed.
  void waitForCheck() const { static_cast<void>(check_.ended()); }

 private:
  // The failure of bytes that differ from those checked: only another
  // program can have changed them.
  ToolError changed() const;
  Character readCharacter(std::size_t slot) const;
  void requireSlot(std::size_t slot) const;
  void writeFollowingCheck(const ByteSink& sink, HeldNotices& held) const;
  void writeWholeRecord(const ByteSink& sink, const NoticeSink& notices, std::size_t bytesWritten,
                        std::size_t noticesReported) const;

  ByteSpan bytes_;
  std::string fileName_;
  StageCheck check_;
  std::map<std::size_t, Character> built_;
};

}  // namespace stagegen

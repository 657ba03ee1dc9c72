#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "codec/byte_reader.hpp"
#include "codec/byte_writer.hpp"
#include "records/command_payload.hpp"

namespace stagegen {

// One step of a flow: a six-byte header and the payload that the command
// number's layout selects.
struct Command {
  std::int32_t headValue = 0;
  std::uint8_t headByte = 0;
  // A stored byte of 0x80 or more is a negative number, which has no layout.
  std::int8_t commandNumber = 0;
  // Present exactly when the number has a layout, and then of that layout.
  std::optional<CommandPayload> payload;

  friend bool operator==(const Command&, const Command&) = default;
};

// The header alone: what a command whose number has no layout takes on disk.
inline constexpr std::size_t commandHeaderSize = 6;

// Printed on standard output once for every command read or written whose
// number has no layout.
inline constexpr std::string_view unsupportedCommandMessage = "非対応のコマンド番号が指定されました。\n";

// Reads one command into `command`, replacing all it held. For a number without a
// layout the message above is printed, the command keeps no payload and
// nothing more is read: the next byte starts the next record.
void readCommand(ByteReader& reader, Command& command);
Command readCommand(ByteReader& reader);

// Writes the header and, when the number has a layout, the payload. For a
// number without a layout the message above is printed and the header alone is
// written. Throws std::logic_error, before writing anything, when the payload
// is not the one the number selects (a record built wrongly in memory; no file
// can give one).
void writeCommand(ByteWriter& writer, const Command& command);

}  // namespace stagegen

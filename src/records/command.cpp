/*
 * Reads and writes one command as a fixed header followed by the payload that its number selects.
 * Both directions look the layout up by number, and a number without one is reported on the
 * console and has no payload bytes.
 */
#include "records/command.hpp"

#include <stdexcept>
#include <string>

#include "host/console.hpp"

namespace stagegen {

void readCommand(ByteReader& reader, Command& command) {
  command.headValue = reader.readInt32();
  command.headByte = reader.readUint8();
  command.commandNumber = reader.readInt8();
  const PayloadLayout* const layout = payloadLayoutFor(command.commandNumber);
  if (layout == nullptr) {
    writeConsole(ConsoleStream::standardOutput, unsupportedCommandMessage);
    // Clears what a reused command held from an earlier read.
    command.payload.reset();
    return;
  }
  readPayload(reader, command.payload.emplace(*layout));
}

Command readCommand(ByteReader& reader) {
  Command command;
  readCommand(reader, command);
  return command;
}

void writeCommand(ByteWriter& writer, const Command& command) {
  const PayloadLayout* const layout = payloadLayoutFor(command.commandNumber);
  const bool payloadMatches =
      layout == nullptr ? !command.payload.has_value() : command.payload && &command.payload->layout() == layout;
  // Tested ahead of the header, so that a mismatch writes nothing of the command. Layouts are
  // compared by address.
  if (!payloadMatches) {
    throw std::logic_error("command number " + std::to_string(command.commandNumber) +
                           " with a payload that its layout does not select");
  }
  writer.writeInt32(command.headValue);
  writer.writeUint8(command.headByte);
  writer.writeInt8(command.commandNumber);
  if (layout == nullptr) {
    writeConsole(ConsoleStream::standardOutput, unsupportedCommandMessage);
    return;
  }
  writePayload(writer, *command.payload);
}

}  // namespace stagegen

#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/bytes.hpp"
#include "support/byte_builder.hpp"

namespace stagegen::fixtures {

// The stored forms of flows and their parts, built field by field for the
// flow and character tests.

inline ByteBuffer conditionBytes(std::int32_t value, std::int16_t variable) {
  return ByteBuilder().i32(0x0A0B0C0D).u8(0xE1).i32(value).fill(12, 0xE2).i16(variable).fill(19, 0xE3);
}

inline ByteBuffer auxRecordBytes(std::int32_t wordA) {
  return ByteBuilder().i32(wordA).u8(1).i16(-2).i16(3).u8(4).u8(5).i32(-6).i32(7).fill(19, 0xA8);
}

// A command of layout 27 whose value at image offset 40 is `value`.
inline ByteBuffer valueCommandBytes(std::int32_t headValue, std::int32_t value) {
  return ByteBuilder().i32(headValue).u8(0x10).i8(27).fill(38, 0x27).i32(value);
}

// A command of layout 19 with a well-formed text and `value` at image offset 60.
inline ByteBuffer messageCommandBytes(std::int32_t headValue, std::string_view text, std::int32_t value = 0) {
  return ByteBuilder().i32(headValue).u8(0x11).i8(19).fill(14, 0x19).text(text).fill(20, 0x1A).i32(value).fill(80,
                                                                                                               0x1B);
}

struct FlowParts {
  std::int32_t wordA = 0x01020304;
  std::int32_t textCount = 0;
  std::string textBytes;
  std::int32_t conditionCount = 0;
  std::vector<ByteBuffer> conditions;
  std::int32_t auxRecordCount = 0;
  std::vector<ByteBuffer> auxRecords;
  std::int32_t commandCount = 0;
  std::vector<ByteBuffer> commands;
};

inline ByteBuffer flowBytes(const FlowParts& parts) {
  ByteBuilder flow;
  flow.i32(parts.wordA).bytes({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}).i32(-11).block(parts.textCount, parts.textBytes);
  flow.i32(parts.conditionCount);
  for (const ByteBuffer& condition : parts.conditions) {
    flow.bytes(condition);
  }
  flow.i32(parts.auxRecordCount);
  for (const ByteBuffer& record : parts.auxRecords) {
    flow.bytes(record);
  }
  flow.i32(parts.commandCount);
  for (const ByteBuffer& command : parts.commands) {
    flow.bytes(command);
  }
  return flow;
}

// A flow with a little of everything, told apart by `wordA`.
inline FlowParts sampleFlowParts(std::int32_t wordA) {
  FlowParts parts;
  parts.wordA = wordA;
  parts.textCount = 6;
  parts.textBytes = std::string("fl\0ow\0", 6);
  parts.conditionCount = 2;
  parts.conditions = {conditionBytes(1, 301), conditionBytes(2, 412)};
  parts.auxRecordCount = 1;
  parts.auxRecords = {auxRecordBytes(wordA)};
  parts.commandCount = 3;
  parts.commands = {messageCommandBytes(0, "text"), valueCommandBytes(1, 112), valueCommandBytes(2, 4)};
  return parts;
}

}  // namespace stagegen::fixtures

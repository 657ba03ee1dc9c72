#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "codec/byte_reader.hpp"
#include "codec/byte_writer.hpp"
#include "host/bytes.hpp"
#include "codec/counted_string.hpp"
#include "records/command.hpp"

namespace stagegen {

// A condition of a flow; 42 bytes on disk.
struct FlowCondition {
  std::int32_t wordA = 0;
  std::uint8_t byteA = 0;
  // A value belonging to the condition, such as a world or page number.
  std::int32_t value = 0;
  std::array<Byte, 12> bytesA{};
  // The number of the variable the condition tests.
  std::int16_t variable = 0;
  std::array<Byte, 19> bytesB{};

  friend bool operator==(const FlowCondition&, const FlowCondition&) = default;
};

// A further record of a flow, carried unchanged; 38 bytes on disk.
struct FlowAuxRecord {
  std::int32_t wordA = 0;
  std::uint8_t byteA = 0;
  std::int16_t shortA = 0;
  std::int16_t shortB = 0;
  std::uint8_t byteB = 0;
  std::uint8_t byteC = 0;
  std::int32_t wordB = 0;
  std::int32_t wordC = 0;
  std::array<Byte, 19> bytesA{};

  friend bool operator==(const FlowAuxRecord&, const FlowAuxRecord&) = default;
};

// One event sequence of a character, also the whole of a flow file. Its text
// is a verbatim block; its lists are written with their current sizes.
struct Flow {
  std::int32_t wordA = 0;
  std::array<Byte, 10> bytesA{};
  std::int32_t wordB = 0;
  CountedBlock text;
  std::vector<FlowCondition> conditions;
  std::vector<FlowAuxRecord> auxRecords;
  std::vector<Command> commands;

  friend bool operator==(const Flow&, const Flow&) = default;
};

inline constexpr std::size_t flowConditionStoredSize = 42;
inline constexpr std::size_t flowAuxRecordStoredSize = 38;
// The fewest bytes on disk: a flow without text bytes and with empty lists.
inline constexpr std::size_t flowMinimumStoredSize = 34;

void readFlowCondition(ByteReader& reader, FlowCondition& condition);
void writeFlowCondition(ByteWriter& writer, const FlowCondition& condition);
void readFlowAuxRecord(ByteReader& reader, FlowAuxRecord& record);
void writeFlowAuxRecord(ByteWriter& writer, const FlowAuxRecord& record);

// Reads one flow into `flow`, replacing all it held. A list count of 0 or less reads
// as an empty list.
void readFlow(ByteReader& reader, Flow& flow);
Flow readFlow(ByteReader& reader);
void writeFlow(ByteWriter& writer, const Flow& flow);

// A flow file holds one flow from its first byte; bytes behind it are ignored.
Flow readFlowFile(ByteSpan bytes, const std::string& fileName);
ByteBuffer writeFlowFile(const Flow& flow);

// Removes the command at `index`; the ones behind it move up, in order.
// Throws std::out_of_range when there is no command at `index`.
void removeCommand(Flow& flow, std::size_t index);

}  // namespace stagegen

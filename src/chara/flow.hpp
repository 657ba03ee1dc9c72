#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/bytes.hpp"
#include "codec/counted_string.hpp"
#include "codec/described.hpp"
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

template <class Io, RecordOf<FlowCondition> C>
void describe(Io& io, C& condition) {
  io.field("wordA", condition.wordA);
  io.field("byteA", condition.byteA);
  io.field("value", condition.value);
  io.field("bytesA", condition.bytesA);
  io.field("variable", condition.variable);
  io.field("bytesB", condition.bytesB);
}

template <class Io, RecordOf<FlowAuxRecord> R>
void describe(Io& io, R& record) {
  io.field("wordA", record.wordA);
  io.field("byteA", record.byteA);
  io.field("shortA", record.shortA);
  io.field("shortB", record.shortB);
  io.field("byteB", record.byteB);
  io.field("byteC", record.byteC);
  io.field("wordB", record.wordB);
  io.field("wordC", record.wordC);
  io.field("bytesA", record.bytesA);
}

template <class Io, RecordOf<Flow> F>
void describe(Io& io, F& flow) {
  io.field("wordA", flow.wordA);
  io.field("bytesA", flow.bytesA);
  io.field("wordB", flow.wordB);
  io.verbatim("text", flow.text);
  io.list("conditions", "条件", flow.conditions);
  io.list("auxRecords", "補助レコード", flow.auxRecords);
  io.list("commands", "コマンド", flow.commands);
}

// Removes the command at `index`; the ones behind it move up, in order.
// Throws std::out_of_range when there is no command at `index`.
void removeCommand(Flow& flow, std::size_t index);

}  // namespace stagegen

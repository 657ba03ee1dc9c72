#include "chara/flow.hpp"

#include <iterator>
#include <stdexcept>
#include <string>

#include "codec/lists.hpp"
#include "codec/record_file.hpp"
#include "records/element_io.hpp"

namespace stagegen {
namespace {

template <class Io, class Condition>
void visitFlowCondition(Io& io, Condition& condition) {
  io.field(condition.wordA);
  io.field(condition.byteA);
  io.field(condition.value);
  io.field(condition.bytesA);
  io.field(condition.variable);
  io.field(condition.bytesB);
}

template <class Io, class Record>
void visitFlowAuxRecord(Io& io, Record& record) {
  io.field(record.wordA);
  io.field(record.byteA);
  io.field(record.shortA);
  io.field(record.shortB);
  io.field(record.byteB);
  io.field(record.byteC);
  io.field(record.wordB);
  io.field(record.wordC);
  io.field(record.bytesA);
}

// The flow's fields in stored order, for both directions.
template <class Io, class FlowRecord>
void visitFlow(Io& io, FlowRecord& flow) {
  io.field(flow.wordA);
  io.field(flow.bytesA);
  io.field(flow.wordB);
  blockField(io, flow.text);
  resizedList(io, flow.conditions, flowConditionStoredSize, "条件",
              [](auto& stream, auto& condition, std::size_t) { visitFlowCondition(stream, condition); });
  resizedList(io, flow.auxRecords, flowAuxRecordStoredSize, "補助レコード",
              [](auto& stream, auto& record, std::size_t) { visitFlowAuxRecord(stream, record); });
  resizedList(io, flow.commands, commandHeaderSize, "コマンド", ElementIo<Command, readCommand, writeCommand>{});
}

}  // namespace

void readFlowCondition(ByteReader& reader, FlowCondition& condition) { visitFlowCondition(reader, condition); }
void writeFlowCondition(ByteWriter& writer, const FlowCondition& condition) { visitFlowCondition(writer, condition); }
void readFlowAuxRecord(ByteReader& reader, FlowAuxRecord& record) { visitFlowAuxRecord(reader, record); }
void writeFlowAuxRecord(ByteWriter& writer, const FlowAuxRecord& record) { visitFlowAuxRecord(writer, record); }

void readFlow(ByteReader& reader, Flow& flow) { visitFlow(reader, flow); }

Flow readFlow(ByteReader& reader) {
  Flow flow;
  readFlow(reader, flow);
  return flow;
}

void writeFlow(ByteWriter& writer, const Flow& flow) { visitFlow(writer, flow); }

Flow readFlowFile(ByteSpan bytes, const std::string& fileName) {
  return readRecordFile<Flow>(bytes, fileName, readFlow);
}

ByteBuffer writeFlowFile(const Flow& flow) { return recordFileBytes(flow, writeFlow); }

void removeCommand(Flow& flow, std::size_t index) {
  if (index >= flow.commands.size()) {
    throw std::out_of_range("no command " + std::to_string(index) + " in a flow of " +
                            std::to_string(flow.commands.size()));
  }
  flow.commands.erase(std::next(flow.commands.begin(), static_cast<std::ptrdiff_t>(index)));
}

}  // namespace stagegen

#include "codec/counted_string.hpp"

#include <algorithm>

namespace stagegen {

std::string readCountedText(ByteReader& reader) {
  const std::int32_t count = reader.readInt32();
  std::string text = reader.readString(storedByteCount(count));
  if (const auto zero = text.find('\0'); zero != std::string::npos) {
    text.resize(zero);
  }
  return text;
}

void writeCountedText(ByteWriter& writer, std::string_view text) {
  // A text longer than a count can announce cannot come from a file; the
  // records only ever hold texts read from one or built from such texts.
  const auto count = static_cast<std::int32_t>(text.size() + 1);
  writer.writeInt32(count);
  if (count > 1) {
    writer.writeBytes(text);
    writer.writeUint8(0);
  }
}

bool isCanonicalText(std::int32_t count, ByteSpan bytes) {
  return count == 1 || (count > 1 && std::find(bytes.begin(), bytes.end(), Byte{0}) == bytes.end() - 1);
}

CountedBlock readCountedBlock(ByteReader& reader) {
  CountedBlock block;
  block.count = reader.readInt32();
  block.bytes = reader.readString(storedByteCount(block.count));
  return block;
}

void writeCountedBlock(ByteWriter& writer, const CountedBlock& block) {
  writer.writeInt32(block.count);
  if (block.count > 1) {
    writer.writeBytes(block.bytes);
  }
}

}  // namespace stagegen

/*
 * Builds the reader's failure messages: a short read or an impossible count ends in fail, which
 * adds file name, offset and the open scopes.
 */
#include "codec/byte_reader.hpp"

#include <algorithm>
#include <utility>
#include <vector>

#include "codec/input_error.hpp"

namespace stagegen {

ByteReader::ByteReader(ByteSpan data, std::string fileName) : data_(data), fileName_(std::move(fileName)) {}

// require calls this before the offset moves, so the error points at the start of the failed read.
void ByteReader::failTruncated(std::size_t size) const {
  fail("ファイルが途中で終わっています（あと " + std::to_string(size) + " バイト必要ですが、残りは " +
       std::to_string(remaining()) + " バイトです）。");
}

std::size_t ByteReader::elementCount(std::int32_t count, std::size_t minimumElementSize, const char* label) const {
  // A count of -1 becomes 0 here; cast directly, it would be a huge size.
  const auto elements = static_cast<std::size_t>(count > largestCountWithoutElements ? count : 0);
  // Dividing avoids an overflowing product: with 100 bytes left at 38 each, 2 elements pass and 3
  // are refused.
  if (minimumElementSize != 0 && elements > remaining() / minimumElementSize) {
    fail(std::string(label) + "の件数 " + std::to_string(count) + " は、ファイルの残り " + std::to_string(remaining()) +
         " バイトに収まりません（1 件あたり最低 " + std::to_string(minimumElementSize) + " バイト）。");
  }
  return elements;
}

void ByteReader::fail(const std::string& problem) const {
  const std::string where = context();
  throw InputError::atOffset(fileName_, offset_, where.empty() ? problem : where + " の読み込み中: " + problem);
}

std::string ByteReader::context() const {
  // The links run from innermost outward, so they are collected first and then walked backwards.
  std::vector<const Scope*> scopes;
  for (const Scope* scope = innermost_; scope != nullptr; scope = scope->outer_) {
    scopes.push_back(scope);
  }
  std::string text;
  for (auto scope = scopes.rbegin(); scope != scopes.rend(); ++scope) {
    if (!text.empty()) {
      text += "、";
    }
    text += (*scope)->label_;
    if ((*scope)->index_ != Scope::noIndex) {
      text += ' ';
      text += std::to_string((*scope)->index_);
    }
  }
  return text;
}

}  // namespace stagegen

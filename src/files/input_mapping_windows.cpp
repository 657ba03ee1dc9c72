#include "files/mapped_input.hpp"
#include "files/shortened_mapping.hpp"

namespace stagegen {

// Windows keeps a mapped file from being cut or replaced while it is mapped,
// which would stand in the way of the programs that save it; it is read.
void UnmapFile::operator()(const Byte* /*bytes*/) const noexcept {}

std::unique_ptr<const Byte, UnmapFile> mapWholeFile(std::FILE* /*file*/, std::size_t /*size*/) { return nullptr; }

void reportShortenedMapping(std::string_view /*displayName*/) {}

}  // namespace stagegen

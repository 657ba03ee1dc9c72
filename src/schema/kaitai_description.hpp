#pragma once

#include <string>

#include "inspect/document_format.hpp"

namespace stagegen {

// The Kaitai Struct description (.ksy, YAML) of a format's files, made from
// the record's field list by the walk (see KaitaiMode): the same text on
// every run and platform.
std::string kaitaiDescription(DocumentFormat format);

}  // namespace stagegen

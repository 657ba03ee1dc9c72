#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace stagegen {

// A Kaitai Struct description (.ksy) as plain records, in the order in which
// it is written.

// One entry of a type's seq.
struct KaitaiAttribute {
  std::string id;
  std::string type;        // a built-in type (s4, u1, str, strz) or a type of the file; empty for bytes
  std::string size;        // an expression; empty when the type sets the size
  bool sizeEos = false;    // the bytes up to the end of the stream
  std::string repeatExpr;  // how many: an expression; empty when not repeated
  // A type chosen by the value of the attribute `switchOn` (when not empty):
  // cases of (value, type); another value reads nothing.
  std::string switchOn;
  std::vector<std::pair<std::int64_t, std::string>> cases;

  friend bool operator==(const KaitaiAttribute&, const KaitaiAttribute&) = default;
};

struct KaitaiType {
  std::string name;
  std::vector<std::string> doc;  // lines
  std::vector<KaitaiAttribute> seq;

  friend bool operator==(const KaitaiType&, const KaitaiType&) = default;
};

struct KaitaiFile {
  std::string id;
  std::string title;
  std::string fileExtension;
  std::string encoding;
  // The file's own type, whose name is the id, then the types it uses, each
  // where it is first used.
  KaitaiType root;
  std::vector<KaitaiType> types;
};

// A name of the field lists ("wordA", "events2") as a Kaitai id, which is
// lower snake case ("word_a", "events2"): an underscore in front of each
// upper-case letter, which becomes lower case. Throws std::logic_error for a
// name that gives no valid id.
std::string kaitaiId(std::string_view name);

// The YAML text of the description, with the meta, the root's doc and seq,
// then the types.
std::string kaitaiYaml(const KaitaiFile& ksy);

}  // namespace stagegen

/*
 * Writes a KaitaiFile as YAML text and turns field names into the ids used in it. The text is put
 * together by hand, with each helper given the indent of the block it writes, so nesting depends
 * on those strings alone. Doc and seq blocks are written by the same helpers for the root and for
 * the types, and are left out when empty.
 */
#include <stdexcept>
#include <string>

#include "schema/kaitai_file.hpp"

namespace stagegen {
namespace {

bool isIdCharacter(char character) {
  return (character >= 'a' && character <= 'z') || (character >= '0' && character <= '9') || character == '_';
}

// A scalar that YAML reads as the text it is: plain where that is so,
// otherwise in single quotes (none of ours holds one).
std::string scalar(const std::string& text) {
  for (const char character : text) {
    // A size such as 224 stays plain, while len_text > 9 ? len_text : 0 is quoted; its colon and
    // space would otherwise read as a mapping.
    if (!isIdCharacter(character) && character != '-' && character != '.') {
      return "'" + text + "'";
    }
  }
  return text;
}

void writeDoc(std::string& out, const std::vector<std::string>& lines, const std::string& indent) {
  if (lines.empty()) {
    return;
  }
  out += indent + "doc: |\n";
  for (const std::string& line : lines) {
    // The two extra spaces put the line inside the block scalar; an empty line needs none.
    out += line.empty() ? "\n" : indent + "  " + line + "\n";
  }
}

void writeSeq(std::string& out, const std::vector<KaitaiAttribute>& seq, const std::string& indent) {
  if (seq.empty()) {
    return;
  }
  out += indent + "seq:\n";
  // Four places in, under the "id" that follows the dash, so that the keys belong to the same list
  // entry.
  const std::string inner = indent + "    ";
  for (const KaitaiAttribute& attribute : seq) {
    out += indent + "  - id: " + attribute.id + "\n";
    // A switch takes the place of a plain type. With neither, the entry is raw bytes and its size
    // alone describes it.
    if (!attribute.switchOn.empty()) {
      out += inner + "type:\n";
      out += inner + "  switch-on: " + attribute.switchOn + "\n";
      out += inner + "  cases:\n";
      for (const auto& [value, type] : attribute.cases) {
        out += inner + "    " + std::to_string(value) + ": " + type + "\n";
      }
    } else if (!attribute.type.empty()) {
      out += inner + "type: " + attribute.type + "\n";
    }
    if (!attribute.size.empty()) {
      out += inner + "size: " + scalar(attribute.size) + "\n";
    }
    if (attribute.sizeEos) {
      out += inner + "size-eos: true\n";
    }
    if (!attribute.repeatExpr.empty()) {
      out += inner + "repeat: expr\n";
      out += inner + "repeat-expr: " + scalar(attribute.repeatExpr) + "\n";
    }
  }
}

}  // namespace

std::string kaitaiId(std::string_view name) {
  std::string id;
  for (const char character : name) {
    if (character >= 'A' && character <= 'Z') {
      id += '_';
      id += static_cast<char>(character - 'A' + 'a');
    } else {
      id += character;
    }
  }
  // The first character must be a letter, so a name starting in upper case throws: "Text" becomes
  // "_text". The empty check comes first and guards id[0].
  bool valid = !id.empty() && id[0] >= 'a' && id[0] <= 'z';
  for (const char character : id) {
    valid = valid && isIdCharacter(character);
  }
  if (!valid) {
    throw std::logic_error("the name \"" + std::string(name) + "\" gives no Kaitai id");
  }
  return id;
}

std::string kaitaiYaml(const KaitaiFile& ksy) {
  std::string out;
  out += "meta:\n";
  out += "  id: " + ksy.id + "\n";
  out += "  title: " + ksy.title + "\n";
  out += "  file-extension: " + scalar(ksy.fileExtension) + "\n";
  // Quoted, as YAML would read a bare 0.11 as a number.
  out += "  ks-version: '0.11'\n";
  // Gives the byte order for integer types such as s4, which name none themselves.
  out += "  endian: le\n";
  out += "  encoding: " + ksy.encoding + "\n";
  writeDoc(out, ksy.root.doc, "");
  writeSeq(out, ksy.root.seq, "");
  if (!ksy.types.empty()) {
    out += "types:\n";
    for (const KaitaiType& type : ksy.types) {
      out += "  " + type.name + ":\n";
      writeDoc(out, type.doc, "    ");
      writeSeq(out, type.seq, "    ");
    }
  }
  return out;
}

}  // namespace stagegen

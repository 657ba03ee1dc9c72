#include "files/file_names.hpp"

namespace stagegen {

std::filesystem::path hostPath(std::string_view utf8Name) {
  std::u8string name;
  name.reserve(utf8Name.size());
  for (const char byte : utf8Name) {
    name.push_back(static_cast<char8_t>(byte));
  }
  return std::filesystem::path(name);
}

std::string displayName(const std::filesystem::path& path) {
  const std::u8string name = path.filename().u8string();
  std::string text;
  text.reserve(name.size());
  for (const char8_t byte : name) {
    text.push_back(static_cast<char>(byte));
  }
  return text;
}

}  // namespace stagegen

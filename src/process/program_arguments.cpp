#include "process/program_arguments.hpp"

#ifdef _WIN32
#include "process/windows_api.hpp"
#endif

namespace stagegen {

#ifdef _WIN32
std::vector<std::string> programArguments(int argc, wchar_t* argv[]) {
  std::vector<std::string> arguments;
  for (int index = 1; index < argc; ++index) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, argv[index], -1, nullptr, 0, nullptr, nullptr);
    std::string argument(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    WideCharToMultiByte(CP_UTF8, 0, argv[index], -1, argument.data(), length, nullptr, nullptr);
    argument.pop_back();  // the terminating zero
    arguments.push_back(std::move(argument));
  }
  return arguments;
}
#else
std::vector<std::string> programArguments(int argc, char* argv[]) {
  return argc > 1 ? std::vector<std::string>(argv + 1, argv + argc) : std::vector<std::string>();
}
#endif

}  // namespace stagegen

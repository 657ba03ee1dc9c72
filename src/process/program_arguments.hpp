#pragma once

#include <string>
#include <vector>

namespace stagegen {

// A program's arguments behind its name, as UTF-8. On Windows they come from
// wmain, so that a dropped file's Japanese name survives whatever the system
// code page; elsewhere they are taken as they are.
#ifdef _WIN32
std::vector<std::string> programArguments(int argc, wchar_t* argv[]);
#else
std::vector<std::string> programArguments(int argc, char* argv[]);
#endif

}  // namespace stagegen

// Writes the example game folder: make-example-game <folder>
#include <cstdio>

#include "console/console.hpp"
#include "console/run_tool.hpp"
#include "example_game.hpp"

// Takes exactly one argument, the folder. Any other count prints the usage and writes no files;
// otherwise runTool's result is the exit status.
int main(int argc, char** argv) {
  if (argc != 2) {
    stagegen::writeConsole(stagegen::ConsoleStream::standardError, "使い方: make-example-game <フォルダー>\n");
    return 64;  // EX_USAGE
  }
  return stagegen::runTool([folder = argv[1]] { stagegen::example::writeExampleGameFolder(folder); });
}

// A stand-in for a tool, run by the console tests: in its current folder it
// writes "結果.dat", prints a fixed message on standard output and ends with
// an input error, reported on standard error.
#include "codec/input_error.hpp"
#include "console/console.hpp"
#include "console/run_tool.hpp"
#include "files/host_file.hpp"

int main() {
  using namespace stagegen;
  return runTool([] {
    const Byte result[] = {'o', 'k'};
    replaceFileAtomically(hostPath("結果.dat"), [&result](const ByteSink& write) { write(result); });
    writeConsole(ConsoleStream::standardOutput, "非対応のコマンド番号が指定されました。\n");
    throw InputError::atLine("ステージ情報.csv", 12, 5, "数値ではありません");
  });
}

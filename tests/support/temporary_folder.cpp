/*
 * Gives tests a folder that is removed with its object, and runs programs as child processes,
 * returning their exit status and output. File names given to TemporaryFolder are resolved through
 * pathOf. The runProgram variants all end in runProgramAs, which sends the child's output streams
 * to files in a TemporaryFolder of its own, waits for the child and reads the files before that
 * folder goes. Since files take the output, a child that writes much never waits for the parent to
 * read.
 */
#include "support/temporary_folder.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "console/console.hpp"
#include "files/host_file.hpp"

#ifdef _WIN32
#include "process/windows_api.hpp"
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#endif

namespace stagegen::fixtures {
namespace {

ByteBuffer readAll(const std::filesystem::path& path) {
  // Binary mode keeps line ends as they are stored, so that comparisons see the exact bytes.
  std::ifstream stream(path, std::ios::binary);
  if (!stream) {
    throw std::runtime_error("cannot open " + displayName(path));
  }
  return ByteBuffer(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

std::string readText(const std::filesystem::path& path) {
  const ByteBuffer bytes = readAll(path);
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TemporaryFolder::TemporaryFolder() {
  // The counter tells apart the folders of one process, from any thread; the random number tells
  // apart processes that run at once.
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  path_ = std::filesystem::temp_directory_path() /
          ("stagegen-test-" + std::to_string(random()) + "-" + std::to_string(counter++));
  std::filesystem::create_directories(path_);
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code error;
  // A test may have taken rights away from the folder, and without write and search rights its
  // entries could not be removed. The error_code overloads keep a failed clean-up from throwing
  // out of the destructor.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, error);
  std::filesystem::remove_all(path_, error);
}

std::filesystem::path TemporaryFolder::pathOf(std::string_view name) const { return path_ / hostPath(name); }

void TemporaryFolder::write(std::string_view name, ByteSpan contents) const {
  std::ofstream stream(pathOf(name), std::ios::binary | std::ios::trunc);
  stream.write(reinterpret_cast<const char*>(contents.data()), static_cast<std::streamsize>(contents.size()));
  // One check covers both steps: writing to a stream that did not open fails as well.
  if (!stream) {
    throw std::runtime_error("cannot write fixture file");
  }
}

ByteBuffer TemporaryFolder::read(std::string_view name) const { return readAll(pathOf(name)); }

bool TemporaryFolder::exists(std::string_view name) const { return std::filesystem::exists(pathOf(name)); }

std::vector<std::string> TemporaryFolder::entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(displayName(entry.path()));
  }
  // directory_iterator gives entries in no specified order; sorting lets a test compare with a
  // fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

#ifdef _WIN32
namespace {

// An inheritable handle for one standard stream of the child, closed with the object.
class InheritedHandle {
 public:
  InheritedHandle(const std::filesystem::path& path, DWORD access, DWORD creation) {
    SECURITY_ATTRIBUTES inherit{};
    inherit.nLength = sizeof(inherit);
    // The child can use the handle only if it is inheritable here and CreateProcessW is also told
    // to inherit handles.
    inherit.bInheritHandle = TRUE;
    handle_ = CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, creation,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE) {
      // Throwing from the constructor means the destructor does not run, so CloseHandle never gets
      // the invalid handle.
      throw std::runtime_error("cannot open " + displayName(path) + " for a child process");
    }
  }
  ~InheritedHandle() { CloseHandle(handle_); }
  InheritedHandle(const InheritedHandle&) = delete;
  InheritedHandle& operator=(const InheritedHandle&) = delete;

  HANDLE get() const noexcept { return handle_; }

 private:
  HANDLE handle_;
};

}  // namespace
#endif

std::string redirectedOutputOf(std::string_view utf8Text) {
  const std::string bytes = redirectedConsoleBytes(utf8Text);
#ifdef _WIN32
  // Each '\n' gains a '\r', as a Windows text-mode stream writes it: "a\nb\n" is expected as
  // "a\r\nb\r\n".
  std::string withCrLf;
  for (const char byte : bytes) {
    if (byte == '\n') {
      withCrLf += '\r';
    }
    withCrLf += byte;
  }
  return withCrLf;
#else
  return bytes;
#endif
}

ProgramResult runProgram(const std::filesystem::path& program, const std::filesystem::path& workingFolder,
                         const std::vector<std::string>& arguments) {
  return runProgramWithClosedStreams({}, program, workingFolder, arguments);
}

ProgramResult runProgramWithClosedStreams(const std::vector<int>& closed, const std::filesystem::path& program,
                                          const std::filesystem::path& workingFolder,
                                          const std::vector<std::string>& arguments) {
  ProgramStart start;
  start.closed = closed;
  return runProgramAs(start, program, workingFolder, arguments);
}

ProgramResult runProgramAs(const ProgramStart& start, const std::filesystem::path& program,
                           const std::filesystem::path& workingFolder, const std::vector<std::string>& arguments) {
  const std::vector<int>& closed = start.closed;
  // Kept apart from the working folder, so that the stream files do not turn up among the entries
  // a test lists there.
  const TemporaryFolder capture;
  const auto outputPath = capture.path() / "stdout";
  const auto errorPath = capture.path() / "stderr";
  // Build systems name programs by POSIX paths (under Wine "/work/x.exe",
  // which Windows reads relative to the current drive); the child runs
  // elsewhere, so both paths are made absolute here.
  const auto programPath = std::filesystem::absolute(program);
  const auto folderPath = std::filesystem::absolute(workingFolder);
  ProgramResult result;
#ifdef _WIN32
  {
    const auto isClosed = [&closed](int stream) {
      return std::find(closed.begin(), closed.end(), stream) != closed.end();
    };
    const InheritedHandle input(L"NUL", GENERIC_READ, OPEN_EXISTING);
    const InheritedHandle output(outputPath, GENERIC_WRITE, CREATE_ALWAYS);
    const InheritedHandle error(errorPath, GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    // A stream listed as closed gets a null handle, but its file has been created all the same, so
    // reading it back below gives an empty text.
    startup.hStdInput = isClosed(0) ? nullptr : input.get();
    startup.hStdOutput = isClosed(1) ? nullptr : output.get();
    startup.hStdError = isClosed(2) ? nullptr : error.get();
    PROCESS_INFORMATION process{};
    // CreateProcessW takes all arguments as one string and may write into it, hence a modifiable
    // buffer. The quotes keep an argument with spaces in one piece.
    std::wstring commandLine = L"\"" + programPath.wstring() + L"\"";
    for (const std::string& argument : arguments) {
      commandLine += L" \"" + hostPath(argument).wstring() + L"\"";
    }
    // Under Wine on a busy machine, starting a process now and then fails
    // with ERROR_INTERNAL_ERROR before the child runs at all; such a start is
    // tried again, any other failure is the test's.
    for (int attempt = 1;; ++attempt) {
      if (CreateProcessW(programPath.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                         folderPath.c_str(), &startup, &process)) {
        break;
      }
      const DWORD failure = GetLastError();
      // At most three starts: failures 1 and 2 with this error wait 200 ms and go round again, the
      // third throws.
      if (failure != ERROR_INTERNAL_ERROR || attempt == 3) {
        throw std::runtime_error("cannot start " + displayName(programPath) + " (Windows error " +
                                 std::to_string(failure) + ")");
      }
      Sleep(200);
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    // Statuses from 0x80000000 up come out negative: 0xC0000005 gives -1073741819.
    result.exitStatus = static_cast<int>(status);
  }
#else
  std::vector<std::string> argv = {programPath.string()};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  // These point into the strings of argv, which must not change from here until execv; the null
  // pointer ends the array as execv requires. All of it is built before fork, so the child need
  // not allocate for it.
  std::vector<char*> pointers;
  for (std::string& argument : argv) {
    pointers.push_back(argument.data());
  }
  pointers.push_back(nullptr);
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) {
    throw std::runtime_error("cannot fork");
  }
  if (child == 0) {
    const int input = open("/dev/null", O_RDONLY);
    const int output = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int error = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (input < 0 || output < 0 || error < 0 || dup2(input, 0) < 0 || dup2(output, 1) < 0 || dup2(error, 2) < 0 ||
        chdir(folderPath.c_str()) != 0) {
      // A failed setup reaches the parent as exit status 127, the one shells use for a command not
      // found, and not as an exception. _exit skips the exit handlers and stdio buffers that the
      // child copied from the test process.
      _exit(127);
    }
    for (const int stream : start.brokenPipes) {
      // With the read end closed at once, whatever the child writes to this stream meets a broken
      // pipe. The pipe replaces the capture file on that stream, so its captured text stays empty.
      int ends[2];
      if (pipe(ends) != 0 || close(ends[0]) != 0 || dup2(ends[1], stream) < 0) {
        _exit(127);
      }
      close(ends[1]);
    }
    // Closed only after every open and pipe: a new descriptor takes the lowest free number, so an
    // earlier close would let one of them land on the stream meant to be closed.
    for (const int stream : closed) {
      close(stream);
    }
    // Ignored signals stay ignored across execv. Restoring the defaults makes the child's
    // behaviour independent of what the test process ignores.
    signal(SIGPIPE, SIG_DFL);
    signal(SIGXFSZ, SIG_DFL);
    if (start.fileSizeLimit != 0) {
      // A limit of 0 leaves the size unlimited. The limit holds for every regular file the child
      // writes, the captured streams included.
      const rlimit limit{static_cast<rlim_t>(start.fileSizeLimit), static_cast<rlim_t>(start.fileSizeLimit)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
        _exit(127);
      }
    }
    execv(pointers[0], pointers.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child) {
    throw std::runtime_error("cannot wait for " + programPath.string());
  }
  // Death by a signal is reported as shells do: SIGPIPE, number 13, gives 141.
  result.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
#endif
  result.standardOutput = readText(outputPath);
  result.standardError = readText(errorPath);
  return result;
}

}  // namespace stagegen::fixtures

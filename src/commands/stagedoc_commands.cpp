#include "commands/stagedoc_commands.hpp"

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/tool_error.hpp"
#include "codec/input_error.hpp"
#include "codec/record_file.hpp"
#include "console/console.hpp"
#include "console/standard_input.hpp"
#include "console/standard_output.hpp"
#include "diff/outline_diff.hpp"
#include "diff/sequence_alignment.hpp"
#include "files/command_file.hpp"
#include "files/host_file.hpp"
#include "files/stale_temporaries.hpp"
#include "inspect/document_edit.hpp"
#include "inspect/document_part.hpp"
#include "inspect/document_text.hpp"
#include "inspect/json_reader.hpp"
#include "inspect/json_writer.hpp"
#include "inspect/streaming_dump.hpp"
#include "json/json_document.hpp"
#include "json/json_output.hpp"
#include "json/json_patch.hpp"
#include "json/json_path.hpp"
#include "json/json_texts.hpp"
#include "json/message_text.hpp"

namespace stagegen {
namespace {

std::optional<DocumentFormat> formatByName(const CommandFile& file) {
  return formatOfFileName(displayName(file.path.filename()));
}

DocumentFormat resolvedFormat(const CommandFile& file, std::optional<DocumentFormat> format) {
  if (format) {
    return *format;
  }
  if (const std::optional<DocumentFormat> named = formatByName(file)) {
    return *named;
  }
  throw ToolError(ExitStatus::usage,
                  file.name + ": 名前から形式がわかりません。--format " + formatNames() + " で指定してください。");
}

// A result whose name says another format than its JSON's would be taken for
// that format by every later command; unless --format names the JSON's format,
// the name is taken to be a slip.
void refuseOtherFormatByName(const CommandFile& output, DocumentFormat documentFormat,
                             std::optional<DocumentFormat> format) {
  const std::optional<DocumentFormat> named = formatByName(output);
  if (format || !named || *named == documentFormat) {
    return;
  }
  throw ToolError(ExitStatus::usage, output.name + ": 名前は " + std::string(formatName(*named)) +
                                         " の形式ですが、JSON は " + std::string(formatName(documentFormat)) +
                                         " です。この名前で書くときは --format " +
                                         std::string(formatName(documentFormat)) + " を指定してください。");
}

TextSink textSinkOf(const ByteSink& sink) {
  return [sink](std::string_view text) { sink(ByteSpan(reinterpret_cast<const Byte*>(text.data()), text.size())); };
}

// Calls use(std::type_identity<Record>{}, input) with the format's record
// type and the file's bytes, held once, for a streamed dump, once the whole
// file is known to hold a Record: a dump of a malformed file fails before
// anything of it is shown or written, as it does when the record is read
// whole first. `use` checks that the file is unchanged once it has used the
// bytes.
template <class Use>
void withCheckedRecordFile(const CommandFile& file, DocumentFormat format, Use&& use) {
  const InputFileBytes input = mapCommandInput(file);
  runTellingCommandInputChanges(file, input, [&] {
    visitFormat(format, [&](auto type) {
      using Record = typename decltype(type)::type;
      checkRecordFile<Record>(input.bytes(), file.name);
      use(type, input);
    });
  });
}

// The bytes of a file checked whole to hold a record of `format`.
InputFileBytes checkedRecordFile(const CommandFile& file, DocumentFormat format) {
  InputFileBytes input = mapCommandInput(file);
  runTellingCommandInputChanges(file, input, [&] {
    visitFormat(format, [&](auto type) {
      using Record = typename decltype(type)::type;
      checkRecordFile<Record>(input.bytes(), file.name);
    });
  });
  return input;
}

// The file's text for git, named as `name`.
std::string gitTextOf(const CommandFile& file, const std::string& name, std::optional<DocumentFormat> format) {
  const InputFileBytes bytes = mapCommandInput(file);
  std::string text;
  runTellingCommandInputChanges(file, bytes, [&] {
    writeGitText(bytes.bytes(), name, format, GitTextForm::placed, [&](std::string_view chunk) { text += chunk; });
    checkCommandInputUnchanged(file, bytes);
  });
  return text;
}

// The lines of a text, each without its line end.
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
  return lines;
}

// Each line of `text` behind `mark`, as a diff shows the lines of a file
// added or removed whole.
void writeMarkedLines(std::string_view text, char mark) {
  for (const std::string_view line : linesOf(text)) {
    writeStandardOutput(mark + std::string(line) + "\n");
  }
}

// The lines that differ between two texts, aligned as a text diff aligns
// them: "-" for a line of the first alone, "+" for one of the second.
void writeChangedLines(std::string_view first, std::string_view second) {
  const std::vector<std::string_view> firstLines = linesOf(first);
  const std::vector<std::string_view> secondLines = linesOf(second);
  const std::vector<AlignmentStep> steps =
      alignSequences(firstLines.size(), secondLines.size(),
                     [&](std::size_t i, std::size_t j) { return firstLines[i] == secondLines[j]; });
  forEachChange(steps, [&](const std::vector<std::size_t>& removed, const std::vector<std::size_t>& inserted) {
    for (const std::size_t index : removed) {
      writeStandardOutput("-" + std::string(firstLines[index]) + "\n");
    }
    for (const std::size_t index : inserted) {
      writeStandardOutput("+" + std::string(secondLines[index]) + "\n");
    }
  });
}

// The differences of two files that read as records of `format`, as diff
// prints them; whether there are any.
bool diffReadFiles(const CommandFile& firstFile, const InputFileBytes& firstRead, const CommandFile& secondFile,
                   const InputFileBytes& secondRead, DocumentFormat firstFormat) {
  // The documents hold every byte of the files, so they differ exactly
  // when the files do.
  bool documentsDiffer = false;
  runTellingCommandInputChanges(firstFile, firstRead, [&] {
    runTellingCommandInputChanges(secondFile, secondRead, [&] {
      documentsDiffer = writeFileDifferences(firstRead.bytes(), firstFile.name, secondRead.bytes(), secondFile.name,
                                             firstFormat, writeStandardOutput);
      checkCommandInputUnchanged(firstFile, firstRead);
      checkCommandInputUnchanged(secondFile, secondRead);
    });
  });
  flushStandardOutput();
  return documentsDiffer;
}

// How messages name standard input.
const std::string standardInputName = "標準入力";

// The reference tokens of a pointer given on the command line.
std::vector<std::string> pointerTokens(const CommandFile& file, const std::string& pointer) {
  std::optional<std::vector<std::string>> tokens = jsonPointerTokens(pointer);
  if (!tokens) {
    throw ToolError(ExitStatus::usage, file.name + ": JSON ポインター \"" + quotedInMessage(pointer) +
                                           "\" は空か \"/\" で始まり、\"~\" の後は 0 か 1 でなければなりません。");
  }
  return std::move(*tokens);
}

// Changes the file by `steps`, replacing it atomically. The bytes that stay
// are passed on from the input's own (mapped where the system allows, and
// then checked unchanged before the result takes the file's place).
void editDocument(const CommandFile& file, std::optional<DocumentFormat> format, std::span<const JsonPatchStep> steps,
                  const std::function<std::string(std::size_t)>& stepPlace) {
  const DocumentFormat resolved = resolvedFormat(file, format);
  removeStaleTemporaries(file.path);
  const InputFileBytes input = mapCommandInput(file);
  runTellingCommandInputChanges(file, input, [&] {
    const EditedBytes edited = patchedBytes(input.bytes(), file.name, resolved, steps, stepPlace);
    if (edited.changed()) {
      replaceCommandOutput(file, [&](const ByteSink& write) {
        edited.passOn(write);
        checkCommandInputUnchanged(file, input);
      });
    }
  });
}

}  // namespace

void dumpDocument(const std::string& input, std::optional<DocumentFormat> format,
                  const std::optional<std::string>& output, const std::optional<std::string>& pointer) {
  const CommandFile file(input);
  std::optional<CommandFile> outputFile;
  if (output && *output != standardStreamName) {
    refuseOutputOverInput(file, outputFile.emplace(*output));
  }
  // The pointer "" is the whole document.
  const std::vector<std::string> tokens = pointer ? pointerTokens(file, *pointer) : std::vector<std::string>{};
  const bool pointed = !tokens.empty();
  const DocumentFormat resolved = resolvedFormat(file, format);
  const auto write = [&](ByteSpan bytes, const TextSink& sink) {
    if (pointed) {
      writeDumpAt(bytes, file.name, resolved, tokens, sink);
    } else {
      writeDump(bytes, file.name, resolved, sink);
    }
  };
  if (outputFile) {
    // What killed runs left goes also when this run fails on its input.
    removeStaleTemporaries(outputFile->path);
  }
  // A value at a pointer is found by a walk that reads the file as the check
  // does, all of it, before anything is shown.
  const auto use = [&](const InputFileBytes& mapped) {
    if (outputFile) {
      writeCommandTextOutput(*outputFile, [&](const ByteSink& sink) {
        write(mapped.bytes(), textSinkOf(sink));
        checkCommandInputUnchanged(file, mapped);
      });
    } else {
      write(mapped.bytes(), writeStandardOutput);
      checkCommandInputUnchanged(file, mapped);
      flushStandardOutput();
    }
  };
  if (pointed) {
    const InputFileBytes mapped = mapCommandInput(file);
    runTellingCommandInputChanges(file, mapped, [&] { use(mapped); });
  } else {
    withCheckedRecordFile(file, resolved, [&](auto /*type*/, const InputFileBytes& mapped) { use(mapped); });
  }
}

void buildDocument(const std::string& json, const std::string& output, std::optional<DocumentFormat> format) {
  const bool fromStandardInput = json == standardStreamName;
  const CommandFile jsonFile(fromStandardInput ? standardInputName : json);
  const CommandFile outputFile(output);
  if (!fromStandardInput) {
    refuseOutputOverInput(jsonFile, outputFile);
  }
  removeStaleTemporaries(outputFile.path);
  std::string piped;
  std::optional<JsonText> readText;
  if (fromStandardInput) {
    piped = readStandardInput();
    readText.emplace(piped);
  } else {
    if (!std::ifstream(jsonFile.path, std::ios::binary) || !std::filesystem::is_regular_file(jsonFile.path)) {
      // the tools' message for a missing or unreadable file
      readCommandInput(jsonFile);
    }
    readText.emplace(JsonText::ofFile(jsonFile.path));
  }
  JsonText& text = *readText;
  JsonBuild build(text, jsonFile.name);
  build.refusingTextFirst([&] {
    const DocumentFormat documentFormat = build.format();
    if (format && *format != documentFormat) {
      build.refuseFormat("形式が " + std::string(formatName(*format)) + " ではなく " +
                         std::string(formatName(documentFormat)) + " です");
    }
    refuseOtherFormatByName(outputFile, documentFormat, format);
    visitFormat(documentFormat, [&](auto type) {
      const BuiltBytes bytes = build.record<typename decltype(type)::type>();
      replaceCommandOutput(outputFile, [&](const ByteSink& write) { bytes.passOn(write); });
    });
  });
}

void setDocumentValue(const std::string& input, const std::string& pointer, const std::string& value,
                      std::optional<DocumentFormat> format) {
  const CommandFile file(input);
  JsonPatchStep step;
  step.op = JsonPatchOp::replace;
  step.path = pointerTokens(file, pointer);
  step.value = value == standardStreamName ? jsonValueOf(readStandardInput(), standardInputName)
                                           : jsonValueOf(value, file.name + " に書く値");
  editDocument(file, format, std::span<const JsonPatchStep>(&step, 1), [](std::size_t) { return std::string(); });
}

void patchDocument(const std::string& input, const std::string& patch, std::optional<DocumentFormat> format) {
  const CommandFile file(input);
  const bool fromStandardInput = patch == standardStreamName;
  const CommandFile patchFile(fromStandardInput ? standardInputName : patch);
  std::string text;
  if (fromStandardInput) {
    text = readStandardInput();
  } else {
    const ByteBuffer bytes = readCommandInput(patchFile);
    text.assign(bytes.begin(), bytes.end());
  }
  const std::vector<JsonPatchStep> steps = jsonPatchSteps(jsonValueOf(text, patchFile.name), patchFile.name);
  editDocument(file, format, steps,
               [&](std::size_t index) { return " (" + patchFile.name + " の /" + std::to_string(index) + ")"; });
}

bool diffDocuments(const std::string& first, const std::string& second, std::optional<DocumentFormat> format) {
  const CommandFile firstFile(first);
  const CommandFile secondFile(second);
  const DocumentFormat firstFormat = resolvedFormat(firstFile, format);
  const DocumentFormat secondFormat = resolvedFormat(secondFile, format);
  if (firstFormat != secondFormat) {
    throw ToolError(ExitStatus::usage, firstFile.name + " (" + std::string(formatName(firstFormat)) + ") と " +
                                           secondFile.name + " (" + std::string(formatName(secondFormat)) +
                                           ") は形式が違うので比べられません。");
  }
  return diffReadFiles(firstFile, checkedRecordFile(firstFile, firstFormat), secondFile,
                       checkedRecordFile(secondFile, secondFormat), firstFormat);
}

void diffForGit(const GitDiffArguments& arguments) {
  const std::optional<DocumentFormat> format = formatOfFileName(displayName(hostPath(arguments.path)));
  const auto sideOf = [](const std::string& file) {
    return file == "/dev/null" ? std::nullopt : std::optional<CommandFile>(file);
  };
  const std::optional<CommandFile> oldFile = sideOf(arguments.oldFile);
  const std::optional<CommandFile> newFile = sideOf(arguments.newFile);
  writeStandardOutput("diff --stagedoc a/" + arguments.path + " b/" + arguments.path + "\n");
  if (!oldFile || !newFile) {
    writeStandardOutput(oldFile ? "削除されたファイル\n" : "新しいファイル\n");
    writeMarkedLines(gitTextOf(oldFile ? *oldFile : *newFile, arguments.path, format), oldFile ? '-' : '+');
    flushStandardOutput();
    return;
  }
  if (format) {
    try {
      const InputFileBytes oldBytes = checkedRecordFile(*oldFile, *format);
      const InputFileBytes newBytes = checkedRecordFile(*newFile, *format);
      diffReadFiles(*oldFile, oldBytes, *newFile, newBytes, *format);
      return;
    } catch (const InputError&) {
      // shown below, as the damage among the lines of the texts for git
    }
  }
  // A side that does not read (or a file of no known format): the lines of
  // the two texts for git that differ, the damage among them.
  writeChangedLines(gitTextOf(*oldFile, arguments.path, format), gitTextOf(*newFile, arguments.path, format));
  flushStandardOutput();
}

void listTexts(const std::string& input, std::optional<DocumentFormat> format) {
  const CommandFile file(input);
  const DocumentFormat resolved = resolvedFormat(file, format);
  withCheckedRecordFile(file, resolved, [&](auto type, const InputFileBytes& mapped) {
    using Record = typename decltype(type)::type;
    TextLines lines(writeStandardOutput);
    streamDocument<Record>(mapped.bytes(), file.name, formatName(resolved), lines);
    checkCommandInputUnchanged(file, mapped);
  });
  flushStandardOutput();
}

void convertForGit(const std::string& input, std::optional<DocumentFormat> format, GitTextForm form) {
  const CommandFile file(input);
  const InputFileBytes bytes = mapCommandInput(file);
  runTellingCommandInputChanges(file, bytes, [&] {
    writeGitText(bytes.bytes(), file.name, format ? format : formatByName(file), form, writeStandardOutput);
    checkCommandInputUnchanged(file, bytes);
  });
  flushStandardOutput();
}

}  // namespace stagegen

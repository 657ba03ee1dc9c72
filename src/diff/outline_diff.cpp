#include "diff/outline_diff.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "diff/document_diff.hpp"
#include "diff/sequence_alignment.hpp"
#include "inspect/streaming_dump.hpp"
#include "json/hex_text.hpp"
#include "json/json_document.hpp"
#include "json/json_output.hpp"
#include "process/thread_beside.hpp"

namespace stagegen {
namespace {

// Two independent 64-bit hashes of a part's JSON: parts with the same digest
// are taken to be the same (a mistake would need both to collide at once).
struct Digest {
  std::uint64_t first = 0xcbf29ce484222325;
  std::uint64_t second = 0x9e3779b97f4a7c15;

  friend bool operator==(const Digest&, const Digest&) = default;

  void add(std::string_view bytes) {
    addWord(bytes.size());
    // Eight bytes at a time, in the host's order: a digest is only ever
    // compared with one made by the same process.
    for (std::string_view rest = bytes; !rest.empty(); rest.remove_prefix(std::min<std::size_t>(8, rest.size()))) {
      std::uint64_t word = 0;
      std::memcpy(&word, rest.data(), std::min<std::size_t>(8, rest.size()));
      addWord(word);
    }
  }
  template <class Kind>
  void add(Kind kind, std::string_view bytes) {
    addWord(static_cast<std::uint64_t>(kind));
    add(bytes);
  }
  void add(const Digest& part) {
    addWord(part.first);
    addWord(part.second);
  }

 private:
  // Eight bytes at a time into each hash, through two different mixers in
  // which every bit of the word reaches every bit of the state.
  void addWord(std::uint64_t word) {
    first = mixed(first ^ word, 0xff51afd7ed558ccd, 0xc4ceb9fe1a85ec53, 33, 33);
    second = mixed(second + word * 0x9e3779b97f4a7c15, 0xbf58476d1ce4e5b9, 0x94d049bb133111eb, 30, 27);
  }
  static std::uint64_t mixed(std::uint64_t value, std::uint64_t firstFactor, std::uint64_t secondFactor, int firstShift,
                             int secondShift) {
    value = (value ^ (value >> firstShift)) * firstFactor;
    value = (value ^ (value >> secondShift)) * secondFactor;
    return value ^ (value >> 31);
  }
};

// An object or array of a document as far as comparing needs it.
struct OutlineNode {
  Digest digest;            // of the whole part
  Digest ownValues;         // of an object's members that are not objects or arrays
  std::size_t ordinal = 0;  // among all objects and arrays of the document, in order
  std::size_t parent = 0;
  std::string key;  // the member's key; empty for an element
  bool array;       // as it opens (a node is made as OutlineNode{}, zero)
  // Whether its objects and arrays are nodes of their own; only for parts of
  // more than `largePart` values, so that the outline stays small; as it
  // closes.
  bool expanded;
  std::size_t size = 0;  // values in the part
  std::vector<std::size_t> parts;
};

constexpr std::size_t largePart = 512;
constexpr std::size_t noParent = static_cast<std::size_t>(-1);

// The outline of a document from its events (see JsonPrinter).
class OutlineBuilder {
 public:
  void beginObject() { open(false); }
  void endObject() { close(); }
  void beginArray(bool /*elementsOnOneLine*/) { open(true); }
  void endArray() { close(); }
  void key(std::string_view name) { key_ = name; }
  // A value is digested as its kind and what it is made of, not as its JSON
  // text, which the outline never needs: the same kind and bytes are the
  // same JSON.
  void value(std::string_view json) { add(ValueKind::json, json); }
  void textValue(std::string_view json) { add(ValueKind::json, json); }
  void numberValue(std::int32_t number) {
    const auto bits = static_cast<std::uint32_t>(number);
    const char bytes[4] = {static_cast<char>(bits & 0xFF), static_cast<char>((bits >> 8) & 0xFF),
                           static_cast<char>((bits >> 16) & 0xFF), static_cast<char>(bits >> 24)};
    add(ValueKind::number, std::string_view(bytes, sizeof bytes));
  }
  void hexValue(ByteSpan bytes) {
    add(ValueKind::hex, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
  void finish() {}

  // The nodes, the document's first; each expanded one lists its parts.
  std::vector<OutlineNode> take() {
    for (const OutlineNode& node : std::span(nodes_).subspan(1)) {
      nodes_[node.parent].parts.push_back(static_cast<std::size_t>(&node - nodes_.data()));
    }
    return std::move(nodes_);
  }

 private:
  enum class ValueKind : std::uint8_t { json, number, hex };

  void add(ValueKind kind, std::string_view value) {
    Frame& frame = frames_.back();
    frame.whole.add(key_);
    frame.whole.add(kind, value);
    if (nodes_[frame.node].array) {
      frame.leafElements = true;
    } else {
      frame.own.add(key_);
      frame.own.add(kind, value);
    }
    ++frame.size;
    key_.clear();
  }

  struct Frame {
    std::size_t node;
    Digest whole;
    Digest own;
    std::size_t size;
    bool leafElements;
  };

  void open(bool array) {
    OutlineNode node{};
    node.ordinal = containers_++;
    node.parent = frames_.empty() ? noParent : frames_.back().node;
    node.key = key_;
    node.array = array;
    nodes_.push_back(std::move(node));
    frames_.push_back(Frame{nodes_.size() - 1, {}, {}, 0, false});
    key_.clear();
  }
  void close() {
    const Frame frame = frames_.back();
    frames_.pop_back();
    OutlineNode& node = nodes_[frame.node];
    node.digest = frame.whole;
    node.ownValues = frame.own;
    node.size = frame.size + 1;
    node.expanded = node.size > largePart && !(node.array && frame.leafElements);
    if (!node.expanded) {
      nodes_.resize(frame.node + 1);
    }
    if (!frames_.empty()) {
      Frame& parent = frames_.back();
      parent.whole.add(node.key);
      parent.whole.add(node.digest);
      parent.size += node.size;
    }
  }

  std::string key_;
  std::vector<OutlineNode> nodes_;
  std::vector<Frame> frames_;
  std::size_t containers_ = 0;
};

// Builds the parts asked for, by their ordinals, from the events of their
// document: whole, or only their own values (an object without its objects
// and arrays).
class PartCollector {
 public:
  void request(std::size_t ordinal, bool ownValuesOnly, JsonValue& into) {
    requests_.emplace(std::pair(ordinal, ownValuesOnly), &into);
  }

  void beginObject() { open(JsonValue::object()); }
  void endObject() { close(); }
  void beginArray(bool /*elementsOnOneLine*/) { open(JsonValue::array()); }
  void endArray() { close(); }
  void key(std::string_view name) {
    for (Capture& capture : captures_) {
      capture.key = name;
    }
  }
  // A value in JSON form is read only when a part takes it.
  void value(std::string_view json) {
    placeValue([json] { return jsonValueOf(json); });
  }
  void textValue(std::string_view json) { value(json); }
  void numberValue(std::int32_t number) {
    placeValue([number] { return JsonValue(number); });
  }
  void hexValue(ByteSpan bytes) {
    placeValue([bytes] { return JsonValue(hexDigits(bytes)); });
  }
  void finish() {}

 private:
  struct Capture {
    bool ownValuesOnly;
    std::vector<JsonValue*> levels;
    std::string key;
    std::size_t skipped = 0;  // levels of an object or array left out

    JsonValue& place(JsonValue&& value) {
      JsonValue& level = *levels.back();
      if (level.isArray()) {
        return level.elements().emplace_back(std::move(value));
      }
      return level.members().emplace_back(JsonMember{key, std::move(value)}).value;
    }
  };

  template <class MakeValue>
  void placeValue(const MakeValue& makeValue) {
    for (Capture& capture : captures_) {
      if (capture.skipped == 0) {
        capture.place(makeValue());
      }
    }
  }

  void open(JsonValue&& container) {
    for (Capture& capture : captures_) {
      if (capture.skipped > 0 || (capture.ownValuesOnly && capture.levels.size() == 1)) {
        ++capture.skipped;
      } else {
        capture.levels.push_back(&capture.place(JsonValue(container)));
      }
    }
    const std::size_t ordinal = containers_++;
    for (const bool ownValuesOnly : {false, true}) {
      const auto found = requests_.find(std::pair(ordinal, ownValuesOnly));
      if (found != requests_.end()) {
        *found->second = container;
        captures_.push_back(Capture{ownValuesOnly, {found->second}, {}, 0});
      }
    }
  }
  void close() {
    for (auto capture = captures_.begin(); capture != captures_.end();) {
      if (capture->skipped > 0) {
        --capture->skipped;
      } else {
        capture->levels.pop_back();
      }
      capture = capture->levels.empty() ? captures_.erase(capture) : capture + 1;
    }
  }

  std::map<std::pair<std::size_t, bool>, JsonValue*> requests_;
  std::vector<Capture> captures_;
  std::size_t containers_ = 0;
};

// One file's side of the comparison.
struct Side {
  ByteSpan bytes;
  const std::string& name;
  std::vector<OutlineNode> nodes;
  PartCollector collector;
};

// What the comparison of the outlines found, in the order of the document:
// parts to compare as documents, or elements that one list alone holds.
struct Finding {
  enum class Kind { compare, removed, inserted };
  Kind kind;
  std::string path;
  std::unique_ptr<JsonValue> first;
  std::unique_ptr<JsonValue> second;
};

class OutlineComparison {
 public:
  OutlineComparison(Side& first, Side& second) : first_(first), second_(second) {}

  void compare(std::size_t firstIndex, std::size_t secondIndex, const std::string& path) {
    const OutlineNode& a = first_.nodes[firstIndex];
    const OutlineNode& b = second_.nodes[secondIndex];
    if (a.digest == b.digest) {
      return;
    }
    if (!a.expanded || !b.expanded || a.array != b.array || (!a.array && !sameKeys(a, b))) {
      find(Finding::Kind::compare, path, &a, &b, false);
      return;
    }
    if (!a.array) {
      if (!(a.ownValues == b.ownValues)) {
        find(Finding::Kind::compare, path, &a, &b, true);
      }
      for (std::size_t index = 0; index < a.parts.size(); ++index) {
        const OutlineNode& part = first_.nodes[a.parts[index]];
        compare(a.parts[index], b.parts[index], path + "/" + part.key);
      }
      return;
    }
    const std::vector<AlignmentStep> steps =
        alignSequences(a.parts.size(), b.parts.size(), [&](std::size_t i, std::size_t j) {
          return first_.nodes[a.parts[i]].digest == second_.nodes[b.parts[j]].digest;
        });
    forEachChange(steps, [&](const std::vector<std::size_t>& removed, const std::vector<std::size_t>& inserted) {
      for (std::size_t index = 0; index < removed.size() || index < inserted.size(); ++index) {
        const std::string element =
            path + "/" + std::to_string(index < removed.size() ? removed[index] : inserted[index]);
        if (index < removed.size() && index < inserted.size()) {
          compare(a.parts[removed[index]], b.parts[inserted[index]], element);
        } else if (index < removed.size()) {
          find(Finding::Kind::removed, element, &first_.nodes[a.parts[removed[index]]], nullptr, false);
        } else {
          find(Finding::Kind::inserted, element, nullptr, &second_.nodes[b.parts[inserted[index]]], false);
        }
      }
    });
  }

  std::vector<Finding>& findings() { return findings_; }

 private:
  bool sameKeys(const OutlineNode& a, const OutlineNode& b) const {
    if (a.parts.size() != b.parts.size()) {
      return false;
    }
    for (std::size_t index = 0; index < a.parts.size(); ++index) {
      if (first_.nodes[a.parts[index]].key != second_.nodes[b.parts[index]].key) {
        return false;
      }
    }
    return true;
  }
  void find(Finding::Kind kind, const std::string& path, const OutlineNode* a, const OutlineNode* b,
            bool ownValuesOnly) {
    Finding finding{kind, path, nullptr, nullptr};
    if (a != nullptr) {
      finding.first = std::make_unique<JsonValue>();
      first_.collector.request(a->ordinal, ownValuesOnly, *finding.first);
    }
    if (b != nullptr) {
      finding.second = std::make_unique<JsonValue>();
      second_.collector.request(b->ordinal, ownValuesOnly, *finding.second);
    }
    findings_.push_back(std::move(finding));
  }

  Side& first_;
  Side& second_;
  std::vector<Finding> findings_;
};

template <class Output>
void streamEvents(ByteSpan bytes, const std::string& name, DocumentFormat format, Output& out) {
  visitFormat(format, [&](auto type) {
    using Record = typename decltype(type)::type;
    streamDocument<Record>(bytes, name, formatName(format), out);
  });
}

std::vector<OutlineNode> outlineOf(ByteSpan bytes, const std::string& name, DocumentFormat format) {
  OutlineBuilder builder;
  streamEvents(bytes, name, format, builder);
  return builder.take();
}

// Runs `first` on the calling thread and `second` beside it, each the one
// owner of its own file's side; both have ended when it returns, and a
// failure of either is passed on.
template <class First, class Second>
void onBothSides(First&& first, Second&& second) {
  std::exception_ptr secondFailure;
  std::thread beside = startBeside([&] {
    try {
      second();
    } catch (...) {
      secondFailure = std::current_exception();
    }
  });
  if (!beside.joinable()) {
    first();
    second();
    return;
  }
  std::exception_ptr firstFailure;
  try {
    first();
  } catch (...) {
    firstFailure = std::current_exception();
  }
  beside.join();
  if (firstFailure) {
    std::rethrow_exception(firstFailure);
  }
  if (secondFailure) {
    std::rethrow_exception(secondFailure);
  }
}

}  // namespace

bool writeFileDifferences(ByteSpan first, const std::string& firstName, ByteSpan second, const std::string& secondName,
                          DocumentFormat format, const TextSink& out) {
  // Each file is streamed by a thread of its own, once for its outline and
  // once more for its parts that differ.
  Side firstSide{first, firstName, {}, {}};
  Side secondSide{second, secondName, {}, {}};
  onBothSides([&] { firstSide.nodes = outlineOf(first, firstName, format); },
              [&] { secondSide.nodes = outlineOf(second, secondName, format); });
  OutlineComparison comparison(firstSide, secondSide);
  comparison.compare(0, 0, "");
  if (comparison.findings().empty()) {
    return false;
  }
  onBothSides([&] { streamEvents(first, firstName, format, firstSide.collector); },
              [&] { streamEvents(second, secondName, format, secondSide.collector); });
  // Each finding is of parts whose digests differ, so each writes a line.
  for (const Finding& finding : comparison.findings()) {
    switch (finding.kind) {
      case Finding::Kind::compare:
        writeDifferences(*finding.first, *finding.second, out, finding.path);
        break;
      case Finding::Kind::removed:
        out("- " + finding.path + ": " + compactJson(*finding.first) + "\n");
        break;
      case Finding::Kind::inserted:
        out("+ " + finding.path + ": " + compactJson(*finding.second) + "\n");
        break;
    }
  }
  return true;
}

}  // namespace stagegen

/*
 * Walks two JSON values side by side and writes their differences to a sink as it finds them.
 * Objects are matched by key and lists by alignment, and both hand the pairs they find back to
 * compare, where the recursion ends in equal values or in written lines. The path is shared by the
 * whole walk: each level adds its step before it descends or writes, and where() reads it for the
 * line.
 */
#include "diff/document_diff.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "diff/sequence_alignment.hpp"
#include "json/json_path.hpp"
#include "json/json_texts.hpp"

namespace stagegen {
namespace {

// The lines of a text, each with its line end, so that a changed line end is
// a changed line.
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    // Without a line feed the rest is the last line: "a\nb" gives "a\n" and "b". The views point
    // into the caller's text, which has to outlive them.
    const std::size_t length = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(0, length));
    text.remove_prefix(length);
  }
  return lines;
}

bool isTextOfSeveralLines(const JsonValue& value) {
  if (!value.isString()) {
    return false;
  }
  const std::string& text = value.string();
  const std::size_t end = text.find('\n');
  // A single line feed at the very end does not count: "a\n" is one line, "a\nb" is two.
  return end != std::string::npos && end + 1 < text.size();
}

class DocumentDiff {
 public:
  DocumentDiff(const TextSink& out, std::string at) : out_(out), at_(std::move(at)) {}

  // The differences below the current path; whether there are any.
  bool compare(const JsonValue& first, const JsonValue& second) {
    if (first.isObject() && second.isObject()) {
      return compareObjects(first, second);
    }
    if (first.isArray() && second.isArray()) {
      return compareLists(first, second);
    }
    if (first == second) {
      return false;
    }
    if (isTextOfSeveralLines(first) && isTextOfSeveralLines(second)) {
      compareLines(first.string(), second.string());
    } else {
      // Values of different kinds, such as an object against a list, also come here and are
      // written whole.
      line(where() + ": " + compactJson(first) + " → " + compactJson(second));
    }
    return true;
  }

 private:
  bool compareObjects(const JsonValue& first, const JsonValue& second) {
    bool differ = false;
    for (const auto& [key, value] : first.members()) {
      const JsonPath::Step step(path_, key);
      const JsonValue* const other = second.find(key);
      if (other == nullptr) {
        line(where() + ": " + compactJson(value) + " → (なし)");
        differ = true;
      } else {
        // compare stands first because || would otherwise skip it, and its lines, once a
        // difference is known.
        differ = compare(value, *other) || differ;
      }
    }
    // Keys of both objects were compared above, so only those the second alone holds are left.
    for (const auto& [key, value] : second.members()) {
      if (first.find(key) == nullptr) {
        const JsonPath::Step step(path_, key);
        line(where() + ": (なし) → " + compactJson(value));
        differ = true;
      }
    }
    return differ;
  }

  // A run of removed and inserted elements between two kept ones pairs its
  // elements in order as changed elements, compared field by field; what is
  // left of the longer side is removed or inserted.
  bool compareLists(const JsonValue& firstList, const JsonValue& secondList) {
    const JsonValue::Array& first = firstList.elements();
    const JsonValue::Array& second = secondList.elements();
    const std::vector<AlignmentStep> steps = alignSequences(
        first.size(), second.size(), [&](std::size_t i, std::size_t j) { return first[i] == second[j]; });
    forEachChange(steps, [&](const std::vector<std::size_t>& removed, const std::vector<std::size_t>& inserted) {
      // With removed {2, 3} and inserted {2}, element 2 is compared with element 2 and element 3
      // is written as removed.
      for (std::size_t index = 0; index < removed.size() || index < inserted.size(); ++index) {
        const bool paired = index < removed.size() && index < inserted.size();
        // A pair goes by its index in the first list; only an inserted element goes by its index
        // in the second.
        const JsonPath::Step step(path_, index < removed.size() ? removed[index] : inserted[index]);
        if (paired) {
          compare(first[removed[index]], second[inserted[index]]);
        } else if (index < removed.size()) {
          line("- " + where() + ": " + compactJson(first[removed[index]]));
        } else {
          line("+ " + where() + ": " + compactJson(second[inserted[index]]));
        }
      }
    });
    // The steps give the answer, since the results of compare inside the callback are dropped.
    return std::any_of(steps.begin(), steps.end(),
                       [](const AlignmentStep& step) { return step.kind != AlignmentStep::Kind::kept; });
  }

  void compareLines(const std::string& first, const std::string& second) {
    const std::vector<std::string_view> firstLines = linesOf(first);
    const std::vector<std::string_view> secondLines = linesOf(second);
    const std::vector<AlignmentStep> steps =
        alignSequences(firstLines.size(), secondLines.size(),
                       [&](std::size_t i, std::size_t j) { return firstLines[i] == secondLines[j]; });
    // Line numbers count from 1, unlike the element indexes in paths.
    const auto shown = [](std::string_view text, std::size_t index) {
      return std::to_string(index + 1) + " 行目: " + jsonString(text);
    };
    forEachChange(steps, [&](const std::vector<std::size_t>& removed, const std::vector<std::size_t>& inserted) {
      for (std::size_t index = 0; index < removed.size() || index < inserted.size(); ++index) {
        if (index < removed.size() && index < inserted.size()) {
          // A changed line carries its number in the first text only, even where the second has it
          // elsewhere.
          line(where() + ": " + shown(firstLines[removed[index]], removed[index]) + " → " +
               jsonString(secondLines[inserted[index]]));
        } else if (index < removed.size()) {
          line("- " + where() + ": " + shown(firstLines[removed[index]], removed[index]));
        } else {
          line("+ " + where() + ": " + shown(secondLines[inserted[index]], inserted[index]));
        }
      }
    });
  }

  void line(const std::string& text) { out_(text + "\n"); }

  std::string where() const {
    const std::string below = path_.text();
    // A path of "/" is the starting value itself, so at_ stands alone then; "/a/3" with "/b" below
    // gives "/a/3/b".
    return at_.empty() ? below : below == "/" ? at_ : at_ + below;
  }

  // Held by reference, so the sink must outlive this object.
  const TextSink& out_;
  std::string at_;
  JsonPath path_;
};

}  // namespace

bool writeDifferences(const JsonValue& first, const JsonValue& second, const TextSink& out, const std::string& at) {
  return DocumentDiff(out, at).compare(first, second);
}

}  // namespace stagegen

/*
 * Gathers the mistakes of one reading by byte offset and turns them into a single InputError. The
 * add functions all pass through keep, which numbers each problem and trims the list now and then.
 * Only error looks up lines and columns and words the syntax errors, so that work is done just for
 * the problems still kept.
 */
#include "json/json_problems.hpp"

#include <algorithm>

#include "json/message_text.hpp"

namespace stagegen {

void JsonProblems::keep(Problem problem) {
  // The count goes on rising for problems dropped later, so it serves both as the total and as a
  // unique order.
  problem.order = count_++;
  kept_.push_back(std::move(problem));
  // Only the first of the text are shown: a text of millions of mistakes
  // keeps no more than twice as many as that.
  if (kept_.size() >= 2 * InputError::problemsShown) {
    keepFirstOnly();
  }
}

// A problem dropped here has problemsShown others before it, and later ones can only push it
// further back, so trimming early never changes the final list. Being const, it relies on kept_
// being mutable.
void JsonProblems::keepFirstOnly() const {
  std::ranges::sort(kept_, [](const Problem& first, const Problem& second) {
    // std::ranges::sort is not stable, so the order of noting decides between problems at one
    // offset.
    return first.offset != second.offset ? first.offset < second.offset : first.order < second.order;
  });
  if (kept_.size() > InputError::problemsShown) {
    kept_.resize(InputError::problemsShown);
  }
}

void JsonProblems::add(std::uint64_t offset, std::string problem) {
  keep(Problem{offset, 0, std::move(problem), std::nullopt, {}, std::nullopt});
}

void JsonProblems::addNaming(std::uint64_t offset, std::string before, std::uint64_t other, std::string after) {
  keep(Problem{offset, 0, std::move(before), other, std::move(after), std::nullopt});
}

void JsonProblems::addSyntax(std::uint64_t offset, const StopPlace& stop, std::string slip) {
  keep(Problem{offset, 0, std::move(slip), std::nullopt, {}, stop});
}

InputError JsonProblems::error(JsonText& text) const {
  keepFirstOnly();
  std::vector<std::uint64_t> offsets;
  for (const Problem& problem : kept_) {
    offsets.push_back(problem.offset);
    if (problem.other) {
      offsets.push_back(*problem.other);
    }
  }
  // placesOf needs ascending offsets. Without duplicates, places[i] belongs to offsets[i].
  std::ranges::sort(offsets);
  offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
  const std::vector<TextPlace> places = placesOf(text, offsets);
  const auto placeOf = [&](std::uint64_t offset) -> const TextPlace& {
    // Every offset asked for was collected above, so lower_bound finds exactly it.
    return places[static_cast<std::size_t>(std::ranges::lower_bound(offsets, offset) - offsets.begin())];
  };
  std::vector<std::string> lines;
  for (const Problem& problem : kept_) {
    const TextPlace& place = placeOf(problem.offset);
    std::string worded = problem.syntax ? syntaxProblemText(*problem.syntax, problem.text) : problem.text;
    if (problem.other) {
      worded += placeOf(*problem.other).text() + problem.behindOther;
    }
    lines.push_back(textPlaces_ ? InputError::atLine(fileName_, place.line, place.column, worded).what()
                                : InputError::inFile(fileName_, worded).what());
  }
  // count_ can exceed the number of lines, as it includes the problems that were dropped.
  return InputError::ofProblems(fileName_, lines, count_);
}

}  // namespace stagegen

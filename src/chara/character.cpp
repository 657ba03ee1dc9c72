/*
 * Edits a character's flow list in place, by position. Both functions check their positions before
 * touching the list, so a refused call leaves the character unchanged.
 */
#include "chara/character.hpp"

#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

namespace stagegen {
void insertFlowCopy(Character& character, std::size_t position, const Flow& flow) {
  if (position > character.flows.size()) {
    throw std::out_of_range("flow position " + std::to_string(position) + " behind the " +
                            std::to_string(character.flows.size()) + " flows of a character");
  }
  // Copied first: `flow` may be an element that the insertion moves.
  Flow copy = flow;
  // A position equal to the number of flows gives the end iterator, so the copy is appended.
  character.flows.insert(std::next(character.flows.begin(), static_cast<std::ptrdiff_t>(position)), std::move(copy));
}

void removeFlows(Character& character, std::size_t first, std::size_t last) {
  // Together the two tests bound both ends: with 5 flows, 2 to 5 removes three, while 4 to 6
  // throws.
  if (first > last || last > character.flows.size()) {
    throw std::out_of_range("flow range " + std::to_string(first) + " to " + std::to_string(last) + " outside the " +
                            std::to_string(character.flows.size()) + " flows of a character");
  }
  const auto begin = character.flows.begin();
  character.flows.erase(std::next(begin, static_cast<std::ptrdiff_t>(first)),
                        std::next(begin, static_cast<std::ptrdiff_t>(last)));
}

}  // namespace stagegen

/*
 * Removes one command from a flow by index, refusing an index outside the list before anything
 * changes; an empty list refuses every index.
 */
#include "chara/flow.hpp"

#include <iterator>
#include <stdexcept>
#include <string>

namespace stagegen {
void removeCommand(Flow& flow, std::size_t index) {
  if (index >= flow.commands.size()) {
    throw std::out_of_range("no command " + std::to_string(index) + " in a flow of " +
                            std::to_string(flow.commands.size()));
  }
  flow.commands.erase(std::next(flow.commands.begin(), static_cast<std::ptrdiff_t>(index)));
}

}  // namespace stagegen

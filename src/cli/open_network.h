#pragma once

#include "cli/command_context.h"
#include "fleet/search_network.h"

#include <variant>

namespace nimbrax::cli {

// A search of every family over the adapters the context names, as a fleet network; the exit
// code, its error written, when the adapters cannot be used. With `searchLines`, each find
// says on a terminal where it searches, as find and set do.
std::variant<fleet::SearchNetwork, int> OpenFleetNetwork(const CommandContext& context,
                                                         bool searchLines);

} // namespace nimbrax::cli

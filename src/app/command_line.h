#pragma once

#include <optional>
#include <ostream>

namespace nimbrax::app {

// Answers --help and --version before Qt starts, so that both work without a display.
// Returns the exit status when one of them was asked for; every other argument is Qt's.
std::optional<int> AnswerInfoOptions(int argc, const char* const* argv, std::ostream& out);

} // namespace nimbrax::app

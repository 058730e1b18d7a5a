#pragma once

#include "diagnosis/finding.h"

#include <string>
#include <vector>

namespace nimbrax::diagnosis {

// The doctor's report in English: the findings of each adapter with their evidence and fixes,
// then a closing line. In every text here, control characters of interface names and of what
// the system reported are escaped (EscapeControlsOnly); fix commands quote them for the shell.
std::string RenderReport(const Report& report);

// The whole report in Korean, for the window's tooltip or details dialog.
std::string RenderReportKo(const Report& report);

// One Korean line for the window's status line after a find that listed nothing or lost
// replies: the most likely cause with its fix, or that nothing on this PC is in the way.
std::string StatusLineKo(const Report& report);
// The same line in English, for the window in English.
std::string StatusLine(const Report& report);

// One or two English lines for the command line's stderr after such a find.
std::vector<std::string> HintLines(const Report& report);

} // namespace nimbrax::diagnosis

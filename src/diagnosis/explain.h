#pragma once

#include "diagnosis/find_checks.h"
#include "diagnosis/finding.h"

#include <string>

// Why a find listed nothing or lost replies, told right after it: for the window's status line
// and the command line's hint. Reads /proc, the interfaces and (with CAP_NET_ADMIN) the
// firewall; sends nothing. Call it from a thread in the find's network namespace.
namespace nimbrax::diagnosis {

// `adapterText` is the adapter the find ran on: an address ("0.0.0.0" for every adapter) or an
// interface name. The observation's adapter is filled in from it.
Report ExplainFind(const std::string& adapterText, FindObservation find);

// The finding that most likely explains an empty list or lost replies: a problem before a
// warning, the adapter before the firewall before the kernel's filters. Null when nothing on
// this PC is in the way.
const Finding* MostLikelyCause(const Report& report);

} // namespace nimbrax::diagnosis

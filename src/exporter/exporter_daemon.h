#pragma once

#include <ostream>

namespace nimbrax::exporter {

// The daemon from its arguments to its exit status: the find loop and the HTTP server until
// SIGTERM or SIGINT, re-reading the plan and web configuration on SIGHUP. Call with SIGHUP,
// SIGTERM and SIGINT blocked in every thread.
int RunExporter(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

} // namespace nimbrax::exporter

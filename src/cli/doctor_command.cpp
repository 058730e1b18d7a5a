/*
 * Runs the network diagnosis and prints its findings as JSON or as text. RunDoctor lists the
 * adapters, turns the options into one request and passes it to the diagnosis library; JsonOf
 * shapes the returned report for the JSON form. Reports go to `out` while progress and errors go
 * to `err`, so piped output holds the report alone. The exit code follows the worst finding and
 * does not depend on the output format.
 */
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "diagnosis/doctor.h"
#include "diagnosis/report_text.h"
#include "report/terminal_text.h"

#include <nlohmann/json.hpp>

namespace nimbrax::cli {
namespace {

using namespace diagnosis;

// A finding without a family gets a null "family" instead of losing the key, so every finding
// object has the same eight keys.
nlohmann::json JsonOf(const Report& report) {
    nlohmann::json findings = nlohmann::json::array();
    for (const Finding& finding : report.findings) {
        nlohmann::json fixes = nlohmann::json::array();
        for (const Fix& fix : finding.fixes) {
            // A braced list made up of pairs that start with a string becomes a JSON object, not
            // an array of arrays.
            fixes.push_back({{"command", fix.command}, {"permanent", fix.permanent}});
        }
        findings.push_back(
            {{"check", CheckId(finding.check)},
             {"severity", SeverityName(finding.severity)},
             {"adapter", finding.adapter},
             {"family", finding.family ? nlohmann::json(protocol::Traits(*finding.family).key)
                                       : nlohmann::json()},
             {"summary", finding.summary},
             {"summaryKo", finding.summaryKo},
             {"evidence", finding.evidence},
             {"fixes", fixes}});
    }
    return {{"result", SeverityName(Worst(report))}, {"findings", findings}};
}

} // namespace

int RunDoctor(std::ostream& out, std::ostream& err, bool showProgress,
              const DoctorOptions& options) {
    const auto interfaces = platform::QueryAdapters();
    if (!interfaces) {
        err << "error: the network adapters cannot be listed\n";
        return kExitFailure;
    }
    DoctorRequest request;
    request.adapters = DoctorAdapters(*interfaces, options.adapter, options.allAdapters);
    request.wait = options.wait;
    if (options.family) {
        request.families = {*options.family};
    } else {
        request.families.assign(protocol::kFamilyOrder.begin(), protocol::kFamilyOrder.end());
    }
    if (showProgress) {
        err << "checking " << request.adapters.size() << " adapter"
            << (request.adapters.size() == 1 ? "" : "s") << ", with a find on each...\n";
    }
    // The qualifier selects the library's function, which takes the request, over this namespace's
    // command of the same name.
    const Report report = diagnosis::RunDoctor(request);
    if (options.json) {
        // Interface names may be any bytes: not UTF-8, replaced rather than thrown on.
        out << report::EscapeJsonControls(
                   JsonOf(report).dump(2, ' ', false, nlohmann::json::error_handler_t::replace))
            << "\n";
    } else {
        out << RenderReport(report);
    }
    // Findings less severe than Problem are printed but still exit with 0.
    return Worst(report) == Severity::Problem ? kExitProblemFound : kExitOk;
}

} // namespace nimbrax::cli

/*
 * Does the steps a search begins with: list the adapters, choose among them and bind a search to
 * them. A step that fails writes its error to the context's err and returns an exit code in the
 * variant's int, so the caller has nothing left to print. ReportSendFailures belongs after a find,
 * when the search knows what could not be sent.
 */
#include "cli/command_context.h"

#include "adapters/adapter_query.h"
#include "cli/exit_codes.h"
#include "fleet/send_failure.h"
#include "report/terminal_text.h"

namespace nimbrax::cli {

void Progress(const CommandContext& context, const std::string& text) {
    if (context.showProgress) {
        context.err << text << "\n";
    }
}

std::variant<std::vector<fleet::AdapterPick>, int> PickAdapters(const CommandContext& context) {
    const auto adapters = adapters::SystemAdapterQuery().ListAdapters();
    if (!adapters) {
        context.err << "error: the network adapters cannot be listed\n";
        return kExitFailure;
    }
    auto chosen = fleet::ChooseAdapters(context.adapter, context.allAdapters, *adapters);
    if (const auto* error = std::get_if<fleet::AdapterError>(&chosen)) {
        context.err << "error: " << error->message << "\n";
        // A named adapter that cannot be used is a mistake in the options; without a name the
        // machine has none to choose.
        return context.adapter ? kExitUsage : kExitFailure;
    }
    return std::get<std::vector<fleet::AdapterPick>>(std::move(chosen));
}

std::variant<fleet::DeviceSearch, int> OpenSearch(const CommandContext& context,
                                                  const std::vector<fleet::AdapterPick>& adapters) {
    std::vector<protocol::DeviceFamily> families{context.family};
    if (context.allFamilies) {
        families.assign(protocol::kFamilyOrder.begin(), protocol::kFamilyOrder.end());
    }
    // The callback keeps a reference to the context, so the context must outlive the returned
    // search.
    fleet::DeviceSearch search(std::move(families),
                               [&context](const std::string& text) { Progress(context, text); });
    for (const fleet::AdapterPick& adapter : adapters) {
        // One adapter that cannot be added ends the whole search, even if others were added before
        // it.
        if (const auto error = search.AddAdapter(adapter)) {
            context.err << "error: " << *error << "\n";
            return kExitFailure;
        }
    }
    return search;
}

std::variant<fleet::DeviceSearch, int> OpenSearch(const CommandContext& context) {
    auto picked = PickAdapters(context);
    if (const int* code = std::get_if<int>(&picked)) {
        return *code;
    }
    return OpenSearch(context, std::get<std::vector<fleet::AdapterPick>>(picked));
}

bool ReportSendFailures(const CommandContext& context, const fleet::DeviceSearch& search) {
    for (const fleet::FindSendFailure& failure : search.sendFailures()) {
        context.err << "error: the find could not be sent from " << failure.adapter.address;
        if (!failure.adapter.interfaceName.empty()) {
            // Escaped because the name may go to a terminal, where control characters would act.
            context.err << " (" << report::EscapeControls(failure.adapter.interfaceName) << ")";
        }
        context.err << ": " << fleet::SendFailureText(failure.result) << "\n";
    }
    return !search.sendFailures().empty();
}

} // namespace nimbrax::cli

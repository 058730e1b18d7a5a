#include "cli/command_context.h"

#include "adapters/adapter_query.h"
#include "cli/adapter_choice.h"
#include "cli/exit_codes.h"

namespace nimbrax::cli {

void Progress(const CommandContext& context, const std::string& text) {
    if (context.showProgress) {
        context.err << text << "\n";
    }
}

std::variant<DeviceSearch, int> OpenSearch(const CommandContext& context) {
    const auto adapters = adapters::SystemAdapterQuery().ListAdapters();
    if (!adapters) {
        context.err << "error: the network adapters cannot be listed\n";
        return kExitFailure;
    }
    const auto chosen = ChooseAdapters(context.adapter, context.allAdapters, *adapters);
    if (const auto* error = std::get_if<AdapterError>(&chosen)) {
        context.err << "error: " << error->message << "\n";
        return context.adapter ? kExitUsage : kExitFailure;
    }
    DeviceSearch search(context.family,
                        [&context](const std::string& text) { Progress(context, text); });
    for (const std::string& address : std::get<std::vector<std::string>>(chosen)) {
        if (const auto error = search.AddAdapter(address)) {
            context.err << "error: " << *error << "\n";
            return kExitFailure;
        }
    }
    return search;
}

} // namespace nimbrax::cli

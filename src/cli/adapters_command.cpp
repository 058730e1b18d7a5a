/*
 * Prints one line for each network adapter the system query lists, or an error when it gives no
 * list; an empty list still counts as success.
 */
#include "adapters/adapter_query.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"

namespace nimbrax::cli {

int RunAdapters(std::ostream& out, std::ostream& err) {
    const auto adapters = adapters::SystemAdapterQuery().ListAdapters();
    if (!adapters) {
        err << "error: the network adapters cannot be listed\n";
        return kExitFailure;
    }
    for (const auto& adapter : *adapters) {
        out << adapters::AdapterItemText(adapter) << "\n";
    }
    return kExitOk;
}

} // namespace nimbrax::cli

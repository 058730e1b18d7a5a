#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/find_hint.h"

namespace nimbrax::cli {

int RunFind(const CommandContext& context, int rounds, OutputFormat format) {
    auto opened = OpenSearch(context);
    if (const int* code = std::get_if<int>(&opened)) {
        return *code;
    }
    const auto before = diagnosis::ReadKernelCounters();
    DeviceSearch& search = std::get<DeviceSearch>(opened);
    const auto devices = search.Find(context.wait, rounds);
    const auto after = diagnosis::ReadKernelCounters();
    context.out << RenderDevices(devices, format);
    PrintFindHint(context, devices.size(), search.lostReplies(), before, after);
    return kExitOk;
}

} // namespace nimbrax::cli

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
    const auto devices = std::get<DeviceSearch>(opened).Find(context.wait, rounds);
    const auto after = diagnosis::ReadKernelCounters();
    context.out << RenderDevices(devices, format);
    PrintFindHint(context, devices.size(), before, after);
    return kExitOk;
}

} // namespace nimbrax::cli

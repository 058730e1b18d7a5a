#include "cli/commands.h"
#include "cli/exit_codes.h"

namespace nimbrax::cli {

int RunFind(const CommandContext& context, int rounds, OutputFormat format) {
    auto opened = OpenSearch(context);
    if (const int* code = std::get_if<int>(&opened)) {
        return *code;
    }
    const auto devices = std::get<DeviceSearch>(opened).Find(context.wait, rounds);
    context.out << RenderDevices(devices, format);
    return kExitOk;
}

} // namespace nimbrax::cli

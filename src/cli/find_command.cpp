/*
 * Searches for devices, prints those that answered and explains on stderr what may be incomplete.
 * RunFind opens the search, reads the kernel counters on both sides of it, renders the devices
 * together with the PC's own addresses, and then writes the warnings. The counters and the number
 * of lost replies go to PrintFindHint last, and only when sending did not fail. Devices go to
 * `out` and everything else to `err`, so warnings never mix with CSV or JSON.
 */
#include "adapters/adapter_query.h"
#include "cli/commands.h"
#include "cli/exit_codes.h"
#include "cli/find_hint.h"
#include "discovery/device_table.h"
#include "protocol/display_format.h"

namespace nimbrax::cli {
namespace {

using protocol::Traits;

// The addresses of the PC's adapters, as the window lists them: a device using one clashes.
std::vector<protocol::Ipv4Address> PcAddresses() {
    std::vector<protocol::Ipv4Address> addresses;
    // When the adapters cannot be listed, the list is simply empty: the devices are still shown,
    // without a check against the PC's addresses.
    for (const auto& adapter : adapters::SystemAdapterQuery().ListAdapters().value_or(
             std::vector<adapters::AdapterEntry>{})) {
        if (const auto address = protocol::ParseIpv4(adapter.address)) {
            addresses.push_back(*address);
        }
    }
    return addresses;
}

} // namespace

int RunFind(const CommandContext& context, int rounds, std::optional<std::size_t> expect,
            OutputFormat format) {
    auto opened = OpenSearch(context);
    if (const int* code = std::get_if<int>(&opened)) {
        return *code;
    }
    // Read right before and right after the find, so that the difference covers little besides the
    // find itself.
    const auto before = diagnosis::ReadKernelCounters();
    fleet::DeviceSearch& search = std::get<fleet::DeviceSearch>(opened);
    const auto devices = search.Find(context.wait, rounds, expect);
    const auto after = diagnosis::ReadKernelCounters();
    // A find that did not leave heard nothing: that is no "no devices answered".
    const bool unsent = ReportSendFailures(context, search);
    // Only an empty table after a failed send is held back. CSV and JSON are written even then, so
    // a program reading them still gets a document.
    if (!devices.empty() || !unsent || format != OutputFormat::Table) {
        context.out << RenderDevices(devices, format, PcAddresses());
    }
    for (const FoundDevice& device : devices) {
        if (device.conflict) {
            context.err << "warning: more than one host answers for "
                        << protocol::FormatMacUpper(protocol::ReadArray<6>(
                               device.record, {Traits(device.family).keyOffset, 6}))
                        << "; the list shows the first answer\n";
        }
    }
    if (search.tableOverflowed()) {
        context.err << "warning: more "
                    << (context.allFamilies ? std::string("of a family's")
                                            : std::string(Traits(context.family).key))
                    << " devices answered than a find can hold (" << discovery::kMaxDevicesPerFamily
                    << " per adapter); those beyond are not listed\n";
    }
    if (expect && devices.size() < *expect) {
        context.err << "expected " << *expect << " devices, " << devices.size() << " answered\n";
    }
    // Comes after the output, so devices heard through working adapters are listed even though the
    // exit code is a failure.
    if (unsent) {
        return kExitFailure;
    }
    PrintFindHint(context, devices.size(), search.lostReplies(), before, after);
    return kExitOk;
}

} // namespace nimbrax::cli

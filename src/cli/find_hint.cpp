/*
 * Packs the result of a single find into the form the diagnosis library explains, then prints the
 * resulting hint lines on stderr. The counters are passed on as they came, absent ones included.
 */
#include "cli/find_hint.h"

#include "diagnosis/explain.h"
#include "diagnosis/report_text.h"

namespace nimbrax::cli {

void PrintFindHint(const CommandContext& context, std::size_t devicesListed,
                   std::uint64_t lostReplies,
                   const std::optional<diagnosis::KernelCounters>& before,
                   const std::optional<diagnosis::KernelCounters>& after) {
    diagnosis::FindObservation find;
    find.before = before;
    find.after = after;
    diagnosis::FamilyFind family;
    family.family = context.family;
    family.devices = devicesListed;
    family.lostReplies = lostReplies;
    find.families.push_back(family);
    const bool lost = lostReplies > 0;
    // With 3 devices and 0 lost replies nothing is printed; 3 devices with 1 lost reply, or 0
    // devices, go on to the explanation.
    if (devicesListed > 0 && !lost) {
        return;
    }
    // Without --adapter the find used the adapters with an address, as the every-address
    // adapter does.
    const auto report = diagnosis::ExplainFind(context.adapter.value_or("0.0.0.0"), find);
    for (const std::string& line : diagnosis::HintLines(report)) {
        context.err << line << "\n";
    }
}

} // namespace nimbrax::cli

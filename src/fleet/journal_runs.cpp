/*
 * Gathers the flat list of journaled writes into runs with a count of device results, and turns a
 * single write into a field-by-field diff. Runs refer to writes by index, so a JournalRun means
 * something only beside the JournalReading it was made from.
 */
#include "fleet/journal_runs.h"

#include <algorithm>
#include <set>
#include <utility>

namespace nimbrax::fleet {

std::vector<JournalRun> JournalRuns(const JournalReading& journal) {
    std::vector<JournalRun> runs;
    std::map<std::string, std::size_t> runOf;
    // Per run, each device's last write: its result is the device's.
    std::map<std::string, std::map<std::pair<std::string, std::string>, std::size_t>> lastWrite;
    for (std::size_t index = 0; index < journal.writes.size(); ++index) {
        const JournalWrite& write = journal.writes[index];
        // The index is stored only when the run id is new, so writes of runs that overlap in the
        // journal still reach their own entry.
        const auto [found, fresh] = runOf.try_emplace(write.run, runs.size());
        if (fresh) {
            JournalRun run;
            run.run = write.run;
            run.command = write.command;
            run.user = write.user;
            run.host = write.host;
            run.time = write.time;
            run.timeMs = write.timeMs;
            runs.push_back(std::move(run));
        }
        runs[found->second].writes.push_back(index);
        // A later write replaces the index: a device with no-answer and then verified counts once,
        // as verified.
        lastWrite[write.run][{write.family, write.mac}] = index;
    }
    for (JournalRun& run : runs) {
        const auto& devices = lastWrite[run.run];
        run.devices = devices.size();
        for (const auto& [device, index] : devices) {
            ++run.results[journal.writes[index].result.value_or("")];
        }
    }
    // Run ids sort by time too: they order runs begun in the same millisecond.
    std::ranges::stable_sort(runs, [](const JournalRun& a, const JournalRun& b) {
        return a.timeMs != b.timeMs ? a.timeMs > b.timeMs : a.run > b.run;
    });
    return runs;
}

std::vector<FieldChange> WriteChanges(const JournalWrite& write) {
    std::vector<FieldChange> changes;
    for (const auto& [key, value] : write.asked.items()) {
        // before is const here, and operator[] on a const object needs the key to exist, so a
        // field that was not reported becomes null instead.
        changes.push_back(
            {key, write.before.contains(key) ? write.before[key] : nlohmann::ordered_json(),
             value});
    }
    for (const std::string& secret : write.secretsAsked) {
        changes.push_back({secret, "(set)", "(changed)"});
    }
    return changes;
}

} // namespace nimbrax::fleet

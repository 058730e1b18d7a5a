/*
 * Builds a plan that restores the settings a journaled run changed, in one pass over the journal.
 * Each write of the chosen run adds to its device's single entry or to the notes, and the plan is
 * returned only when at least one entry came out of it.
 */
#include "fleet/undo_plan.h"

#include "protocol/display_format.h"

#include <map>

namespace nimbrax::fleet {

std::variant<UndoPlan, std::string> PlanUndo(const JournalReading& journal,
                                             const std::string& run) {
    UndoPlan plan;
    plan.run = run;
    if (plan.run.empty()) {
        if (journal.writes.empty()) {
            return std::string("the journal holds no write to undo");
        }
        plan.run = journal.writes.back().run;
    }
    // Maps family and MAC to a position in plan.entries; an index stays valid when push_back moves
    // the entries, which a pointer would not.
    std::map<std::pair<std::string, std::string>, std::size_t> entryOf;
    bool any = false;
    for (const JournalWrite& write : journal.writes) {
        if (write.run != plan.run) {
            continue;
        }
        // Set before unsent writes are skipped, so a run that sent nothing is reported as having
        // changed no setting, not as unknown.
        any = true;
        const std::string device = write.mac + " " + write.family;
        if (write.result == "not-sent") {
            continue;
        }
        for (const std::string& secret : write.secretsAsked) {
            plan.notes.push_back(device + ": " + secret +
                                 " was changed and cannot be undone (passwords are never "
                                 "journaled)");
        }
        if (write.asked.empty()) {
            if (write.command == "passwd") {
                plan.notes.push_back(device + ": the password change cannot be undone "
                                              "(passwords are never journaled)");
            }
            continue;
        }
        // The size before the push is the index the new entry will get, so the map and the vector
        // stay in step.
        const auto [found, fresh] =
            entryOf.try_emplace({write.family, write.mac}, plan.entries.size());
        if (fresh) {
            PlanEntry entry;
            entry.number = plan.entries.size() + 1;
            entry.mac = *protocol::ParseMac(write.mac);
            entry.family = *protocol::FamilyFromKey(write.family);
            entry.values["mac"] = write.mac;
            entry.values["family"] = write.family;
            plan.entries.push_back(std::move(entry));
        }
        // The state before the run's first write to the device is the one to return to.
        PlanEntry& entry = plan.entries[found->second];
        for (const auto& [key, value] : write.asked.items()) {
            // The first value wins: if one write took a field from A to B and a later one from B
            // to C, A is kept. A field with no before-value is left out.
            if (!entry.values.contains(key) && write.before.contains(key)) {
                entry.values[key] = write.before[key];
            }
        }
    }
    if (!any) {
        return "the journal holds no run " + plan.run;
    }
    if (plan.entries.empty()) {
        return "run " + plan.run + " changed no setting that can be undone";
    }
    return plan;
}

} // namespace nimbrax::fleet

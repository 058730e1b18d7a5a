#pragma once

#include "fleet/journal.h"
#include "fleet/plan_check.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The journal's writes gathered by run, as a front end lists them.
namespace nimbrax::fleet {

struct JournalRun {
    std::string run, command, user, host;
    std::string time; // of its first write
    std::int64_t timeMs = 0;
    std::vector<std::size_t> writes; // into JournalReading::writes, in the journal's order
    std::size_t devices = 0;         // devices written, each counted once
    // Each device by the result of its last write: verified, not-as-asked, no-answer,
    // not-sent; an empty key for a write whose run ended before it knew.
    std::map<std::string, std::size_t> results;
};

// Every run of the journal, newest first.
std::vector<JournalRun> JournalRuns(const JournalReading& journal);

// What one write asked, field by field, before -> after; a password only by its field's name
// (before "(set)", after "(changed)"), as a diff shows it.
std::vector<FieldChange> WriteChanges(const JournalWrite& write);

} // namespace nimbrax::fleet

/*
 * Detects the firewall front ends from files under a given root: firewalld by its process name,
 * ufw by its configuration file.
 */
#include "diagnosis/firewall_managers.h"

#include "diagnosis/system_files.h"

#include <algorithm>
#include <sstream>

namespace nimbrax::diagnosis {
namespace {

bool IsProcessId(const std::string& name) {
    return !name.empty() &&
           std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// An unreadable directory or a failed step ends the loop through the error code instead of an
// exception, and counts as not running.
bool FirewalldRuns(const std::filesystem::path& proc) {
    std::error_code error;
    const std::filesystem::directory_iterator end;
    for (auto entry = std::filesystem::directory_iterator(proc, error); !error && entry != end;
         entry.increment(error)) {
        // firewalld is a script: its command name is the script's.
        if (IsProcessId(entry->path().filename().string()) &&
            ReadTextFile((entry->path() / "comm").string()) == "firewalld\n") {
            return true;
        }
    }
    return false;
}

bool UfwEnabled(const std::filesystem::path& config) {
    std::istringstream lines(ReadTextFile(config.string()).value_or(""));
    for (std::string line; std::getline(lines, line);) {
        // Blanks are removed before comparing, so "ENABLED = yes" counts, while "#ENABLED=yes"
        // does not. A missing file yields no lines and thus false.
        line.erase(
            std::remove_if(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t'; }),
            line.end());
        if (line == "ENABLED=yes") {
            return true;
        }
    }
    return false;
}

} // namespace

FirewallManagers DetectFirewallManagers(const std::filesystem::path& root) {
    return {FirewalldRuns(root / "proc"), UfwEnabled(root / "etc/ufw/ufw.conf")};
}

} // namespace nimbrax::diagnosis

/*
 * Prints the journal of past writes, optionally limited to one MAC and to a start time. RunJournal
 * checks the options, reads the whole journal, collects the matching writes and prints them either
 * through WriteJson or as text grouped by run. In the text form ChangesText builds the description
 * of a write and Shown formats each value in it. Strings from the journal pass through an escaping
 * step in both forms, because control characters in them would otherwise reach the terminal.
 */
#include "cli/exit_codes.h"
#include "cli/fleet_commands.h"
#include "fleet/journal.h"
#include "fleet/plan_values.h"
#include "protocol/display_format.h"
#include "report/terminal_text.h"

#include <nlohmann/json.hpp>

namespace nimbrax::cli {

using fleet::JournalWrite;
using Json = nlohmann::ordered_json;
using report::EscapeControls;

namespace {

// Values that are not strings are printed as JSON. Strings are escaped, and those of a text
// setting are also quoted, so that an empty text or one with outer spaces stays visible. When the
// family key is unknown, the string stays unquoted.
std::string Shown(const JournalWrite& write, const std::string& key, const Json& value) {
    if (!value.is_string()) {
        return value.dump();
    }
    const auto family = protocol::FamilyFromKey(write.family);
    const std::string text = EscapeControls(value.get<std::string>());
    return family && fleet::IsTextSetting(*family, key) ? "'" + text + "'" : text;
}

// A setting "port" asked as 5000 that was 4000 before reads "port: 4000 → 5000", or "port: ? →
// 5000" when the old value was not recorded. Secrets appear by name only, followed by "changed".
std::string ChangesText(const JournalWrite& write) {
    std::string text;
    for (const auto& [key, value] : write.asked.items()) {
        text += (text.empty() ? "" : ", ") + EscapeControls(key) + ": " +
                (write.before.contains(key) ? Shown(write, key, write.before[key]) : "?") + " → " +
                Shown(write, key, value);
    }
    for (const std::string& secret : write.secretsAsked) {
        text += (text.empty() ? "" : ", ") + EscapeControls(secret) + " changed";
    }
    // Nothing was collected when the write recorded neither settings nor secrets, and such a write
    // is described as a password change.
    return text.empty() ? "the password changed" : text;
}

// Json is the ordered variant, so the keys come out in the order they are assigned here. A write
// without a known result gets a null "result", while an empty message leaves out its key.
Json WriteJson(const JournalWrite& write) {
    Json object;
    object["time"] = write.time;
    object["run"] = write.run;
    object["command"] = write.command;
    object["user"] = write.user;
    object["host"] = write.host;
    object["adapter"] = write.adapter;
    object["interface"] = write.interfaceName;
    object["family"] = write.family;
    object["mac"] = write.mac;
    object["before"] = write.before;
    object["asked"] = write.asked;
    object["secrets"] = write.secretsAsked;
    object["result"] = write.result ? Json(*write.result) : Json(nullptr);
    if (!write.message.empty()) {
        object["message"] = write.message;
    }
    return object;
}

} // namespace

int RunJournal(std::ostream& out, std::ostream& err, const JournalOptions& options) {
    std::optional<protocol::MacAddress> mac;
    // Both filters are parsed before the journal is opened, so a mistyped option ends with the
    // usage code whatever state the journal is in.
    if (options.mac) {
        mac = protocol::ParseMac(*options.mac);
        if (!mac) {
            err << "error: --mac: '" << *options.mac
                << "' is not a MAC address like 00:1A:2B:3C:4D:5E\n";
            return kExitUsage;
        }
    }
    std::optional<std::int64_t> since;
    if (options.since) {
        since = fleet::ParseSince(*options.since, fleet::NowMs());
        if (!since) {
            err << "error: --since: '" << *options.since
                << "' is neither a date and time (2025-03-04, 2025-03-04T10:00, with Z or "
                   "+09:00 for a zone) nor a time back (30m, 12h, 7d)\n";
            return kExitUsage;
        }
    }
    const std::string path = fleet::JournalPath();
    auto read = fleet::ReadJournal(path);
    if (const auto* error = std::get_if<fleet::JournalError>(&read)) {
        err << "error: " << *error << "\n";
        return kExitFailure;
    }
    const fleet::JournalReading& journal = std::get<fleet::JournalReading>(read);
    // Warnings do not stop the command: the writes that could be read are still shown.
    for (const std::string& warning : journal.warnings) {
        err << "warning: " << warning << "\n";
    }
    // These pointers refer into `journal.writes`, which belongs to `read`; both must stay
    // unchanged until the output is done.
    std::vector<const JournalWrite*> shown;
    for (const JournalWrite& write : journal.writes) {
        // A filter that was not given lets everything pass. MACs are compared after parsing, not
        // as text, and a recorded MAC that does not parse never matches a requested one. The start
        // time is inclusive: a write at exactly `since` is kept.
        if ((!mac || protocol::ParseMac(write.mac) == mac) && (!since || write.timeMs >= *since)) {
            shown.push_back(&write);
        }
    }
    if (options.json) {
        Json array = Json::array();
        for (const JournalWrite* write : shown) {
            array.push_back(WriteJson(*write));
        }
        // Without the replace handler, dump throws on a string that is not valid UTF-8.
        out << report::EscapeJsonControls(
                   array.dump(2, ' ', false, nlohmann::json::error_handler_t::replace))
            << "\n";
        return kExitOk;
    }
    // Finding nothing is a success, not an error. The JSON form has already returned by now, with
    // an empty array in that case.
    if (shown.empty()) {
        out << "no writes in the journal " << path << (options.mac || options.since ? " match" : "")
            << "\n";
        return kExitOk;
    }
    std::string run;
    for (const JournalWrite* write : shown) {
        // A heading is printed when the run id differs from that of the write before, so writes of
        // runs A, A, B give two headings. Its command, user, host and time come from the first
        // write shown of that run, which with a filter need not be the run's first.
        if (write->run != run) {
            run = write->run;
            out << "run " << EscapeControls(run) << "  " << EscapeControls(write->command) << "  "
                << EscapeControls(write->user) << "@" << EscapeControls(write->host) << "  "
                << EscapeControls(write->time) << "\n";
        }
        out << "  " << EscapeControls(write->mac) << " " << EscapeControls(write->family)
            << "  from " << EscapeControls(write->adapter)
            << (write->interfaceName.empty() ? ""
                                             : " (" + EscapeControls(write->interfaceName) + ")")
            << "  " << ChangesText(*write) << "  "
            << (write->result ? EscapeControls(*write->result)
                              : std::string("no result: the run ended before it knew"))
            << (write->message.empty() ? "" : " (" + EscapeControls(write->message) + ")") << "\n";
    }
    return kExitOk;
}

} // namespace nimbrax::cli

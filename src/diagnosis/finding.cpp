/*
 * Turns check kinds and severities into fixed text ids, and reduces a report to its gravest
 * severity.
 */
#include "diagnosis/finding.h"

#include <algorithm>

namespace nimbrax::diagnosis {

// Has a case for each Check value, so "unknown" is left for a value outside the enum; a new check
// needs its case here.
std::string_view CheckId(Check check) {
    switch (check) {
    case Check::Interface:
        return "interface";
    case Check::Link:
        return "link";
    case Check::Carrier:
        return "carrier";
    case Check::Ipv4:
        return "ipv4";
    case Check::Broadcast:
        return "broadcast";
    case Check::ReversePathFilter:
        return "rp-filter";
    case Check::Firewall:
        return "firewall";
    case Check::ReceiveQueue:
        return "receive-queue";
    case Check::ReceiveErrors:
        return "receive-errors";
    case Check::Ports:
        return "ports";
    case Check::Send:
        return "send";
    case Check::Answers:
        return "answers";
    }
    return "unknown";
}

std::string_view SeverityName(Severity severity) {
    switch (severity) {
    case Severity::Ok:
        return "ok";
    case Severity::Warning:
        return "warning";
    case Severity::Problem:
        return "problem";
    }
    return "unknown";
}

// Relies on Severity being declared in rising order, Ok, Warning, Problem: reordering the enum
// would change the result. A report without findings gives Ok.
Severity Worst(const Report& report) {
    Severity worst = Severity::Ok;
    for (const Finding& finding : report.findings) {
        worst = std::max(worst, finding.severity);
    }
    return worst;
}

} // namespace nimbrax::diagnosis

#pragma once

#include "protocol/device_family.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a check found, in the words the command line prints and the window shows.
namespace nimbrax::diagnosis {

enum class Severity { Ok, Warning, Problem };

// Each check has a stable id (see CheckId) that scripts and the window may rely on.
enum class Check {
    Interface,         // the adapter's interface exists
    Link,              // it is up
    Carrier,           // a cable or peer is there
    Ipv4,              // it has an IPv4 address
    Broadcast,         // it can broadcast
    ReversePathFilter, // rp_filter would drop (or dropped) replies from foreign addresses
    Firewall,          // an input rule or policy drops UDP to a family port
    ReceiveQueue,      // replies were lost because the receive queue overflowed
    ReceiveErrors,     // other UDP receive errors during the find
    Ports,             // the family ports could be bound
    Send,              // the find command left the PC
    Answers,           // how many devices answered
};

struct Fix {
    std::string command; // to copy into a shell as it stands
    bool permanent = false;
};

struct Finding {
    Check check = Check::Interface;
    Severity severity = Severity::Ok;
    std::string adapter; // interface name; empty when it concerns the whole PC
    std::optional<protocol::DeviceFamily> family;
    std::string summary;   // English, one line: what is wrong, or what is fine
    std::string summaryKo; // Korean, one line with the cause and what to do, for the window
    std::vector<std::string> evidence; // counter deltas, sysctl values, rules as nft prints them
    std::vector<Fix> fixes;
};

struct Report {
    std::vector<Finding> findings;
};

std::string_view CheckId(Check check);
std::string_view SeverityName(Severity severity); // "ok", "warning", "problem"
Severity Worst(const Report& report);

} // namespace nimbrax::diagnosis

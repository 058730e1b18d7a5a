/*
 * Turns the outcome of a send into the text of an error line. Outcomes other than SendFailed get a
 * fixed sentence, while SendFailed is described from its errno value.
 */
#include "fleet/send_failure.h"

#include <cerrno>
#include <cstring>

namespace nimbrax::fleet {
namespace {

// What usually stands behind the errors a broadcast meets on a desktop.
std::string LikelyCause(int error) {
    // Each hint starts with ": " so that it can be appended directly; an error not listed adds
    // nothing and the line ends after "(errno N)".
    switch (error) {
    case ENETUNREACH:
    case ENETDOWN:
    case ENODEV:
        return ": is the adapter down?";
    case EPERM:
    case EACCES:
        return ": does a firewall rule refuse outgoing UDP?";
    default:
        return "";
    }
}

} // namespace

std::string SendFailureText(const discovery::SendResult& result) {
    using Outcome = discovery::SendResult::Outcome;
    switch (result.outcome) {
    case Outcome::Sent:
        return "sent";
    case Outcome::NoSocket:
        return "the family socket is not open";
    case Outcome::NotBound:
        return "the socket is bound to no adapter";
    case Outcome::AdapterGone:
        return "no interface holds the adapter any more";
    case Outcome::SendFailed:
        break;
    }
    return std::string(std::strerror(result.error)) + " (errno " + std::to_string(result.error) +
           ")" + LikelyCause(result.error);
}

} // namespace nimbrax::fleet

#pragma once

namespace nimbrax::discovery {

// What became of a datagram the engine was asked to send (a command, or a find's find command).
struct SendResult {
    enum class Outcome {
        Sent,        // it left the PC (every-address adapter: on at least one interface)
        NoSocket,    // the family has no open socket; a find did nothing at all
        NotBound,    // the socket is bound to no adapter: nothing can leave
        AdapterGone, // no interface holds the adapter any more (unplugged): nothing left
        SendFailed,  // the system refused the send: error holds its errno (ENETUNREACH, EPERM…)
    };

    Outcome outcome = Outcome::NoSocket;
    int error = 0;

    explicit operator bool() const { return outcome == Outcome::Sent; }
};

} // namespace nimbrax::discovery

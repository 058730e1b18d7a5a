#pragma once

namespace nimbrax::cli {

// Documented in --help and the README; scripts branch on them.
enum ExitCode : int {
    kExitOk = 0,
    kExitFailure = 1,       // the network could not be used, or the output could not be written
    kExitUsage = 2,         // bad options
    kExitNotFound = 3,      // the device did not answer
    kExitWrongPassword = 4, // the password does not match the device's
    kExitRefused = 5,       // a value the device must not be sent
    kExitNotVerified = 6,   // sent, but the device does not report what was sent
    kExitProblemFound = 7,  // doctor: something on this PC keeps replies from being listed
};

} // namespace nimbrax::cli

/*
 * Runs the command line behind the stdout check, showing progress only when stderr is a terminal.
 */
#include "cli/checked_stdout.h"
#include "cli/cli_app.h"

#include <iostream>
#include <unistd.h>

int main(int argc, char** argv) {
    return nimbrax::cli::RunWithCheckedStdout([&](std::ostream& out) {
        return nimbrax::cli::RunCli(argc, argv, out, std::cerr, isatty(STDERR_FILENO) != 0);
    });
}

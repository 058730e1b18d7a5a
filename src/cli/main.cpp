/*
 * Passes the arguments, the streams and whether stderr is a terminal to RunCli.
 */
#include "cli/cli_app.h"

#include <iostream>
#include <unistd.h>

int main(int argc, char** argv) {
    return nimbrax::cli::RunCli(argc, argv, std::cout, std::cerr, isatty(STDERR_FILENO) != 0);
}

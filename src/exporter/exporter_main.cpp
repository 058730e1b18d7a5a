#include "exporter/exporter_daemon.h"

#include <csignal>
#include <iostream>

int main(int argc, char** argv) {
    // Blocked before any thread starts, so that only the daemon's sigwait takes them.
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : {SIGHUP, SIGTERM, SIGINT}) {
        sigaddset(&signals, signal);
    }
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // A scraper that hangs up mid-answer must not end the daemon.
    std::signal(SIGPIPE, SIG_IGN);
    return nimbrax::exporter::RunExporter(argc, argv, std::cout, std::cerr);
}

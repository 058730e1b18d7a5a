#include "exporter/exporter_daemon.h"

#include <csignal>
#include <iostream>
#include <malloc.h>

int main(int argc, char** argv) {
    // Each find's receiver threads would otherwise take heaps of their own, kept by glibc after
    // the find: with 20,000 devices the daemon grew by half again. Two serve two processors.
    mallopt(M_ARENA_MAX, 2);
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

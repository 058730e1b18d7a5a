#pragma once

#include <filesystem>

namespace nimbrax::diagnosis {

// The firewall front ends that can be seen without privilege.
struct FirewallManagers {
    bool firewalld = false; // a firewalld process runs
    bool ufw = false;       // /etc/ufw/ufw.conf says ENABLED=yes
};

// `root` is "/" but for tests.
FirewallManagers DetectFirewallManagers(const std::filesystem::path& root = "/");

} // namespace nimbrax::diagnosis

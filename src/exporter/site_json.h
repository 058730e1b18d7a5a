#pragma once

#include "exporter/site_snapshot.h"

#include <string>

namespace nimbrax::exporter {

// Every device known, as `nimbrax-cli find --json` prints it, with `lastSeen`, when it last
// answered (UTC, milliseconds).
std::string DevicesDocument(const SiteSnapshot& site);

// Prometheus's HTTP service discovery: each device with an address as a target, with
// __meta_nimbrax_family, _mac, _name and _adapter labels.
std::string ServiceDiscoveryDocument(const SiteSnapshot& site);

} // namespace nimbrax::exporter

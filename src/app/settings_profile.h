#pragma once

#include "adapters/adapter_profile.h"

namespace nimbrax::app {

// The remembered adapter in the user's settings: organisation "Torvane_NimbraxDetector", the
// application's name, section "TVNXDetector", entry "AdapterIP".
class SettingsAdapterProfile final : public adapters::AdapterProfile {
public:
    std::string LoadRememberedAdapter() const override;
    void SaveRememberedAdapter(const std::string& address) override;
    // Entry "AllAdapters" of the same section.
    bool LoadEveryAdapter() const override;
    void SaveEveryAdapter(bool everyAdapter) override;
};

} // namespace nimbrax::app

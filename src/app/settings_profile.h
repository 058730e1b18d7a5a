#pragma once

#include "adapters/adapter_profile.h"
#include "ui/language.h"

#include <optional>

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

// Entry "Language" of the same section: "ko" or "en". Nothing when it is absent, and when it
// holds anything else (a debug line says so).
std::optional<ui::Language> LoadLanguageEntry();
void SaveLanguageEntry(ui::Language language);

} // namespace nimbrax::app

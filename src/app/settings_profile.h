#pragma once

#include "adapters/adapter_profile.h"
#include "app/window_layout.h"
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

// Entries of the same section, absent from a profile older than them: "WindowLeft", "WindowTop",
// "WindowWidth", "WindowHeight" (pixels, the window's inside while not maximised),
// "WindowMaximized", and per set of list columns "ListColumnWidths<N>" (the N widths) and
// "ListSort<N>" (a column, or -1, and "ascending" or "descending"). An entry that holds anything
// else is ignored, and a debug line says so.
WindowLayout LoadWindowLayout();
void SaveWindowLayout(const WindowLayout& layout);

} // namespace nimbrax::app

/*
 * Holds the adapter settings in public fields, so a test can set what is loaded before the window
 * opens and read afterwards what was saved.
 */
#pragma once

#include "adapters/adapter_profile.h"

#include <optional>
#include <string>
#include <vector>

namespace nimbrax::app::testing {

// A profile in memory that keeps every value written to it.
class MemoryProfile final : public adapters::AdapterProfile {
public:
    std::string LoadRememberedAdapter() const override { return m_value.value_or(""); }
    void SaveRememberedAdapter(const std::string& address) override {
        m_value = address;
        // Saving one address twice adds two entries; setting m_value directly adds none, so a
        // preset value is not mistaken for a save.
        m_saved.push_back(address);
    }

    bool LoadEveryAdapter() const override { return m_everyAdapter; }
    void SaveEveryAdapter(bool everyAdapter) override { m_everyAdapter = everyAdapter; }

    std::optional<std::string> m_value;
    bool m_everyAdapter = false;
    std::vector<std::string> m_saved;
};

} // namespace nimbrax::app::testing

#pragma once

#include <string>

namespace nimbrax::adapters {

// Where the address of the adapter last picked is kept between runs.
class AdapterProfile {
public:
    virtual ~AdapterProfile() = default;
    // Empty when nothing was remembered or it cannot be read.
    virtual std::string LoadRememberedAdapter() const = 0;
    virtual void SaveRememberedAdapter(const std::string& address) = 0;
};

inline constexpr const char* kProfileOrganization = "Torvane_NimbraxDetector";
inline constexpr const char* kProfileSection = "TVNXDetector";
inline constexpr const char* kProfileEntry = "AdapterIP";

} // namespace nimbrax::adapters

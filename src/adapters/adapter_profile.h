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
    // Whether the last pick was every adapter at once. Kept beside the address, which stays
    // the last single adapter picked, so that the address reads as it always did.
    virtual bool LoadEveryAdapter() const = 0;
    virtual void SaveEveryAdapter(bool everyAdapter) = 0;
};

inline constexpr const char* kProfileOrganization = "Torvane_NimbraxDetector";
inline constexpr const char* kProfileSection = "TVNXDetector";
inline constexpr const char* kProfileEntry = "AdapterIP";
inline constexpr const char* kEveryAdapterEntry = "AllAdapters";

} // namespace nimbrax::adapters

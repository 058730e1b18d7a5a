#include "protocol/device_family.h"

namespace nimbrax::protocol {
namespace {

constexpr std::array<FamilyTraits, 4> kTraits{{
    {DeviceFamily::Server, "server", "Nimbrax Orvo™ 서버", 1007, 2057, 3, 37, RecordType::Server, 2,
     "DetectorRecvThread", 1357, 109},
    {DeviceFamily::UB, "ub", "Nimbrax Eluk™", 1008, 4714, 128, 128, RecordType::Ub, 6,
     "DetectorRecvThreadUB", 1358, 110},
    {DeviceFamily::UB3, "ub3", "Nimbrax Eluk™ 2", 1029, 4734, 334, 334, RecordType::Ub334, 6,
     "DetectorRecvThreadUB3", 1360, 144},
    {DeviceFamily::UBQuin, "quin", "Nimbrax Eluk™ Quin", 1050, 4744, 334, 334, RecordType::Ub334, 6,
     "DetectorRecvThreadQuin", 1361, 144},
}};

} // namespace

std::size_t FamilyIndex(DeviceFamily family) {
    return static_cast<std::size_t>(family);
}

const FamilyTraits& Traits(DeviceFamily family) {
    return kTraits[FamilyIndex(family)];
}

std::optional<DeviceFamily> FamilyFromKey(std::string_view key) {
    for (const FamilyTraits& traits : kTraits) {
        if (traits.key == key) {
            return traits.family;
        }
    }
    return std::nullopt;
}

} // namespace nimbrax::protocol

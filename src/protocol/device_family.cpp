#include "protocol/device_family.h"

#include "protocol/server_protocol.h"
#include "protocol/ub334_protocol.h"
#include "protocol/ub_protocol.h"

namespace nimbrax::protocol {
namespace {

constexpr std::array<FamilyTraits, 4> kTraits{{
    {.family = DeviceFamily::Server,
     .key = "server",
     .port = 2057,
     .commandLength = server_layout::kCommandSize,
     .receiveLength = server_layout::kRecordSize,
     .recordType = RecordType::Server,
     .keyOffset = server_layout::kMac.offset},
    {.family = DeviceFamily::UB,
     .key = "ub",
     .port = 4714,
     .commandLength = ub_layout::kPacketSize,
     .receiveLength = ub_layout::kPacketSize,
     .recordType = RecordType::Ub,
     .keyOffset = ub_layout::kMac.offset},
    {.family = DeviceFamily::UB3,
     .key = "ub3",
     .port = 4734,
     .commandLength = ub334_layout::kPacketSize,
     .receiveLength = ub334_layout::kPacketSize,
     .recordType = RecordType::Ub334,
     .keyOffset = ub_layout::kMac.offset},
    {.family = DeviceFamily::UBQuin,
     .key = "quin",
     .port = 4744,
     .commandLength = ub334_layout::kPacketSize,
     .receiveLength = ub334_layout::kPacketSize,
     .recordType = RecordType::Ub334,
     .keyOffset = ub_layout::kMac.offset},
}};

static_assert(kTraits[0].family == DeviceFamily::Server &&
                  kTraits[3].family == DeviceFamily::UBQuin,
              "rows in DeviceFamily order: Traits() indexes them by family");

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

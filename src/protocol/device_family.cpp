/*
 * Gathers at compile time what the wire fixes for a family: ports and keys are typed here, while
 * lengths and the key offset come from the layout and field tables. A changed layout therefore
 * carries through to them by itself. Traits() finds a family's row by its enum value, while
 * FamilyFromKey() scans the same rows by name.
 */
#include "protocol/device_family.h"

#include "protocol/field_table.h"

namespace nimbrax::protocol {
namespace {

namespace table = field_table;

// Commands have the find command's length; the longest datagram a family receives is its reply.
template <std::size_t L, std::size_t R>
constexpr FamilyTraits TraitsOf(DeviceFamily family, std::string_view key, std::uint16_t port,
                                const std::array<MessageLayout, L>& layouts,
                                const std::array<FieldRow, R>& rows, RecordType recordType) {
    return {.family = family,
            .key = key,
            .port = port,
            .commandLength = LayoutIn(layouts, Message::FindCommand).length,
            .receiveLength = LayoutIn(layouts, Message::FindReply).length,
            .recordType = recordType,
            .keyOffset = RowIn(rows, "mac").reply.span.offset};
}

// UB3 and UBQuin share one set of layouts, and so their lengths, but each takes its key offset
// from its own field rows.
constexpr std::array<FamilyTraits, 4> kTraits{{
    TraitsOf(DeviceFamily::Server, "server", 2057, table::kServerLayouts, table::kServerRows,
             RecordType::Server),
    TraitsOf(DeviceFamily::UB, "ub", 4714, table::kUbLayouts, table::kUbRows, RecordType::Ub),
    TraitsOf(DeviceFamily::UB3, "ub3", 4734, table::kUb334Layouts, table::kUb3Rows,
             RecordType::Ub334),
    TraitsOf(DeviceFamily::UBQuin, "quin", 4744, table::kUb334Layouts, table::kQuinRows,
             RecordType::Ub334),
}};

static_assert(kTraits[0].family == DeviceFamily::Server &&
                  kTraits[3].family == DeviceFamily::UBQuin,
              "rows in DeviceFamily order: Traits() indexes them by family");

} // namespace

// The enum values double as positions, Server 0 to UBQuin 3, so reordering the enum means
// reordering kTraits with it.
std::size_t FamilyIndex(DeviceFamily family) {
    return static_cast<std::size_t>(family);
}

const FamilyTraits& Traits(DeviceFamily family) {
    return kTraits[FamilyIndex(family)];
}

// The match is exact, case included: "ub3" finds UB3, "UB3" finds nothing.
std::optional<DeviceFamily> FamilyFromKey(std::string_view key) {
    for (const FamilyTraits& traits : kTraits) {
        if (traits.key == key) {
            return traits.family;
        }
    }
    return std::nullopt;
}

} // namespace nimbrax::protocol

/*
 * Builds and recognises whole datagrams from the layout tables. LayoutOf finds the layout of a
 * message, Framing fills a new datagram from its fixed parts, and Matches holds a received one
 * against the same parts, so both directions follow one description.
 */
#include "protocol/message_layout.h"

#include "protocol/field_table.h"
#include "protocol/message_fields.h"

#include <algorithm>

namespace nimbrax::protocol {
namespace {

std::span<const MessageLayout> LayoutsOf(DeviceFamily family) {
    switch (family) {
    case DeviceFamily::Server:
        return field_table::kServerLayouts;
    case DeviceFamily::UB:
        return field_table::kUbLayouts;
    case DeviceFamily::UB3:
    case DeviceFamily::UBQuin:
        // UB3 and UBQuin share one set of layouts, although their field rows differ.
        break;
    }
    return field_table::kUb334Layouts;
}

bool HoldsFixed(const MessageLayout& layout, ByteView datagram) {
    // Reads at the parts' offsets without a length check of its own; Matches compares the size
    // first.
    return std::ranges::all_of(layout.fixed, [datagram](const FixedPart& part) {
        return TagIs(FieldBytes(datagram, part.span()), part.bytes);
    });
}

// A DHCP letter is the only field whose value decides what a datagram is.
bool LettersAllowed(DeviceFamily family, Message message, ByteView datagram) {
    return std::ranges::all_of(FieldsOf(family, message), [datagram](const MessageField& field) {
        // The byte is read before the field's kind is looked at, so the offset of each listed
        // field must lie inside the datagram, whatever its kind.
        const Byte letter = datagram[field.span.offset];
        return field.kind != FieldKind::DhcpLetter || letter == 'S' || letter == 'D';
    });
}

} // namespace

const MessageLayout* LayoutOf(DeviceFamily family, Message message) {
    const auto layouts = LayoutsOf(family);
    const auto found = std::ranges::find(layouts, message, &MessageLayout::message);
    return found == layouts.end() ? nullptr : &*found;
}

std::vector<Byte> Framing(DeviceFamily family, Message message) {
    const MessageLayout* layout = LayoutOf(family, message);
    if (layout == nullptr) {
        return {};
    }
    std::vector<Byte> datagram(layout->length, 0);
    for (const FixedPart& part : layout->fixed) {
        WriteBytes(datagram, part.span(), part.bytes);
    }
    return datagram;
}

bool Matches(DeviceFamily family, Message message, ByteView datagram) {
    const MessageLayout* layout = LayoutOf(family, message);
    // The order matters: the null check guards the layout, and the exact length guards the reads
    // in the two checks after it.
    return layout != nullptr && datagram.size() == layout->length &&
           HoldsFixed(*layout, datagram) && LettersAllowed(family, message, datagram);
}

} // namespace nimbrax::protocol

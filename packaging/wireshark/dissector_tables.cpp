// Writes the Wireshark dissector: its template with the field table put in as Lua tables, so
// that every field's name, place and kind comes from the one table the codecs read.
//   nimbrax-dissector-tables TEMPLATE OUTPUT
#include "protocol/device_family.h"
#include "protocol/field_row.h"
#include "protocol/message_fields.h"
#include "protocol/message_layout.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace nimbrax::protocol;

// Gives the name that Families() writes as each field's kind. There is no default case: a kind
// without a case leaves the switch and reaches the throw, which main() turns into exit code 1.
std::string_view KindName(FieldKind kind) {
    switch (kind) {
    case FieldKind::Mac:
        return "Mac";
    case FieldKind::Ipv4:
        return "Ipv4";
    case FieldKind::Flag:
        return "Flag";
    case FieldKind::SignedFlag:
        return "SignedFlag";
    case FieldKind::DhcpLetter:
        return "DhcpLetter";
    case FieldKind::Number:
        return "Number";
    case FieldKind::PortBigEndian:
        return "PortBigEndian";
    case FieldKind::PortLittleEndian:
        return "PortLittleEndian";
    case FieldKind::AnsiText:
        return "AnsiText";
    case FieldKind::Utf8Text:
        return "Utf8Text";
    case FieldKind::MacDigits:
        return "MacDigits";
    }
    throw std::logic_error("a field kind the dissector does not know");
}

// A Lua string literal; every byte outside printable ASCII, and the quote and backslash, as a
// decimal escape, so that the file is plain ASCII whatever the table holds.
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    // The byte is taken as unsigned so that values from 0x80 up compare and print as 128 to 255,
    // not as negative numbers.
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char escape[8];
            // The three digits are needed because Lua reads up to three after a backslash. A line
            // feed followed by "1" becomes \0101, read as \010 and then 1; unpadded it would be
            // \101, the letter e.
            std::snprintf(escape, sizeof escape, "\\%03u", c);
            out += escape;
        }
    }
    return out + "\"";
}

// The Wireshark type of the field a key names, from the kinds it is written in anywhere: one
// filter name per key, whatever the message.
std::string TypeOf(std::string_view key, const std::set<FieldKind>& kinds, bool secret) {
    // True when no kind falls outside the allowed ones, so a subset passes and so would an empty
    // set; FieldList() therefore skips keys without kinds before calling TypeOf().
    const auto only = [&](std::initializer_list<FieldKind> allowed) {
        return std::ranges::all_of(kinds, [&](FieldKind kind) {
            return std::find(allowed.begin(), allowed.end(), kind) != allowed.end();
        });
    };
    using K = FieldKind;
    // Tested first, so a secret key gets this type whatever kinds it is written in, even a mix
    // that would throw below.
    if (secret) {
        return "secret";
    }
    if (only({K::Mac})) {
        return "ether";
    }
    if (only({K::Ipv4})) {
        return "ipv4";
    }
    if (only({K::AnsiText, K::Utf8Text, K::MacDigits})) {
        return "string";
    }
    // Both byte orders share one type here; the order itself stays in the kind Families() writes
    // for each message.
    if (only({K::PortBigEndian, K::PortLittleEndian})) {
        return "uint16";
    }
    if (only({K::Flag, K::Number})) {
        return "uint8";
    }
    // A signed byte beside unsigned ones, or a letter read as a flag.
    if (only({K::Flag, K::Number, K::SignedFlag, K::DhcpLetter})) {
        // Sixteen signed bits hold both -128..127 and 0..255. {Number} alone has already returned
        // uint8; {Number, SignedFlag} fails that test and ends here.
        return "int16";
    }
    throw std::runtime_error("field " + std::string(key) +
                             " is written as kinds no one Wireshark type holds");
}

// Merges each key's rows from the families into one entry, because a filter name can have only one
// type. Keys are gathered first, then typed by TypeOf() from the set of kinds found.
std::string FieldList() {
    std::ostringstream out;
    out << "local field_list = {\n";
    for (std::string_view key : EveryKey()) {
        std::set<FieldKind> kinds;
        const FieldRow* first = nullptr;
        bool secret = false;
        for (DeviceFamily family : kFamilyOrder) {
            const FieldRow* row = FindRow(family, key);
            if (row == nullptr) {
                continue;
            }
            // The first family in kFamilyOrder that has the key supplies the label and value
            // names, while one family marking it secret is enough to make the whole entry secret.
            first = first ? first : row;
            secret = secret || row->secret;
            for (const Placement* place : {&row->reply, &row->set, &row->pass, &row->ack}) {
                if (place->present()) {
                    kinds.insert(place->kind);
                }
            }
        }
        // A key with no row, or with rows placed in no message, gets no entry.
        if (first == nullptr || kinds.empty()) {
            continue;
        }
        out << "  { key = " << Quoted(key) << ", label = " << Quoted(first->label)
            << ", type = " << Quoted(TypeOf(key, kinds, secret));
        if (!first->names.empty() || first->none >= 0) {
            out << ", names = {";
            for (const ValueName& name : first->names) {
                out << " [" << name.value << "] = " << Quoted(name.label) << ",";
            }
            // A negative none means there is no such value. With none at 0 and no names, the entry
            // reads names = { [0] = "nothing chosen", }.
            if (first->none >= 0) {
                out << " [" << first->none << "] = \"nothing chosen\",";
            }
            out << " }";
        }
        out << " },\n";
    }
    out << "}\n";
    return out.str();
}

// Builds a table keyed by port, so the families' ports must differ: a Lua table holds one value
// per key. Each field's key leads back to its entry in field_list.
std::string Families() {
    std::ostringstream out;
    out << "local families = {\n";
    for (DeviceFamily family : kFamilyOrder) {
        const FamilyTraits& traits = Traits(family);
        out << "  [" << traits.port << "] = { key = " << Quoted(traits.key) << ", messages = {\n";
        for (Message message : kEveryMessage) {
            // A family without this message has no layout, and the message is left out.
            const MessageLayout* layout = LayoutOf(family, message);
            if (layout == nullptr) {
                continue;
            }
            out << "    { name = " << Quoted(layout->name) << ", length = " << layout->length
                << ", to_device = " << (layout->toDevice ? "true" : "false") << ",\n"
                << "      fixed = {";
            for (const FixedPart& part : layout->fixed) {
                out << " { " << part.offset << ", " << Quoted(part.bytes) << " },";
            }
            out << " },\n      fields = {\n";
            // The kind here is the one used in this very message, unlike the merged type in
            // field_list.
            for (const MessageField& field : FieldsOf(family, message)) {
                out << "        { key = " << Quoted(field.key) << ", offset = " << field.span.offset
                    << ", size = " << field.span.size << ", kind = " << Quoted(KindName(field.kind))
                    << " },\n";
            }
            out << "      } },\n";
        }
        out << "  } },\n";
    }
    out << "}\n";
    return out.str();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: nimbrax-dissector-tables TEMPLATE OUTPUT\n";
        return 2;
    }
    try {
        std::ifstream in(argv[1]);
        std::stringstream buffer;
        buffer << in.rdbuf();
        std::string text = buffer.str();
        // The newline belongs to the mark, so the whole line is replaced; a mark ending the file
        // without one is not found.
        const std::string mark = "--@TABLES@\n";
        const auto at = text.find(mark);
        if (!in || at == std::string::npos) {
            std::cerr << "nimbrax-dissector-tables: " << argv[1] << " has no " << mark;
            return 1;
        }
        // Both tables are built before the output is opened, so an exception from them leaves an
        // existing output file as it was.
        text.replace(at, mark.size(), FieldList() + "\n" + Families());
        std::ofstream out(argv[2], std::ios::binary);
        out << text;
        // Written text may still sit in the buffer, so the flush brings out late write errors; a
        // failed open is caught here too, as the stream is then already in a failed state.
        if (!out.flush()) {
            std::cerr << "nimbrax-dissector-tables: cannot write " << argv[2] << "\n";
            return 1;
        }
    } catch (const std::exception& error) {
        std::cerr << "nimbrax-dissector-tables: " << error.what() << "\n";
        return 1;
    }
    return 0;
}

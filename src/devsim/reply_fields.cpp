#include "devsim/reply_fields.h"

#include "protocol/field_values.h"

#include <nlohmann/json.hpp>

namespace nimbrax::devsim {
namespace {

using protocol::FieldKind;

// The value as WriteField takes it, or why the JSON value cannot be one.
std::variant<protocol::FieldValue, std::string> ValueOf(FieldKind kind,
                                                        const nlohmann::json& value) {
    switch (kind) {
    case FieldKind::Mac:
        if (!value.is_string()) {
            return std::string("not a MAC address like 02:00:00:00:00:01");
        }
        break;
    case FieldKind::Ipv4:
        if (!value.is_string()) {
            return std::string("not a dotted IPv4 address");
        }
        break;
    case FieldKind::Flag:
    case FieldKind::SignedFlag:
        if (!value.is_boolean()) {
            return std::string("not true or false");
        }
        return protocol::FieldValue(std::int64_t{value.get<bool>() ? 1 : 0});
    case FieldKind::Number:
    case FieldKind::PortBigEndian:
    case FieldKind::PortLittleEndian: {
        const unsigned long limit = kind == FieldKind::Number ? 0xFF : 0xFFFF;
        if (!value.is_number_unsigned() || value.get<unsigned long>() > limit) {
            return "not a number from 0 to " + std::to_string(limit);
        }
        return protocol::FieldValue(static_cast<std::int64_t>(value.get<unsigned long>()));
    }
    case FieldKind::DhcpLetter:
    case FieldKind::AnsiText:
    case FieldKind::Utf8Text:
    case FieldKind::MacDigits:
        if (!value.is_string()) {
            return std::string("not a text");
        }
        break;
    }
    return protocol::FieldValue(value.get<std::string>());
}

std::string_view RefusalOf(FieldKind kind) {
    switch (kind) {
    case FieldKind::Mac:
        return "not a MAC address like 02:00:00:00:00:01";
    case FieldKind::Ipv4:
        return "not a dotted IPv4 address";
    default:
        return "does not fit its field or the device code page";
    }
}

} // namespace

std::optional<std::string> WriteReplyField(std::vector<protocol::Byte>& reply,
                                           const protocol::MessageField& field,
                                           const nlohmann::json& value) {
    const auto converted = ValueOf(field.kind, value);
    if (const auto* why = std::get_if<std::string>(&converted)) {
        return *why;
    }
    if (!protocol::WriteField(reply, field, std::get<protocol::FieldValue>(converted))) {
        return std::string(RefusalOf(field.kind));
    }
    return std::nullopt;
}

} // namespace nimbrax::devsim

#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// Numbers behind the device list's texts: addresses sort and compare as numbers, not as text.
namespace nimbrax::ui {

// "10.0.0.9" as 0x0A000009; nothing unless four dotted numbers 0-255.
std::optional<std::uint32_t> Ipv4Value(const QString& text);
// "02:4e:58:01:00:0a" (any case, ':' or '-') as a 48-bit number; nothing unless six pairs.
std::optional<std::uint64_t> MacValue(const QString& text);
QString Ipv4Text(std::uint32_t value);

// The form a text takes for the filter: compatibility-composed and case-folded, so that
// decomposed Hangul, full-width letters and upper case match what is typed.
QString SearchForm(const QString& text);

} // namespace nimbrax::ui

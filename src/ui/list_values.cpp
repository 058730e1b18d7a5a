/*
 * Converts addresses between text and number and brings texts into the form the filter compares;
 * both parsers judge each character themselves and give a full value or nothing.
 */
#include "ui/list_values.h"

#include <QStringList>

namespace nimbrax::ui {
namespace {

int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (u >= u'a' && u <= u'f') {
        return u - u'a' + 10;
    }
    if (u >= u'A' && u <= u'F') {
        return u - u'A' + 10;
    }
    return -1;
}

} // namespace

std::optional<std::uint32_t> Ipv4Value(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (const QString& part : parts) {
        uint byte = 0;
        for (const QChar c : part) {
            if (c.unicode() < u'0' || c.unicode() > u'9') {
                return std::nullopt;
            }
            byte = byte * 10 + (c.unicode() - u'0');
        }
        // Digits are summed before the length is checked: a very long part may wrap the unsigned
        // byte, but its size then rejects it. Empty parts, as in "1..2.3", end here too.
        if (part.isEmpty() || part.size() > 3 || byte > 255) {
            return std::nullopt;
        }
        value = (value << 8) | byte;
    }
    return value;
}

std::optional<std::uint64_t> MacValue(const QString& text) {
    if (text.size() != 17) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // In 17 characters the separators stand at 2, 5, 8, 11 and 14, leaving twelve digits of 4
        // bits each. Each separator is checked alone, so ':' and '-' may be mixed.
        if (i % 3 == 2) {
            if (c != QLatin1Char(':') && c != QLatin1Char('-')) {
                return std::nullopt;
            }
            continue;
        }
        const int digit = HexDigit(c);
        if (digit < 0) {
            return std::nullopt;
        }
        value = (value << 4) | static_cast<std::uint64_t>(digit);
    }
    return value;
}

QString Ipv4Text(std::uint32_t value) {
    return QStringLiteral("%1.%2.%3.%4")
        .arg(value >> 24)
        .arg((value >> 16) & 0xFF)
        .arg((value >> 8) & 0xFF)
        .arg(value & 0xFF);
}

QString SearchForm(const QString& text) {
    return text.normalized(QString::NormalizationForm_KC).toCaseFolded();
}

} // namespace nimbrax::ui

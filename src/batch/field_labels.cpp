/*
 * Finds the words for a field key in a fixed table and translates them when asked, and words a
 * flag's value as on or off. Keys that are not in the table and value names that are not flags
 * come back as their own UTF-8 text, so a caller has something to show for them too.
 */
#include "batch/field_labels.h"

#include <QCoreApplication>
#include <array>
#include <utility>

namespace nimbrax::batch {
namespace {

using Words = std::pair<std::string_view, const char*>;

// QT_TRANSLATE_NOOP marks the words for translation but leaves the literal as it is, so the table
// can be constexpr. Its context must stay the same as in FieldLabel's translate call, or the
// translation is not found.
constexpr std::array kFieldLabels{
    Words{"mac", QT_TRANSLATE_NOOP("FieldLabels", "MAC 주소")},
    Words{"ip", QT_TRANSLATE_NOOP("FieldLabels", "IP 주소")},
    Words{"netmask", QT_TRANSLATE_NOOP("FieldLabels", "서브넷 마스크")},
    Words{"gateway", QT_TRANSLATE_NOOP("FieldLabels", "게이트웨이")},
    Words{"dhcp", QT_TRANSLATE_NOOP("FieldLabels", "DHCP 사용")},
    Words{"name", QT_TRANSLATE_NOOP("FieldLabels", "이름")},
    Words{"password", QT_TRANSLATE_NOOP("FieldLabels", "장치 비밀번호")},
    Words{"relayAddress", QT_TRANSLATE_NOOP("FieldLabels", "Nimbrax Orvo 주소")},
    Words{"relayPort", QT_TRANSLATE_NOOP("FieldLabels", "포트")},
    Words{"mode", QT_TRANSLATE_NOOP("FieldLabels", "동작 모드")},
    Words{"group", QT_TRANSLATE_NOOP("FieldLabels", "그룹")},
    Words{"apEnabled", QT_TRANSLATE_NOOP("FieldLabels", "AP 모드 사용")},
    Words{"apAuth", QT_TRANSLATE_NOOP("FieldLabels", "AP 인증 방식")},
    Words{"apSsid", QT_TRANSLATE_NOOP("FieldLabels", "AP SSID")},
    Words{"apPassword", QT_TRANSLATE_NOOP("FieldLabels", "AP 비밀번호")},
    Words{"staEnabled", QT_TRANSLATE_NOOP("FieldLabels", "STA 모드 사용")},
    Words{"staAuth", QT_TRANSLATE_NOOP("FieldLabels", "STA 인증 방식")},
    Words{"staSsid", QT_TRANSLATE_NOOP("FieldLabels", "STA SSID")},
    Words{"staPassword", QT_TRANSLATE_NOOP("FieldLabels", "STA 비밀번호")},
    Words{"wifiIp", QT_TRANSLATE_NOOP("FieldLabels", "Wi-Fi IP 주소")},
    Words{"wifiNetmask", QT_TRANSLATE_NOOP("FieldLabels", "Wi-Fi 서브넷 마스크")},
    Words{"wifiGateway", QT_TRANSLATE_NOOP("FieldLabels", "Wi-Fi 게이트웨이")},
    Words{"wifiDhcp", QT_TRANSLATE_NOOP("FieldLabels", "Wi-Fi DHCP 사용")},
};

// Compares the whole key, case included: "relayPort" is found, "relayport" gives null.
const char* Find(std::string_view key) {
    for (const auto& [name, words] : kFieldLabels) {
        if (name == key) {
            return words;
        }
    }
    return nullptr;
}

QString AsItStands(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// Translates at each call, so the label follows the translator installed at that moment.
QString FieldLabel(std::string_view key) {
    const char* words = Find(key);
    return words != nullptr ? QCoreApplication::translate("FieldLabels", words) : AsItStands(key);
}

QString ValueNameLabel(const protocol::ValueName& name, bool flag) {
    // For a flag only the number counts: 1 is on, everything else is off, and the table's own
    // label is not used.
    if (flag) {
        return name.value == 1 ? QCoreApplication::translate("FieldLabels", "켬")
                               : QCoreApplication::translate("FieldLabels", "끔");
    }
    return AsItStands(name.label);
}

} // namespace nimbrax::batch

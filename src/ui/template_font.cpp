#include "ui/template_font.h"

#include "ui/resource_text.h"

#include <QStringList>
#include <algorithm>
#include <array>

namespace nimbrax::ui {
namespace {

struct StandIn {
    std::string_view windowsFamily;
    std::array<const char*, 2> families;
};

// Liberation Sans and Arimo share Arial's advance widths, so layouts keep their proportions.
constexpr std::array kStandIns{
    StandIn{"Arial", {"Liberation Sans", "Arimo"}},
    StandIn{"Microsoft Sans Serif", {"Liberation Sans", "Arimo"}},
    StandIn{"MS Shell Dlg", {"Liberation Sans", "Arimo"}},
};

constexpr int kWindowsDpi = 96;
constexpr int kPointsPerInch = 72;

} // namespace

QFont TemplateFont(std::string_view family, int pointSize) {
    QStringList families{FromUtf8(family)};
    const auto* standIn = std::ranges::find(kStandIns, family, &StandIn::windowsFamily);
    if (standIn != kStandIns.end()) {
        for (const char* name : standIn->families) {
            families << QString::fromLatin1(name);
        }
    }
    QFont font;
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    // Adding half the divisor rounds to the nearest pixel: 8 points give 804 / 72 = 11, where
    // plain division would give 10.
    font.setPixelSize((pointSize * kWindowsDpi + kPointsPerInch / 2) / kPointsPerInch);
    return font;
}

} // namespace nimbrax::ui

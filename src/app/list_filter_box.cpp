#include "app/list_filter_box.h"

#include "editor/window_controls.h"
#include "ui/device_list_view.h"
#include "ui/dialog_units.h"
#include "ui/template_dialog.h"

#include <QCoreApplication>
#include <algorithm>

namespace nimbrax::app {
namespace {

// Between the last family radio (248,21, 78 wide) and the find button (421,17).
const QRect kPlace(330, 17, 87, 12);

} // namespace

ListFilterBox::ListFilterBox(ui::TemplateDialog& window)
    : QLineEdit(&window) {
    setObjectName(QStringLiteral("DeviceFilter"));
    setPlaceholderText(QCoreApplication::translate("DeviceList", "MAC · IP · 이름 필터"));
    setAccessibleName(QCoreApplication::translate("DeviceList", "장비 목록 필터"));
    setAccessibleDescription(QCoreApplication::translate(
        "DeviceList", "MAC(콜론은 있어도 없어도), IP 또는 이름의 일부가 "
                      "들어 있는 줄만 보입니다"));
    setClearButtonEnabled(true);
    QRect place = ui::MapDialogRect(kPlace, window.baseUnits());
    // Hangul comes from a fallback font with a taller line, as in the template's texts.
    place.setHeight(std::max(place.height(), fontMetrics().height() + 4));
    setGeometry(place);
    ui::DeviceListView* list = window.deviceList(editor::ids::kDeviceList);
    connect(this, &QLineEdit::textChanged, list, &ui::DeviceListView::setFilterText);
    // Tab reaches it where it stands: after the family buttons, before the find button.
    QWidget::setTabOrder(window.control(editor::ids::kQuinRadio), this);
    QWidget::setTabOrder(this, window.control(editor::ids::kFindButton));
}

} // namespace nimbrax::app

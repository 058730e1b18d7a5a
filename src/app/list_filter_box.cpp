#include "app/list_filter_box.h"

#include "editor/window_controls.h"
#include "ui/device_list_view.h"
#include "ui/dialog_units.h"
#include "ui/template_dialog.h"

#include <algorithm>

namespace nimbrax::app {
namespace {

// Between the last family radio (248,21, 78 wide) and the find button (421,17).
const QRect kPlace(330, 17, 87, 12);

} // namespace

ListFilterBox::ListFilterBox(ui::TemplateDialog& window)
    : QLineEdit(&window) {
    setObjectName(QStringLiteral("DeviceFilter"));
    setPlaceholderText(QStringLiteral("MAC · IP · 이름 필터"));
    setClearButtonEnabled(true);
    QRect place = ui::MapDialogRect(kPlace, window.baseUnits());
    // Hangul comes from a fallback font with a taller line, as in the template's texts.
    place.setHeight(std::max(place.height(), fontMetrics().height() + 4));
    setGeometry(place);
    ui::DeviceListView* list = window.deviceList(editor::ids::kDeviceList);
    connect(this, &QLineEdit::textChanged, list, &ui::DeviceListView::setFilterText);
}

} // namespace nimbrax::app

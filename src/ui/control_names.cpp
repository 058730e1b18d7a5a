/*
 * Pairs the fields of a dialog with their captions by position and sets the names assistive
 * technology reads. FindLabels takes a control's kind and text from the template and its rectangle
 * from the widget at the same index, so both lists must run in the same order and the widgets must
 * already be placed.
 */
#include "ui/control_names.h"

#include "ui/ip_address_edit.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QWidget>

namespace nimbrax::ui {
namespace {

using resources::ControlKind;

// A caption may reach a pixel or two into its field's box after the units are rounded.
constexpr int kOverlap = 2;

bool IsField(ControlKind kind) {
    return kind == ControlKind::Edit || kind == ControlKind::IpAddress ||
           kind == ControlKind::DropDownList;
}

// A text that is empty in the template is no candidate for a label.
bool IsText(const resources::ControlTemplate& control) {
    return (control.kind == ControlKind::LeftText || control.kind == ControlKind::RightText) &&
           !control.text.empty();
}

// The text's line runs through the field's middle, or the field's through the text's.
bool OnOneLine(const QRect& text, const QRect& field) {
    const auto within = [](int y, const QRect& rect) {
        // QRect::bottom() is the last row inside the rectangle, so both ends count.
        return y >= rect.top() && y <= rect.bottom();
    };
    return within(field.center().y(), text) || within(text.center().y(), field);
}

} // namespace

std::vector<int> FindLabels(const resources::DialogTemplate& dialogTemplate,
                            const std::vector<QWidget*>& controls) {
    // Controls that are not fields keep the -1.
    std::vector<int> labels(controls.size(), -1);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (!IsField(dialogTemplate.controls[i].kind)) {
            continue;
        }
        const QRect field = controls[i]->geometry();
        int nearest = -1;
        int nearestGap = 0;
        for (std::size_t t = 0; t < controls.size(); ++t) {
            const QRect text = controls[t]->geometry();
            // QRect::right() is the last column inside the text. A text at x 10 and 50 wide ends
            // at 59: a field starting at 60 has gap 1, one at 57 has gap -2 and still counts, one
            // at 56 has -3 and does not.
            const int gap = field.left() - text.right();
            if (!IsText(dialogTemplate.controls[t]) || gap < -kOverlap || !OnOneLine(text, field)) {
                continue;
            }
            // For equal gaps the text that comes first in the template wins.
            if (nearest < 0 || gap < nearestGap) {
                nearest = static_cast<int>(t);
                nearestGap = gap;
            }
        }
        labels[i] = nearest;
    }
    return labels;
}

void SetAccessibleName(QWidget& control, const QString& name) {
    control.setAccessibleName(name);
    // The first field of a control named "Gateway" becomes "Gateway (1/4)".
    if (auto* address = qobject_cast<IpAddressEdit*>(&control)) {
        for (int i = 0; i < IpAddressEdit::kFields; ++i) {
            //: %1: the control's name, %2: which of its four numbers
            address->field(i)->setAccessibleName(
                QCoreApplication::translate("IpAddressEdit", "%1 (%2/4)").arg(name).arg(i + 1));
        }
    }
}

} // namespace nimbrax::ui

/*
 * Builds the Qt widget for one control of a dialog template. CreateControl lets CreateWidget
 * choose the class by the control's kind, then applies what the kinds have in common: how the
 * widget takes focus, whether it lets clicks through, and whether it starts disabled or hidden.
 * The parent owns the widget, and the caller still has to place it.
 */
#include "ui/control_factory.h"

#include "ui/auto_radio_button.h"
#include "ui/check_box_style.h"
#include "ui/device_list_view.h"
#include "ui/edit_text_line.h"
#include "ui/ip_address_edit.h"
#include "ui/plain_text.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace nimbrax::ui {
namespace {

using resources::ControlKind;
using resources::ControlTemplate;

// For a mask of several bits, one match is enough.
bool Has(const ControlTemplate& control, std::uint32_t style) {
    return (control.style & style) != 0;
}

QWidget* CreatePushButton(const ControlTemplate& control, const QString& text, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    // QDialog would otherwise make every push button a default button on focus.
    button->setAutoDefault(false);
    // The default button is the one Enter presses in a dialog.
    button->setDefault(control.kind == ControlKind::DefaultPushButton);
    return button;
}

QWidget* CreateEdit(const ControlTemplate& control, const QString& text, QWidget* parent) {
    auto* edit = new QLineEdit(text, parent);
    // QLineEdit draws a frame unless told otherwise, so a template without the border style has to
    // turn it off.
    edit->setFrame(Has(control, resources::StyleBorder));
    edit->setReadOnly(Has(control, resources::StyleReadOnly));
    if (Has(control, resources::StylePassword)) {
        edit->setEchoMode(QLineEdit::Password);
    }
    KeepTextLineCentred(*edit);
    return edit;
}

QWidget* CreateText(const QString& text, Qt::Alignment alignment, QWidget* parent) {
    auto* label = new PlainLabel(text, parent);
    // QLabel centres its text vertically by default, so the top alignment has to be given.
    label->setAlignment(alignment | Qt::AlignTop);
    return label;
}

QWidget* CreateIcon(QWidget* parent) {
    // Windows draws a dialog's icon at the standard icon size, whatever the control's size.
    constexpr int kIconSize = 32;
    auto* label = new PlainLabel(parent);
    // If the application has no window icon, the pixmap is null and the label stays empty.
    label->setPixmap(QApplication::windowIcon().pixmap(kIconSize));
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QWidget* CreateWidget(const ControlTemplate& control, const QString& text, QWidget* parent) {
    switch (control.kind) {
    case ControlKind::PushButton:
    case ControlKind::DefaultPushButton:
        return CreatePushButton(control, text, parent);
    case ControlKind::AutoRadioButton:
    case ControlKind::AutoCheckBox: {
        // The two branches give unrelated pointer types; casting one to the shared base lets the
        // other convert to it.
        QAbstractButton* button =
            control.kind == ControlKind::AutoRadioButton
                ? static_cast<QAbstractButton*>(new AutoRadioButton(text, parent))
                : new QCheckBox(text, parent);
        // A style set on a widget stays owned by its creator, so the buttons can share this one.
        button->setStyle(CheckBoxStyle());
        return button;
    }
    case ControlKind::Edit:
        return CreateEdit(control, text, parent);
    // This kind and the two after it take no text, so the template's text is dropped for them.
    case ControlKind::IpAddress:
        return new IpAddressEdit(parent);
    case ControlKind::ListView:
        return new DeviceListView(parent);
    case ControlKind::DropDownList:
        return new QComboBox(parent);
    case ControlKind::LeftText:
        return CreateText(text, Qt::AlignLeft, parent);
    case ControlKind::RightText:
        return CreateText(text, Qt::AlignRight, parent);
    case ControlKind::GroupBox:
        return new QGroupBox(text, parent);
    case ControlKind::Icon:
        return CreateIcon(parent);
    }
    // Each kind needs a case above, because CreateControl uses the widget right away.
    return nullptr;
}

// Lists the kinds that only show something. A kind not named here takes the focus.
bool TakesFocus(ControlKind kind) {
    switch (kind) {
    case ControlKind::LeftText:
    case ControlKind::RightText:
    case ControlKind::GroupBox:
    case ControlKind::Icon:
        return false;
    default:
        return true;
    }
}

} // namespace

QWidget* CreateControl(const ControlTemplate& control, const QString& text, QWidget* parent) {
    QWidget* widget = CreateWidget(control, text, parent);
    if (TakesFocus(control.kind)) {
        // StrongFocus accepts Tab and clicks. ClickFocus leaves the control out of the Tab order
        // but still lets the mouse reach it.
        const Qt::FocusPolicy policy =
            Has(control, resources::StyleTabStop) ? Qt::StrongFocus : Qt::ClickFocus;
        widget->setFocusPolicy(policy);
        // A compound control (the IP-address control) takes the focus in its first field.
        if (QWidget* proxy = widget->focusProxy()) {
            proxy->setFocusPolicy(policy);
        }
    } else {
        // Texts, frames and icons never take a click from the controls they surround.
        widget->setAttribute(Qt::WA_TransparentForMouseEvents);
        widget->setFocusPolicy(Qt::NoFocus);
    }
    if (Has(control, resources::StyleDisabled)) {
        widget->setEnabled(false);
    }
    if (Has(control, resources::StyleHidden)) {
        // An explicit hide() keeps the widget hidden when its dialog is shown; otherwise it would
        // appear together with the parent.
        widget->hide();
    }
    return widget;
}

} // namespace nimbrax::ui

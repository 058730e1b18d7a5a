/*
 * Builds a dialog's Qt widgets from a DialogTemplate and lets callers address them by control id.
 * m_controls and m_labels run parallel to m_template.controls: one index gives a control's
 * template, its widget and the place of the label that names it, or -1. Signals and Enter presses
 * become pairs of id and Notification and go to m_messageMap, which setMessageMap fills after
 * construction. The typed accessors find a widget through control() and end the program on an id
 * or kind that does not fit.
 */
#include "ui/template_dialog.h"

#include "resources/control_descriptions.h"
#include "ui/caption_fit.h"
#include "ui/control_factory.h"
#include "ui/control_names.h"
#include "ui/device_list_view.h"
#include "ui/ip_address_edit.h"
#include "ui/resource_text.h"
#include "ui/template_font.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

namespace nimbrax::ui {
namespace {

using resources::ControlKind;

bool IsEnterKey(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The template rectangle in pixels; a closed combo box and a line of text take what Qt needs.
QRect PlacedRect(const resources::ControlTemplate& control, const QWidget& widget,
                 DialogBaseUnits base) {
    // Only the bottom edge may move afterwards: setHeight keeps top, left and width as the
    // template places them.
    QRect rect = MapDialogRect(QRect(control.x, control.y, control.width, control.height), base);
    switch (control.kind) {
    case ControlKind::DropDownList:
        // The template gives the height of the dropped-down list, not of the closed box.
        rect.setHeight(widget.sizeHint().height());
        break;
    case ControlKind::LeftText:
    case ControlKind::RightText:
        // Hangul comes from a fallback font with a taller line; a cut line would be unreadable.
        rect.setHeight(std::max(rect.height(), widget.sizeHint().height()));
        break;
    default:
        break;
    }
    return rect;
}

} // namespace

// The steps build on each other: createControls needs the font and m_baseUnits, the later steps
// need m_controls, and filterEnterKey comes last so that findChildren sees the widgets made before
// it.
TemplateDialog::TemplateDialog(const resources::DialogTemplate& dialogTemplate, QWidget* parent)
    : QDialog(parent)
    , m_template(dialogTemplate) {
    setWindowTitle(Translated(m_template.textContext, m_template.caption));
    // CustomizeWindowHint drops the default title-bar hints, so the dialog asks just for those
    // named here; without the system-menu style it asks for no close button.
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if ((m_template.windowStyle & resources::WindowSystemMenu) != 0) {
        flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    }
    setWindowFlags(flags);

    const QFont font = TemplateFont(m_template.fontName, m_template.fontPointSize);
    setFont(font);
    m_baseUnits = BaseUnitsOf(font);
    setFixedSize(
        MapDialogRect(QRect(0, 0, m_template.width, m_template.height), m_baseUnits).size());

    createControls();
    groupRadioButtons();
    setTemplateTabOrder();
    nameControls();
    connectNotifications();
    filterEnterKey();
}

void TemplateDialog::setMessageMap(MessageMap messageMap) {
    // The connections look into m_messageMap at each notification, so a new table works at once
    // without reconnecting. A handler may call this too, as dispatch runs a copy of it.
    m_messageMap = std::move(messageMap);
}

void TemplateDialog::createControls() {
    m_controls.reserve(m_template.controls.size());
    for (const resources::ControlTemplate& control : m_template.controls) {
        QWidget* widget =
            CreateControl(control, Translated(m_template.textContext, control.text), this);
        widget->setGeometry(PlacedRect(control, *widget, m_baseUnits));
        FitCaption(*widget);
        m_controls.push_back(widget);
        // One default push button anywhere in the template is enough to let Enter through to
        // QDialog.
        m_enterPressesDefault |= control.kind == ControlKind::DefaultPushButton;
    }
}

void TemplateDialog::groupRadioButtons() {
    QButtonGroup* group = nullptr;
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        const resources::ControlTemplate& control = m_template.controls[i];
        // This test stands before the kind check, so a control of any kind with this style ends
        // the run of radio buttons before it.
        if ((control.style & resources::StyleGroup) != 0) {
            group = nullptr;
        }
        if (control.kind != ControlKind::AutoRadioButton) {
            continue;
        }
        if (group == nullptr) {
            group = new QButtonGroup(this);
            group->setExclusive(false);
        }
        group->addButton(static_cast<QAbstractButton*>(m_controls[i]));
    }
}

void TemplateDialog::setTemplateTabOrder() {
    std::vector<QWidget*> order;
    for (int id : m_template.tabOrder) {
        QWidget* widget = control(id);
        // A control the table lists is a Tab stop, whatever its template style.
        widget->setFocusPolicy(Qt::StrongFocus);
        // IpAddressEdit is such a control: its first field takes the focus for it.
        if (QWidget* proxy = widget->focusProxy()) {
            proxy->setFocusPolicy(Qt::StrongFocus);
        }
        order.push_back(widget);
    }
    if (order.empty()) {
        for (QWidget* widget : m_controls) {
            if (widget->focusPolicy() != Qt::NoFocus) {
                order.push_back(widget);
            }
        }
    }
    // Qt moves a compound control together with its fields.
    for (std::size_t i = 1; i < order.size(); ++i) {
        QWidget::setTabOrder(order[i - 1], order[i]);
    }
}

void TemplateDialog::nameControls() {
    m_labels = FindLabels(m_template, m_controls);
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        QWidget* widget = m_controls[i];
        const auto* entry = resources::FindDescription(m_template, m_template.controls[i]);
        if (entry != nullptr && !entry->description.empty()) {
            widget->setAccessibleDescription(
                Translated(resources::kControlDescriptionsTextContext, entry->description));
        }
        if (entry != nullptr && !entry->name.empty()) {
            SetAccessibleName(*widget,
                              Translated(resources::kControlDescriptionsTextContext, entry->name));
            // The name is fixed now: with no label recorded, a later change of the label's text
            // leaves it alone.
            m_labels[i] = -1;
        } else if (m_labels[i] >= 0) {
            auto* label = static_cast<QLabel*>(m_controls[static_cast<std::size_t>(m_labels[i])]);
            // Its mnemonic, where the caption has one, goes to the first field it labels.
            if (label->buddy() == nullptr) {
                label->setBuddy(widget);
                FitCaption(*label); // its mnemonic's '&' is not drawn now
            }
            SetAccessibleName(*widget, WithoutMnemonic(label->text()));
        }
    }
}

// Accessible names are copies of the label's text and would go stale when it changes. One label
// may name several fields, so the loop runs to the end.
void TemplateDialog::renameLabelledBy(const QWidget* label) {
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        if (m_labels[i] >= 0 && m_controls[static_cast<std::size_t>(m_labels[i])] == label) {
            SetAccessibleName(*m_controls[i],
                              WithoutMnemonic(static_cast<const QLabel*>(label)->text()));
        }
    }
}

// activated comes with a user's choice, not with setCurrentIndex, and clicked does not come with
// setChecked, so handlers may set such states without calling themselves again.
void TemplateDialog::connectNotifications() {
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        const int id = m_template.controls[i].id;
        // The message map finds handlers by id, so a control without one could not be told apart.
        if (id == resources::kNoControlId) {
            continue;
        }
        QWidget* widget = m_controls[i];
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            connect(button, &QAbstractButton::clicked, this,
                    [this, id] { m_messageMap.dispatch(id, Notification::Clicked); });
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            connect(combo, &QComboBox::activated, this, [this, id](int index) {
                m_messageMap.dispatch(id, Notification::SelectionChange, index);
            });
        } else if (auto* list = qobject_cast<DeviceListView*>(widget)) {
            connect(list, &DeviceListView::itemChanged, this, [this, id](int row) {
                m_messageMap.dispatch(id, Notification::ItemChanged, row);
            });
        }
    }
}

void TemplateDialog::filterEnterKey() {
    // A key goes to the focused widget first, so every widget of the dialog is watched. Popups
    // created later (a combo box's list) are windows of their own and keep Enter.
    for (QWidget* widget : findChildren<QWidget*>()) {
        widget->installEventFilter(this);
    }
}

// The control's own EnterKey handler comes first and uses the key up. Failing that, a dialog with
// a default button lets the key go on to the widget, from where it may reach QDialog; a dialog
// without one swallows it here.
bool TemplateDialog::eventFilter(QObject* watched, QEvent* event) {
    if (!IsEnterKey(event)) {
        return QDialog::eventFilter(watched, event);
    }
    const int id = controlIdOf(watched);
    if (id != resources::kNoControlId && m_messageMap.dispatch(id, Notification::EnterKey)) {
        return true;
    }
    return !m_enterPressesDefault;
}

void TemplateDialog::keyPressEvent(QKeyEvent* event) {
    // Catches Enter when it reaches the dialog itself, which filterEnterKey does not watch;
    // returning here keeps it from QDialog's search for a default button.
    if (IsEnterKey(event) && !m_enterPressesDefault) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

int TemplateDialog::controlIdOf(const QObject* widget) const {
    // Keys may come from a part inside a control: for a field of an IpAddressEdit the first step
    // finds nothing, and the second, its parent, gives the control's id. The dialog itself ends
    // the walk.
    for (const QObject* object = widget; object != nullptr && object != this;
         object = object->parent()) {
        const auto found = std::ranges::find(m_controls, object);
        if (found != m_controls.end()) {
            return m_template.controls[static_cast<std::size_t>(found - m_controls.begin())].id;
        }
    }
    return resources::kNoControlId;
}

QWidget* TemplateDialog::control(int id) const {
    const resources::ControlTemplate* found = resources::FindControl(m_template, id);
    // Controls without an id share kNoControlId, so a lookup by it would be ambiguous and is
    // refused.
    if (id == resources::kNoControlId || found == nullptr) {
        qFatal("dialog template %d has no control %d", m_template.id, id);
    }
    // found points into m_template.controls, so its distance from the first element is also the
    // widget's index.
    return m_controls[static_cast<std::size_t>(found - m_template.controls.data())];
}

template <class Widget> Widget* TemplateDialog::typedControl(int id, const char* kind) const {
    auto* widget = qobject_cast<Widget*>(control(id));
    if (widget == nullptr) {
        qFatal("control %d of dialog template %d is not %s", id, m_template.id, kind);
    }
    return widget;
}

QAbstractButton* TemplateDialog::button(int id) const {
    return typedControl<QAbstractButton>(id, "a button");
}

QLineEdit* TemplateDialog::edit(int id) const {
    return typedControl<QLineEdit>(id, "an edit");
}

QComboBox* TemplateDialog::comboBox(int id) const {
    return typedControl<QComboBox>(id, "a combo box");
}

QLabel* TemplateDialog::label(int id) const {
    return typedControl<QLabel>(id, "a text");
}

IpAddressEdit* TemplateDialog::ipAddress(int id) const {
    return typedControl<IpAddressEdit>(id, "an IP-address control");
}

DeviceListView* TemplateDialog::deviceList(int id) const {
    return typedControl<DeviceListView>(id, "a list view");
}

// A caption may still hold its mnemonic's '&'. Kinds not tested for here give an empty text.
QString TemplateDialog::controlText(int id) const {
    QWidget* widget = control(id);
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        return button->text();
    }
    if (auto* text = qobject_cast<QLabel*>(widget)) {
        return text->text();
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        return edit->text();
    }
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        return group->title();
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        return combo->currentText();
    }
    return {};
}

void TemplateDialog::setControlText(int id, const QString& text) {
    QWidget* widget = control(id);
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
        label->setText(text);
        renameLabelledBy(label);
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        edit->setText(text);
        return;
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        group->setTitle(text);
    } else {
        qFatal("control %d of dialog template %d has no text to set", id, m_template.id);
    }
    FitCaption(*widget);
}

bool TemplateDialog::isControlEnabled(int id) const {
    // The dialog's own state is left out: an enabled control counts as enabled even while the
    // whole dialog is disabled.
    return control(id)->isEnabledTo(this);
}

void TemplateDialog::setControlEnabled(int id, bool enabled) {
    control(id)->setEnabled(enabled);
}

bool TemplateDialog::isControlShown(int id) const {
    // isHidden() tells of the control's own hiding, so this can be true before the dialog is first
    // shown, when isVisible() would still be false.
    return !control(id)->isHidden();
}

void TemplateDialog::setControlShown(int id, bool shown) {
    QWidget* widget = control(id);
    widget->setVisible(shown);
    // Of the fields that share a place, the one shown is the one its text labels (and its
    // mnemonic reaches).
    const auto at =
        static_cast<std::size_t>(std::ranges::find(m_controls, widget) - m_controls.begin());
    // Hiding changes no buddy, so when two fields swap places it does not matter which call comes
    // first.
    if (shown && m_labels[at] >= 0) {
        auto* label = static_cast<QLabel*>(m_controls[static_cast<std::size_t>(m_labels[at])]);
        label->setBuddy(widget);
    }
}

} // namespace nimbrax::ui

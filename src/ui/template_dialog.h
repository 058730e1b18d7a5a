#pragma once

#include "resources/dialog_template.h"
#include "ui/dialog_units.h"
#include "ui/message_map.h"

#include <QDialog>
#include <vector>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;

namespace nimbrax::ui {

class DeviceListView;
class IpAddressEdit;

// A fixed-size dialog built from a template: one widget per control, placed by the template
// font's dialog units, tab order as the template's table gives it (else template order), auto
// radio buttons grouped as Windows groups them. Captions are the template's texts in the
// language the application speaks. Every control has a name for assistive technology: its
// caption, the text that labels it (which follows a label's changes), or the template's
// description table, which also gives descriptions. Controls are addressed by template id; asking
// for an id the template lacks, or for the wrong kind of control, is a programming error and
// aborts. The template must outlive the dialog.
//
// Enter never closes the dialog or presses a button: it runs the focused control's EnterKey
// handler, if the message map has one, and is discarded. Only a template with a default push
// button lets Enter press that button. Escape and the close box reject the dialog.
class TemplateDialog : public QDialog {
    Q_OBJECT

public:
    explicit TemplateDialog(const resources::DialogTemplate& dialogTemplate,
                            QWidget* parent = nullptr);

    DialogBaseUnits baseUnits() const { return m_baseUnits; }

    void setMessageMap(MessageMap messageMap);

    QWidget* control(int id) const;
    // By position in the template; also reaches the controls without an id.
    QWidget* controlAt(std::size_t index) const { return m_controls.at(index); }

    QAbstractButton* button(int id) const;
    QLineEdit* edit(int id) const;
    QComboBox* comboBox(int id) const;
    QLabel* label(int id) const;
    IpAddressEdit* ipAddress(int id) const;
    DeviceListView* deviceList(int id) const;

    // The caption of a button, text or group box, the text of an edit, a combo box's current
    // item; the empty text for other controls.
    QString controlText(int id) const;
    void setControlText(int id, const QString& text);
    bool isControlEnabled(int id) const;
    void setControlEnabled(int id, bool enabled);
    // Whether the control itself is shown, also while the dialog is not.
    bool isControlShown(int id) const;
    void setControlShown(int id, bool shown);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createControls();
    void groupRadioButtons();
    void setTemplateTabOrder();
    void nameControls();
    void renameLabelledBy(const QWidget* label);
    void connectNotifications();
    void filterEnterKey();
    // The template id of the control that holds the widget, or -1.
    int controlIdOf(const QObject* widget) const;
    template <class Widget> Widget* typedControl(int id, const char* kind) const;

    const resources::DialogTemplate& m_template;
    DialogBaseUnits m_baseUnits{};
    std::vector<QWidget*> m_controls; // in template order
    std::vector<int> m_labels;        // per control, the position of the text labelling it, or -1
    MessageMap m_messageMap;
    bool m_enterPressesDefault = false;
};

} // namespace nimbrax::ui

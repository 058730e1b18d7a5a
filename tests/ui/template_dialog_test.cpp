/*
 * Checks that TemplateDialog turns a DialogTemplate into widgets that look and behave as the
 * template says. Tests of focus, tab order and typed keys go through ShownDialog, because they
 * need an active window; others build the dialog without showing it. Row-driven tests carry a
 * template's id and get the template back from TemplateById. Expected places come from
 * MapDialogRect and the dialog's own base units, which are themselves tested against fixed
 * numbers. Tests whose numbers depend on a certain font skip when it is not installed. The
 * language is shared by the whole program, so the test that switches it restores it.
 */
#include "offscreen_test_main.h"
#include "resources/control_ids.h"
#include "resources/dialog_templates.h"
#include "resources/string_ids.h"
#include "ui/caption_fit.h"
#include "ui/device_list_view.h"
#include "ui/ip_address_edit.h"
#include "ui/language.h"
#include "ui/resource_text.h"
#include "ui/template_dialog.h"
#include "ui/template_font.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <vector>

using namespace nimbrax;
using resources::ControlKind;
using resources::ControlTemplate;
using resources::DialogTemplate;
using ui::TemplateDialog;
namespace ids = resources::main_window_ids;
namespace prompt_ids = resources::password_prompt_ids;
namespace change_ids = resources::password_change_ids;
namespace about_ids = resources::about_box_ids;
namespace strings = resources::string_ids;

namespace {

// Test rows hold a plain int, and this turns it back into the template. An id without a case of
// its own gives the main window, so a new template needs a case here as well as a row in
// AddTemplateRows.
const DialogTemplate& TemplateById(int id) {
    switch (id) {
    case resources::kAboutBoxTemplateId:
        return resources::AboutBoxTemplate();
    case resources::kPasswordChangeTemplateId:
        return resources::PasswordChangeTemplate();
    case resources::kPasswordPromptTemplateId:
        return resources::PasswordPromptTemplate();
    default:
        return resources::MainWindowTemplate();
    }
}

void AddTemplateRows() {
    QTest::addColumn<int>("templateId");
    QTest::newRow("main window") << resources::kMainWindowTemplateId;
    QTest::newRow("about box") << resources::kAboutBoxTemplateId;
    QTest::newRow("password prompt") << resources::kPasswordPromptTemplateId;
    QTest::newRow("password change") << resources::kPasswordChangeTemplateId;
}

// The widget a control's kind must produce, with its kind-specific styles.
bool HasKind(QWidget* widget, const ControlTemplate& control) {
    // qobject_cast gives null for a widget of another class, so each case below first proves the
    // class and only then reads a property. Radio buttons and check boxes are not QPushButtons and
    // cannot pass as one.
    const auto* button = qobject_cast<QPushButton*>(widget);
    const auto* edit = qobject_cast<QLineEdit*>(widget);
    const auto* label = qobject_cast<QLabel*>(widget);
    switch (control.kind) {
    case ControlKind::PushButton:
        // Qt turns autoDefault on for push buttons inside a dialog, and Enter then presses the
        // focused one. Both push button kinds must therefore have it off; only the default flag
        // tells them apart.
        return button != nullptr && !button->isDefault() && !button->autoDefault();
    case ControlKind::DefaultPushButton:
        return button != nullptr && button->isDefault() && !button->autoDefault();
    case ControlKind::AutoRadioButton:
        return qobject_cast<QRadioButton*>(widget) != nullptr;
    case ControlKind::AutoCheckBox:
        return qobject_cast<QCheckBox*>(widget) != nullptr;
    case ControlKind::Edit:
        // Compares two booleans, so it fails in both directions: a password style without hidden
        // text, and hidden text without the style.
        return edit != nullptr && (edit->echoMode() == QLineEdit::Password) ==
                                      ((control.style & resources::StylePassword) != 0);
    case ControlKind::IpAddress:
        return qobject_cast<ui::IpAddressEdit*>(widget) != nullptr;
    case ControlKind::ListView:
        return qobject_cast<ui::DeviceListView*>(widget) != nullptr;
    case ControlKind::DropDownList:
        return qobject_cast<QComboBox*>(widget) != nullptr &&
               !qobject_cast<QComboBox*>(widget)->isEditable();
    case ControlKind::LeftText:
        return label != nullptr && (label->alignment() & Qt::AlignLeft) != 0;
    case ControlKind::RightText:
        return label != nullptr && (label->alignment() & Qt::AlignRight) != 0;
    case ControlKind::GroupBox:
        return qobject_cast<QGroupBox*>(widget) != nullptr;
    case ControlKind::Icon:
        return label != nullptr;
    }
    // The switch has no default label, which lets a compiler warn when a new ControlKind has no
    // case.
    return false;
}

// A widget of any other class, such as a combo box or a list, gives an empty string. The layout
// test compares this with the template's text for each control, so a control of such a kind must
// have no text in its template.
QString ShownText(QWidget* widget) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        return button->text();
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        return label->text();
    }
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        return group->title();
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        return edit->text();
    }
    return {};
}

// Returns once the window is active, since keyboard focus goes to the active window. A timeout
// only warns here, and the test goes on to its own checks. The dialog is on the heap because a
// QWidget can be neither copied nor moved.
std::unique_ptr<TemplateDialog> ShownDialog(const DialogTemplate& dialogTemplate) {
    auto dialog = std::make_unique<TemplateDialog>(dialogTemplate);
    dialog->show();
    dialog->activateWindow();
    if (!QTest::qWaitForWindowActive(dialog.get())) {
        qWarning("dialog %d did not become active", dialogTemplate.id);
    }
    return dialog;
}

// A QFont keeps the name it was asked for even if no such font exists. QFontInfo names the font
// that was really matched, so a missing family shows up as a different name.
bool IsFontInstalled(const QString& family) {
    QFont font(family);
    return QFontInfo(font).family().compare(family, Qt::CaseInsensitive) == 0;
}

// Searches nested widgets too. Radio buttons and check boxes are left out because they do not
// derive from QPushButton.
std::vector<QAbstractButton*> PushButtons(const TemplateDialog& dialog) {
    std::vector<QAbstractButton*> buttons;
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        buttons.push_back(button);
    }
    return buttons;
}

} // namespace

class TemplateDialogTest : public QObject {
    Q_OBJECT

private slots:
    void everyControlHasItsKindIdTextAndPlace_data() { AddTemplateRows(); }
    void everyControlHasItsKindIdTextAndPlace() {
        QFETCH(int, templateId);
        const DialogTemplate& dialogTemplate = TemplateById(templateId);
        const TemplateDialog dialog(dialogTemplate);

        QCOMPARE(dialog.windowTitle(), ui::FromUtf8(dialogTemplate.caption));
        QCOMPARE(dialog.size(),
                 ui::MapDialogRect(QRect(0, 0, dialogTemplate.width, dialogTemplate.height),
                                   dialog.baseUnits())
                     .size());
        // Equal limits mean that the user cannot resize the dialog.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        for (std::size_t i = 0; i < dialogTemplate.controls.size(); ++i) {
            const ControlTemplate& control = dialogTemplate.controls[i];
            // Looked up by position in the template, because controls with kNoControlId cannot be
            // told apart by id.
            QWidget* widget = dialog.controlAt(i);
            const QString where = QStringLiteral("control %1 (id %2)").arg(i).arg(control.id);
            QVERIFY2(HasKind(widget, control), qPrintable(where));
            QCOMPARE(ShownText(widget), ui::FromUtf8(control.text));
            if (control.id != resources::kNoControlId) {
                QCOMPARE(dialog.control(control.id), widget);
            }
            const QRect expected = ui::MapDialogRect(
                QRect(control.x, control.y, control.width, control.height), dialog.baseUnits());
            QCOMPARE(widget->pos(), expected.topLeft());
            QCOMPARE(widget->width(), expected.width());
            // A text may be taller than its template rectangle, as when its font has a higher
            // line, but its corner and width stay put. A drop-down list's height is not compared
            // at all, because the template gives the height of the opened list.
            if (control.kind == ControlKind::LeftText || control.kind == ControlKind::RightText) {
                QVERIFY(widget->height() >= expected.height());
                QVERIFY(widget->height() >= widget->sizeHint().height()); // no line cut
            } else if (control.kind != ControlKind::DropDownList) {
                QCOMPARE(widget->height(), expected.height());
            }
        }
    }

    void tabVisitsTheTabStopsInTheTemplatesOrder_data() { AddTemplateRows(); }
    void tabVisitsTheTabStopsInTheTemplatesOrder() {
        QFETCH(int, templateId);
        const DialogTemplate& dialogTemplate = TemplateById(templateId);
        const auto dialog = ShownDialog(dialogTemplate);

        // The template's table of the order the eye reads it in, else its tab stops in order.
        std::vector<QWidget*> expected;
        // A control made of several widgets can pass its focus on to an inner one through a focus
        // proxy. focusWidget reports that inner widget, so the expected list has to hold it
        // instead of the control.
        const auto visit = [&](QWidget* control) {
            expected.push_back(control->focusProxy() ? control->focusProxy() : control);
        };
        for (int id : dialogTemplate.tabOrder) {
            visit(dialog->control(id));
        }
        // The second half of the condition does not change during the loop: a template with a tab
        // order table skips the loop entirely, so the two sources never mix.
        for (std::size_t i = 0;
             i < dialogTemplate.controls.size() && dialogTemplate.tabOrder.empty(); ++i) {
            if ((dialogTemplate.controls[i].style & resources::StyleTabStop) != 0) {
                visit(dialog->controlAt(i));
            }
        }
        // Needs at least one stop, as front on an empty vector is undefined. With three stops, two
        // Tabs reach the second and third, and the extra Tab after the comparison must lead back
        // to the first.
        expected.front()->setFocus(Qt::TabFocusReason);
        std::vector<QWidget*> visited{QApplication::focusWidget()};
        for (std::size_t i = 1; i < expected.size(); ++i) {
            // The key goes to whatever has the focus at that moment, as a real one would, so one
            // wrong step also shifts those that follow.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited.push_back(QApplication::focusWidget());
        }
        QCOMPARE(visited, expected);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), expected.front());
    }

    // Horizontal units are quarters of baseX and vertical ones eighths of baseY. Each edge is
    // scaled and rounded on its own, and the size is the difference of the rounded edges, so
    // controls that touch in the template also touch in pixels.
    void dialogUnitsMapEdgeByEdge_data() {
        QTest::addColumn<QRect>("dialogUnits");
        QTest::addColumn<int>("baseX");
        QTest::addColumn<int>("baseY");
        QTest::addColumn<QRect>("pixels");
        // Left is 421*8/4 = 842 and right 448*8/4 = 896, so the width is 54. Top is 17*15/8 =
        // 31.875, rounded to 32, and bottom 29*15/8 = 54.375, rounded to 54, so the height is 22.
        // Scaling the height of 12 alone would give 22.5 and round to 23.
        QTest::newRow("find button, Arial 10")
            << QRect(421, 17, 27, 12) << 8 << 15 << QRect(842, 32, 54, 22);
        // The top is 6*14/8 = 10.5, which becomes 11, and the bottom 14*14/8 = 24.5, which becomes
        // 25; the height between them is 14.
        QTest::newRow("halves round away from zero")
            << QRect(5, 6, 56, 8) << 7 << 14 << QRect(9, 11, 98, 14);
        // Both near edges are 1.5, rounded to 2, and both far edges exactly 3, which leaves a size
        // of 1. A size scaled by itself would be 1.5 and round to 2.
        QTest::newRow("size follows the rounded edges")
            << QRect(1, 1, 1, 1) << 6 << 12 << QRect(2, 2, 1, 1);
    }
    void dialogUnitsMapEdgeByEdge() {
        QFETCH(QRect, dialogUnits);
        QFETCH(int, baseX);
        QFETCH(int, baseY);
        QFETCH(QRect, pixels);
        QCOMPARE(ui::MapDialogRect(dialogUnits, {baseX, baseY}), pixels);
    }

    // baseX is the average advance over the 52 upper and lower case letters, rounded: 394/52 is
    // about 7.6 and gives 8, 364/52 is 7, and 417/52 is about 8.02 and gives 8. baseY is the
    // font's height as it stands.
    void baseUnitsComeFromTheFontMetrics_data() {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<int>("baseX");
        QTest::addColumn<int>("baseY");
        // Alphabet advances 394 and 364, heights 15 and 14 (ascent 12 or 11, descent 3).
        QTest::newRow("Liberation Sans 13") << "Liberation Sans" << 13 << 8 << 15;
        QTest::newRow("Liberation Sans 12") << "Liberation Sans" << 12 << 7 << 14;
        // Alphabet advance 417, height 15.
        QTest::newRow("DejaVu Sans 13") << "DejaVu Sans" << 13 << 8 << 15;
    }
    void baseUnitsComeFromTheFontMetrics() {
        QFETCH(QString, family);
        QFETCH(int, pixelSize);
        QFETCH(int, baseX);
        QFETCH(int, baseY);
        if (!IsFontInstalled(family)) {
            QSKIP("font not installed");
        }
        QFont font(family);
        font.setPixelSize(pixelSize);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(ui::BaseUnitsOf(font), (ui::DialogBaseUnits{baseX, baseY}));
    }

    // Ties the font, the base units and the mapping together in real pixels. Liberation Sans at 13
    // pixels has base units 8 by 15, so the find button lands exactly where the first row of
    // dialogUnitsMapEdgeByEdge puts it.
    void mainWindowIsLaidOutWithArialMetrics() {
        if (!IsFontInstalled(QStringLiteral("Liberation Sans"))) {
            QSKIP("no Arial-compatible font installed");
        }
        const TemplateDialog dialog(resources::MainWindowTemplate());
        QCOMPARE(QFontInfo(dialog.font()).family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(dialog.font().pixelSize(), 13);
        QCOMPARE(dialog.size(), QSize(928, 666));
        QCOMPARE(dialog.control(ids::kFindButton)->geometry(), QRect(842, 32, 54, 22));
        QCOMPARE(dialog.control(ids::kDeviceList)->geometry(), QRect(8, 56, 908, 210));
    }

    void missingFontFallsBackToASansSerif() {
        const QFont font = ui::TemplateFont("No Such Font Anywhere", 10);
        // At 96 dots per inch, 10 points are 10*96/72 = 13.3 pixels, rounded to 13; the 9 points
        // below make exactly 12. The size must hold even when the family is replaced.
        QCOMPARE(font.pixelSize(), 13);
        QVERIFY(!QFontInfo(font).family().isEmpty());
        QCOMPARE(ui::TemplateFont("MS Shell Dlg", 9).pixelSize(), 12);
        const ui::DialogBaseUnits units = ui::BaseUnitsOf(font);
        // A base unit of zero would shrink every mapped control to nothing.
        QVERIFY(units.x > 0 && units.y > 0);
    }

    void radioButtonsFollowWindowsGroups() {
        const auto dialog = ShownDialog(resources::MainWindowTemplate());
        const auto checked = [&](int id) {
            return dialog->button(id)->isChecked();
        };
        // Uses real mouse clicks because only a click clears the other buttons of the group;
        // setChecked from code, tried at the end of this test, leaves them alone.
        const auto click = [&](int id) {
            QTest::mouseClick(dialog->button(id), Qt::LeftButton);
        };

        click(ids::kServerRadio);
        QVERIFY(checked(ids::kServerRadio));
        click(ids::kUb3Radio); // a group of its own
        QVERIFY(checked(ids::kUb3Radio));
        QVERIFY(checked(ids::kServerRadio));
        click(ids::kQuinRadio); // a group of its own
        QVERIFY(checked(ids::kQuinRadio) && checked(ids::kUb3Radio) && checked(ids::kServerRadio));
        click(ids::kUbRadio); // shares the server radio's group
        QVERIFY(checked(ids::kUbRadio));
        QVERIFY(!checked(ids::kServerRadio));
        click(ids::kUbRadio); // a click never turns an auto radio button off
        QVERIFY(checked(ids::kUbRadio));

        click(ids::kClientMode);
        click(ids::kStandaloneMode);
        QVERIFY(checked(ids::kStandaloneMode));
        QVERIFY(!checked(ids::kClientMode));
        QVERIFY(!checked(ids::kServerMode));
        QVERIFY(checked(ids::kUbRadio)); // another group

        // From code a button changes alone, in either direction.
        dialog->button(ids::kServerMode)->setChecked(true);
        // Two buttons of one group are on at once here, and a moment later none is. Qt's own
        // autoExclusive allows neither: it clears the first button and refuses to uncheck the last
        // one. Code that sets a mode therefore has to clear the other buttons itself.
        QVERIFY(checked(ids::kStandaloneMode) && checked(ids::kServerMode));
        dialog->button(ids::kServerMode)->setChecked(false);
        dialog->button(ids::kStandaloneMode)->setChecked(false);
        QVERIFY(!checked(ids::kClientMode) && !checked(ids::kStandaloneMode) &&
                !checked(ids::kServerMode));
    }

    void clickedRadioIsCheckedBeforeItsHandlerRuns() {
        TemplateDialog dialog(resources::MainWindowTemplate());
        dialog.button(ids::kClientMode)->setChecked(true);
        std::vector<bool> seen;
        // The handler records both buttons at the moment it runs. If it ran before the group was
        // updated, it would see true and false; if it never ran, seen would stay empty and the
        // comparison would fail as well.
        dialog.setMessageMap({{ids::kStandaloneMode, ui::Notification::Clicked, [&] {
                                   seen = {dialog.button(ids::kClientMode)->isChecked(),
                                           dialog.button(ids::kStandaloneMode)->isChecked()};
                               }}});
        QTest::mouseClick(dialog.button(ids::kStandaloneMode), Qt::LeftButton);
        QCOMPARE(seen, (std::vector<bool>{false, true}));
    }

    void enterNeitherClosesNorPresses_data() {
        QTest::addColumn<int>("templateId");
        QTest::addColumn<int>("focusId");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        const int prompt = resources::kPasswordPromptTemplateId;
        const int change = resources::kPasswordChangeTemplateId;
        const int main = resources::kMainWindowTemplateId;
        // A row's value must have exactly the type its column was declared with, so the modifier
        // is stored as an int and the keys are cast to one.
        const int keypad = Qt::KeypadModifier;
        QTest::newRow("password box, Return")
            << prompt << prompt_ids::kPasswordBox << int(Qt::Key_Return) << 0;
        QTest::newRow("password box, keypad Enter")
            << prompt << prompt_ids::kPasswordBox << int(Qt::Key_Enter) << keypad;
        QTest::newRow("OK button, Return")
            << prompt << prompt_ids::kOkButton << int(Qt::Key_Return) << 0;
        QTest::newRow("CANCEL button, Enter")
            << prompt << prompt_ids::kCancelButton << int(Qt::Key_Enter) << keypad;
        QTest::newRow("confirmation box, Return")
            << change << change_ids::kConfirmBox << int(Qt::Key_Return) << 0;
        QTest::newRow("apply button, Return")
            << change << change_ids::kApplyButton << int(Qt::Key_Return) << 0;
        QTest::newRow("name edit, Return") << main << ids::kName << int(Qt::Key_Return) << 0;
        QTest::newRow("close button, Return")
            << main << ids::kCloseButton << int(Qt::Key_Return) << 0;
        QTest::newRow("IP field, Return") << main << ids::kIpAddress << int(Qt::Key_Return) << 0;
        QTest::newRow("adapter combo, Return")
            << main << ids::kAdapterCombo << int(Qt::Key_Return) << 0;
    }
    void enterNeitherClosesNorPresses() {
        QFETCH(int, templateId);
        QFETCH(int, focusId);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        const auto dialog = ShownDialog(TemplateById(templateId));
        // finished is emitted for accept and reject alike, so one spy covers both ways of closing.
        QSignalSpy finished(dialog.get(), &QDialog::finished);
        // The spies sit behind pointers because a QSignalSpy cannot be copied into a vector.
        std::vector<std::unique_ptr<QSignalSpy>> clicks;
        for (QAbstractButton* button : PushButtons(*dialog)) {
            clicks.push_back(std::make_unique<QSignalSpy>(button, &QAbstractButton::clicked));
        }
        QWidget* target = dialog->control(focusId);
        // For a control with a focus proxy the key must go to the inner widget, the one that would
        // really receive it.
        target = target->focusProxy() ? target->focusProxy() : target;
        target->setFocus();

        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

        QVERIFY(dialog->isVisible());
        QCOMPARE(finished.count(), 0);
        // Looks at every push button, not just the focused one, so a default button pressed from
        // another control is caught too.
        for (const auto& spy : clicks) {
            QCOMPARE(spy->count(), 0);
        }
    }

    void enterRunsTheFocusedControlsHandlerOnly() {
        const auto dialog = ShownDialog(resources::PasswordPromptTemplate());
        int checks = 0;
        // Only the password box has an entry, so Return in the id box and on the OK button must
        // leave the count at 0. Return and the keypad's Enter are different keys in Qt, yet both
        // must arrive as EnterKey, which makes 2.
        dialog->setMessageMap({{prompt_ids::kPasswordBox, ui::Notification::EnterKey, [&] {
                                    ++checks;
                                }}});

        QTest::keyClick(dialog->edit(prompt_ids::kIdBox), Qt::Key_Return);
        QTest::keyClick(dialog->button(prompt_ids::kOkButton), Qt::Key_Return);
        QCOMPARE(checks, 0);
        QTest::keyClick(dialog->edit(prompt_ids::kPasswordBox), Qt::Key_Return);
        QTest::keyClick(dialog->edit(prompt_ids::kPasswordBox), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(checks, 2);
        QVERIFY(dialog->isVisible());
    }

    void enterPressesTheAboutBoxDefaultButton() {
        const auto dialog = ShownDialog(resources::AboutBoxTemplate());
        QSignalSpy accepted(dialog.get(), &QDialog::accepted);
        dialog->setMessageMap({{about_ids::kOkButton, ui::Notification::Clicked, [&] {
                                    dialog->accept();
                                }}});
        // The key goes to the dialog itself, not to the button, so it can reach the handler only
        // by way of the default button. The dialogs in enterNeitherClosesNorPresses must ignore
        // the same key.
        QTest::keyClick(dialog.get(), Qt::Key_Return);
        QCOMPARE(accepted.count(), 1);
    }

    void escapeAndCloseBoxReject_data() {
        QTest::addColumn<int>("focusId");
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Escape in the password box") << prompt_ids::kPasswordBox << false;
        QTest::newRow("Escape on the OK button") << prompt_ids::kOkButton << false;
        QTest::newRow("close box") << prompt_ids::kPasswordBox << true;
    }
    void escapeAndCloseBoxReject() {
        QFETCH(int, focusId);
        QFETCH(bool, closeBox);
        const auto dialog = ShownDialog(resources::PasswordPromptTemplate());
        QSignalSpy rejected(dialog.get(), &QDialog::rejected);
        dialog->control(focusId)->setFocus();
        if (closeBox) {
            // close returns true only if the dialog agreed to close.
            QVERIFY(dialog->close());
        } else {
            QTest::keyClick(dialog->control(focusId), Qt::Key_Escape);
        }
        // Exactly one signal: closing must neither skip the rejection nor report it twice.
        QCOMPARE(rejected.count(), 1);
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QVERIFY(!dialog->isVisible());
    }

    void messageMapGetsEachNotificationWithItsItem() {
        const auto dialog = ShownDialog(resources::MainWindowTemplate());
        std::vector<std::pair<int, int>> calls; // control id, item
        const auto record = [&](int id) {
            // Captures id by value, because the parameter is gone once record returns, while calls
            // is held by reference and collects from all four handlers in order.
            return [&calls, id](int item) {
                calls.emplace_back(id, item);
            };
        };
        dialog->setMessageMap({
            {ids::kFindButton, ui::Notification::Clicked, record(ids::kFindButton)},
            {ids::kDhcp, ui::Notification::Clicked, record(ids::kDhcp)},
            {ids::kAdapterCombo, ui::Notification::SelectionChange, record(ids::kAdapterCombo)},
            {ids::kDeviceList, ui::Notification::ItemChanged, record(ids::kDeviceList)},
        });
        QComboBox* adapters = dialog->comboBox(ids::kAdapterCombo);
        adapters->insertItem(0, QStringLiteral("192.168.0.10     first"));
        adapters->insertItem(1, QStringLiteral("10.0.0.5     second"));
        // If this call notified, the pair with item 0 would come first in calls and every position
        // checked below would be off by one.
        adapters->setCurrentIndex(0); // from code: no notification
        ui::DeviceListView* list = dialog->deviceList(ids::kDeviceList);
        list->setColumns({{QStringLiteral("NO"), 50}});
        list->setRows({{QStringLiteral("1")}, {QStringLiteral("2")}, {QStringLiteral("3")}});

        QTest::mouseClick(dialog->button(ids::kFindButton), Qt::LeftButton);
        QTest::mouseClick(dialog->button(ids::kDhcp), Qt::LeftButton);
        QTest::mouseClick(dialog->button(ids::kCloseButton), Qt::LeftButton); // not in the table
        // Down moves the selection from item 0 to item 1, and that index is what the handler must
        // get.
        QTest::keyClick(adapters, Qt::Key_Down);
        list->selectRow(2);

        // A click has no item, so its handler gets -1. The close button is missing from the map
        // and leaves no entry, which is why the combo box follows directly at position 2.
        QCOMPARE(calls.at(0), std::make_pair(ids::kFindButton, -1));
        QCOMPARE(calls.at(1), std::make_pair(ids::kDhcp, -1));
        QCOMPARE(calls.at(2), std::make_pair(ids::kAdapterCombo, 1));
        // Selecting a row may notify more than once, so the number of calls is left open; there
        // must be at least one, and each must name row 2, the third row counted from 0.
        QVERIFY(calls.size() > 3);
        for (std::size_t i = 3; i < calls.size(); ++i) {
            QCOMPARE(calls[i], std::make_pair(ids::kDeviceList, 2));
        }
    }

    // Every caption of every template, and every caption the windows put in a control later,
    // in the fonts the project installs: the text as drawn fits its control's room.
    void everyCaptionShowsWhole_data() {
        QTest::addColumn<int>("templateId");
        QTest::addColumn<int>("index");    // of the control in its template
        QTest::addColumn<QString>("text"); // set at run time; empty: the template's own
        for (int id :
             {resources::kMainWindowTemplateId, resources::kAboutBoxTemplateId,
              resources::kPasswordPromptTemplateId, resources::kPasswordChangeTemplateId}) {
            const DialogTemplate& dialogTemplate = TemplateById(id);
            for (std::size_t i = 0; i < dialogTemplate.controls.size(); ++i) {
                const ControlTemplate& control = dialogTemplate.controls[i];
                if (!control.text.empty()) {
                    // The text goes through %s, which reads up to a null character, so template
                    // texts must end in one, as string literals do.
                    QTest::addRow("%d: %s", id, control.text.data()) << id << int(i) << QString();
                }
            }
        }
        // FindControl returns a pointer into the controls array, so subtracting the array's start
        // gives the index; the first control gives 0. The id must exist in the template, since a
        // null pointer would make the subtraction meaningless.
        const auto indexOf = [](const DialogTemplate& dialogTemplate, int id) {
            return int(resources::FindControl(dialogTemplate, id) - dialogTemplate.controls.data());
        };
        const DialogTemplate& main = resources::MainWindowTemplate();
        for (int string : {strings::kClientRelayLabel, strings::kStandaloneRelayLabel,
                           strings::kServerRelayLabel}) {
            QTest::addRow("relay address label as string %d", string)
                << main.id << indexOf(main, ids::kRelayAddressLabel) << ui::ResourceText(string);
        }
        QTest::newRow("second address label as the group label")
            << main.id << indexOf(main, ids::kSecondAddressLabel)
            << ui::FromUtf8(resources::kGroupLabelText);
        const DialogTemplate& about = resources::AboutBoxTemplate();
        QTest::newRow("the about box's version")
            << about.id << indexOf(about, about_ids::kVersionText)
            << QStringLiteral("NimbraxDetectorNew, 버전 2022.11.02");
    }
    void everyCaptionShowsWhole() {
        QFETCH(int, templateId);
        QFETCH(int, index);
        QFETCH(QString, text);
        // Both fonts are needed: one for Latin text and one for Hangul. With others the widths
        // would say nothing about the project's own fonts.
        if (!IsFontInstalled(QStringLiteral("Liberation Sans")) ||
            QFontDatabase::families(QFontDatabase::Korean).isEmpty()) {
            QSKIP("the fonts scripts/install-deps.sh installs are missing");
        }
        const DialogTemplate& dialogTemplate = TemplateById(templateId);
        TemplateDialog dialog(dialogTemplate);
        const ControlTemplate& control = dialogTemplate.controls[std::size_t(index)];
        // The text is set by id, so each row that brings its own text must name a control that has
        // one.
        if (!text.isEmpty()) {
            dialog.setControlText(control.id, text);
        }
        QWidget* widget = dialog.controlAt(std::size_t(index));
        const QRect placed = ui::MapDialogRect(
            QRect(control.x, control.y, control.width, control.height), dialog.baseUnits());
        QCOMPARE(widget->width(), placed.width()); // the control keeps its size
        QVERIFY2(ui::CaptionWidth(*widget) <= ui::CaptionRoom(*widget),
                 qPrintable(QStringLiteral("%1 px of text in %2 px")
                                .arg(ui::CaptionWidth(*widget))
                                .arg(ui::CaptionRoom(*widget))));
    }

    // The same in English, whose captions are longer: each still fits its control's room.
    void everyEnglishCaptionShowsWhole() {
        if (!IsFontInstalled(QStringLiteral("Liberation Sans"))) {
            QSKIP("the fonts scripts/install-deps.sh installs are missing");
        }
        QVERIFY(ui::UseLanguage(ui::Language::English));
        // The language outlives this test, so the guard switches back on every way out, including
        // the early return of a failed check. Otherwise the tests that follow would find English
        // captions where they expect Korean ones.
        const auto korean = qScopeGuard([] { ui::UseLanguage(ui::Language::Korean); });
        // Collects every caption that is too wide instead of stopping at the first, so that one
        // run reports them all.
        QStringList cut;
        const auto check = [&](TemplateDialog& dialog, std::size_t index) {
            QWidget* widget = dialog.controlAt(index);
            if (ui::CaptionWidth(*widget) > ui::CaptionRoom(*widget)) {
                cut << QStringLiteral("'%1': %2 px of text in %3 px")
                           .arg(ShownText(widget))
                           .arg(ui::CaptionWidth(*widget))
                           .arg(ui::CaptionRoom(*widget));
            }
        };
        for (int id :
             {resources::kMainWindowTemplateId, resources::kAboutBoxTemplateId,
              resources::kPasswordPromptTemplateId, resources::kPasswordChangeTemplateId}) {
            const DialogTemplate& dialogTemplate = TemplateById(id);
            TemplateDialog dialog(dialogTemplate);
            for (std::size_t i = 0; i < dialogTemplate.controls.size(); ++i) {
                if (!dialogTemplate.controls[i].text.empty()) {
                    check(dialog, i);
                }
            }
        }
        // The captions the windows put in later.
        const DialogTemplate& main = resources::MainWindowTemplate();
        TemplateDialog window(main);
        const auto indexOf = [](const DialogTemplate& dialogTemplate, int id) {
            return std::size_t(resources::FindControl(dialogTemplate, id) -
                               dialogTemplate.controls.data());
        };
        for (int string : {strings::kClientRelayLabel, strings::kStandaloneRelayLabel,
                           strings::kServerRelayLabel}) {
            window.setControlText(ids::kRelayAddressLabel, ui::ResourceText(string));
            // Checked inside the loop, because the next text replaces this one in the same label.
            check(window, indexOf(main, ids::kRelayAddressLabel));
        }
        window.setControlText(
            ids::kSecondAddressLabel,
            ui::Translated(resources::kMainWindowTextContext, resources::kGroupLabelText));
        check(window, indexOf(main, ids::kSecondAddressLabel));
        const DialogTemplate& about = resources::AboutBoxTemplate();
        TemplateDialog aboutBox(about);
        // The translation is looked up by its source text, so the version numbers may be filled in
        // only afterwards; a text with the numbers already in it would not be found.
        aboutBox.setControlText(
            about_ids::kVersionText,
            QCoreApplication::translate("AboutBox", "NimbraxDetectorNew, 버전 %1.%2.%3")
                .arg(QStringLiteral("2022"), QStringLiteral("11"), QStringLiteral("02")));
        // translate returns its source text when it finds no translation. Without this check the
        // Korean caption would be measured and could pass for the English one.
        QVERIFY(!aboutBox.controlText(about_ids::kVersionText).contains(QStringLiteral("버전")));
        check(aboutBox, indexOf(about, about_ids::kVersionText));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    // Hangul comes from a fallback font with a taller line; in an edit it still sits in the
    // middle of the box, as Latin text does, clear of both frames.
    void editTextSitsInTheMiddleOfItsBox_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("Latin") << QStringLiteral("NNNN");
        QTest::newRow("Hangul") << QStringLiteral("공장 가나다");
        QTest::newRow("Hangul after Latin") << QStringLiteral("NN 공장");
    }
    void editTextSitsInTheMiddleOfItsBox() {
        QFETCH(QString, text);
        if (QFontDatabase::families(QFontDatabase::Korean).isEmpty()) {
            QSKIP("no installed font covers Hangul");
        }
        const auto dialog = ShownDialog(resources::MainWindowTemplate());
        QLineEdit* name = dialog->edit(ids::kName);
        name->setText(text);
        // Measures the drawn result instead of font metrics, since a fallback font's line height
        // does not tell where its glyphs end up.
        const QImage image = name->grab().toImage();
        int top = -1;
        int bottom = -1;
        // Inside the frame: the frame's own lines are not text.
        for (int y = 2; y < image.height() - 2; ++y) {
            for (int x = 4; x < image.width() - 4; ++x) {
                // Dark pixels count as ink, which relies on dark text on a light background. Rows
                // are scanned downwards, so top keeps the first row with ink and bottom ends at
                // the last.
                if (qGray(image.pixel(x, y)) < 128) {
                    top = top < 0 ? y : top;
                    bottom = y;
                }
            }
        }
        // Without any ink both values would still be -1, and the distances below would mean
        // nothing.
        QVERIFY(top >= 0);
        const int above = top;
        const int below = image.height() - 1 - bottom;
        // In a box 22 rows high with ink in rows 5 to 15, 5 rows are free above and 22-1-15 = 6
        // below. They differ by 1, and the smaller is at least 4, so that text passes.
        QVERIFY2(std::abs(above - below) <= 2 && std::min(above, below) >= 4,
                 qPrintable(QStringLiteral("ink rows %1 to %2 of %3")
                                .arg(top)
                                .arg(bottom)
                                .arg(image.height())));
    }

    void accessorsReachControlsById() {
        TemplateDialog dialog(resources::MainWindowTemplate());
        dialog.setControlText(ids::kRelayAddressLabel,
                              ui::ResourceText(strings::kServerRelayLabel));
        QCOMPARE(dialog.controlText(ids::kRelayAddressLabel), QStringLiteral("서버주소"));
        QCOMPARE(dialog.label(ids::kSecondAddressLabel)->text(),
                 QStringLiteral("Nimbrax Orvo주소2"));

        dialog.setControlShown(ids::kGroup, false);
        QVERIFY(!dialog.isControlShown(ids::kGroup));
        // The dialog is never shown here, so QWidget::isVisible would be false for each of its
        // children. isControlShown has to report the control's own state instead.
        QVERIFY(dialog.isControlShown(ids::kSecondAddress)); // also while the dialog is not shown
        dialog.setControlEnabled(ids::kRelayAddress, false);
        QVERIFY(!dialog.isControlEnabled(ids::kRelayAddress));
        QVERIFY(!dialog.edit(ids::kRelayAddress)->isEnabled());

        dialog.edit(ids::kMacAddress)->setReadOnly(true);
        QVERIFY(dialog.edit(ids::kMacAddress)->isReadOnly());
        QComboBox* group = dialog.comboBox(ids::kGroup);
        // The combo box starts without a selection. Qt selects the first item inserted into an
        // empty one, so the control's text becomes "0" without a call to setCurrentIndex.
        QCOMPARE(group->currentIndex(), -1);
        group->insertItem(0, QStringLiteral("0"));
        QCOMPARE(dialog.controlText(ids::kGroup), QStringLiteral("0"));
        group->setCurrentIndex(-1);
        QCOMPARE(dialog.controlText(ids::kGroup), QString());

        // The first octet is the highest byte: C0 is 192, A8 is 168, 00 is 0 and 0A is 10.
        dialog.ipAddress(ids::kIpAddress)->setPackedAddress(0xC0A8000Au);
        QCOMPARE(dialog.ipAddress(ids::kIpAddress)->address(),
                 (ui::IpAddressEdit::Octets{192, 168, 0, 10}));
    }

    void textsAndFramesLetClicksThroughToTheControlsUnderThem() {
        const auto dialog = ShownDialog(resources::MainWindowTemplate());
        // The group box around the wired addresses comes after them in the template.
        for (int id : {ids::kIpAddress, ids::kSubnetMask, ids::kGateway, ids::kMacAddress,
                       ids::kDhcp, ids::kName}) {
            QWidget* control = dialog->control(id);
            // childAt gives the topmost child that accepts the mouse at that point, and later
            // siblings lie above earlier ones, so a group box that took clicks would be found
            // here. For a control built from several widgets the hit may be one of its inner ones.
            QWidget* hit = dialog->childAt(control->geometry().center());
            QVERIFY2(hit == control || control->isAncestorOf(hit), qPrintable(QString::number(id)));
        }
    }

    void templateStylesSetTheStartState() {
        using enum ControlKind;
        // The array has static storage because the constexpr template below refers to it instead
        // of copying it.
        static constexpr ControlTemplate kControls[] = {
            {10, Edit, resources::StyleReadOnly | resources::StyleTabStop, "seen", 5, 5, 60, 12},
            {11, Edit, resources::StylePassword | resources::StyleBorder, "", 5, 20, 60, 12},
            {12, PushButton, resources::StyleDisabled, "off", 5, 35, 40, 12},
            {13, AutoCheckBox, resources::StyleHidden, "gone", 5, 50, 40, 8},
        };
        static constexpr DialogTemplate kTemplate{
            900, "styles", "Arial", 10, 100, 70, resources::WindowCaption, kControls};
        // The dialog is not shown, so these states must already be in place when the constructor
        // returns.
        const TemplateDialog dialog(kTemplate);
        QVERIFY(dialog.edit(10)->isReadOnly());
        // The frame follows StyleBorder alone: control 10 lacks it and has no frame, control 11
        // has it and gets one.
        QVERIFY(!dialog.edit(10)->hasFrame());
        QCOMPARE(dialog.edit(11)->echoMode(), QLineEdit::Password);
        QVERIFY(dialog.edit(11)->hasFrame());
        QVERIFY(!dialog.isControlEnabled(12));
        QVERIFY(dialog.isControlEnabled(10));
        QVERIFY(!dialog.isControlShown(13));
        // Disabled and hidden are separate styles: control 12 is disabled but still shown.
        QVERIFY(dialog.isControlShown(12));
    }
};

NIMBRAX_OFFSCREEN_TEST_MAIN(TemplateDialogTest)
#include "template_dialog_test.moc"

// The window and its dialogs as assistive technology reads them (QAccessible), and as the
// keyboard walks them.
#include "app/main_window.h"
#include "editor/family/family_controls.h"
#include "editor/window_controls.h"
#include "offscreen_test_main.h"
#include "password/changepass_dlg.h"
#include "password/pass_dlg.h"
#include "protocol/device_family.h"
#include "resources/control_ids.h"
#include "support/protocol_vectors.h"
#include "ui/device_list_view.h"
#include "ui/ip_address_edit.h"
#include "ui/language.h"
#include "window_harness.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <set>

using namespace nimbrax;
using app::CNimbraxDetectorNewDlg;
using app::testing::WindowHarness;
using protocol::DeviceFamily;
using ui::Language;
namespace ids = editor::ids;
namespace prompt_ids = resources::password_prompt_ids;
namespace change_ids = resources::password_change_ids;
namespace vectors = nimbrax::testing::vectors;

Q_DECLARE_METATYPE(Language)

namespace {

bool HasHangul(const QString& text) {
    return std::ranges::any_of(
        text, [](QChar c) { return c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3; });
}

// A cell's header cells as Qt makes them, handed to its cache of interfaces (which keeps
// them until the application ends, as for a screen reader), so that none is left unowned.
QList<QAccessibleInterface*> Kept(QList<QAccessibleInterface*> headers) {
    for (QAccessibleInterface* header : headers) {
        QAccessible::uniqueId(header);
    }
    return headers;
}

// The roles a user operates or reads as a control; panes, clients and the like only hold them.
bool IsControl(QAccessible::Role role) {
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::RadioButton:
    case QAccessible::CheckBox:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::Table:
    case QAccessible::List:
    case QAccessible::Grouping:
    case QAccessible::Graphic:
    case QAccessible::ColumnHeader:
    case QAccessible::Cell:
        return true;
    default:
        return false;
    }
}

QString Describe(QAccessibleInterface& node) {
    const QObject* object = node.object();
    return QStringLiteral("role %1 %2 '%3'")
        .arg(int(node.role()))
        .arg(object != nullptr ? QString::fromLatin1(object->metaObject()->className())
                               : QStringLiteral("(item)"))
        .arg(object != nullptr ? object->objectName() : QString());
}

// Walks the tree under a window: every shown control has a name, in English no Korean one
// (device texts aside), and every cell of a table is read with its column's header and its
// row's device. Returns the faults, one per line.
class TreeCheck {
public:
    explicit TreeCheck(bool english)
        : m_english(english) {}

    void allowDeviceText(const QString& text) { m_deviceTexts.insert(text); }

    void walk(QAccessibleInterface* node, int depth = 0) {
        if (node != nullptr && node->state().invisible && qEnvironmentVariableIsSet("DUMP")) {
            qInfo("%sINVISIBLE %s", qPrintable(QString(depth * 2, QLatin1Char(' '))),
                  qPrintable(Describe(*node)));
        }
        // A cell scrolled out of sight is read all the same when it comes in.
        if (node == nullptr || depth > 12 ||
            (node->state().invisible && node->role() != QAccessible::Cell)) {
            return;
        }
        ++m_nodes;
        if (qEnvironmentVariableIsSet("DUMP")) {
            qInfo("%s%s name='%s' desc='%s'", qPrintable(QString(depth * 2, QLatin1Char(' '))),
                  qPrintable(Describe(*node)), qPrintable(node->text(QAccessible::Name)),
                  qPrintable(node->text(QAccessible::Description)));
        }
        const QString name = node->text(QAccessible::Name);
        if (IsControl(node->role())) {
            ++m_controls;
            if (name.trimmed().isEmpty() && node->role() != QAccessible::Cell) {
                m_faults << QStringLiteral("no name: ") + Describe(*node);
            }
            // On Linux a drop-down list's name is its current item: what it is for comes from
            // the text that labels it.
            const auto labels = node->relations(QAccessible::Label);
            if (node->role() == QAccessible::ComboBox &&
                (labels.isEmpty() || labels.first().first->text(QAccessible::Name).isEmpty())) {
                m_faults << QStringLiteral("no label: ") + Describe(*node);
            }
            if (m_english && HasHangul(name) && !m_deviceTexts.contains(name)) {
                m_faults << QStringLiteral("Korean name '%1': ").arg(name) + Describe(*node);
            }
        }
        if (QAccessibleTableCellInterface* cell = node->tableCellInterface()) {
            checkCell(*node, *cell);
        }
        for (int i = 0; i < node->childCount(); ++i) {
            walk(node->child(i), depth + 1);
        }
    }

    int controls() const { return m_controls; }
    int cells() const { return m_cells; }
    const QStringList& faults() const { return m_faults; }

private:
    void checkCell(QAccessibleInterface& node, QAccessibleTableCellInterface& cell) {
        ++m_cells;
        const auto columnHeaders = Kept(cell.columnHeaderCells());
        const auto rowHeaders = Kept(cell.rowHeaderCells());
        if (columnHeaders.size() != 1 || columnHeaders[0]->text(QAccessible::Name).isEmpty()) {
            m_faults << QStringLiteral("a cell without its column's header: ") + Describe(node);
        }
        if (rowHeaders.size() != 1 || rowHeaders[0]->text(QAccessible::Name).isEmpty()) {
            m_faults << QStringLiteral("a cell without its row's name: ") + Describe(node);
        }
    }

    bool m_english;
    std::set<QString> m_deviceTexts;
    int m_nodes = 0;
    int m_controls = 0;
    int m_cells = 0;
    QStringList m_faults;
};

// What a screen reader says a control is: its name, or for a drop-down list (whose name on Linux
// is its current item) the text that labels it.
QString SpokenName(QWidget& control) {
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(&control);
    if (node == nullptr) {
        return {};
    }
    if (node->role() == QAccessible::ComboBox) {
        const auto labels = node->relations(QAccessible::Label);
        return labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
    }
    return node->text(QAccessible::Name);
}

// The controls Tab visits from the focused one until it comes back, by their spoken names.
QStringList TabWalk(QWidget& window, int limit = 80) {
    QStringList names;
    QWidget* const first = QApplication::focusWidget();
    for (int i = 0; i < limit; ++i) {
        QWidget* focused = QApplication::focusWidget();
        if (focused == nullptr || focused->window() != &window) {
            names << QStringLiteral("(focus left the window: %1)")
                         .arg(focused != nullptr ? focused->metaObject()->className() : "none");
            break;
        }
        // An IP-address control's first field stands for the control.
        auto* address = qobject_cast<ui::IpAddressEdit*>(focused->parentWidget());
        names << SpokenName(address != nullptr ? *address : *focused);
        QTest::keyClick(focused, Qt::Key_Tab);
        if (QApplication::focusWidget() == first) {
            break;
        }
    }
    return names;
}

} // namespace

class AccessibilityTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void everyControlIsNamedAndEveryCellReadWithItsHeaders_data();
    void everyControlIsNamedAndEveryCellReadWithItsHeaders();
    void theWifiColumnsAreReadApartFromTheWiredOnes();
    void tabFollowsTheLayout();
    void theDialogsTabFromTopToBottom();
};

void AccessibilityTest::init() {
    QAccessible::setActive(true);
}

void AccessibilityTest::cleanup() {
    ui::UseLanguage(Language::Korean);
}

void AccessibilityTest::everyControlIsNamedAndEveryCellReadWithItsHeaders_data() {
    QTest::addColumn<Language>("language");
    QTest::addColumn<DeviceFamily>("family");
    const std::vector<std::pair<const char*, DeviceFamily>> families{
        {"server", DeviceFamily::Server},
        {"UB", DeviceFamily::UB},
        {"UB3", DeviceFamily::UB3},
        {"Quin", DeviceFamily::UBQuin}};
    for (const auto& [name, family] : families) {
        QTest::addRow("Korean, %s", name) << Language::Korean << family;
        QTest::addRow("English, %s", name) << Language::English << family;
    }
}

void AccessibilityTest::everyControlIsNamedAndEveryCellReadWithItsHeaders() {
    QFETCH(Language, language);
    QFETCH(DeviceFamily, family);
    QVERIFY(ui::UseLanguage(language));
    const std::map<DeviceFamily, std::vector<protocol::Byte>> replies{
        {DeviceFamily::Server, vectors::ServerFindReply().bytes},
        {DeviceFamily::UB, vectors::UbFindReply().bytes},
        {DeviceFamily::UB3, vectors::Ub3FindReply().bytes},
        {DeviceFamily::UBQuin, vectors::QuinFindReply().bytes},
    };
    WindowHarness harness;
    const auto window = app::testing::OpenListing(harness, family, {replies.at(family)});
    QVERIFY(window);
    ui::DeviceListView* list = window->deviceList(ids::kDeviceList);
    list->selectRow(0);
    TreeCheck check(language == Language::English);
    for (int column = 0; column < list->columnCount(); ++column) {
        check.allowDeviceText(list->itemText(0, column));
    }
    check.walk(QAccessible::queryAccessibleInterface(window.get()));
    // Each mode shows other boxes, and other captions on them.
    if (family == DeviceFamily::UB || family == DeviceFamily::UBQuin) {
        for (int mode : {ids::kServerMode, ids::kStandaloneMode, ids::kClientMode}) {
            window->button(mode)->click();
            check.walk(QAccessible::queryAccessibleInterface(window.get()));
        }
    }
    QVERIFY2(check.cells() >= list->columnCount(), "the list's cells were read");

    // Each dialog the window opens.
    const auto walkDialog = [&](QDialog& dialog) {
        check.walk(QAccessible::queryAccessibleInterface(&dialog));
    };
    harness.dialogRunner.enqueue(walkDialog);
    window->systemMenu().actions().last()->trigger();
    if (family != DeviceFamily::Server) {
        harness.dialogRunner.enqueue(walkDialog);
        window->button(ids::kSaveButton)->click();
        harness.dialogRunner.enqueue(walkDialog);
        window->button(ids::kChangePasswordButton)->click();
    }
    QCOMPARE(harness.dialogRunner.dialogsRun(), family == DeviceFamily::Server ? 1 : 3);
    QVERIFY(check.controls() > 40);
    QVERIFY2(check.faults().isEmpty(), qPrintable(check.faults().join(QLatin1Char('\n'))));
}

void AccessibilityTest::theWifiColumnsAreReadApartFromTheWiredOnes() {
    WindowHarness harness;
    const auto window =
        app::testing::OpenListing(harness, DeviceFamily::UB3, {vectors::Ub3FindReply().bytes});
    QVERIFY(window);
    ui::DeviceListView* list = window->deviceList(ids::kDeviceList);
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(list);
    QVERIFY(table != nullptr && table->tableInterface() != nullptr);
    QStringList headers;
    for (int column = 0; column < table->tableInterface()->columnCount(); ++column) {
        auto* cell = table->tableInterface()->cellAt(0, column)->tableCellInterface();
        headers << Kept(cell->columnHeaderCells()).value(0)->text(QAccessible::Name);
    }
    // Shown, the wired and the Wi-Fi interface have the same headers; read, none is twice.
    QCOMPARE(QSet<QString>(headers.begin(), headers.end()).size(), headers.size());
    QVERIFY2(headers.contains(QStringLiteral("Wi-Fi IP")), qPrintable(headers.join(", ")));
    // A row is read by its device: the name and the MAC.
    auto* cell = table->tableInterface()->cellAt(0, 1)->tableCellInterface();
    const QString row = Kept(cell->rowHeaderCells()).value(0)->text(QAccessible::Name);
    QVERIFY2(row.contains(list->itemText(0, 1)) && row.contains(list->itemText(0, 2)),
             qPrintable(row));
}

void AccessibilityTest::tabFollowsTheLayout() {
    WindowHarness harness;
    const auto window =
        app::testing::OpenListing(harness, DeviceFamily::UB3, {vectors::Ub3FindReply().bytes});
    QVERIFY(window);
    window->deviceList(ids::kDeviceList)->selectRow(0);
    window->button(ids::kClientMode)->click();
    // The wired addresses typed by hand: every box of the form takes them.
    if (window->button(ids::kDhcp)->isChecked()) {
        window->button(ids::kDhcp)->click();
    }
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    window->comboBox(ids::kAdapterCombo)->setFocus();

    // As the eye reads the window: the adapter, the families, the filter and find, the list, then
    // the relay group, the wired group and its save, the Wi-Fi group column by column, closing.
    const QStringList expected{"Network Adapter",
                               "Nimbrax Orvo™ 서버",
                               "Nimbrax Eluk™",
                               "Nimbrax Eluk™ 2",
                               "Nimbrax Eluk™ Quin",
                               "장비 목록 필터",
                               "찾 기",
                               "장비 목록",
                               "Nimbrax Orvo주소",
                               "포트",
                               "Client Mode",
                               "Standalone Mode",
                               "Server Mode",
                               "비밀번호변경하기",
                               "IP Address",
                               "Subnet Mask",
                               "Gateway",
                               "MAC Address",
                               "Name",
                               "DHCP 사용",
                               "설정저장",
                               "AP 모드 사용",
                               "AP SSID",
                               "AP Auth type",
                               "AP Password",
                               "STA 모드 사용",
                               "STA SSID",
                               "STA Auth type",
                               "STA Password",
                               "IP Address",
                               "Subnet Mask",
                               "Gateway",
                               "MAC Address",
                               "DHCP 사용",
                               "닫 기"};
    const QStringList walked = TabWalk(*window);
    QCOMPARE(walked.join(QStringLiteral(" | ")), expected.join(QStringLiteral(" | ")));
}

void AccessibilityTest::theDialogsTabFromTopToBottom() {
    WindowHarness harness;
    const auto window =
        app::testing::OpenListing(harness, DeviceFamily::UB, {vectors::UbFindReply().bytes});
    QVERIFY(window);
    window->deviceList(ids::kDeviceList)->selectRow(0);
    QStringList prompt;
    QStringList change;
    harness.dialogRunner.enqueue([&](QDialog& dialog) {
        dialog.activateWindow();
        QTRY_VERIFY(QApplication::activeWindow() == &dialog);
        auto& pass = dynamic_cast<password::CPassDlg&>(dialog);
        pass.edit(prompt_ids::kPasswordBox)->setFocus();
        prompt = TabWalk(dialog);
    });
    window->button(ids::kSaveButton)->click();
    harness.dialogRunner.enqueue([&](QDialog& dialog) {
        dialog.activateWindow();
        QTRY_VERIFY(QApplication::activeWindow() == &dialog);
        auto& changeDialog = dynamic_cast<password::CChangepassDlg&>(dialog);
        changeDialog.edit(change_ids::kCurrentBox)->setFocus();
        change = TabWalk(dialog);
    });
    window->button(ids::kChangePasswordButton)->click();
    QCOMPARE(prompt.join(QStringLiteral(" | ")), QStringLiteral("Password | OK | CANCEL"));
    QCOMPARE(
        change.join(QStringLiteral(" | ")),
        QStringLiteral("현재 비밀번호 | 새 비밀번호 | 새 비밀번호 확인 | 적용 및 저장 | 닫   기"));
}

NIMBRAX_OFFSCREEN_TEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"

// The main window grows past its template and comes back as it was left, on a real X server
// (Xvfb) whose screen is larger than the grown window.
#include "app/application.h"
#include "app/main_window.h"
#include "app/settings_profile.h"
#include "control_overlaps.h"
#include "discovery/device_table.h"
#include "editor/family/family_controls.h"
#include "editor/list/device_list_fill.h"
#include "editor/window_controls.h"
#include "protocol/display_format.h"
#include "support/protocol_vectors.h"
#include "ui/device_list_view.h"
#include "ui/language.h"
#include "ui/plain_text.h"
#include "window_harness.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <map>

using namespace nimbrax;
using app::CNimbraxDetectorNewDlg;
using app::testing::WindowHarness;
using protocol::DeviceFamily;
using ui::Language;
namespace ids = editor::ids;
namespace vectors = nimbrax::testing::vectors;

// The selection summary test keeps Language values in its data table as QVariant, which needs the
// type declared here; the macro must stand outside any namespace.
Q_DECLARE_METATYPE(Language)

namespace {

// The profile check in theWindowComesBackAsItWasLeft() has this width written out as the text
// 1400, so the two change together.
const QSize kGrown(1400, 1000);
constexpr int kDevices = 10;

// The process id keeps the name apart between test processes running at once, while both runs
// inside one test get the same name.
std::string LockName() {
    return "nimbrax-window-layout-test-" + std::to_string(QCoreApplication::applicationPid());
}

// Where every control of the window stands, by the control.
std::map<const QWidget*, QRect> Places(const QWidget& window) {
    // Geometries are relative to the window, so moving the window changes nothing here. Children
    // that are windows themselves are left out because theirs are screen coordinates. The keys are
    // bare pointers: two maps compare meaningfully only for the same living window.
    std::map<const QWidget*, QRect> places;
    for (const QWidget* control : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!control->isWindow()) {
            places[control] = control->geometry();
        }
    }
    return places;
}

QAbstractButton* RadioOf(const CNimbraxDetectorNewDlg& window, DeviceFamily family) {
    return window.button(editor::ControlsOf(family).radioId);
}

} // namespace

// Qt Test calls init() before each test function and again before each data row, so no row sees
// the profile of another. A slot ending in _data fills the table for the slot of the same name.
class WindowLayoutTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void theListTakesTheRoomOfAGrownWindow();
    void theWindowComesBackAsItWasLeft();
    void aProfileWithJunkOpensTheWindowAsWithout_data();
    void aProfileWithJunkOpensTheWindowAsWithout();
    void theSelectionSummaryHasItsPlaceAndFollowsTheSelectionThroughARefind_data();
    void theSelectionSummaryHasItsPlaceAndFollowsTheSelectionThroughARefind();

private:
    // The profile file of the tool, as QSettings keeps it under the test's own home.
    QString ProfileFile() const {
        // The file is named after the application name at the time of the call, under the user
        // root that init() sets, so this is valid only after init().
        return m_home->filePath(QStringLiteral("Torvane_NimbraxDetector/%1.conf")
                                    .arg(QCoreApplication::applicationName()));
    }

    std::unique_ptr<QTemporaryDir> m_home;
};

// setPath() acts on QSettings objects made afterwards, so it has to come before a window opens.
// Assigning the new directory deletes the previous one with its files.
void WindowLayoutTest::init() {
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_home->path());
}

// Records all places at the opening size, grows the window, and checks each control by how far it
// moved, so the test needs no absolute template coordinates. Shrinking back must then restore the
// recorded map exactly.
void WindowLayoutTest::theListTakesTheRoomOfAGrownWindow() {
    WindowHarness harness;
    const auto window = harness.OpenWindow();
    const QSize smallest = window->size();
    QCOMPARE(window->minimumSize(), smallest);
    QVERIFY(window->maximumSize().width() > kGrown.width());
    QVERIFY(window->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    const auto before = Places(*window);
    ui::DeviceListView* list = window->deviceList(ids::kDeviceList);
    const QRect listBefore = list->geometry();
    // Integer division counts whole rows only; a partly visible row does not help the doubling
    // asked for below.
    const int rowsBefore =
        list->viewport()->height() / list->verticalHeader()->defaultSectionSize();

    window->resize(kGrown);
    // The X server may deliver a resize later, so the size is polled before any geometry is read.
    QTRY_COMPARE(window->size(), kGrown);

    // The checks are stated in this difference. Were the template 800 by 600, it would be 600 by
    // 400: the close button moves by (600, 400), the find button by (600, 0) and the form fields
    // by (0, 400).
    const QSize gained = kGrown - smallest;
    // The list keeps its margins to the window's edges and the form below it.
    QCOMPARE(list->geometry(), listBefore.adjusted(0, 0, gained.width(), gained.height()));
    // right() is one less than left plus width, but the same offset stands on both sides and
    // cancels out.
    QCOMPARE(kGrown.width() - list->geometry().right(), smallest.width() - listBefore.right());
    QVERIFY(list->viewport()->height() / list->verticalHeader()->defaultSectionSize() >=
            rowsBefore * 2);
    // Every column fits now, and the last one takes what is left of the room.
    const QHeaderView* header = list->horizontalHeader();
    // length() is the sum of the section widths, so equality rules out both columns running past
    // the viewport and a bare strip after the last one.
    QCOMPARE(header->length(), list->viewport()->width());
    // at() throws for a control that was not recorded, so a control which is not a direct child of
    // the window cannot pass with a made-up position.
    const auto moved = [&](int id) {
        const QWidget* control = window->control(id);
        return control->geometry().topLeft() - before.at(control).topLeft();
    };
    // The adapter row stays on top, the form moves down in its layout, the close button keeps
    // to the corner, the find button to the right edge.
    QCOMPARE(moved(ids::kAdapterCombo), QPoint(0, 0));
    QCOMPARE(moved(editor::ControlsOf(DeviceFamily::Server).radioId), QPoint(0, 0));
    for (int id : {ids::kIpAddress, ids::kMacAddress, ids::kName, ids::kSaveButton, ids::kDhcp,
                   ids::kRelayAddress}) {
        QCOMPARE(moved(id), QPoint(0, gained.height()));
        QCOMPARE(window->control(id)->size(), before.at(window->control(id)).size());
    }
    QCOMPARE(moved(ids::kCloseButton), QPoint(gained.width(), gained.height()));
    QCOMPARE(moved(ids::kFindButton), QPoint(gained.width(), 0));
    const auto* status = window->findChild<QWidget*>(QStringLiteral("StatusLine"));
    // Top and bottom shift by the same amount and only the right edge takes the width, so the line
    // keeps its height and stretches sideways.
    QCOMPARE(status->geometry(),
             before.at(status).adjusted(0, gained.height(), gained.width(), gained.height()));

    // Back at its smallest, every control is where the template put it.
    window->resize(smallest);
    QTRY_COMPARE(window->size(), smallest);
    // Map equality also compares the keys, so a control added or removed by the resizing fails
    // here too.
    QCOMPARE(Places(*window), before);
}

// Two runs share one home: the first dialog step changes the layout and closes, the second reads
// what came back. The steps run inside RunDetector(), and the second copies its findings into
// locals because they are checked after the runs have ended.
void WindowLayoutTest::theWindowComesBackAsItWasLeft() {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The margin has to cover the offset of the window: 60 + 1400 = 1460 of at least 1500 pixels
    // across, 50 + 1000 = 1050 of at least 1100 down.
    if (screen.width() < kGrown.width() + 100 || screen.height() < kGrown.height() + 100) {
        QSKIP("the screen is too small for the grown window (run on the Xvfb screen)");
    }
    const QPoint place = screen.topLeft() + QPoint(60, 50);
    WindowHarness harness;
    harness.dialogRunner.enqueue([&](QDialog& dialog) {
        auto& window = dynamic_cast<CNimbraxDetectorNewDlg&>(dialog);
        ui::DeviceListView* list = window.deviceList(ids::kDeviceList);
        // A set of columns left earlier keeps its own widths.
        RadioOf(window, DeviceFamily::UBQuin)->click();
        // One list serves both families, so a width is set under each, in different columns and
        // with different values; mixing them up on saving or restoring would show.
        list->setColumnWidth(1, 77);
        RadioOf(window, DeviceFamily::UB)->click();
        list->setColumnWidth(2, 222);
        list->sortByColumn(3, Qt::DescendingOrder);
        window.setGeometry(QRect(place, kGrown));
        QTRY_COMPARE(window.geometry(), QRect(place, kGrown));
        window.button(ids::kCloseButton)->click();
    });
    // The starting values differ from the expected ones, so a second step that never ran cannot
    // pass the comparisons.
    QRect reopened;
    int nameWidth = 0;
    int typeWidth = 0;
    int sortColumn = -1;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    harness.dialogRunner.enqueue([&](QDialog& dialog) {
        auto& window = dynamic_cast<CNimbraxDetectorNewDlg&>(dialog);
        // The position on the X server is settled once the window is shown, so the geometry is
        // read after that.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        reopened = window.geometry();
        ui::DeviceListView* list = window.deviceList(ids::kDeviceList);
        // Read before any radio button is clicked, so it shows the family the window opens with;
        // 222 was set while UB was chosen. The UBQuin width needs the click further down.
        nameWidth = list->columnWidth(2);
        sortColumn = list->horizontalHeader()->sortIndicatorSection();
        sortOrder = list->horizontalHeader()->sortIndicatorOrder();
        RadioOf(window, DeviceFamily::UBQuin)->click();
        typeWidth = list->columnWidth(1);
        window.button(ids::kCloseButton)->click();
    });

    QCOMPARE(app::RunDetector(harness.services(), LockName()), EXIT_SUCCESS);
    QCOMPARE(app::RunDetector(harness.services(), LockName()), EXIT_SUCCESS);

    QCOMPARE(harness.dialogRunner.unfinished(), 0);
    QCOMPARE(reopened, QRect(place, kGrown));
    QCOMPARE(nameWidth, 222);
    QCOMPARE(sortColumn, 3);
    QCOMPARE(sortOrder, Qt::DescendingOrder);
    QCOMPARE(typeWidth, 77);
    // Beside the entries that were there before, which read as before.
    QSettings stored(ProfileFile(), QSettings::IniFormat);
    QCOMPARE(stored.value(QStringLiteral("TVNXDetector/WindowWidth")).toString(),
             QStringLiteral("1400"));
    QCOMPARE(stored.value(QStringLiteral("TVNXDetector/ListSort13")).toStringList(),
             (QStringList{QStringLiteral("3"), QStringLiteral("descending")}));
}

// Geometry that cannot be used as a whole falls back to the template's size, whereas a usable size
// at an unreachable position is kept and only the position is replaced.
void WindowLayoutTest::aProfileWithJunkOpensTheWindowAsWithout_data() {
    QTest::addColumn<QByteArray>("entries"); // of the section, as a person or a tool wrote them
    QTest::addColumn<QSize>("size");         // 0x0: the template's
    QTest::addColumn<bool>("said");          // a debug line says what was ignored
    const QSize smallest(0, 0);
    // Missing layout entries are not junk: the defaults apply and no debug line is expected.
    QTest::newRow("an old profile") << QByteArray("AdapterIP=192.0.2.10\n") << smallest << false;
    // One bad value drops all four: the height of 1000 would be usable, yet the template's size is
    // expected in both directions.
    QTest::newRow("negative width")
        << QByteArray("WindowLeft=10\nWindowTop=10\nWindowWidth=-1400\nWindowHeight=1000\n")
        << smallest << true;
    // The width is the largest 32-bit int, so adding anything positive to it overflows.
    QTest::newRow("huge size")
        << QByteArray("WindowLeft=0\nWindowTop=0\nWindowWidth=2147483647\nWindowHeight=9\n")
        << smallest << true;
    QTest::newRow("larger than the screen")
        << QByteArray("WindowLeft=0\nWindowTop=0\nWindowWidth=90000\nWindowHeight=90000\n")
        << smallest << true;
    QTest::newRow("below the smallest")
        << QByteArray("WindowLeft=0\nWindowTop=0\nWindowWidth=200\nWindowHeight=100\n") << smallest
        << true;
    QTest::newRow("words")
        << QByteArray("WindowLeft=left\nWindowTop=10\nWindowWidth=1400\nWindowHeight=1000\n")
        << smallest << true;
    // A screen that is gone: the size comes back, centred on the screen there is.
    QTest::newRow("off every screen")
        << QByteArray("WindowLeft=-50000\nWindowTop=-50000\nWindowWidth=1000\nWindowHeight=700\n")
        << QSize(1000, 700) << true;
    QTest::newRow("junk widths and sort")
        << QByteArray("ListColumnWidths13=a, b\nListColumnWidths14=1, 2\nListSort13=99, up\n"
                      "ListColumnWidths0=1\nWindowMaximized=maybe\n")
        << smallest << true;
}

void WindowLayoutTest::aProfileWithJunkOpensTheWindowAsWithout() {
    QFETCH(QByteArray, entries);
    QFETCH(QSize, size);
    QFETCH(bool, said);
    // Opening a QFile for writing does not create missing directories, and init() left the home
    // empty.
    QVERIFY(QDir(m_home->path()).mkpath(QStringLiteral("Torvane_NimbraxDetector")));
    QFile file(ProfileFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[TVNXDetector]\n" + entries);
    // Closing flushes the buffered text, so RunDetector() finds the whole profile on disk.
    file.close();
    WindowHarness harness;
    QRect opened;
    QSize smallest;
    // Starts as true so that the check after the run fails if the dialog step did not get this
    // far.
    bool maximized = true;
    std::vector<int> widths;
    harness.dialogRunner.enqueue([&](QDialog& dialog) {
        auto& window = dynamic_cast<CNimbraxDetectorNewDlg&>(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        opened = window.geometry();
        smallest = window.minimumSize();
        maximized = window.isMaximized();
        const ui::DeviceListView* list = window.deviceList(ids::kDeviceList);
        for (int column = 0; column < 4; ++column) {
            widths.push_back(list->columnWidth(column));
        }
        window.button(ids::kCloseButton)->click();
    });

    QCOMPARE(app::RunDetector(harness.services(), LockName()), EXIT_SUCCESS);

    // The 0x0 of the table is empty and stands for the window's own minimum; the row with 1000 by
    // 700 is taken as it is.
    QCOMPARE(opened.size(), size.isEmpty() ? smallest : size);
    QVERIFY(!maximized);
    QCOMPARE(widths, (std::vector<int>{50, 100, 140, 110}));
    // Centred on the screen, as without a profile.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(screen.contains(opened));
    // This catches a stored position that was used after all. On a screen 1600 wide the centre is
    // 799; a window 1000 wide at left 0 has its centre at 499, which is 300 off.
    QVERIFY(std::abs(opened.center().x() - screen.center().x()) <= 40);
    const auto aboutTheLayout = [](const std::string& line) {
        return line.starts_with("Profile entr") || line.starts_with("Remembered window") ||
               line.starts_with("No screen holds");
    };
    // Compared both ways: a junk row must produce such a line, and the old profile must not. Other
    // debug lines do not count.
    QCOMPARE(std::ranges::any_of(harness.debug.lines(), aboutTheLayout), said);
}

void WindowLayoutTest::theSelectionSummaryHasItsPlaceAndFollowsTheSelectionThroughARefind_data() {
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("size"); // "template", "grown" or "maximised"
    for (const auto& [name, language] :
         {std::pair{"Korean", Language::Korean}, std::pair{"English", Language::English}}) {
        for (const char* size : {"template", "grown", "maximised"}) {
            QTest::addRow("%s, %s", name, size) << language << QString::fromLatin1(size);
        }
    }
}

// Follows the selection through five rows, a rebuilt list with none, two rows and then one. The
// two languages and three sizes give six rows, because the text's length and the room for it both
// decide whether it fits.
void WindowLayoutTest::theSelectionSummaryHasItsPlaceAndFollowsTheSelectionThroughARefind() {
    QFETCH(Language, language);
    QFETCH(QString, size);
    QVERIFY(ui::UseLanguage(language));
    // A failing QVERIFY returns early, so a guard puts Korean back; otherwise the next row or test
    // would start in the wrong language.
    const auto korean = qScopeGuard([] { ui::UseLanguage(Language::Korean); });
    std::vector<std::vector<protocol::Byte>> replies;
    for (int i = 0; i < kDevices; ++i) {
        // Each device gets its own MAC, address and name: number 3 has a MAC ending in 3 and the
        // address 10.77.0.13.
        replies.push_back(vectors::WithFields(
            vectors::UbFindReply(),
            {{"mac", protocol::FormatMacUpper({0x02, 0x4E, 0x58, 2, 0, protocol::Byte(i)})},
             {"ip", "10.77.0." + std::to_string(10 + i)},
             {"name", "입출력 장치 " + std::to_string(i)}}));
    }
    WindowHarness harness;
    const auto window = app::testing::OpenListing(harness, DeviceFamily::UB, replies);
    QVERIFY(window);
    if (size == QStringLiteral("grown")) {
        window->resize(kGrown);
        QTRY_COMPARE(window->size(), kGrown);
    } else if (size == QStringLiteral("maximised")) {
        // The whole free room of the screen, as a window manager gives a maximised window.
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // Maximising is carried out by a window manager, which a bare X server lacks, so the
        // geometry is also set by hand.
        window->showMaximized();
        window->setGeometry(screen);
        QTRY_COMPARE(window->size(), screen.size());
    }
    ui::DeviceListView* list = window->deviceList(ids::kDeviceList);
    const auto* summary = window->findChild<QLabel*>(QStringLiteral("SelectionSummary"));
    QVERIFY(summary);
    QPushButton& batchButton = window->batchActions().settingsButton();
    const auto select = [&](std::initializer_list<int> rows) {
        // Select adds to what is selected already, so the old selection is cleared first and the
        // rows then build up one by one.
        list->clearSelection();
        for (int row : rows) {
            list->selectionModel()->select(list->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    };
    // Several rows: the summary says what they share; the single-device writes wait.
    const auto severalSelected = [&](int devices) {
        QVERIFY(summary->isVisible());
        QVERIFY2(
            summary->text().startsWith(language == Language::Korean
                                           ? QStringLiteral("장치 %1대 선택").arg(devices)
                                           : QStringLiteral("%1 devices selected").arg(devices)),
            qPrintable(summary->text()));
        QVERIFY(!summary->text().contains(QStringLiteral("netmask")));
        QVERIFY(!window->isControlEnabled(ids::kSaveButton));
        QVERIFY(!window->isControlEnabled(ids::kChangePasswordButton));
        QVERIFY(batchButton.isEnabled());
        // Its text fits its place; the tool tip has it whole.
        const QRect needed = summary->fontMetrics().boundingRect(
            QRect(QPoint(0, 0), summary->size()), Qt::TextWordWrap, summary->text());
        // The text wraps at the label's width, so excess text shows up as height; boundingRect()
        // may grow beyond the rectangle it was given.
        QVERIFY2(needed.height() <= summary->height(), qPrintable(summary->text()));
        QVERIFY(!summary->toolTip().isEmpty());
        QVERIFY(window->rect().contains(summary->geometry()));
        const QStringList overlaps = app::testing::OverlappingControls(*window);
        QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join(QLatin1Char('\n'))));
    };
    select({0, 1, 2, 3, 4});
    severalSelected(5);
    // A QVERIFY that fails inside the lambda leaves only the lambda, so the test has to stop
    // itself here.
    if (QTest::currentTestFailed()) {
        return;
    }

    // A find again: its rebuild of the list clears the selection without a notification.
    discovery::DeviceTable& table = window->engine().Table(DeviceFamily::UB);
    // The same replies go in again, so the rebuilt list holds the same devices and only the
    // selection differs.
    table.Clear();
    for (const auto& reply : replies) {
        QCOMPARE(table.Store(reply), discovery::StoreOutcome::Stored);
    }
    editor::FillDeviceList(*window, DeviceFamily::UB, table);
    QCOMPARE(list->selectedRows(), std::vector<int>{});
    QVERIFY(!summary->isVisible());
    QVERIFY(window->isControlEnabled(ids::kSaveButton));
    QVERIFY(window->isControlEnabled(ids::kChangePasswordButton));
    QVERIFY(!batchButton.isEnabled());
    QVERIFY(app::testing::OverlappingControls(*window).isEmpty());

    // Selecting after the rebuild shows that the summary still follows the list; a lost connection
    // would leave it hidden.
    select({6, 8});
    severalSelected(2);
    // A single row allows both kinds of writing. With none the batch button is off, and with
    // several the save button is.
    select({7});
    QVERIFY(!summary->isVisible());
    QVERIFY(window->isControlEnabled(ids::kSaveButton));
    QVERIFY(batchButton.isEnabled());
}

// QTEST_MAIN supplies main() with the application object; the moc output is included because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(WindowLayoutTest)
#include "window_layout_test.moc"

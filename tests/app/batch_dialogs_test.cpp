// The batch dialogs without a network, in both languages: each family is offered the fields its
// set command carries under the window's labels, with room for what is typed; a refused batch
// keeps the dialog open with what was typed; the preview and the results word the fleet's
// reasons and changes in the window's language and keep the reason in sight.
#include "app/batch_actions.h"
#include "app/main_window.h"
#include "batch/batch_settings_dialog.h"
#include "batch/preview_dialog.h"
#include "batch/reason_words.h"
#include "batch/results_dialog.h"
#include "control_overlaps.h"
#include "editor/window_controls.h"
#include "fleet/preview_rows.h"
#include "offscreen_test_main.h"
#include "protocol/display_format.h"
#include "support/protocol_vectors.h"
#include "ui/device_list_view.h"
#include "ui/language.h"
#include "ui/plain_text.h"
#include "window_harness.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTest>

using namespace nimbrax;
using app::testing::WindowHarness;
using protocol::DeviceFamily;
using ui::Language;
namespace ids = editor::ids;
namespace vectors = nimbrax::testing::vectors;

// Test data passes each Language through Qt's meta-type system when addColumn and QFETCH handle
// it. The macro specialises a Qt template, so it stands at global scope, ahead of the unnamed
// namespace.
Q_DECLARE_METATYPE(Language)

namespace {

// Has to stay above three for the row that offers three addresses; that row's expected text also
// writes the ten out, so the two change together.
constexpr int kDevices = 10;

// True as soon as one character is a composed Hangul syllable, U+AC00 to U+D7A3. Single letters
// outside that block do not count.
bool HasHangul(const QString& text) {
    return std::ranges::any_of(
        text, [](QChar c) { return c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3; });
}

std::vector<protocol::Byte> UbReply(int i) {
    return vectors::WithFields(
        vectors::UbFindReply(),
        {{"mac", protocol::FormatMacUpper({0x02, 0x4E, 0x58, 2, 0, protocol::Byte(i)})},
         {"ip", "10.77.0." + std::to_string(10 + i)},
         {"name", "ub-" + std::to_string(i)}});
}

// The dialog of a family on its own, its planner refusing nothing.
std::unique_ptr<batch::BatchSettingsDialog> SettingsDialog(DeviceFamily family) {
    return std::make_unique<batch::BatchSettingsDialog>(
        family, QStringLiteral("Nimbrax"), 3,
        [](const fleet::BatchSettings&) { return std::vector<fleet::PlanProblem>(); }, nullptr);
}

// The rows for a test that runs once in each language. The column's name has to match the variable
// QFETCH declares in the test.
void AddLanguages() {
    QTest::addColumn<Language>("language");
    QTest::newRow("Korean") << Language::Korean;
    QTest::newRow("English") << Language::English;
}

// The test's language, back to Korean at its end.
[[nodiscard]] auto Speak(Language language) {
    // Stops the whole program when the switch fails: the English rows would otherwise compare
    // against texts of another language.
    if (!ui::UseLanguage(language)) {
        qFatal("the English translation is missing");
    }
    // The caller has to keep the guard in a variable, or Korean is back before the next statement.
    // A failed QVERIFY or QCOMPARE returns from the test, so the guard restores the language on
    // that path too.
    return qScopeGuard([] { ui::UseLanguage(Language::Korean); });
}

// Picks the text expected in the given language, which is the English one for English. The
// literals are read as UTF-8.
QString Ko(Language language, const char* korean, const char* english) {
    return QString::fromUtf8(language == Language::Korean ? korean : english);
}

// One device's line of a report, with the MAC scheme of UbReply: i = 2 gives 02:4E:58:02:00:02.
// The result and the reasons keep their defaults; the results test sets them afterwards.
fleet::DeviceOutcome Outcome(protocol::Byte i, DeviceFamily family,
                             std::vector<fleet::FieldChange> changes) {
    fleet::DeviceOutcome outcome;
    outcome.mac = {0x02, 0x4E, 0x58, 2, 0, i};
    outcome.family = family;
    outcome.changes = std::move(changes);
    return outcome;
}

} // namespace

// Qt runs a slot once for each row of the slot with the same name and "_data" after it. The last
// slot has no such partner: it runs once and switches languages itself.
class BatchDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void eachFamilyIsOfferedWhatItsSetCommandCarriesUnderTheWindowsLabels_data();
    void eachFamilyIsOfferedWhatItsSetCommandCarriesUnderTheWindowsLabels();
    void everyLineHasRoomForWhatIsTypedAtEverySize_data();
    void everyLineHasRoomForWhatIsTypedAtEverySize();
    void aRefusedBatchKeepsTheDialogOpenWithWhatWasTyped_data();
    void aRefusedBatchKeepsTheDialogOpenWithWhatWasTyped();
    void thePreviewWordsItsRowsInTheWindowsLanguageAndKeepsTheProblemInSight_data();
    void thePreviewWordsItsRowsInTheWindowsLanguageAndKeepsTheProblemInSight();
    void theResultsWriteEachChangeAsTheCommandLineDoes_data();
    void theResultsWriteEachChangeAsTheCommandLineDoes();
    void everyReasonHasItsWordsInBothLanguages();
};

void BatchDialogsTest::eachFamilyIsOfferedWhatItsSetCommandCarriesUnderTheWindowsLabels_data() {
    AddLanguages();
}

// Checks chosen labels word for word first, then sweeps each family's fields for labels left
// untranslated.
void BatchDialogsTest::eachFamilyIsOfferedWhatItsSetCommandCarriesUnderTheWindowsLabels() {
    QFETCH(Language, language);
    const auto korean = Speak(language);
    // No command changes a server-family device's name: there is no line for it.
    const auto server = SettingsDialog(DeviceFamily::Server);
    // A field that is not offered has no tick box, and tick() answers null. The checks that follow
    // use the pointer directly because those fields are expected to be there.
    QVERIFY(server->tick("name") == nullptr);
    QCOMPARE(server->tick("ip")->text(),
             Ko(language, "IP 주소 (범위에서 차례로)", "IP address (in turn from a range)"));
    QCOMPARE(server->tick("netmask")->text(), Ko(language, "서브넷 마스크", "Subnet mask"));
    // An editor comes back as a general widget whose kind depends on the field; the cast is
    // checked before the two choices are read, On at index 0 and Off at index 1.
    const auto* dhcp = qobject_cast<QComboBox*>(server->editor("dhcp"));
    QVERIFY(dhcp);
    QCOMPARE(dhcp->itemText(0), Ko(language, "켬", "On"));
    QCOMPARE(dhcp->itemText(1), Ko(language, "끔", "Off"));
    const auto ub = SettingsDialog(DeviceFamily::UB);
    QCOMPARE(ub->tick("name")->text(),
             Ko(language, "이름 (패턴, {n}은 번호)", "Name (pattern, {n} is the number)"));
    QCOMPARE(ub->tick("relayPort")->text(), Ko(language, "포트", "Port"));
    // Every line of every family speaks the window's language, never a key.
    for (DeviceFamily family : protocol::kFamilyOrder) {
        const auto dialog = SettingsDialog(family);
        for (const fleet::BatchField& field : fleet::BatchFields(family)) {
            // The fields come from the same table the dialog is checked against, so a field
            // without a line would show here as a null tick box.
            const QString text = dialog->tick(field.key)->text();
            // The search minds the case: "IP address" does not contain the key "ip", while a label
            // that fell back to the bare key would.
            QVERIFY2(!text.contains(QString::fromStdString(field.key)), qPrintable(text));
            // The Wi-Fi names are the same in both: "AP SSID".
            QCOMPARE(HasHangul(text),
                     language == Language::Korean && !text.endsWith(QStringLiteral("SSID")));
        }
    }
}

void BatchDialogsTest::everyLineHasRoomForWhatIsTypedAtEverySize_data() {
    AddLanguages();
}

void BatchDialogsTest::everyLineHasRoomForWhatIsTypedAtEverySize() {
    QFETCH(Language, language);
    const auto korean = Speak(language);
    // The Wi-Fi family has the most lines.
    const auto dialog = SettingsDialog(DeviceFamily::UB3);
    // Widths and positions are measured below, so the dialog is shown and exposed first; before
    // that its layout need not have settled.
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // The list is built before the first resize, so the middle entry is the size the dialog opened
    // with, between its smallest and a large one.
    for (const QSize size : {dialog->minimumSizeHint(), dialog->size(), QSize(1400, 1000)}) {
        dialog->resize(size);
        // A resize may arrive through the event loop. Waiting for the size keeps the measurements
        // from reading the previous layout.
        QTRY_COMPARE(dialog->size(), size);
        const auto* pattern = qobject_cast<QLineEdit*>(dialog->editor("name"));
        const auto* range = qobject_cast<QLineEdit*>(dialog->editor("ip"));
        const auto fits = [](const QLineEdit& edit, const QString& text) {
            // The text and the frame's few pixels either side.
            return edit.width() >= edit.fontMetrics().horizontalAdvance(text) + 12;
        };
        // The pattern line is measured with the text it opens with. The range line is measured
        // with a long sample of 29 characters instead, so its room does not depend on what it
        // holds at the start.
        QVERIFY2(fits(*pattern, pattern->text()), qPrintable(QString::number(pattern->width())));
        QVERIFY(fits(*range, QStringLiteral("10.101.100.100-10.101.100.200")));
        // Nothing is cut at the right: what shows of the lines holds them whole.
        const QWidget* lines = dialog->tick("ip")->parentWidget();
        const int shown = lines->parentWidget()->width(); // the scroll area's viewport
        // A viewport narrower than the least width of its content would hide the right end of the
        // lines: 380 shown for a minimum of 400 fails, and the message gives both numbers.
        QVERIFY2(
            shown >= lines->minimumSizeHint().width(),
            qPrintable(QStringLiteral("%1 < %2").arg(shown).arg(lines->minimumSizeHint().width())));
        // Width alone does not show controls lying on each other, so that is asked separately at
        // each size. The message lists the overlaps found.
        const QStringList overlaps = app::testing::OverlappingControls(*dialog);
        QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join(QLatin1Char('\n'))));
    }
}

void BatchDialogsTest::aRefusedBatchKeepsTheDialogOpenWithWhatWasTyped_data() {
    QTest::addColumn<QString>("pattern"); // empty: no name line ticked
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("field"); // the line in error
    QTest::addColumn<QString>("why");
    // The lone brace is a pattern that has text but no place for the number. The range is a good
    // one, so the name line is the one to be marked.
    QTest::newRow("a pattern without {n}")
        << QStringLiteral("{") << QStringLiteral("10.77.0.100-10.77.0.200")
        << QStringLiteral("name") << QStringLiteral("패턴에 번호가 들어갈 자리 {n}이 없습니다");
    // With no name line ticked and nothing typed as the range, the address line alone is left to
    // refuse.
    QTest::newRow("an empty range")
        << QString() << QString() << QStringLiteral("ip")
        << QStringLiteral("주소 범위를 적으세요 (예: 10.1.0.10-10.1.0.200)");
    // From .200 to .202 is three addresses, and none of the ten devices at .10 to .19 holds one of
    // them. All three are free and still seven short; the pattern is valid, so the error belongs
    // to the address line.
    QTest::newRow("three addresses for ten devices")
        << QStringLiteral("n-{n}") << QStringLiteral("10.77.0.200-10.77.0.202")
        << QStringLiteral("ip")
        << QStringLiteral("범위에 빈 주소가 3개뿐이라 장치 10대에 모자랍니다");
}

// Lists ten devices, selects them and lets a queued answer fill the settings dialog, press OK and
// inspect what is left. Each row expects one refusal on one line.
void BatchDialogsTest::aRefusedBatchKeepsTheDialogOpenWithWhatWasTyped() {
    QFETCH(QString, pattern);
    QFETCH(QString, range);
    QFETCH(QString, field);
    QFETCH(QString, why);
    WindowHarness harness;
    std::vector<std::vector<protocol::Byte>> replies;
    for (int i = 0; i < kDevices; ++i) {
        replies.push_back(UbReply(i));
    }
    const auto window = app::testing::OpenListing(harness, DeviceFamily::UB, replies);
    QVERIFY(window);
    window->deviceList(ids::kDeviceList)->selectAll();
    bool checked = false;
    // Queued before the button is clicked, since the dialog is answered during that click. The
    // references it captures are to locals of this test, which are still alive then.
    harness.dialogRunner.enqueue([&](QDialog& shown) {
        // A cast to a reference throws when another kind of dialog turns up, so a wrong dialog
        // cannot pass unnoticed.
        auto& dialog = dynamic_cast<batch::BatchSettingsDialog&>(shown);
        dialog.setValue("relayPort", QStringLiteral("6100"));
        if (!pattern.isEmpty()) {
            // Seven differs from the starting number 1 expected when no pattern is set, so finding
            // it again shows that the typed number was kept.
            dialog.setNamePattern(pattern, 7);
        }
        dialog.setAddressRange(range);
        // Presses the real OK button, so the path from the button to the refusal is tested as
        // well.
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        // Still open, every tick and value as it was, the line in error focused and marked.
        QVERIFY(dialog.isVisible());
        QCOMPARE(dialog.problemText(field.toStdString()), why);
        QCOMPARE(dialog.focusWidget(), dialog.editor(field.toStdString()));
        QVERIFY(dialog.editor(field.toStdString())->property("inError").toBool());
        QVERIFY(dialog.tick("relayPort")->isChecked());
        QCOMPARE(qobject_cast<QLineEdit*>(dialog.editor("relayPort"))->text(),
                 QStringLiteral("6100"));
        QCOMPARE(dialog.tick("name")->isChecked(), !pattern.isEmpty());
        QCOMPARE(qobject_cast<QLineEdit*>(dialog.editor("ip"))->text(), range);
        const fleet::BatchSettings kept = dialog.Settings();
        // With no pattern set the starting number is still 1; otherwise it is the 7 given above.
        QCOMPARE(kept.nameStart, pattern.isEmpty() ? 1 : 7);
        // Only the line in error is marked.
        for (const std::string key : {"relayPort", "name", "ip"}) {
            if (key != field.toStdString()) {
                QCOMPARE(dialog.problemText(key), QString());
                QVERIFY(!dialog.editor(key)->property("inError").toBool());
            }
        }
        // A failed check above returns from the lambda alone, before this line. The flag then
        // stays false, and the check after the click ends the test itself.
        checked = true;
        dialog.reject();
    });
    window->batchActions().settingsButton().click();
    QVERIFY(checked);
    // The refusal is told inside the dialog, on the line in error, and no message box repeats it.
    QCOMPARE(harness.messageBoxes.texts(), QStringList());
    QVERIFY(!window->batchActions().running());
}

void BatchDialogsTest::thePreviewWordsItsRowsInTheWindowsLanguageAndKeepsTheProblemInSight_data() {
    AddLanguages();
}

void BatchDialogsTest::thePreviewWordsItsRowsInTheWindowsLanguageAndKeepsTheProblemInSight() {
    QFETCH(Language, language);
    const auto korean = Speak(language);
    // Longer than any column should grow: the fleet shows whatever a device or a plan holds.
    std::string longName;
    // Four times ten syllables, 40 in all.
    for (int i = 0; i < 4; ++i) {
        longName += "가나다라마바사아자차";
    }
    fleet::ApplyReport check;
    // Each change becomes a row and a device without changes gets one of its own: three rows for
    // the first device, one for the second and one for the third, five in all.
    check.devices = {
        Outcome(
            1, DeviceFamily::UB,
            {{"relayPort", 5000, 6100}, {"name", "", longName}, {"ip", "10.1.0.5", "10.1.0.9"}}),
        Outcome(2, DeviceFamily::UB, {}),
        Outcome(3, DeviceFamily::UB3, {{"apPassword", "(set)", "(changed)"}})};
    // Names the first device by MAC and family and its address change by field, which ties the
    // problem to row 2. The English sentence in why is not what a Korean window shows; the words
    // there are built from the code and values in reason.
    fleet::PlanProblem clash;
    clash.mac = "02:4E:58:02:00:01";
    clash.family = "ub";
    clash.field = "ip";
    clash.why = "10.1.0.9 is also given to 02:4E:58:02:00:02 (ub)";
    clash.reason = {fleet::ProblemCode::AddressAlsoGiven, {"10.1.0.9", "02:4E:58:02:00:02 (ub)"}};
    check.problems = {clash};
    batch::PreviewDialog preview(QStringLiteral("preview"), fleet::PreviewOf(check), nullptr);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QTableWidget& table = preview.table();
    using P = batch::PreviewDialog;
    const auto cell = [&](int row, int column) {
        return table.item(row, column)->text();
    };
    QCOMPARE(table.rowCount(), 5);
    QCOMPARE(cell(0, P::Field), Ko(language, "포트", "Port"));
    QCOMPARE(cell(1, P::Before), Ko(language, "(없음)", "(none)"));
    QCOMPARE(cell(2, P::Problem),
             Ko(language, "10.1.0.9은(는) 02:4E:58:02:00:02 (ub)에도 주어집니다",
                "10.1.0.9 is also given to 02:4E:58:02:00:02 (ub)"));
    // The device without changes says so in the problem column, yet this is no problem: the count
    // of marked rows below stays at 1.
    QCOMPARE(cell(3, P::Problem), Ko(language, "변경 없음", "unchanged"));
    QCOMPARE(cell(4, P::Before), Ko(language, "(설정됨)", "(set)"));
    QCOMPARE(cell(4, P::After), Ko(language, "(바뀜)", "(changed)"));
    QCOMPARE(preview.markedRows(), 1);
    // One marked row is enough to hold back the whole batch, including the devices that have no
    // problem.
    QVERIFY(!preview.sendButton().isEnabled());
    // A long cell is cut, the whole text in its tool tip as plain text; the problem column
    // stays in sight whatever the names.
    QCOMPARE(table.item(1, P::After)->toolTip(),
             ui::PlainToolTip(QString::fromStdString(longName)));
    QVERIFY(table.columnWidth(P::After) <
            table.fontMetrics().horizontalAdvance(QString::fromStdString(longName)));
    const QHeaderView* header = table.horizontalHeader();
    // What is visible of the last stretch, from the left edge of the problem column to the right
    // edge of the viewport. In a viewport of 800 with the column starting at 600 it is 200, and
    // with characters 8 wide at least 128 is asked. A column pushed out of view gives a negative
    // width.
    const int problemWidth =
        table.viewport()->width() - header->sectionViewportPosition(P::Problem);
    QVERIFY2(problemWidth >= table.fontMetrics().averageCharWidth() * 16,
             qPrintable(QString::number(problemWidth)));
}

void BatchDialogsTest::theResultsWriteEachChangeAsTheCommandLineDoes_data() {
    AddLanguages();
}

void BatchDialogsTest::theResultsWriteEachChangeAsTheCommandLineDoes() {
    QFETCH(Language, language);
    const auto korean = Speak(language);
    fleet::ApplyReport report;
    // All three ask for the same port, so the rows differ by how each device ended; the first also
    // takes a name, to show how two changes are joined.
    report.devices = {
        Outcome(1, DeviceFamily::UB, {{"relayPort", 5000, 6100}, {"name", "", "node-1"}}),
        Outcome(2, DeviceFamily::UB, {{"relayPort", 5000, 6100}}),
        Outcome(3, DeviceFamily::UB, {{"relayPort", 5000, 6100}})};
    report.devices[0].result = fleet::DeviceResult::Verified;
    report.devices[1].result = fleet::DeviceResult::NotSent;
    report.devices[1].reasons = {{fleet::ProblemCode::WrongPassword, {}}};
    report.devices[2].result = fleet::DeviceResult::NotAsAsked;
    // The values are the field's key, what was asked and what the device reports. The key is shown
    // as the window's label, so relayPort, 6100 and 5000 read "Port: asked 6100, the device
    // reports 5000".
    report.devices[2].reasons = {{fleet::ProblemCode::NotTaken, {"relayPort", "6100", "5000"}}};
    WindowHarness harness;
    // The dialog is given the harness's runner and message boxes; the harness is declared before
    // it and so outlives it.
    batch::ResultsDialog results(QStringLiteral("results"), report, harness.dialogRunner,
                                 harness.messageBoxes, nullptr);
    using R = batch::ResultsDialog;
    const auto cell = [&](int row, int column) {
        return results.table().item(row, column)->text();
    };
    // Changes stand in the order of the report with "; " between them, and an empty old value is
    // written as a word so the arrow has something on its left.
    QCOMPARE(cell(0, R::Changes), Ko(language, "포트: 5000 → 6100; 이름: (없음) → node-1",
                                     "Port: 5000 → 6100; Name: (none) → node-1"));
    QCOMPARE(cell(0, R::Reason), QString());
    QCOMPARE(cell(1, R::Result), Ko(language, "보내지 않음", "not sent"));
    QCOMPARE(cell(1, R::Reason), Ko(language, "입력한 비밀번호가 장치의 비밀번호와 다릅니다",
                                    "the password given does not match the device's"));
    QCOMPARE(cell(2, R::Reason),
             Ko(language, "포트: 6100을(를) 요청했지만 장치는 5000을(를) 알립니다",
                "Port: asked 6100, the device reports 5000"));
}

void BatchDialogsTest::everyReasonHasItsWordsInBothLanguages() {
    using fleet::ProblemCode;
    // The loop leaves English on between its checks, so the guard is what brings Korean back when
    // one of them fails.
    const auto korean = Speak(Language::Korean);
    // The first value is a real field key, for reasons that put a label in its place. The second
    // looks like a placeholder, to catch texts filled in one value after another.
    const std::vector<std::string> values{"relayPort", "%2", "v3"};
    // Walks the codes by number, so it relies on Text being the first, SecretNotTaken the last and
    // no gaps between. A code placed after the last one needs this bound moved.
    for (int code = int(ProblemCode::Text); code <= int(ProblemCode::SecretNotTaken); ++code) {
        const fleet::Reason reason{ProblemCode(code), values};
        QVERIFY(ui::UseLanguage(Language::Korean));
        const QString ko = batch::ReasonWords(reason);
        QVERIFY(ui::UseLanguage(Language::English));
        const QString en = batch::ReasonWords(reason);
        const QString where = QString::number(code) + QStringLiteral(": ") + ko + " / " + en;
        QVERIFY2(!ko.isEmpty() && !en.isEmpty(), qPrintable(where));
        QVERIFY2(!HasHangul(en), qPrintable(where));
        // A value is never a place for the next one: "%2" given stays as it was given.
        for (const QString& words : {ko, en}) {
            // A leftover %1 or %3 is a place no value filled. %2 is not looked for, because it is
            // itself the second value and may rightly appear.
            QVERIFY2(!words.contains(QStringLiteral("%1")) && !words.contains(QStringLiteral("%3")),
                     qPrintable(where));
        }
        // Text is left out of the comparison, so its words may be the same in both languages.
        if (ProblemCode(code) != ProblemCode::Text) {
            QVERIFY2(ko != en, qPrintable(where));
        }
    }
    QVERIFY(ui::UseLanguage(Language::Korean));
    // Filling one value at a time would put "%2" in the first place and then replace it too,
    // giving x twice. Filling all at once keeps "%2" as the address and x as the other device.
    QCOMPARE(batch::ReasonWords({ProblemCode::AddressAlsoGiven, {"%2", "x"}}),
             QStringLiteral("%2은(는) x에도 주어집니다"));
}

NIMBRAX_OFFSCREEN_TEST_MAIN(BatchDialogsTest)
#include "batch_dialogs_test.moc"

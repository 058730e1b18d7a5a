// The window in English beside Korean: which language it speaks, where the choice is kept, and
// that in English no text the user can see is left Korean.
#include "app/application.h"
#include "app/device_list_menu.h"
#include "app/language_choice.h"
#include "app/main_window.h"
#include "app/settings_profile.h"
#include "editor/family/family_controls.h"
#include "editor/window_controls.h"
#include "offscreen_test_main.h"
#include "password/changepass_dlg.h"
#include "password/pass_dlg.h"
#include "protocol/device_family.h"
#include "protocol/display_format.h"
#include "resources/control_ids.h"
#include "resources/dialog_templates.h"
#include "support/debug_capture.h"
#include "support/protocol_vectors.h"
#include "ui/device_list_model.h"
#include "ui/device_list_view.h"
#include "ui/language.h"
#include "window_harness.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <ranges>

using namespace nimbrax;
using app::CNimbraxDetectorNewDlg;
using app::testing::WindowHarness;
using protocol::Byte;
using protocol::DeviceFamily;
using ui::Language;
namespace ids = editor::ids;
namespace vectors = nimbrax::testing::vectors;

// The language table below carries this enum through QVariant, in addColumn<Language> and QFETCH,
// and that takes a registered metatype.
Q_DECLARE_METATYPE(Language)

namespace {

// True as soon as one UTF-16 unit lies in the Hangul syllables, the Jamo or the compatibility
// Jamo; "찾" is U+CC3E and falls in the first range. The three blocks lie below the surrogates, so
// looking at single units is enough. An empty text gives false.
bool HasHangul(const QString& text) {
    return std::ranges::any_of(text, [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0x1100 && u <= 0x11FF) ||
               (u >= 0x3130 && u <= 0x318F);
    });
}

// Every text a user can see or hear of a window, with where it stands; collected as the window
// shows them, several times over its states.
class ShownTexts {
public:
    // Texts that came from a device (its name, in Korean in the test vectors) are no fault.
    void addDeviceText(const QString& text) {
        // Device cells may be empty, and those have nothing to strip from a shown text.
        if (!text.isEmpty()) {
            m_deviceTexts << text;
        }
    }

    // Cuts each known device text out before looking for Hangul, so a message that quotes a Korean
    // device name passes while Korean words around the name are still caught. Only names known by
    // now are cut: call addDeviceText before the first add that may show them, as a fault once
    // recorded stays.
    void add(const QString& where, const QString& text) {
        QString rest = text;
        for (const QString& deviceText : m_deviceTexts) {
            rest.remove(deviceText);
        }
        // The test is on what is left, but the whole text is recorded, so the report shows it as
        // the user saw it. A text met again replaces its place with the latest one.
        if (HasHangul(rest)) {
            m_korean[text] = where;
        }
        // Empty and repeated texts count too, so this is the number of texts looked at, not of
        // different ones.
        ++m_seen;
    }

    // Goes down into submenus by calling itself and ends at actions that have none. Nothing has to
    // be popped up, as titles and items are read from the QMenu objects.
    void addMenu(const QString& where, const QMenu& menu) {
        add(where + QStringLiteral(" title"), menu.title());
        for (const QAction* action : menu.actions()) {
            add(where + QStringLiteral(" item"), action->text());
            if (action->menu() != nullptr) {
                addMenu(where + QStringLiteral(" > ") + action->menu()->objectName(),
                        *action->menu());
            }
        }
    }

    // Takes the window as it stands now, so a caller that switches a mode or selects a row has to
    // call this again for the controls that then appear. The window itself is added first because
    // findChildren returns only its descendants. isVisibleTo asks whether a widget would show if
    // the window did, which leaves out the controls of other modes.
    void addWindow(const QString& where, const QWidget& window) {
        add(where + QStringLiteral(" caption"), window.windowTitle());
        addWidget(where, window);
        for (const QWidget* widget : window.findChildren<QWidget*>()) {
            if (widget->isVisibleTo(&window) && !widget->isWindow()) {
                addWidget(where + QLatin1Char('/') + widget->metaObject()->className(), *widget);
            }
        }
        // A QMenu is a window of its own and hidden until opened, so the loop above passes it
        // over. Here menus are taken with no test of visibility.
        for (const QMenu* menu : window.findChildren<QMenu*>()) {
            addMenu(where + QStringLiteral(" menu ") + menu->objectName(), *menu);
        }
    }

    // Each Korean text once, with where it was seen.
    QString faults() const {
        // The map sorts by text, so the same faults come out in the same order on each run. With
        // no fault the result is empty, which is what the English test checks at its end.
        QStringList lines;
        for (const auto& [text, where] : m_korean) {
            lines << where + QStringLiteral(": ") + text;
        }
        return lines.join(QLatin1Char('\n'));
    }
    int seen() const { return m_seen; }

private:
    // Tool tip and accessible texts are read for every widget, then at most one branch adds what
    // its class displays. Push buttons, radio buttons and check boxes all come through
    // QAbstractButton. A widget class that shows its text in another way needs a branch here, or
    // that text goes unchecked.
    void addWidget(const QString& where, const QWidget& widget) {
        add(where + QStringLiteral(" tool tip"), widget.toolTip());
        add(where + QStringLiteral(" accessible name"), widget.accessibleName());
        add(where + QStringLiteral(" accessible description"), widget.accessibleDescription());
        if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
            add(where, button->text());
        } else if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
            add(where, label->text());
        } else if (const auto* group = qobject_cast<const QGroupBox*>(&widget)) {
            add(where, group->title());
        } else if (const auto* edit = qobject_cast<const QLineEdit*>(&widget)) {
            add(where, edit->text());
            add(where + QStringLiteral(" placeholder"), edit->placeholderText());
        } else if (const auto* combo = qobject_cast<const QComboBox*>(&widget)) {
            // Every item, not just the current one, since the user sees the others on opening the
            // list.
            for (int i = 0; i < combo->count(); ++i) {
                add(where + QStringLiteral(" item"), combo->itemText(i));
            }
        } else if (const auto* list = qobject_cast<const ui::DeviceListView*>(&widget)) {
            addList(where, *list);
        }
    }

    // Reads the model rather than the painted view, so columns and rows scrolled out of sight are
    // covered too. Accessible and tool tip roles are asked for beside the display role because
    // they may hold wording of their own.
    void addList(const QString& where, const ui::DeviceListView& list) {
        const QAbstractItemModel& model = *list.model();
        for (int column = 0; column < model.columnCount(); ++column) {
            for (int role : {int(Qt::DisplayRole), int(Qt::AccessibleTextRole)}) {
                add(where + QStringLiteral(" header"),
                    model.headerData(column, Qt::Horizontal, role).toString());
            }
        }
        for (int row = 0; row < model.rowCount(); ++row) {
            // The row's accessible text, which a screen reader may speak, comes from the vertical
            // header and not from a cell.
            add(where + QStringLiteral(" row"),
                model.headerData(row, Qt::Vertical, Qt::AccessibleTextRole).toString());
            for (int column = 0; column < model.columnCount(); ++column) {
                for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole)}) {
                    add(where + QStringLiteral(" cell"),
                        model.data(model.index(row, column), role).toString());
                }
            }
        }
    }

    // Grows over the whole run: a name registered for one family is also cut from the texts of the
    // families after it.
    QStringList m_deviceTexts;
    // Korean text to the place it was last seen.
    std::map<QString, QString> m_korean;
    int m_seen = 0;
};

// What the template gives each control of the main window, translated or not: its caption.
QString TemplateCaption(int id) {
    // The id must be one the main window's template has, as the control found is used without a
    // test.
    return QString::fromUtf8(resources::FindControl(resources::MainWindowTemplate(), id)->text);
}

// The system menu's language items, by the language they choose.
std::map<Language, QAction*> LanguageItems(CNimbraxDetectorNewDlg& window) {
    // Keyed by language, so callers need not know the order of the menu. The map is empty when the
    // window has no such submenu, and items whose data is no language code are left out. The
    // actions belong to the window's menu, so look them up again for each new window.
    std::map<Language, QAction*> items;
    const auto* menu = window.systemMenu().findChild<QMenu*>(QStringLiteral("LanguageMenu"));
    if (menu == nullptr) {
        return items;
    }
    for (QAction* action : menu->actions()) {
        const auto language = app::LanguageOfCode(action->data().toString().toStdString());
        if (language) {
            items[*language] = action;
        }
    }
    return items;
}

} // namespace

// The language is state of the whole process, so init and cleanup put it back to Korean around
// each test and a test that switches to English cannot affect the next. Each test that needs a
// window builds its own harness. The two tests that store the choice first point QSettings at a
// temporary directory.
class LanguageTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    // Qt Test pairs this with the slot of the same name without "_data" and runs that slot once
    // for each row.
    void theLocaleChoosesUnlessTheProfileDoes_data();
    void theLocaleChoosesUnlessTheProfileDoes();
    void theProfileEntryIsKoOrEn();
    void theMenuReopensTheWindowInTheChosenLanguage();
    void theProgramReopensItsWindowAndKeepsTheChoice();
    void inEnglishNoTextOfTheWindowOrItsDialogsIsKorean();
    void backInKoreanTheTextsAreTheTemplatesOwn();
};

void LanguageTest::init() {
    QVERIFY(ui::UseLanguage(Language::Korean));
}

void LanguageTest::cleanup() {
    // Runs after a failed test as well, so a test that stops halfway in English still leaves
    // Korean behind.
    ui::UseLanguage(Language::Korean);
}

// The rows fix the order of precedence: the profile entry first, then LANGUAGE unless the locale
// is C, then LC_ALL or LC_MESSAGES before LANG. No locale, C and POSIX mean Korean, as does any ko
// locale; other locales, such as de_DE, mean English.
void LanguageTest::theLocaleChoosesUnlessTheProfileDoes_data() {
    QTest::addColumn<QStringList>("environment"); // NAME=value
    QTest::addColumn<int>("profile");             // -1: no entry, else a Language
    QTest::addColumn<Language>("chosen");
    // The column is a plain int so that it can also say "no entry"; the test takes any negative
    // value as that and casts the rest to Language.
    const int none = -1;
    const int english = int(Language::English);
    const int korean = int(Language::Korean);
    QTest::newRow("nothing set") << QStringList{} << none << Language::Korean;
    QTest::newRow("C") << QStringList{"LANG=C"} << none << Language::Korean;
    QTest::newRow("C.UTF-8") << QStringList{"LANG=C.UTF-8"} << none << Language::Korean;
    QTest::newRow("POSIX") << QStringList{"LC_ALL=POSIX"} << none << Language::Korean;
    QTest::newRow("Korean") << QStringList{"LANG=ko_KR.UTF-8"} << none << Language::Korean;
    QTest::newRow("Korean, EUC-KR") << QStringList{"LANG=ko_KR.eucKR"} << none << Language::Korean;
    QTest::newRow("English") << QStringList{"LANG=en_US.UTF-8"} << none << Language::English;
    QTest::newRow("German") << QStringList{"LANG=de_DE.UTF-8"} << none << Language::English;
    // A locale name with a modifier and no character set must be understood as well.
    QTest::newRow("Serbian Latin") << QStringList{"LANG=sr_RS@latin"} << none << Language::English;
    QTest::newRow("LC_ALL before LANG")
        << QStringList{"LANG=en_GB.UTF-8", "LC_ALL=ko_KR.UTF-8"} << none << Language::Korean;
    QTest::newRow("LC_MESSAGES before LANG")
        << QStringList{"LANG=ko_KR.UTF-8", "LC_MESSAGES=fr_FR.UTF-8"} << none << Language::English;
    // LANGUAGE is a colon-separated list: from "ko:en" the first entry, ko, wins over the English
    // LANG.
    QTest::newRow("LANGUAGE's first")
        << QStringList{"LANG=en_US.UTF-8", "LANGUAGE=ko:en"} << none << Language::Korean;
    // As gettext does, the C locale ignores LANGUAGE.
    QTest::newRow("LANGUAGE under C")
        << QStringList{"LANG=C", "LANGUAGE=en"} << none << Language::Korean;
    QTest::newRow("profile en over Korean")
        << QStringList{"LANG=ko_KR.UTF-8"} << english << Language::English;
    QTest::newRow("profile ko over English")
        << QStringList{"LANG=en_US.UTF-8"} << korean << Language::Korean;
}

// Both inputs are handed to ChooseLanguage, the environment as a lookup over a map, so the locale
// of the machine running the test does not matter and no row leaves a variable set for the next.
void LanguageTest::theLocaleChoosesUnlessTheProfileDoes() {
    QFETCH(QStringList, environment);
    QFETCH(int, profile);
    QFETCH(Language, chosen);
    std::map<std::string, std::string> values;
    for (const QString& entry : environment) {
        // Splits at the first '=' only: "LANG=C" gives the name LANG and the value C, and a later
        // '=' would stay in the value.
        values[entry.section(QLatin1Char('='), 0, 0).toStdString()] =
            entry.section(QLatin1Char('='), 1).toStdString();
    }
    // Answers as getenv does, with a null pointer for a variable that is not set. The pointer goes
    // into the map's own string, so the map must stay unchanged while the lookup is in use.
    const app::Environment lookUp = [&](const char* name) -> const char* {
        const auto found = values.find(name);
        return found == values.end() ? nullptr : found->second.c_str();
    };
    const auto entry = profile < 0 ? std::nullopt : std::optional(Language(profile));
    QCOMPARE(app::ChooseLanguage(entry, lookUp), chosen);
}

void LanguageTest::theProfileEntryIsKoOrEn() {
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // Has to come before the settings are first opened here: it affects only QSettings objects
    // made afterwards. It keeps the test away from the user's own settings, and the new directory
    // is why the first load finds no entry.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    QCOMPARE(app::LoadLanguageEntry(), std::nullopt);

    app::SaveLanguageEntry(Language::English);
    // A second view of the same settings, opened by organisation and application name, so the key
    // and the stored spelling are checked apart from the functions that read and write them.
    QSettings stored(QStringLiteral("Torvane_NimbraxDetector"),
                     QCoreApplication::applicationName());
    QCOMPARE(stored.value(QStringLiteral("TVNXDetector/Language")).toString(),
             QStringLiteral("en"));
    QCOMPARE(app::LoadLanguageEntry(), Language::English);
    app::SaveLanguageEntry(Language::Korean);
    QCOMPARE(app::LoadLanguageEntry(), Language::Korean);

    // As a person may write it by hand.
    const std::vector<std::pair<QVariant, std::optional<Language>>> written{
        {QStringLiteral(" EN "), Language::English}, {QStringLiteral("Ko"), Language::Korean},
        {QStringLiteral("english"), std::nullopt},   {QStringLiteral("fr"), std::nullopt},
        {QStringList{"en", "ko"}, std::nullopt},
    };
    // Case and outer blanks are forgiven, but the code must be exact: " EN " is English while
    // "english" is no entry. The list row stands for a hand-written value with a comma, which
    // QSettings reads back as a string list.
    for (const auto& [value, language] : written) {
        stored.setValue(QStringLiteral("TVNXDetector/Language"), value);
        stored.sync();
        // Made after the value is written, so it captures only what the load says.
        const nimbrax::testing::DebugCapture debug;
        QCOMPARE(app::LoadLanguageEntry(), language);
        // Not understood: the locale chooses, and a debug line says why.
        QCOMPARE(debug.lines().size(), language ? 0U : 1U);
    }
}

void LanguageTest::theMenuReopensTheWindowInTheChosenLanguage() {
    WindowHarness harness;
    const auto window = harness.OpenWindow();
    auto items = LanguageItems(*window);
    // Checked before the map is indexed: operator[] would give a null action for a missing
    // language.
    QCOMPARE(items.size(), std::size_t{2});
    QVERIFY(items[Language::Korean]->isChecked());
    QVERIFY(!items[Language::English]->isChecked());

    // The language it speaks already: nothing happens.
    items[Language::Korean]->trigger();
    QVERIFY(window->isVisible());
    QCOMPARE(window->languageChosen(), std::nullopt);

    // The choice closes the window, leaves the language in languageChosen and has already switched
    // the current language. The window does not reopen itself; here the test opens the next one.
    items[Language::English]->trigger();
    QVERIFY(!window->isVisible());
    QCOMPARE(window->languageChosen(), Language::English);
    QCOMPARE(ui::CurrentLanguage(), Language::English);

    // The next window speaks it, and its menu says so.
    const auto english = harness.OpenWindow();
    QCOMPARE(english->button(ids::kFindButton)->text(), QStringLiteral("&Find"));
    // The old map points into the first window's menu, so the new window needs its own.
    items = LanguageItems(*english);
    QVERIFY(items[Language::English]->isChecked());
    QVERIFY(!items[Language::Korean]->isChecked());
    // The new window begins with no choice made; the earlier one does not carry over.
    QCOMPARE(english->languageChosen(), std::nullopt);
}

// Runs the program's own loop: the first window comes up in Korean and is left by choosing
// English, the second comes up in English and is left by its close button, which ends the loop
// with success.
void LanguageTest::theProgramReopensItsWindowAndKeepsTheChoice() {
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, home.path());
    WindowHarness harness;
    QStringList captions;
    // Both steps are queued up front because RunDetector returns only when the last window has
    // closed. Each step serves one window, in the order queued.
    harness.dialogRunner.enqueue([&](QDialog& dialog) {
        auto& window = dynamic_cast<CNimbraxDetectorNewDlg&>(dialog);
        captions << window.button(ids::kFindButton)->text();
        LanguageItems(window)[Language::English]->trigger();
    });
    harness.dialogRunner.enqueue([&](QDialog& dialog) {
        auto& window = dynamic_cast<CNimbraxDetectorNewDlg&>(dialog);
        captions << window.button(ids::kFindButton)->text();
        window.button(ids::kCloseButton)->click();
    });

    // The process id keeps the lock's name apart from that of another run of this test at the same
    // time.
    const std::string lock =
        "nimbrax-language-test-" + std::to_string(QCoreApplication::applicationPid());
    QCOMPARE(app::RunDetector(harness.services(), lock), EXIT_SUCCESS);

    QCOMPARE(captions, (QStringList{QStringLiteral("찾 기"), QStringLiteral("&Find")}));
    QCOMPARE(harness.dialogRunner.unfinished(), 0);
    QCOMPARE(app::LoadLanguageEntry(), Language::English);
}

// Walks each family through its states and refusals, collecting texts after each step, then does
// the same for a list with marked rows. Korean texts are gathered and reported together at the
// end, so one run names all that it found.
void LanguageTest::inEnglishNoTextOfTheWindowOrItsDialogsIsKorean() {
    QVERIFY(ui::UseLanguage(Language::English));
    ShownTexts shown;
    int dialogs = 0;
    int messages = 0;
    // Every family with a device listed and selected, the form filled, and everything refused.
    const std::vector<std::pair<DeviceFamily, std::vector<protocol::Byte>>> replies{
        {DeviceFamily::Server, vectors::ServerFindReply().bytes},
        {DeviceFamily::UB, vectors::UbFindReply().bytes},
        {DeviceFamily::UB3, vectors::Ub3FindReply().bytes},
        {DeviceFamily::UBQuin, vectors::QuinFindReply().bytes},
    };
    // A fresh harness for each family, so its message boxes and dialog count start from nothing
    // and can be added up at the end of the round.
    for (const auto& [family, reply] : replies) {
        WindowHarness harness;
        const auto window = app::testing::OpenListing(harness, family, {reply});
        QVERIFY(window);
        const QString where = QStringLiteral("main window, family %1").arg(int(family));
        ui::DeviceListView* list = window->deviceList(ids::kDeviceList);
        // Must come before the first addWindow, or a Korean device name would be recorded as a
        // fault.
        for (int column = 0; column < list->columnCount(); ++column) {
            shown.addDeviceText(list->itemText(0, column));
        }
        list->selectRow(0);
        shown.addWindow(where, *window);
        if (family == DeviceFamily::UB || family == DeviceFamily::UBQuin) {
            // Each mode shows other controls and addWindow skips hidden ones, so the window is
            // collected once per mode.
            for (int mode : {ids::kClientMode, ids::kStandaloneMode, ids::kServerMode}) {
                window->button(mode)->click();
                shown.addWindow(where + QStringLiteral(", mode %1").arg(mode), *window);
            }
        }
        // Each refusal of the form in turn, each a message box; then a send that cannot leave.
        const bool io = family != DeviceFamily::Server;
        // For UB and UBQuin the loop above ended in server mode; the relay address and port are
        // edited in client mode.
        if (io) {
            window->button(ids::kClientMode)->click();
        }
        const QString password = QString::fromUtf8(family == DeviceFamily::UB ? "secret" : "pw");
        const std::vector<std::pair<int, QString>> edits{
            {ids::kName, QString()},
            {ids::kName, QStringLiteral("n")},
            {ids::kRelayAddress, QString()},
            {ids::kRelayAddress, QStringLiteral("x").repeated(100)},
            {ids::kRelayAddress, QStringLiteral("a b")},
            {ids::kRelayAddress, QStringLiteral("10.0.0.1")},
            {ids::kRelayPort, QString()},
            {ids::kRelayPort, QStringLiteral("99999")},
            {ids::kRelayPort, QStringLiteral("5000")},
            {ids::kMacAddress, QString()},
            {ids::kMacAddress, QStringLiteral("00:11")},
            {ids::kMacAddress, QStringLiteral("00:11:22:33:44:55")},
            {ids::kName, QStringLiteral("\u0E01")},
            {ids::kName, QStringLiteral("n")},
        };
        bool first = true;
        // The edits build on each other: a field gets its bad values first and then a good one, so
        // that the next field's bad value is what the save meets. The relay port, for example,
        // goes from empty to 99999, above the highest port 65535, and then to 5000 before the MAC
        // address is tried.
        for (const auto& [id, text] : edits) {
            window->setControlText(id, text);
            if (io) {
                // "first" is copied, so the step keeps the value from when it was queued, although
                // the variable changes after the click.
                harness.dialogRunner.enqueue([&, first](QDialog& prompt) {
                    if (first) {
                        shown.addWindow(QStringLiteral("password prompt"), prompt);
                    }
                    auto& pass = dynamic_cast<password::CPassDlg&>(prompt);
                    // The first prompt gets the wrong password and then the right one, so that its
                    // refusal is seen too; later prompts get only the right one. The visibility
                    // test keeps it from typing into a prompt that has already closed.
                    for (const QString& typed : {QStringLiteral("wrong"), password}) {
                        if (pass.isVisible() && (first || typed == password)) {
                            pass.edit(resources::password_prompt_ids::kPasswordBox)->setText(typed);
                            pass.button(resources::password_prompt_ids::kOkButton)->click();
                        }
                    }
                });
            }
            window->button(ids::kSaveButton)->click();
            first = false;
        }
        if (!io) {
            window->setControlText(ids::kMacAddress, QStringLiteral("no mac"));
            window->button(ids::kSaveButton)->click();
        }
        if (io) {
            harness.dialogRunner.enqueue([&](QDialog& dialog) {
                auto& change = dynamic_cast<password::CChangepassDlg&>(dialog);
                shown.addWindow(QStringLiteral("password change"), change);
                namespace change_ids = resources::password_change_ids;
                // Four attempts in one dialog, each with a different trouble: a wrong current
                // password, a new one that differs from its confirmation, one of 16 characters,
                // and one with a Thai letter.
                for (const auto& [current, typed, confirmed] :
                     std::vector<std::tuple<QString, QString, QString>>{
                         {QStringLiteral("wrong"), QStringLiteral("a"), QStringLiteral("a")},
                         {password, QStringLiteral("a"), QStringLiteral("b")},
                         {password, QStringLiteral("a").repeated(16),
                          QStringLiteral("a").repeated(16)},
                         {password, QStringLiteral("\u0E01"), QStringLiteral("\u0E01")}}) {
                    change.edit(change_ids::kCurrentBox)->setText(current);
                    change.edit(change_ids::kNewBox)->setText(typed);
                    change.edit(change_ids::kConfirmBox)->setText(confirmed);
                    change.button(change_ids::kApplyButton)->click();
                }
            });
        }
        window->button(ids::kChangePasswordButton)->click();
        // With no device selected, save and change password are pressed once more for the messages
        // that belong to that case.
        list->clearSelection();
        window->button(ids::kSaveButton)->click();
        window->button(ids::kChangePasswordButton)->click();
        harness.dialogRunner.enqueue(
            [&](QDialog& about) { shown.addWindow(QStringLiteral("about box"), about); });
        // Relies on the about box being the last action of the system menu; an item added after it
        // would be triggered instead.
        window->systemMenu().actions().last()->trigger();
        shown.addWindow(where + QStringLiteral(", after the refusals"), *window);
        // The harness has kept every message since it was made, so one pass here takes in all the
        // refusals of this family.
        for (const QString& message : harness.messageBoxes.texts()) {
            shown.add(QStringLiteral("message box"), message);
        }
        dialogs += harness.dialogRunner.dialogsRun();
        messages += static_cast<int>(harness.messageBoxes.texts().size());
    }
    // The list's marks: two devices on one address, one on the PC's, one outside the adapter's
    // network, one MAC from two hosts; and the list saved through the file dialog.
    {
        WindowHarness harness;
        harness.adapterQuery.m_adapters = {{"192.0.2.10", "eth0", {}, "255.255.255.0"},
                                           {"198.51.100.5", "wlan0", {}, "255.255.255.0"}};
        harness.profile.m_value = "192.0.2.10";
        std::vector<std::vector<protocol::Byte>> marked;
        for (const auto& [last, ip] : std::vector<std::pair<int, std::string>>{
                 {1, "192.0.2.50"}, {2, "192.0.2.50"}, {3, "198.51.100.5"}, {4, "10.0.0.8"}}) {
            // The last MAC byte and the name differ for each reply, so they stand for four
            // devices. The names are plain ASCII and need no addDeviceText.
            marked.push_back(vectors::WithFields(
                vectors::ServerFindReply(),
                {{"mac", protocol::FormatMacUpper({0x00, 0x1A, 0x2B, 0, 0, Byte(last)})},
                 {"ip", ip},
                 {"name", "relay-" + std::to_string(last)}}));
        }
        const auto window = app::testing::OpenListing(harness, DeviceFamily::Server, marked);
        QVERIFY(window);
        ui::DeviceListView* list = window->deviceList(ids::kDeviceList);
        // Set by hand, since none of the four replies repeats a MAC address.
        list->setSeveralHosts(0, {QStringLiteral("192.0.2.50 (192.0.2.10)"),
                                  QStringLiteral("192.0.2.51 (192.0.2.10)")});
        // Each mark has to be on some row; otherwise its wording would never be collected and the
        // test would pass without having looked at it.
        for (std::uint8_t mark :
             {ui::kSharedIp, ui::kPcAddress, ui::kOutsideNetwork, ui::kSeveralHosts}) {
            QVERIFY(std::ranges::any_of(std::views::iota(0, list->rowCount()),
                                        [&](int row) { return list->rowMarks(row) & mark; }));
        }
        QTemporaryDir directory;
        // Collects the dialog's texts before closing it, then accepts it with a path in the
        // temporary directory, so the save goes through and the file can be checked right after
        // the trigger.
        harness.dialogRunner.enqueue([&](QDialog& dialog) {
            shown.addWindow(QStringLiteral("file dialog"), dialog);
            dynamic_cast<QFileDialog&>(dialog).selectFile(directory.filePath("list.csv"));
            dialog.done(QDialog::Accepted);
        });
        window->listMenu().saveAction().trigger();
        QVERIFY(QFile::exists(directory.filePath("list.csv")));
        shown.addWindow(QStringLiteral("main window, marked rows"), *window);
    }
    qInfo("%d dialogs, %d message boxes, %d texts seen", dialogs, messages, shown.seen());
    // Lower bounds that keep the test from passing because hardly anything opened. They count the
    // family rounds only, not the marked list's file dialog.
    QVERIFY(dialogs >= 8);
    QVERIFY(messages >= 8);
    QVERIFY2(shown.faults().isEmpty(), qPrintable(shown.faults()));
}

void LanguageTest::backInKoreanTheTextsAreTheTemplatesOwn() {
    // Goes through English first, so what is checked is the way back and not just the language the
    // program starts in.
    QVERIFY(ui::UseLanguage(Language::English));
    QVERIFY(ui::UseLanguage(Language::Korean));
    WindowHarness harness;
    const auto window = harness.OpenWindow();
    QCOMPARE(window->windowTitle(), QStringLiteral("Nimbrax Detector - (주)토르바네"));
    for (int id : {ids::kFindButton, ids::kSaveButton, ids::kCloseButton, ids::kServerRadio,
                   ids::kChangePasswordButton, ids::kDhcp}) {
        QCOMPARE(window->button(id)->text(), TemplateCaption(id));
    }
    // The captions above are compared with the template, whatever it says; this literal makes sure
    // that it is in fact Korean.
    QCOMPARE(window->button(ids::kFindButton)->text(), QStringLiteral("찾 기"));
}

NIMBRAX_OFFSCREEN_TEST_MAIN(LanguageTest)
#include "language_test.moc"

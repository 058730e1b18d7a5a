/*
 * Drives the real main window with a faked adapter query and profile, and checks what the adapter
 * combo box does at start and when the user picks another item. Each test sets up the fakes before
 * opening the window, because opening it lists the adapters, selects one and tries to bind.
 * Results are read from the combo box, the window's current address, the addresses saved to the
 * profile and the engine's debug lines.
 */
#include "adapters/adapter_list.h"
#include "app/main_window.h"
#include "discovery/engine_lines.h"
#include "editor/window_controls.h"
#include "offscreen_test_main.h"
#include "window_harness.h"

#include <QComboBox>
#include <QTest>
#include <algorithm>

using namespace nimbrax;
using adapters::AdapterEntry;
using app::testing::DocumentationAdapters;
using app::testing::WindowHarness;
using protocol::DeviceFamily;
namespace ids = editor::ids;

namespace {

// Item texts in combo box order, including the last one, which stands for all adapters.
QStringList Items(const app::CNimbraxDetectorNewDlg& window) {
    QStringList items;
    const QComboBox* combo = window.comboBox(ids::kAdapterCombo);
    for (int i = 0; i < combo->count(); ++i) {
        items << combo->itemText(i);
    }
    return items;
}

// Counts successful and failed binds alike, so the number of attempts can be checked whatever
// their outcome. The cast gives QCOMPARE the same type on both sides.
std::size_t BindLines(const WindowHarness& harness) {
    const std::vector<std::string> lines = harness.debug.lines();
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(), [](const auto& line) {
        return line.starts_with(discovery::engine_lines::kBindSuccess) ||
               line.starts_with(discovery::engine_lines::kBindError);
    }));
}

// As the user does it: the next item of the closed combo box, by keyboard.
void PickNextAdapter(app::CNimbraxDetectorNewDlg& window) {
    QComboBox* combo = window.comboBox(ids::kAdapterCombo);
    combo->setFocus();
    // A real key press makes the combo box report a user's choice, which setting the index from
    // code would not do for handlers of its activated signal.
    QTest::keyClick(combo, Qt::Key_Down);
}

} // namespace

// Qt Test runs each private slot as a test. Every test builds its own WindowHarness, so none sees
// another's adapters or saved addresses.
class AdapterChoiceTest : public QObject {
    Q_OBJECT

private slots:
    void startListsEveryAdapterAndSelectsTheRemembered();
    void unknownRememberedAddressFallsBackWithoutWriting();
    void failedQueryLeavesNoAdapterAndNoBind();
    void pickingAnAdapterRemembersItAndRecreatesTheSockets();
    void pickedAdapterThatWentAwayGivesTheFirst();
    void itemWithoutAddressChangesNothing();
};

void AdapterChoiceTest::startListsEveryAdapterAndSelectsTheRemembered() {
    WindowHarness harness;
    std::vector<AdapterEntry> many = DocumentationAdapters();
    for (int i = 1; i <= 17; ++i) {
        many.push_back({"192.0.2." + std::to_string(100 + i), "veth" + std::to_string(i), {}});
    }
    harness.adapterQuery.m_adapters = many;
    harness.profile.m_value = "192.0.2.116";
    const auto window = harness.OpenWindow();

    const QStringList items = Items(*window);
    // Every adapter, then the choice of every adapter at once.
    QCOMPARE(items.size(), 21);
    QCOMPARE(items.last(), QStringLiteral("모든 어댑터"));
    QCOMPARE(items[0], QStringLiteral("192.0.2.10     eth0 [00:1A:2B:3C:4D:5E]"));
    QCOMPARE(items[2], QStringLiteral("203.0.113.7     usb0 []"));
    QCOMPARE(window->comboBox(ids::kAdapterCombo)->currentIndex(), 18);
    QCOMPARE(window->adapterIp(), std::string("192.0.2.116"));
    // The address is from a range reserved for documentation, so binding to it is expected to
    // fail; the error line shows which address was tried.
    QCOMPARE(harness.debug.count(std::string(discovery::engine_lines::kBindError) + "192.0.2.116"),
             std::size_t{1});

    // Listing again gives the same items and selection; nothing piles up.
    window->EnumerateAdapters(window->adapterIp());
    QCOMPARE(Items(*window), items);
    QCOMPARE(window->comboBox(ids::kAdapterCombo)->currentIndex(), 18);
    QVERIFY(harness.profile.m_saved.empty());
}

void AdapterChoiceTest::unknownRememberedAddressFallsBackWithoutWriting() {
    for (const char* remembered : {"", "192.0.2.1", "192.000.2.10", " 192.0.2.10"}) {
        WindowHarness harness;
        harness.profile.m_value = remembered;
        const auto window = harness.OpenWindow();
        QCOMPARE(window->comboBox(ids::kAdapterCombo)->currentIndex(), 0);
        QCOMPARE(window->adapterIp(), std::string("192.0.2.10"));
        // Falling back at start must not overwrite the stored address; only a pick by the user
        // saves one.
        QVERIFY(harness.profile.m_saved.empty());
    }
}

void AdapterChoiceTest::failedQueryLeavesNoAdapterAndNoBind() {
    WindowHarness harness;
    // Resetting the optional stands for a query that failed, which here leaves the combo box
    // without even the all-adapters item.
    harness.adapterQuery.m_adapters.reset();
    harness.profile.m_value = "192.0.2.10";
    const auto window = harness.OpenWindow();

    QCOMPARE(window->comboBox(ids::kAdapterCombo)->count(), 0);
    QCOMPARE(window->adapterIp(), std::string());
    QCOMPARE(harness.debug.count(std::string(discovery::engine_lines::kBindError)), std::size_t{1});
    // Opening a socket and binding it are separate steps: without an adapter every family still
    // has an open socket, but none is bound.
    for (DeviceFamily family : protocol::kFamilyOrder) {
        QVERIFY(window->engine().IsSocketOpen(family));
        QVERIFY(!window->engine().IsBound(family));
    }
    QVERIFY(harness.messageBoxes.texts().isEmpty());
}

void AdapterChoiceTest::pickingAnAdapterRemembersItAndRecreatesTheSockets() {
    WindowHarness harness;
    harness.profile.m_value = "192.0.2.10";
    const auto window = harness.OpenWindow();

    // The remembered address is item 0, so one step down lands on 198.51.100.5.
    PickNextAdapter(*window);

    QCOMPARE(window->comboBox(ids::kAdapterCombo)->currentIndex(), 1);
    QCOMPARE(window->adapterIp(), std::string("198.51.100.5"));
    QCOMPARE(harness.profile.m_saved, (std::vector<std::string>{"198.51.100.5"}));
    QCOMPARE(Items(*window).size(), 4);
    for (DeviceFamily family : protocol::kFamilyOrder) {
        QVERIFY(window->engine().IsSocketOpen(family));
    }
    // A bind line with the new address shows that the pick reached the engine, not just the combo
    // box.
    QCOMPARE(harness.debug.count(std::string(discovery::engine_lines::kBindError) + "198.51.100.5"),
             std::size_t{1});

    // The next start selects it again.
    WindowHarness next;
    // Carries the stored value into a fresh harness, as a restart would; this relies on the fake
    // profile updating m_value when an address is saved.
    next.profile.m_value = harness.profile.m_value;
    const auto again = next.OpenWindow();
    QCOMPARE(again->comboBox(ids::kAdapterCombo)->currentIndex(), 1);
    QCOMPARE(again->adapterIp(), std::string("198.51.100.5"));
}

void AdapterChoiceTest::pickedAdapterThatWentAwayGivesTheFirst() {
    WindowHarness harness;
    const auto window = harness.OpenWindow();
    // Erased only after the window has opened, so the combo box still offers the adapter while the
    // next query no longer returns it.
    harness.adapterQuery.m_adapters->erase(harness.adapterQuery.m_adapters->begin() + 1);

    PickNextAdapter(*window); // still listed: 198.51.100.5

    // The pick lists the adapters again: two remain, plus the all-adapters item. Unlike the
    // fallback at start, this one is saved, and the vanished address never is.
    QCOMPARE(Items(*window).size(), 3);
    QCOMPARE(window->comboBox(ids::kAdapterCombo)->currentIndex(), 0);
    QCOMPARE(window->adapterIp(), std::string("192.0.2.10"));
    QCOMPARE(harness.profile.m_saved, (std::vector<std::string>{"192.0.2.10"}));
}

void AdapterChoiceTest::itemWithoutAddressChangesNothing() {
    WindowHarness harness;
    // Cleared before the window opens, so the item is listed with nothing in front of its
    // separator and yields no address when picked.
    harness.adapterQuery.m_adapters->at(1).address.clear();
    harness.profile.m_value = "192.0.2.10";
    const auto window = harness.OpenWindow();

    PickNextAdapter(*window);

    // The combo box keeps the user's selection while the window stays on its previous address, so
    // the two differ here; nothing is saved and no new bind is tried.
    QCOMPARE(window->comboBox(ids::kAdapterCombo)->currentIndex(), 1);
    QCOMPARE(window->adapterIp(), std::string("192.0.2.10"));
    QVERIFY(harness.profile.m_saved.empty());
    QCOMPARE(BindLines(harness), std::size_t{1}); // the start's only
}

NIMBRAX_OFFSCREEN_TEST_MAIN(AdapterChoiceTest)
#include "adapter_choice_test.moc"

/*
 * Opens a window on a UB3 find reply and prints its accessibility tree to standard output, for
 * reading by eye; the one check made is that the window opened.
 */
#include "offscreen_test_main.h"
#include "window_harness.h"
#include "editor/control_ids.h"
#include "protocol/device_family.h"
#include "support/protocol_vectors.h"
#include <QAccessible>
#include <QTest>
#include <iostream>

using namespace nimbrax;

// Prints one line for the node, then calls itself for the children, indented two spaces more at
// each level. A null interface ends its branch without output.
static void Dump(QAccessibleInterface* iface, int depth) {
    if (!iface) return;
    QAccessible::State st = iface->state();
    std::cout << std::string(depth * 2, ' ') << "role=" << iface->role() << " name='"
              << iface->text(QAccessible::Name).toStdString() << "' desc='"
              << iface->text(QAccessible::Description).toStdString() << "' value='"
              << iface->text(QAccessible::Value).toStdString() << "' invis=" << st.invisible
              << " obj=" << (iface->object() ? iface->object()->metaObject()->className() : "-");
    for (auto rel : iface->relations(QAccessible::Label)) {
        std::cout << " label='" << rel.first->text(QAccessible::Name).toStdString() << "'";
    }
    if (auto* cell = iface->tableCellInterface()) {
        for (auto* h : cell->columnHeaderCells()) std::cout << " colhdr='" << h->text(QAccessible::Name).toStdString() << "'";
        for (auto* h : cell->rowHeaderCells()) std::cout << " rowhdr='" << h->text(QAccessible::Name).toStdString() << "'";
    }
    std::cout << "\n";
    // Tested after the printing, so a node at depth 7 still gets its line but its children do not.
    // Together with the cap of 40 children a node, this bounds the output.
    if (depth > 6) return;
    for (int i = 0; i < iface->childCount() && i < 40; ++i) Dump(iface->child(i), depth + 1);
}

class Scratch : public QObject {
    Q_OBJECT
private slots:
    void dump() {
        app::testing::WindowHarness harness;
        auto window = app::testing::OpenListing(harness, protocol::DeviceFamily::UB3,
            {nimbrax::testing::vectors::Ub3FindReply().bytes});
        QVERIFY(window);
        Dump(QAccessible::queryAccessibleInterface(window.get()), 0);
    }
};
NIMBRAX_OFFSCREEN_TEST_MAIN(Scratch)
#include "scratch_a11y.moc"

#include "offscreen_test_main.h"
#include "ui/device_list_view.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>

using nimbrax::ui::ColumnKind;
using nimbrax::ui::ColumnRole;
using nimbrax::ui::DeviceListView;
using nimbrax::ui::ListColumn;

namespace {

std::vector<QStringList> NumberedRows(int count) {
    std::vector<QStringList> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        rows.push_back({QString::number(i + 1), QStringLiteral("device %1").arg(i)});
    }
    return rows;
}

int LastRow(const QSignalSpy& spy) {
    return spy.constLast().constFirst().toInt();
}

// Name, MAC, IP, adapter: the columns the list sorts, filters and marks by.
std::vector<ListColumn> DeviceColumns() {
    return {{QStringLiteral("NO"), 40, ColumnKind::Number, ColumnRole::None, false},
            {QStringLiteral("Name"), 100, ColumnKind::Text, ColumnRole::Name, true},
            {QStringLiteral("Mac"), 120, ColumnKind::Mac, ColumnRole::DeviceMac, true},
            {QStringLiteral("IP"), 100, ColumnKind::Ipv4, ColumnRole::DeviceIp, true},
            {QStringLiteral("Adapter"), 100, ColumnKind::Ipv4, ColumnRole::Adapter, false}};
}

QStringList Device(int number, const QString& name, const QString& mac, const QString& ip,
                   const QString& adapter = {}) {
    return {QString::number(number), name, mac, ip, adapter};
}

// The shown rows' texts in one column, top to bottom.
QStringList Shown(const DeviceListView& list, int column) {
    QStringList texts;
    for (int row = 0; row < list.shownRowCount(); ++row) {
        texts << list.itemText(list.listedRowAt(row), column);
    }
    return texts;
}

void ClickHeader(DeviceListView& list, int column) {
    QHeaderView* header = list.horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

class DeviceListViewTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_list = std::make_unique<DeviceListView>();
        m_list->setColumns({{QStringLiteral("NO"), 50},
                            {QStringLiteral("Name"), 100},
                            {QStringLiteral("Mac"), 140}});
        m_list->resize(400, 300);
        m_list->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_list.get()));
    }
    void cleanup() { m_list.reset(); }

    void columnsHaveHeadersAndPixelWidths() {
        QCOMPARE(m_list->columnCount(), 3);
        QCOMPARE(m_list->columnHeader(2), QStringLiteral("Mac"));
        QCOMPARE(m_list->columnWidth(0), 50);
        QCOMPARE(m_list->columnWidth(2), 140);
        QVERIFY(m_list->showGrid());
        QCOMPARE(m_list->selectionBehavior(), QAbstractItemView::SelectRows);

        m_list->setColumns({{QStringLiteral("NO"), 50}, {QStringLiteral("Type"), 60}});
        QCOMPARE(m_list->columnCount(), 2);
        QCOMPARE(m_list->columnHeader(1), QStringLiteral("Type"));
        QCOMPARE(m_list->columnWidth(1), 60);
    }

    void rowsAreReplacedWhole() {
        m_list->setRows(NumberedRows(511));
        QCOMPARE(m_list->rowCount(), 511);
        QCOMPARE(m_list->itemText(510, 1), QStringLiteral("device 510"));
        QCOMPARE(m_list->itemText(510, 2), QString()); // a cell the row does not fill
        QCOMPARE(m_list->itemText(511, 0), QString());
        m_list->setRows(NumberedRows(2));
        QCOMPARE(m_list->rowCount(), 2);
        m_list->clearRows();
        QCOMPARE(m_list->rowCount(), 0);
    }

    void clickingARowNotifiesItsIndex() {
        m_list->setRows(NumberedRows(5));
        QSignalSpy changed(m_list.get(), &DeviceListView::itemChanged);
        const QRect cell = m_list->visualRect(m_list->model()->index(3, 1));
        QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(m_list->selectedRow(), 3);
        QVERIFY(!changed.isEmpty());
        QCOMPARE(LastRow(changed), 3);

        const QRect other = m_list->visualRect(m_list->model()->index(1, 0));
        QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, other.center());
        QCOMPARE(m_list->selectedRow(), 1);
        QCOMPARE(LastRow(changed), 1);
    }

    // A row that loses its selection is the row the notification is about, as a report
    // list's item-changed notification names the item whose state changed.
    void deselectionNotifiesTheDeselectedRow_data() {
        QTest::addColumn<bool>("onEmptySpace");
        QTest::newRow("Ctrl+click on the row") << false;
        QTest::newRow("click below the last row") << true;
    }
    void deselectionNotifiesTheDeselectedRow() {
        QFETCH(bool, onEmptySpace);
        m_list->setRows(NumberedRows(5));
        m_list->selectRow(2);
        QSignalSpy changed(m_list.get(), &DeviceListView::itemChanged);
        const QRect cell = m_list->visualRect(m_list->model()->index(2, 0));
        if (onEmptySpace) {
            const QRect last = m_list->visualRect(m_list->model()->index(4, 0));
            QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {},
                              QPoint(last.center().x(), last.bottom() + 20));
        } else {
            QTest::mouseClick(m_list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              cell.center());
        }
        QCOMPARE(m_list->selectedRow(), -1);
        QVERIFY(!changed.isEmpty());
        QCOMPARE(LastRow(changed), 2);
    }

    void focusChangeNotifiesTheFocusedRow() {
        m_list->setRows(NumberedRows(5));
        m_list->selectRow(2);
        QSignalSpy changed(m_list.get(), &DeviceListView::itemChanged);
        m_list->selectionModel()->setCurrentIndex(m_list->model()->index(3, 0),
                                                  QItemSelectionModel::NoUpdate);
        QCOMPARE(m_list->selectedRow(), 2);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(LastRow(changed), 3);
    }

    void rebuildClearsTheSelectionSilently() {
        m_list->setRows(NumberedRows(5));
        m_list->selectRow(4);
        QCOMPARE(m_list->selectedRow(), 4);
        QSignalSpy changed(m_list.get(), &DeviceListView::itemChanged);
        m_list->setRows(NumberedRows(6));
        QCOMPARE(m_list->selectedRow(), -1);
        QVERIFY(!m_list->currentIndex().isValid());
        QCOMPARE(changed.count(), 0);
        // A later click is a fresh selection.
        m_list->selectRow(4);
        QCOMPARE(LastRow(changed), 4);
    }

    // Rows added after the last leave the listed ones in place (no reset) and, as a rebuild
    // does, drop the selection without a notification; a row can be shown anew in place.
    void appendingKeepsTheRowsAndDropsTheSelectionSilently() {
        m_list->setRows(NumberedRows(3), 42);
        QCOMPARE(m_list->rowsSource(), std::uint64_t{42});
        m_list->selectRow(1);
        QSignalSpy changed(m_list.get(), &DeviceListView::itemChanged);
        QSignalSpy reset(m_list->model(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(m_list->model(), &QAbstractItemModel::rowsInserted);
        auto more = NumberedRows(5);
        m_list->appendRows({more.begin() + 3, more.end()});
        QCOMPARE(m_list->rowCount(), 5);
        QCOMPARE(m_list->itemText(1, 1), QStringLiteral("device 1"));
        QCOMPARE(m_list->itemText(4, 0), QStringLiteral("5"));
        QCOMPARE(reset.count(), 0);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(m_list->selectedRow(), -1);
        QVERIFY(!m_list->currentIndex().isValid());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(m_list->rowsSource(), std::uint64_t{42});

        m_list->selectRow(2);
        m_list->appendRows({});
        QCOMPARE(m_list->selectedRow(), -1);

        m_list->replaceRow(0, {QStringLiteral("1"), QString()});
        QCOMPARE(m_list->itemText(0, 1), QString());
        QCOMPARE(m_list->rowCount(), 5);

        m_list->clearRows();
        QCOMPARE(m_list->rowsSource(), std::uint64_t{0});
        m_list->setRows(NumberedRows(1), 7);
        m_list->setColumns({{QStringLiteral("NO"), 50}});
        QCOMPARE(m_list->rowsSource(), std::uint64_t{0}); // new columns: the rows are stale
    }

    // Addresses sort as numbers, not as text; a second click reverses; new rows take their
    // place in the order.
    void headerClicksSortAddressesAndNumbersAsNumbers() {
        m_list->setColumns(DeviceColumns());
        m_list->setRows({Device(1, "b", "02:00:00:00:00:0a", "10.0.0.10"),
                         Device(2, "a", "02:00:00:00:00:09", "10.0.0.9"),
                         Device(3, "C", "02:00:00:00:01:00", "9.255.0.1"),
                         Device(10, "d", "02:00:00:00:00:ff", "10.0.0.100")});
        QCOMPARE(Shown(*m_list, 0), (QStringList{"1", "2", "3", "10"})); // as listed
        ClickHeader(*m_list, 3);
        QCOMPARE(Shown(*m_list, 3),
                 (QStringList{"9.255.0.1", "10.0.0.9", "10.0.0.10", "10.0.0.100"}));
        ClickHeader(*m_list, 3);
        QCOMPARE(Shown(*m_list, 3),
                 (QStringList{"10.0.0.100", "10.0.0.10", "10.0.0.9", "9.255.0.1"}));
        ClickHeader(*m_list, 2);
        QCOMPARE(Shown(*m_list, 0), (QStringList{"2", "1", "10", "3"}));
        ClickHeader(*m_list, 0);
        QCOMPARE(Shown(*m_list, 0), (QStringList{"1", "2", "3", "10"}));
        ClickHeader(*m_list, 1);
        QCOMPARE(Shown(*m_list, 1), (QStringList{"a", "b", "C", "d"}));
        m_list->appendRows({Device(11, "B2", "02:00:00:00:00:01", "10.0.0.11")});
        QCOMPARE(Shown(*m_list, 1), (QStringList{"a", "b", "B2", "C", "d"}));
        // New columns: listed order again.
        m_list->setColumns(DeviceColumns());
        QCOMPARE(Shown(*m_list, 0), (QStringList{"1", "2", "3", "10", "11"}));
    }

    // The filter looks at MAC, IP and name, in any case, Hangul composed or not, MACs with or
    // without separators; the rows keep their listed numbers.
    void filterKeepsRowsWhoseMacIpOrNameHoldTheText_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("Hangul, typed composed") << QStringLiteral("현관") << QStringList{"1", "3"};
        QTest::newRow("Hangul syllable inside") << QStringLiteral("관 센") << QStringList{"1"};
        QTest::newRow("Latin in any case") << QStringLiteral("LAB") << QStringList{"2"};
        QTest::newRow("MAC with colons") << QStringLiteral("00:0B") << QStringList{"2"};
        QTest::newRow("MAC without separators")
            << QStringLiteral("02000000000b") << QStringList{"2"};
        QTest::newRow("IP part") << QStringLiteral("10.0.0.1") << QStringList{"1", "3"};
        QTest::newRow("adapter is not looked at") << QStringLiteral("192.0.2") << QStringList{};
        QTest::newRow("blank keeps every row")
            << QStringLiteral("  ") << QStringList{"1", "2", "3"};
    }
    void filterKeepsRowsWhoseMacIpOrNameHoldTheText() {
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        m_list->setColumns(DeviceColumns());
        const QString decomposed =
            QStringLiteral("현관 센서").normalized(QString::NormalizationForm_D);
        m_list->setRows({Device(1, decomposed, "02:00:00:00:00:0a", "10.0.0.10", "192.0.2.1"),
                         Device(2, "Lab bench", "02:00:00:00:00:0B", "10.0.0.20", "192.0.2.1"),
                         Device(3, "현관", "02:00:00:00:00:0c", "10.0.0.1", "192.0.2.1")});
        m_list->setFilterText(typed);
        QCOMPARE(Shown(*m_list, 0), shown);
        QCOMPARE(m_list->rowCount(), 3);
    }

    // Notifications and the selection name listed rows: a sort or a filter moves the selected
    // row without a notification, and it stays the row it was.
    void theSelectionNamesListedRowsThroughSortAndFilter() {
        m_list->setColumns(DeviceColumns());
        m_list->setRows({Device(1, "a", "02:00:00:00:00:01", "10.0.0.3"),
                         Device(2, "b", "02:00:00:00:00:02", "10.0.0.2"),
                         Device(3, "c", "02:00:00:00:00:03", "10.0.0.1")});
        ClickHeader(*m_list, 3);
        QSignalSpy changed(m_list.get(), &DeviceListView::itemChanged);
        m_list->selectRow(0); // shown first: 10.0.0.1
        QCOMPARE(m_list->selectedRow(), 2);
        QCOMPARE(LastRow(changed), 2);
        const int notifications = static_cast<int>(changed.count());
        ClickHeader(*m_list, 3);
        m_list->setFilterText(QStringLiteral("10.0.0.1"));
        QCOMPARE(m_list->selectedRow(), 2);
        QCOMPARE(changed.count(), notifications);
        // A filter that hides the selected row takes its selection: that row is notified.
        m_list->setFilterText(QStringLiteral("10.0.0.2"));
        QCOMPARE(m_list->selectedRow(), -1);
        QCOMPARE(LastRow(changed), 2);
        m_list->selectRow(0);
        QCOMPARE(m_list->selectedRow(), 1);
        QCOMPARE(LastRow(changed), 1);
    }

    void ctrlCCopiesTheSelectedRowAsTabSeparatedText() {
        m_list->setColumns(DeviceColumns());
        m_list->setRows(
            {Device(1, "현관\t센서\x1b]0;T\x07\\", "02:00:00:00:00:01", "10.0.0.3", "192.0.2.1")});
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(m_list.get(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QString()); // nothing selected
        m_list->selectRow(0);
        QTest::keyClick(m_list.get(), Qt::Key_C, Qt::ControlModifier);
        // The hidden adapter column is left out. A tab inside a cell would split it, an escape
        // would drive the terminal it is pasted into: escaped as the command line writes them.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("1\t현관\\t센서\\x1b]0;T\\x07\\\\\t02:00:00:00:00:01\t10.0.0.3"));
        m_list->setAdapterColumnShown(true);
        QCOMPARE(m_list->columnCount(), 5);
        QVERIFY(m_list->copySelectedRow());
        QVERIFY(QGuiApplication::clipboard()->text().endsWith(QStringLiteral("\t192.0.2.1")));
    }

    // An IP another row reports, or one of the PC's, is a clash; one outside the network of
    // the row's adapter (or of the default adapter) is marked apart. 0.0.0.0 clashes with
    // nothing.
    void rowsWhoseAddressesClashOrLieOutsideAreMarked() {
        using namespace nimbrax::ui;
        m_list->setColumns(DeviceColumns());
        m_list->setLocalAddresses({{0xC0000201, 0xFFFFFF00, QStringLiteral("eth0")},
                                   {0x0A000001, 0xFF000000, QStringLiteral("eth1")}},
                                  0xC0000201);
        m_list->setRows({Device(1, "a", "02:00:00:00:00:01", "192.0.2.50"),
                         Device(2, "b", "02:00:00:00:00:02", "192.0.2.1"),
                         Device(3, "c", "02:00:00:00:00:03", "10.9.9.9"),
                         Device(4, "d", "02:00:00:00:00:04", "10.9.9.9", "10.0.0.1"),
                         Device(5, "e", "02:00:00:00:00:05", "0.0.0.0"),
                         Device(6, "f", "02:00:00:00:00:06", "0.0.0.0")});
        QCOMPARE(m_list->rowMarks(0), std::uint8_t{0});
        QCOMPARE(m_list->rowMarks(1), std::uint8_t{kPcAddress});
        QCOMPARE(m_list->rowMarks(2), std::uint8_t{kSharedIp | kOutsideNetwork});
        QCOMPARE(m_list->rowMarks(3), std::uint8_t{kSharedIp}); // inside eth1's 10.0.0.0/8
        QCOMPARE(m_list->rowMarks(4), std::uint8_t{0});
        QCOMPARE(m_list->rowMarks(5), std::uint8_t{0});
        QCOMPARE(m_list->rowMarkText(1),
                 QStringLiteral("IP 충돌: 192.0.2.1 — 이 PC의 주소입니다 (eth0)"));
        QVERIFY(m_list->rowMarkText(2).contains(QStringLiteral("d (02:00:00:00:00:04)")));
        QVERIFY(m_list->rowMarkText(2).contains(QStringLiteral("192.0.2.0/24")));
        QVERIFY(m_list->rowMarkText(3).contains(QStringLiteral("c (02:00:00:00:00:03)")));
        const QModelIndex marked = m_list->model()->index(1, 2);
        QVERIFY(m_list->model()->data(marked, Qt::BackgroundRole).isValid());
        QTextDocument tip; // shown as the text stands, never as markup
        tip.setHtml(m_list->model()->data(marked, Qt::ToolTipRole).toString());
        QCOMPARE(tip.toPlainText(), m_list->rowMarkText(1));

        // A row added later clashes with a listed one: both are marked.
        m_list->appendRows({Device(7, "g", "02:00:00:00:00:07", "192.0.2.50")});
        QCOMPARE(m_list->rowMarks(0), std::uint8_t{kSharedIp});
        QCOMPARE(m_list->rowMarks(6), std::uint8_t{kSharedIp});
        QCOMPARE(
            m_list->rowMarkText(0),
            QStringLiteral("IP 충돌: 192.0.2.50 — 같은 주소를 알린 장비: g (02:00:00:00:00:07)"));
        // Another adapter: the marks follow.
        m_list->setLocalAddresses({}, std::nullopt);
        QCOMPARE(m_list->rowMarks(1), std::uint8_t{0});
        QCOMPARE(m_list->rowMarks(2), std::uint8_t{kSharedIp});

        // More than one host answers for a row's MAC: red, with where the answers came from,
        // through later marking too.
        m_list->setSeveralHosts(1, {QStringLiteral("10.77.0.2 (어댑터 10.77.0.1)"),
                                    QStringLiteral("10.88.0.2 (어댑터 10.88.0.1)")});
        m_list->setLocalAddresses({}, std::nullopt);
        QCOMPARE(m_list->rowMarks(1), std::uint8_t{kSeveralHosts});
        QVERIFY(m_list->model()->data(marked, Qt::BackgroundRole).isValid());
        QVERIFY(m_list->rowMarkText(1).startsWith(
            QStringLiteral("MAC 충돌: 여러 호스트가 이 MAC 주소로 서로 다른 응답을 보냈습니다 — "
                           "10.77.0.2 (어댑터 10.77.0.1), 10.88.0.2 (어댑터 10.88.0.1). ")));
    }

    // A name that reorders or hides characters ("abc", U+202E, "gpj.exe" reads as "abcexe.jpg")
    // shows each of them as a mark in its cell and in another row's tool tip that names it;
    // the filter and a copy still take the name as the device sent it.
    void formatCharactersShowAsMarks() {
        m_list->setColumns(DeviceColumns());
        const QString name = QStringLiteral("abc\u202egpj.exe\u200b\u2028\ufeff");
        m_list->setRows({Device(1, name, "02:00:00:00:00:01", "10.0.0.3"),
                         Device(2, QStringLiteral("b"), "02:00:00:00:00:02", "10.0.0.3")});
        const QString marked = QStringLiteral("abc<U+202E>gpj.exe<U+200B><U+2028><U+FEFF>");
        QCOMPARE(m_list->model()->data(m_list->model()->index(0, 1)).toString(), marked);
        QTextDocument tip;
        tip.setHtml(
            m_list->model()->data(m_list->model()->index(1, 1), Qt::ToolTipRole).toString());
        QVERIFY2(tip.toPlainText().contains(marked + QStringLiteral(" (02:00:00:00:00:01)")),
                 qPrintable(tip.toPlainText()));
        m_list->setFilterText(QStringLiteral("gpj"));
        QCOMPARE(m_list->shownRowCount(), 1);
        m_list->selectRow(0);
        QVERIFY(m_list->copySelectedRow());
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral(
                     "1\tabc\\u202egpj.exe\\u200b\\u2028\\ufeff\t02:00:00:00:00:01\t10.0.0.3"));
    }

private:
    std::unique_ptr<DeviceListView> m_list;
};

NIMBRAX_OFFSCREEN_TEST_MAIN(DeviceListViewTest)
#include "device_list_view_test.moc"

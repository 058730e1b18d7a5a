#include "offscreen_test_main.h"
#include "ui/device_list_view.h"

#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

using nimbrax::ui::DeviceListView;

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

private:
    std::unique_ptr<DeviceListView> m_list;
};

NIMBRAX_OFFSCREEN_TEST_MAIN(DeviceListViewTest)
#include "device_list_view_test.moc"

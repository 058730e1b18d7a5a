// The rows the list marks (an address clash, an address outside the adapter's network) stay
// readable in light and dark palettes: the text on them keeps kReadableContrast against the
// background the list paints, and a palette change while rows are listed repaints them.
#include "dark_palette.h"
#include "offscreen_test_main.h"
#include "ui/device_list_view.h"
#include "ui/mark_colours.h"

#include <QImage>
#include <QStyle>
#include <QTest>

using namespace nimbrax::ui;
using nimbrax::ui::testing::DarkPalette;

Q_DECLARE_METATYPE(QPalette)

namespace {

// Name, MAC, IP: the columns the marks are read from.
std::vector<ListColumn> Columns() {
    return {{QStringLiteral("Name"), 160, ColumnKind::Text, ColumnRole::Name, true},
            {QStringLiteral("Mac"), 140, ColumnKind::Mac, ColumnRole::DeviceMac, true},
            {QStringLiteral("IP"), 110, ColumnKind::Ipv4, ColumnRole::DeviceIp, true}};
}

// Rows: the PC's own address (a clash), outside 192.0.2.0/24, two sharing one (clashes), plain.
std::vector<QStringList> Rows() {
    return {
        {QStringLiteral("a"), QStringLiteral("02:00:00:00:00:01"), QStringLiteral("192.0.2.1")},
        {QStringLiteral("b"), QStringLiteral("02:00:00:00:00:02"), QStringLiteral("10.9.9.9")},
        {QStringLiteral("c"), QStringLiteral("02:00:00:00:00:03"), QStringLiteral("192.0.2.7")},
        {QStringLiteral("d"), QStringLiteral("02:00:00:00:00:04"), QStringLiteral("192.0.2.7")},
        {QStringLiteral("e"), QStringLiteral("02:00:00:00:00:05"), QStringLiteral("192.0.2.9")}};
}

// A window whose list shows Rows() on the PC's adapter 192.0.2.1/24; a list in a window, as in
// the tool, takes the application's palette as it changes.
struct ListWindow {
    ListWindow() {
        list->setColumns(Columns());
        list->setLocalAddresses({{0xC0000201, 0xFFFFFF00, QStringLiteral("eth0")}}, 0xC0000201);
        list->setRows(Rows());
        list->resize(440, 200);
        window.resize(440, 200);
        window.show();
    }

    QWidget window;
    DeviceListView* list = new DeviceListView(&window);
};

// The colour the list paints behind a row's text: right in its first cell, clear of the text.
QColor PaintedBackground(DeviceListView& list, int row) {
    const QImage image = list.viewport()->grab().toImage();
    const QRect cell = list.visualRect(list.model()->index(row, 0));
    const qreal scale = image.devicePixelRatio();
    return image.pixelColor(
        QPoint(int((cell.right() - 4) * scale), int(cell.center().y() * scale)));
}

// The colour the list draws a row's text in: the row's own, else the list's.
QColor TextColour(const DeviceListView& list, int row) {
    const QVariant own = list.model()->data(list.model()->index(row, 0), Qt::ForegroundRole);
    return own.isValid() ? own.value<QBrush>().color() : list.palette().color(QPalette::Text);
}

} // namespace

class MarkColoursTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QApplication::setPalette(QApplication::style()->standardPalette()); }

    void markedRowsReadOnEveryPalette_data() {
        QTest::addColumn<QPalette>("palette");
        QTest::newRow("the style's light palette") << QApplication::style()->standardPalette();
        QTest::newRow("a dark theme") << DarkPalette();
        // A theme whose own text reads on its base but not on a tint.
        QPalette dim = DarkPalette();
        dim.setColor(QPalette::Base, QColor(20, 20, 20));
        dim.setColor(QPalette::Text, QColor(130, 130, 130));
        QTest::newRow("a dark theme with dim text") << dim;
        QPalette pale = QApplication::style()->standardPalette();
        pale.setColor(QPalette::Text, QColor(120, 120, 120));
        QTest::newRow("a light theme with pale text") << pale;
    }
    void markedRowsReadOnEveryPalette() {
        QFETCH(QPalette, palette);
        QApplication::setPalette(palette);
        ListWindow shown;
        DeviceListView* list = shown.list;
        QVERIFY(QTest::qWaitForWindowExposed(&shown.window));
        QCOMPARE(list->rowMarks(0), std::uint8_t{kPcAddress});
        QCOMPARE(list->rowMarks(1), std::uint8_t{kOutsideNetwork});
        QCOMPARE(list->rowMarks(2), std::uint8_t{kSharedIp});
        QCOMPARE(list->rowMarks(4), std::uint8_t{0});

        const QColor base = PaintedBackground(*list, 4);
        QCOMPARE(base, palette.color(QPalette::Base));
        for (int row : {0, 1, 2, 3}) {
            const QColor background = PaintedBackground(*list, row);
            QVERIFY2(background != base,
                     qPrintable(QStringLiteral("row %1 is not marked").arg(row)));
            const double contrast = ContrastRatio(TextColour(*list, row), background);
            QVERIFY2(contrast >= kReadableContrast,
                     qPrintable(QStringLiteral("row %1: %2 on %3 is %4:1")
                                    .arg(row)
                                    .arg(TextColour(*list, row).name(), background.name())
                                    .arg(contrast, 0, 'f', 2)));
        }
        // A clash and a row outside the network still look different.
        QVERIFY(PaintedBackground(*list, 0) != PaintedBackground(*list, 1));
    }

    // Marked rows listed before the desktop turns dark look as if listed after it.
    void aPaletteChangeRepaintsTheMarkedRows() {
        ListWindow before;
        QVERIFY(QTest::qWaitForWindowExposed(&before.window));
        QApplication::setPalette(DarkPalette());
        // Qt hands a new application palette to the widgets from its event loop.
        QTRY_COMPARE(before.list->palette().color(QPalette::Base),
                     DarkPalette().color(QPalette::Base));
        ListWindow after;
        QVERIFY(QTest::qWaitForWindowExposed(&after.window));
        for (int row : {1, 2}) { // a row outside the network, a clash; neither is current
            QCOMPARE(PaintedBackground(*before.list, row), PaintedBackground(*after.list, row));
            QCOMPARE(TextColour(*before.list, row), TextColour(*after.list, row));
        }
    }

    // The ratio as WCAG 2 gives it for known pairs.
    void contrastRatioFollowsWcag() {
        QCOMPARE(qRound(ContrastRatio(Qt::black, Qt::white) * 100), 2100);
        QCOMPARE(qRound(ContrastRatio(Qt::white, Qt::black) * 100), 2100);
        QCOMPARE(qRound(ContrastRatio(QColor(118, 118, 118), Qt::white) * 100), 454);
        QCOMPARE(ContrastRatio(QColor(90, 90, 90), QColor(90, 90, 90)), 1.0);
    }
};

NIMBRAX_OFFSCREEN_TEST_MAIN(MarkColoursTest)
#include "mark_colours_test.moc"

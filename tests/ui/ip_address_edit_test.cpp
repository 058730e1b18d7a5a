/*
 * Tests an IPv4 editor made of four line edits. Values go in as octets, as a packed 32-bit number
 * or as simulated key presses, and are mostly read back in packed form, where field 0 is the
 * highest byte. The typing tests show the window and wait for it first, because they depend on
 * keyboard focus moving between the fields.
 */
#include "offscreen_test_main.h"
#include "ui/ip_address_edit.h"

#include <QLineEdit>
#include <QTest>

using nimbrax::ui::IpAddressEdit;

class IpAddressEditTest : public QObject {
    Q_OBJECT

private slots:
    void packedValuePutsTheFirstFieldHigh_data() {
        QTest::addColumn<IpAddressEdit::Octets>("octets");
        QTest::addColumn<quint32>("packed");
        QTest::newRow("private address") << IpAddressEdit::Octets{192, 168, 0, 10} << 0xC0A8000Au;
        QTest::newRow("byte order") << IpAddressEdit::Octets{1, 2, 3, 4} << 0x01020304u;
        QTest::newRow("zero") << IpAddressEdit::Octets{0, 0, 0, 0} << 0u;
        QTest::newRow("all ones") << IpAddressEdit::Octets{255, 255, 255, 255} << 0xFFFFFFFFu;
    }
    void packedValuePutsTheFirstFieldHigh() {
        QFETCH(IpAddressEdit::Octets, octets);
        QFETCH(quint32, packed);
        IpAddressEdit edit;
        edit.setAddress(octets);
        QCOMPARE(edit.packedAddress(), packed);
        // Emptied so that the second half cannot pass on the octets set above.
        edit.clear();
        edit.setPackedAddress(packed);
        QCOMPARE(edit.address(), octets);
        QCOMPARE(edit.field(3)->text(), QString::number(octets[3]));
    }

    void emptyFieldsCountAsZero() {
        IpAddressEdit edit;
        edit.setPackedAddress(0x01020304u);
        edit.field(1)->clear();
        edit.field(3)->clear();
        QCOMPARE(edit.packedAddress(), 0x01000300u);
        edit.clear();
        QCOMPARE(edit.packedAddress(), 0u);
        for (int i = 0; i < 4; ++i) {
            QVERIFY(edit.field(i)->text().isEmpty());
        }
    }

    void typingMovesOnAndClamps_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<quint32>("packed");
        QTest::newRow("dots move on") << "10.0.0.5" << 0x0A000005u;
        // Splits as 192, 168, 001, 010, so leading zeros stay decimal: the last byte is 10 (0x0A),
        // not octal 8.
        QTest::newRow("three digits move on") << "192168001010" << 0xC0A8010Au;
        // 300 and 999 each become 255 (0xFF), while 1 and 7 stay as typed.
        QTest::newRow("over 255 is clamped") << "300.1.999.7" << 0xFF01FF07u;
        QTest::newRow("dot in an empty field stays") << ".7.8" << 0x07080000u;
        QTest::newRow("letters are refused") << "1a2.b3" << 0x0C030000u;
        // The last dot has no field to move to and is dropped, so the 5 joins the 4: 45 is 0x2D.
        QTest::newRow("dot after the last field") << "1.2.3.4.5" << 0x0102032Du;
    }
    void typingMovesOnAndClamps() {
        QFETCH(QString, typed);
        QFETCH(quint32, packed);
        IpAddressEdit edit;
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        edit.field(0)->setFocus();
        for (const QChar c : typed) {
            // Each key goes to whichever field has the focus by then, since the editor itself
            // moves it while typing.
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        }
        QCOMPARE(edit.packedAddress(), packed);
    }

    void backspaceAtAFieldStartGoesBack() {
        IpAddressEdit edit;
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        edit.field(0)->setFocus();
        QTest::keyClicks(edit.field(0), QStringLiteral("12."));
        QCOMPARE(QApplication::focusWidget(), edit.field(1));
        // The dot left field 1 empty, so this press only moves the focus back; the next one
        // deletes the 2 of "12".
        QTest::keyClick(edit.field(1), Qt::Key_Backspace);
        QCOMPARE(QApplication::focusWidget(), edit.field(0));
        QTest::keyClick(edit.field(0), Qt::Key_Backspace);
        QCOMPARE(edit.field(0)->text(), QStringLiteral("1"));
    }

    void enabledStateAppliesToEveryField() {
        IpAddressEdit edit;
        edit.setEnabled(false);
        for (int i = 0; i < 4; ++i) {
            QVERIFY(!edit.field(i)->isEnabled());
        }
        edit.setEnabled(true);
        for (int i = 0; i < 4; ++i) {
            QVERIFY(edit.field(i)->isEnabled());
        }
    }
};

NIMBRAX_OFFSCREEN_TEST_MAIN(IpAddressEditTest)
#include "ip_address_edit_test.moc"

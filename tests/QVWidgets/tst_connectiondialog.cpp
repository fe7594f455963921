/*
 * Offscreen tests of the connection dialog. A TConnection gets its transport from a
 * TTransportChooser while it is built. TDialogDriver shows the real dialog without a modal loop,
 * runs a test lambda on it, then reports whether it ended accepted. When it did not, building the
 * connection throws EConnectionError, which the cancelling tests expect. Before each test, two new
 * pseudo-terminals are mapped to COM1 and COM2 through environment variables, and COM1 is held
 * open so COM2 is the first free port. Settings run in test mode, and the Modems group is cleared.
 */
#include "Connection.h"
#include "ConnectionDialog.h"
#include "DemoTransport.h"
#include "ModemTransport.h"
#include "PseudoTerminal.h"
#include "TransportFrames.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPortInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

namespace {

// Shows the real dialog without a nested loop and lets the test drive it.
class TDialogDriver : public TTransportChooser {
public:
    // The lambda stands in for the operator: it inspects the dialog and closes it with OK, Cancel
    // or reject.
    explicit TDialogDriver(std::function<void(TConnectionDlg&)> drive) : FDrive(std::move(drive)) {}
    bool Choose(TConnection& connection) override
    {
        TConnectionDlg dialog(&connection);
        dialog.show();
        FDrive(dialog);
        // Accepted only if the lambda accepted the dialog; the chooser then reports success.
        return dialog.result() == QDialog::Accepted;
    }

private:
    std::function<void(TConnectionDlg&)> FDrive;
};

std::unique_ptr<TConnection> Connect(std::function<void(TConnectionDlg&)> drive)
{
    // The transport is chosen while TConnection is built, so any failure inside the lambda or any
    // EConnectionError comes out of this call.
    TDialogDriver driver(std::move(drive));
    return std::make_unique<TConnection>(driver);
}

QListWidget* PortList(TConnectionDlg& dialog)
{
    // Each frame has its own port list, so the lookup searches only the frame currently shown.
    return dialog.ShownFrame()->findChild<QListWidget*>(QStringLiteral("PortListBox"));
}

// Ports 1 and 2 are mapped to pseudo-terminals; further system devices
// would be offered as COM3 and up.
void SkipOnMachinesWithManySerialPorts()
{
    // More than two system ports would put extra entries into the list and break the counts these
    // tests expect.
    if (QSerialPortInfo::availablePorts().size() > 2)
        QSKIP("this machine has serial devices beyond COM2");
}

} // namespace

// The connection dialog offscreen: which settings frame shows, when OK is
// enabled, and the transport that OK hands to the connection.
class TestConnectionDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Test mode keeps the Modems group written and removed here apart from the user's own
        // settings.
        QStandardPaths::setTestModeEnabled(true);
        QSettings().remove(QStringLiteral("Modems"));
    }
    void init()
    {
        // Fresh terminals for each test, so no port state carries over between tests.
        held = std::make_unique<TPseudoTerminal>();
        free = std::make_unique<TPseudoTerminal>();
        qputenv("ZENTREL_COM1", held->SlavePath().toLocal8Bit());
        qputenv("ZENTREL_COM2", free->SlavePath().toLocal8Bit());
        // Holding COM1 open makes the dialog treat it as taken.
        holder = std::make_unique<TSerialPort>();
        holder->PortNumber = 1;
        holder->Open();
    }
    void cleanup()
    {
        // The port is closed before its pseudo-terminal is destroyed. The variables are unset so
        // later tests start without them.
        holder.reset();
        qunsetenv("ZENTREL_COM1");
        qunsetenv("ZENTREL_COM2");
        qunsetenv("ZENTREL_MODEMS");
        held.reset();
        free.reset();
        QSettings().remove(QStringLiteral("Modems"));
    }

    void opening_showsSerialWithFirstFreePort_andOkBuildsThatTransport()
    {
        const auto connection = Connect([this](TConnectionDlg& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("New Connection"));
            QVERIFY(dialog.rdBtnSerial->isChecked());
            QCOMPARE(dialog.ShownFrame()->objectName(), QStringLiteral("SerialFrame1"));
            QVERIFY(dialog.ShownFrame()->isVisible());
            QListWidget* ports = PortList(dialog);
            // mid(5) drops the first five characters of the slave path; for example "/dev/pts/3"
            // becomes "pts/3".
            QCOMPARE(ports->currentItem()->text(), QStringLiteral("COM2 (%1)").arg(free->SlavePath().mid(5)));
            QVERIFY(dialog.OKBtn->isEnabled());
            QVERIFY(dialog.OKBtn->isDefault());
            QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
        });
        const auto* serial = qobject_cast<TSerialTransport*>(connection->Transport());
        QVERIFY(serial);
        // The transport uses port 2, because COM1 is held by the test.
        QCOMPARE(serial->PortNumber(), 2);
    }

    void noFreePort_disablesOk()
    {
        SkipOnMachinesWithManySerialPorts();
        // Opening COM2 as well leaves no free port. The dialog can then only be cancelled, so
        // building the connection throws.
        TSerialPort second;
        second.PortNumber = 2;
        second.Open();
        QVERIFY_THROWS_EXCEPTION(EConnectionError, Connect([](TConnectionDlg& dialog) {
            QCOMPARE(PortList(dialog)->count(), 0);
            QVERIFY(!dialog.OKBtn->isEnabled());
            QTest::mouseClick(dialog.CancelBtn, Qt::LeftButton);
        }));
    }

    void demo_enablesOk_andBuildsTheDemoHead()
    {
        const auto connection = Connect([](TConnectionDlg& dialog) {
            dialog.rdBtnDemo->click();
            QCOMPARE(dialog.ShownFrame()->objectName(), QStringLiteral("DemoFrame1"));
            QVERIFY(dialog.OKBtn->isEnabled());
            QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
        });
        QVERIFY(qobject_cast<TDemoTransport*>(connection->Transport()));
    }

    void modemWithoutModems_disablesOk()
    {
        // With the variable set empty and no Modems settings, no modem is listed and OK stays
        // disabled.
        qputenv("ZENTREL_MODEMS", "");
        QVERIFY_THROWS_EXCEPTION(EConnectionError, Connect([](TConnectionDlg& dialog) {
            dialog.rdBtnModem->click();
            QCOMPARE(dialog.ShownFrame()->objectName(), QStringLiteral("ModemFrame1"));
            QVERIFY(!dialog.OKBtn->isEnabled());
            dialog.reject();
        }));
    }

    void namedModem_enablesOk_phoneNumberDoesNotMatter()
    {
        // A Modems/Office entry pointing at the free terminal makes "Office" the listed modem.
        QSettings().setValue(QStringLiteral("Modems/Office"), free->SlavePath());
        const auto connection = Connect([](TConnectionDlg& dialog) {
            dialog.rdBtnModem->click();
            QCOMPARE(PortList(dialog)->currentItem()->text(), QStringLiteral("Office"));
            QVERIFY(dialog.OKBtn->isEnabled());
            auto* phone = dialog.ShownFrame()->findChild<QLineEdit*>(QStringLiteral("EditPhoneNumber"));
            // Typing, clearing and retyping the number leaves OK enabled each time; the transport
            // keeps the last number entered.
            QTest::keyClicks(phone, QStringLiteral("0301234"));
            QVERIFY(dialog.OKBtn->isEnabled());
            phone->clear();
            QVERIFY(dialog.OKBtn->isEnabled());
            QTest::keyClicks(phone, QStringLiteral("0301234"));
            QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
        });
        const auto* modem = qobject_cast<TModemTransport*>(connection->Transport());
        QVERIFY(modem);
        QCOMPARE(modem->ModemName(), QStringLiteral("Office"));
        QCOMPARE(modem->PhoneNumber, QStringLiteral("0301234"));
    }

    void switchingFrames_keepsEachSelection()
    {
        // With COM1 released there are two rows. Row 1 must still be selected after a round trip
        // through the modem frame, and the modem frame must be hidden again.
        holder.reset(); // COM1 free too: two ports to choose from
        QVERIFY_THROWS_EXCEPTION(EConnectionError, Connect([](TConnectionDlg& dialog) {
            PortList(dialog)->setCurrentRow(1);
            dialog.rdBtnModem->click();
            dialog.rdBtnSerial->click();
            QCOMPARE(dialog.ShownFrame()->objectName(), QStringLiteral("SerialFrame1"));
            QCOMPARE(PortList(dialog)->currentRow(), 1);
            QVERIFY(!dialog.findChild<QWidget*>(QStringLiteral("ModemFrame1"))->isVisible());
            dialog.reject();
        }));
    }

    void ipNetChoice_isNeverVisible()
    {
        QVERIFY_THROWS_EXCEPTION(EConnectionError, Connect([](TConnectionDlg& dialog) {
            QVERIFY(!dialog.rdBtnUDP->isVisible());
            // The UDP choice exists with its frame but is hidden from the operator.
            QVERIFY(dialog.findChild<TTransportFrame*>(QStringLiteral("UDPFrame1")));
            QCOMPARE(dialog.rdBtnUDP->text(), QStringLiteral("IP-Net"));
            dialog.reject();
        }));
    }

    void dialogChooser_showsTheDialogModally()
    {
        // DialogTransportChooser runs the dialog modally, so the test queues its actions with a
        // timer. Closing the dialog without OK makes the second construction throw.
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<TConnectionDlg*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->rdBtnDemo->click();
            dialog->OKBtn->click();
        });
        TConnection connection{DialogTransportChooser()};
        QVERIFY(qobject_cast<TDemoTransport*>(connection.Transport()));

        QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
        QVERIFY_THROWS_EXCEPTION(EConnectionError, TConnection{DialogTransportChooser()});
    }

    void dialogWithoutConnection_isAProgrammingError()
    {
        // A dialog without a connection must throw EAssertionFailed from its constructor. Reaching
        // QFAIL means a null connection was accepted.
        try {
            TConnectionDlg dialog(nullptr);
            QFAIL("created");
        } catch (const EAssertionFailed& e) {
            QVERIFY(e.Message().startsWith(QStringLiteral("Improper use of TConnectionDlg")));
        }
    }

private:
    // Per-test terminals: held backs COM1, which holder keeps open, and free backs COM2.
    std::unique_ptr<TPseudoTerminal> held;
    std::unique_ptr<TPseudoTerminal> free;
    std::unique_ptr<TSerialPort> holder;
};

QTEST_MAIN(TestConnectionDialog)
#include "tst_connectiondialog.moc"

#include "WindowFixture.h"

#include "AgentUdp.h"
#include "DModule.h"
#include "FormDL.h"
#include "ProgramSettings.h"
#include "TCDFramer.h"
#include "Timer.h"
#include "VerInfo.h"

#include <QAbstractButton>
#include <QAction>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QNetworkDatagram>
#include <QSettings>
#include <QTest>
#include <QUdpSocket>

#include <algorithm>

namespace {

quint16 FreeUdpPort()
{
    // Binding to port 0 makes the system choose an unused port, which is read back before the
    // probe socket closes.
    QUdpSocket probe;
    probe.bind(QHostAddress::AnyIPv4, 0);
    return probe.localPort();
}

} // namespace

TWindowFixture::TWindowFixture()
{
    TTimeSource::SetCurrent(&Clock);
    FPort = FreeUdpPort();
    QSettings stored(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("QV"),
                     ProgramSettings::ProgramFileName());
    // Clears what is stored under the test program's name, so every fixture starts as a first run.
    stored.clear();
}

TWindowFixture::~TWindowFixture()
{
    // The window and the agent it talks to are destroyed before the clock is removed.
    FWindow.reset();
    FAgentSocket.reset();
    Agent.reset();
    TTimeSource::SetCurrent(nullptr);
}

void TWindowFixture::UseTemporaryHomes(const QTemporaryDir& home)
{
    // Points the XDG config, runtime and data folders into the given temporary folder, keeping
    // settings and sockets out of the user's own folders.
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toLocal8Bit());
}

void TWindowFixture::StartAgent(quint16 deviceType)
{
    Agent = std::make_unique<TSimAgent>();
    Agent->State.DeviceType = deviceType;
    Agent->State.PrepareZiz();
    FAgentSocket = std::make_unique<QUdpSocket>();
    // The agent listens on 127.0.0.2. The window's link later uses the same port number as both
    // local and remote port, so the bind allows the address to be shared.
    QVERIFY(FAgentSocket->bind(QHostAddress(QStringLiteral("127.0.0.2")), FPort,
                               QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));
    QObject::connect(FAgentSocket.get(), &QUdpSocket::readyRead, FAgentSocket.get(), [this] { AnswerDatagrams(); });
}

void TWindowFixture::AnswerDatagrams()
{
    while (FAgentSocket->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = FAgentSocket->receiveDatagram();
        // An empty answer means the agent gives no reply to that datagram, and nothing is counted.
        const QByteArray answer = Agent->Answer(datagram.data());
        if (answer.isEmpty())
            continue;
        // Each reply goes back to the datagram's sender and is counted, for Quiet to compare with
        // the answers the window has taken.
        FAgentSocket->writeDatagram(answer, datagram.senderAddress(), static_cast<quint16>(datagram.senderPort()));
        ++FAnswersSent;
    }
}

bool TWindowFixture::Quiet() const
{
    // Quiet means no request waits at the agent and the window has taken every answer sent.
    return !FAgentSocket->hasPendingDatagrams() && FAnswersTaken == FAnswersSent;
}

bool TWindowFixture::WaitQuiet()
{
    // Loopback datagrams arrive at once: no pause between the rounds of events.
    QElapsedTimer waited;
    waited.start();
    while (!Quiet()) {
        // Gives up after two seconds of real time while events are still being processed.
        if (waited.hasExpired(2000))
            return false;
        QCoreApplication::processEvents();
    }
    return true;
}

void TWindowFixture::CreateWindow()
{
    const TVerInfoRes version(QStringLiteral(":/version/ZentrelPAC.ver"));
    FWindow = std::make_unique<TFormMain>(version);
    // Both the main window's dialogs and the download form's dialogs are answered by the fixture,
    // so no box ever waits for a person.
    AnswerBoxes(FWindow->Dialogs);
    AnswerBoxes(FWindow->FormDL()->Dialogs);
    TAgentUdp& udp = Link().IpNet();
    udp.LocalPort = FPort;
    udp.RemotePort = FPort;
    // Wraps the link's own receive handler: each datagram is counted and then passed on unchanged.
    const auto take = udp.OnDataReceived;
    udp.OnDataReceived = [this, take](const QByteArray& datagram) {
        ++FAnswersTaken;
        take(datagram);
    };
    FWindow->show();
    QVERIFY(QTest::qWaitForWindowExposed(FWindow.get()));
}

void TWindowFixture::AnswerBoxes(TDialogs& dialogs)
{
    dialogs.Error = [this](const QString& text) { Errors << text; };
    dialogs.Information = [this](const QString& text) { Informations << text; };
    dialogs.Confirm = [this](const QString& text) {
        Questions << text;
        return ConfirmAnswer;
    };
    dialogs.Choose = [this](const QString& text, const QStringList& buttons) {
        Questions << text;
        // With no queued choice, the last button is taken. A queued text gives that button's
        // index, or -1 when no button has that text.
        return static_cast<int>(Choices.isEmpty() ? buttons.size() - 1 : buttons.indexOf(Choices.takeFirst()));
    };
    dialogs.OpenFile = [this](const QString& title, const QString& filter, const QString& initial) {
        FileDialogFilters << filter;
        FileDialogTitles << title;
        OfferedFiles << initial;
        return FileToOpen;
    };
    dialogs.SaveFile = [this](const QString& title, const QString& filter, const QString& initial) {
        FileDialogFilters << filter;
        FileDialogTitles << title;
        OfferedFiles << initial;
        return FileToSave;
    };
}

void TWindowFixture::Start()
{
    Clock.Advance(10);
}

void TWindowFixture::StorePort(int choice)
{
    TAgentSettings stored;
    stored.CBPort = choice;
    stored.EdIpAddress = QStringLiteral("127.0.0.2");
    ProgramSettings::Write(ProgramSettings::ProgramFileName(), stored);
}

bool TWindowFixture::StartWithAgent(quint16 deviceType)
{
    // Stores IP Net with the agent's address before the window exists, so the new window reads it
    // and talks to the simulated agent.
    StorePort(TDModule::IpNetPort);
    StartAgent(deviceType);
    CreateWindow();
    Start();
    return Drain();
}

QLineEdit* TWindowFixture::Edit(const char* name)
{
    return Find<QLineEdit>(name);
}

void TWindowFixture::Click(const char* name)
{
    auto* button = Find<QAbstractButton>(name);
    QVERIFY2(button, name);
    QVERIFY2(button->isEnabled(), name);
    // Near the left edge: a check box takes clicks on its box and text only.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(qMin(button->width() / 2, 8), button->height() / 2));
}

void TWindowFixture::Trigger(const char* actionName)
{
    auto* action = Find<QAction>(actionName);
    QVERIFY2(action, actionName);
    action->trigger();
}

void TWindowFixture::Type(const char* name, const QString& text)
{
    QLineEdit* edit = Edit(name);
    QVERIFY2(edit, name);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    // Keys carry ASCII only; other text comes in as the operator pastes it.
    const bool ascii = std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii)
        QTest::keyClicks(edit, text);
    else
        edit->insert(text);
}

void TWindowFixture::Type(std::initializer_list<std::pair<const char*, const char*>> fieldsAndTexts)
{
    for (const auto& [field, text] : fieldsAndTexts)
        Type(field, QString::fromUtf8(text));
}

bool TWindowFixture::Read(const char* menuEntry)
{
    Trigger(menuEntry);
    return Drain();
}

QStringList TWindowFixture::Items(const char* listName)
{
    const auto* list = Find<QListWidget>(listName);
    QStringList items;
    for (int row = 0; row < list->count(); ++row)
        items << list->item(row)->text();
    return items;
}

bool TWindowFixture::Exchange()
{
    if (!Agent)
        return false;
    // A round counts only if the agent got a new request, every answer was taken, and the link did
    // not drop to SilenceInterval.
    const int before = Agent->Requests();
    // One poll interval of virtual time makes the link's next send due.
    Clock.Advance(Link().PollTimer().Interval());
    return WaitQuiet() && Agent->Requests() > before
        && Link().PollTimer().Interval() != TDModule::SilenceInterval;
}

bool TWindowFixture::Drain()
{
    for (int tick = 0; tick < 200; ++tick) {
        // Done once nothing is queued and polling is back at IdleInterval; the 200 rounds stop a
        // link that never comes to rest.
        if (Link().SendQueue().IsEmpty() && Link().PollTimer().Interval() == TDModule::IdleInterval)
            return true;
        if (!Exchange())
            return false;
    }
    return false;
}

bool TWindowFixture::Settle()
{
    for (int tick = 0; tick < 200; ++tick) {
        // Unlike Drain, this also waits for any pending read and does not require a request in
        // every round.
        if (Link().SendQueue().IsEmpty() && !Link().ReadWaiting() &&
            Link().PollTimer().Interval() == TDModule::IdleInterval)
            return true;
        Clock.Advance(Link().PollTimer().Interval());
        if (!WaitQuiet())
            return false;
    }
    return false;
}

bool TWindowFixture::StepMillisecond()
{
    Clock.Advance(1);
    return WaitQuiet();
}

bool TWindowFixture::RunDownload()
{
    constexpr int longestDownloadMs = 120000;
    // Steps one millisecond at a time through at most 120000 ms of virtual time and succeeds when
    // the download form closes.
    for (int ms = 0; ms < longestDownloadMs; ++ms) {
        if (!Window().FormDL()->isVisible())
            return true;
        if (!StepMillisecond())
            return false;
    }
    return false;
}

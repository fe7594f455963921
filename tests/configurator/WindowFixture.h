#pragma once

#include "FormMain.h"
#include "SimAgent.h"
#include "Vendorize.h"
#include "VirtualClock.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class QAbstractButton;
class QLineEdit;
class QUdpSocket;

// The configurator's main window on the virtual clock, its boxes and file
// dialogs answered by the test, and the simulated agent on UDP at
// 127.0.0.2. Create one per test function after initTestCase has called
// UseTemporaryHomes.
class TWindowFixture {
public:
    TWindowFixture();
    ~TWindowFixture();

    // Settings, lock files and data go below a temporary directory; call
    // before anything reads the settings. Each fixture starts with none stored.
    static void UseTemporaryHomes(const QTemporaryDir& home);

    // Starts the simulated agent; the window's link uses its port.
    void StartAgent(quint16 deviceType = 0x0002);
    void CreateWindow();
    // Stores the port choice as the Port page does, with the agent's address.
    void StorePort(int choice);
    // Runs the start-up timer, which reads the stored settings.
    void Start();
    // The agent of the given type reached over UDP: stored, started and read.
    bool StartWithAgent(quint16 deviceType = 0x0002);

    TFormMain& Window() { return *FWindow; }
    TDModule& Link() { return FWindow->DModule(); }

    template <class T> T* Find(const char* name) { return FWindow->findChild<T*>(QLatin1String(name)); }
    QLineEdit* Edit(const char* name);
    void Click(const char* name);
    void Trigger(const char* actionName);
    // Replaces the field's text as the operator would: typed, or pasted
    // when it holds more than ASCII.
    void Type(const char* name, const QString& text);
    void Type(std::initializer_list<std::pair<const char*, const char*>> fieldsAndTexts);
    // Shows the page through its menu entry and reads it from the agent.
    bool Read(const char* menuEntry);
    // The texts of a list's entries.
    QStringList Items(const char* listName);

    // One poll tick and the agent's answer to it.
    bool Exchange();
    // Ticks until every queued command is sent and answered.
    bool Drain();
    // Ticks until every queued command is sent and its answer came or, for
    // a read the agent loses, was given up.
    bool Settle();
    // Moves the clock a millisecond, letting every message sent meanwhile
    // reach the agent and every answer the link.
    bool StepMillisecond();
    // Steps until the download dialog closes.
    bool RunDownload();

    TQvDataModule Vendors;
    TVirtualClock Clock;
    std::unique_ptr<TSimAgent> Agent;
    QStringList Errors;
    QStringList Informations;
    QStringList Questions;
    bool ConfirmAnswer = true;
    QStringList Choices; // the buttons the operator picks, in turn; none left: the last one
    QString FileToOpen;
    QString FileToSave;
    QStringList FileDialogTitles;
    QStringList FileDialogFilters;
    QStringList OfferedFiles; // the names the file dialogs proposed

private:
    // The window's boxes and file dialogs answered by the test.
    void AnswerBoxes(TDialogs& dialogs);
    void AnswerDatagrams();
    // Nothing waits for the agent and every answer has reached the link.
    bool Quiet() const;
    bool WaitQuiet();

    std::unique_ptr<QUdpSocket> FAgentSocket;
    std::unique_ptr<TFormMain> FWindow;
    quint16 FPort = 0;
    int FAnswersSent = 0;
    int FAnswersTaken = 0;
};

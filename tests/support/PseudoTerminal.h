#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

// The far end of a serial line for tests: a pseudo-terminal whose slave
// device the code under test opens like any serial port.
class TPseudoTerminal : public QObject {
    Q_OBJECT
public:
    TPseudoTerminal();
    ~TPseudoTerminal() override;

    QString SlavePath() const { return FSlavePath; }
    void Write(const QByteArray& bytes);
    // Bytes the code under test has written, collected so far.
    QByteArray Received() const { return FReceived; }
    QByteArray TakeReceived();
    // Hangs up the line, as an unplugged adapter would.
    void CloseMaster();

Q_SIGNALS:
    void bytesReceived();

private:
    void ReadMaster();

    int FMaster = -1;
    int FSlave = -1; // kept open so the line stays up between openings
    QString FSlavePath;
    QByteArray FReceived;
    QSocketNotifier* FNotifier = nullptr;
};

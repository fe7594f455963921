#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class TRawLine;

// The far end of a serial line for tests: a pseudo-terminal whose slave
// device the code under test opens like any serial port. It collects what
// the code under test writes.
class TPseudoTerminal : public QObject {
    Q_OBJECT
public:
    TPseudoTerminal();
    ~TPseudoTerminal() override;

    QString SlavePath() const;
    // Throws std::runtime_error once the line is hung up.
    void Write(const QByteArray& bytes);
    // Bytes the code under test has written, collected so far.
    QByteArray Received() const { return FReceived; }
    QByteArray TakeReceived();
    // Hangs up the line, as an unplugged adapter would.
    void CloseMaster();

Q_SIGNALS:
    void bytesReceived();

private:
    std::unique_ptr<TRawLine> FLine;
    QByteArray FReceived;
};

#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QSocketNotifier;

// Our end of a raw serial line: the master of a new pseudo-terminal, whose
// slave device the other program opens like a serial port, or a real serial
// device. The simulators serve their lines with it, the tests stand in for a
// peer with it.
class TRawLine : public QObject {
    Q_OBJECT
public:
    // Throws std::runtime_error when the line cannot be made.
    static std::unique_ptr<TRawLine> CreatePseudoTerminal();
    static std::unique_ptr<TRawLine> OpenDevice(const QString& path);
    ~TRawLine() override;

    // The device the other program opens.
    QString DevicePath() const { return FDevicePath; }
    void Write(const QByteArray& bytes);
    // Drops the line as a pulled cable would; nothing passes afterwards.
    void HangUp();
    bool IsUp() const { return FFd >= 0; }

    // Reads what waits now instead of on the next event.
    void ReadAvailable();

    std::function<void(const QByteArray&)> OnReceived;

private:
    TRawLine(int fd, int keepOpen, QString devicePath);

    int FFd;
    int FKeepOpen; // a pseudo-terminal's slave, held so the line stays up between openings
    QString FDevicePath;
    QSocketNotifier* FNotifier = nullptr;
};

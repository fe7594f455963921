#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QSocketNotifier;

// The simulator's end of a serial line: the master of a new pseudo-terminal
// (the monitor opens its slave device) or a real serial device.
class TSimLine : public QObject {
    Q_OBJECT
public:
    // Throws std::runtime_error when the line cannot be made.
    static std::unique_ptr<TSimLine> CreatePseudoTerminal();
    static std::unique_ptr<TSimLine> OpenDevice(const QString& path);
    ~TSimLine() override;

    // The device the monitor opens.
    QString DevicePath() const { return FDevicePath; }
    void Write(const QByteArray& bytes);
    // Drops the line as a pulled cable would; nothing passes afterwards.
    void HangUp();
    bool IsUp() const { return FFd >= 0; }

    std::function<void(const QByteArray&)> OnReceived;

private:
    TSimLine(int fd, int keepOpen, QString devicePath);
    void ReadAvailable();

    int FFd;
    int FKeepOpen; // a pseudo-terminal's slave, held so the line stays up between openings
    QString FDevicePath;
    QSocketNotifier* FNotifier = nullptr;
};

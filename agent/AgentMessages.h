#pragma once

#include <QByteArray>
#include <QString>

class TAgentSettings;
struct TAgentWindow;

// Decodes the agent's answers into the settings model. An answer that ends
// before its layout does keeps the fields updated so far; the rest is dropped
// and reported once in status panel 1 and the debug log, never in a box.
class TAgentMessageHandler {
public:
    TAgentMessageHandler(TAgentSettings& settings, const TAgentWindow& window);

    // A device type code from a cipher header or a B7 07 answer: a device
    // other than the one last announced rebuilds the ZIZ list, shows the
    // Device page and says so in status panel 1.
    void Announce(const QByteArray& code);
    // After a time-out or on a new link the next answer announces again.
    void ForgetDevice() { FAnnounced.clear(); }
    // One deciphered agent message; unknown commands change nothing.
    void Handle(const QByteArray& message);

private:
    class TReader;

    void Download(const TReader& message);
    void Device(const TReader& message);
    void Clock(const TReader& message);
    void Setting(const TReader& message);
    void TrapAddresses(const TReader& message);
    void ZizDescription(const TReader& message, int row, int textStart);
    void ConnectionStates(const TReader& message);
    void SerialCode(const TReader& message);
    // The answer filled the fields of the read request it begins with.
    void Answered(const TReader& message, int requestLength);

    TAgentSettings& FSettings;
    const TAgentWindow& FWindow;
    QString FAnnounced;
};

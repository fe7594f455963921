/*
 * Simulates a proxy agent that turns each received message into an enciphered answer or into
 * silence. Answer deciphers when it can, then dispatches on the first byte: download commands go
 * to TSimDownload, and the rest go to per-command answer builders. Answers named in LostAnswers
 * are dropped, and late download answers are queued in FLate by due time for TakeDueAnswers to
 * hand out. The clock is the time source plus an offset that a CC setting leaves. A reboot, from
 * FD or from a download's restart, silences the agent for RebootMs and resets the download.
 */
#include "SimAgent.h"

#include "AgentCipher.h"
#include "TimeSource.h"

#include <algorithm>

namespace {

// The key type passed with every enciphered answer, alongside State.DeviceType.
constexpr quint8 AgentKeyType = 0x81;

// Only each value's low eight bits survive the char cast; {0x00, 0x02} gives the two bytes 00 02.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (const int value : values)
        bytes.append(static_cast<char>(value));
    return bytes;
}

} // namespace

void TSimAgentState::PrepareZiz()
{
    // A DeviceType of 0x0001 or 0x0004 gives 2 rows, 0x0002 gives 28, and any other type gives 30.
    const int rows = DeviceType == 0x0001 || DeviceType == 0x0004 ? 2 : DeviceType == 0x0002 ? 28 : 30;
    // Clearing first lets PrepareZiz run again after DeviceType changes, giving fresh rows instead
    // of appended ones.
    ZizDescriptions.clear();
    ZizStates.clear();
    for (int row = 0; row < rows; ++row) {
        // Descriptions count from 1, so row 0 is "Interface 1".
        ZizDescriptions << QByteArray("Interface ") + QByteArray::number(row + 1);
        // A few heads, the rest of the places empty or not connected.
        ZizStates << QByteArray::fromHex(row % 5 == 0 ? "0205" : row % 5 == 1 ? "0105" : row % 5 == 2 ? "fe03" : "fe01");
    }
}

TSimAgent::TSimAgent()
{
    // Four zero bytes mark an unused place, so all ten places start unused before two are set.
    State.TrapAddresses.fill(QByteArray(4, '\0'));
    State.TrapAddresses[0] = QByteArray::fromHex("c0a8010a");
    State.TrapAddresses[3] = QByteArray::fromHex("0a000001");
    // The rows follow the default DeviceType; a later DeviceType change needs another PrepareZiz
    // call.
    State.PrepareZiz();
}

QByteArray TSimAgent::Refuse()
{
    return QByteArray::fromHex("7e84");
}

QDateTime TSimAgent::Clock() const
{
    // The offset stays 0 until a CC setting, so the clock equals the time source until then.
    return TTimeSource::Current().Now().addMSecs(FClockOffsetMs);
}

bool TSimAgent::Rebooting() const
{
    // An invalid FRebootEnd, as before any reboot, means not rebooting; once the end passes, the
    // agent answers again with no further call.
    return FRebootEnd.isValid() && TTimeSource::Current().Now() < FRebootEnd;
}

void TSimAgent::Reboot()
{
    // A reboot during a reboot restarts the silence from now. The download reset drops a download
    // in progress but keeps the installed image.
    FRebootEnd = TTimeSource::Current().Now().addMSecs(RebootMs);
    ++FReboots;
    Download.Reset();
}

QByteArray TSimAgent::Answer(const QByteArray& received)
{
    // Counted before the reboot check, so requests met with silence are counted too.
    ++FRequests;
    if (Rebooting())
        return {};
    // A message that does not decipher is taken as plain.
    const QByteArray message = AgentCipher::Decipher(received, false).value_or(received);
    if (message.isEmpty())
        return {};
    QByteArray answer = AnswerMessage(message);
    // Checked even when the answer is already empty, so a silent answer still uses up one of the
    // losses.
    if (AnswerLost(message))
        answer.clear(); // the agent acted; its answer never arrives
    const QDateTime now = TTimeSource::Current().Now();
    // Late answers are enciphered now and given absolute due times, e.g. a DelayMs of 1200 becomes
    // now plus 1200 ms.
    for (const TSimLateAnswer& late : Download.TakeLateAnswers())
        FLate << std::pair{now.addMSecs(late.DelayMs), Encipher(late.Message)};
    // The stable sort keeps answers with equal due times in the order they were queued, so
    // TakeDueAnswers hands them out in that order.
    std::stable_sort(FLate.begin(), FLate.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return answer.isEmpty() ? QByteArray() : Encipher(answer);
}

bool TSimAgent::AnswerLost(const QByteArray& message)
{
    const auto lost = LostAnswers.find(message);
    // Requests that are absent, or whose count has reached 0, are answered normally.
    if (lost == LostAnswers.end() || lost.value() == 0)
        return false;
    // A negative count is never decreased, so -1 loses every answer; a count of 2 loses the next
    // two, then reaches 0.
    if (lost.value() > 0)
        --lost.value();
    return true;
}

QByteArray TSimAgent::Encipher(const QByteArray& answer) const
{
    return AgentCipher::Encipher(answer, AgentKeyType, State.DeviceType);
}

QList<QByteArray> TSimAgent::TakeDueAnswers()
{
    QList<QByteArray> due;
    const QDateTime now = TTimeSource::Current().Now();
    // Since FLate is sorted, stopping at the first answer not yet due leaves only later ones
    // behind.
    while (!FLate.isEmpty() && FLate.first().first <= now)
        due << FLate.takeFirst().second;
    return due;
}

QByteArray TSimAgent::AnswerMessage(const QByteArray& message)
{
    const auto command = static_cast<quint8>(message.at(0));
    // Download commands are caught before the switch, so none of them reaches the cases below.
    if (TSimDownload::IsDownloadCommand(command)) {
        const QByteArray answer = Download.Answer(message);
        // After DE the download asks for a restart; the reboot silences the agent and its download
        // reset clears that request again.
        if (Download.RestartRequested())
            Reboot();
        return answer;
    }
    switch (command) {
    case 0xB7:
        return DeviceAnswer(message);
    case 0xCC:
        return ClockAnswer(message);
    case 0xD7:
        return SettingAnswer(message);
    case 0xD8:
        // D8 is accepted only as a single byte; anything after it is refused.
        return message.size() == 1 ? ConnectionStates() : Refuse();
    case 0xEC:
        // EC, then ten zero bytes, the serial code and a closing zero byte.
        return QByteArray(1, '\xEC').append(QByteArray(10, '\0')).append(State.SerialCode).append('\0');
    case 0xFD:
        Reboot();
        // FD is echoed back; the reboot silences only the requests after it.
        return message;
    default:
        return Refuse();
    }
}

QByteArray TSimAgent::DeviceAnswer(const QByteArray& message) const
{
    // B7 must be exactly two bytes, the second selecting the item.
    if (message.size() != 2)
        return Refuse();
    const QByteArray head = message.left(2);
    switch (static_cast<quint8>(message.at(1))) {
    case 0x01:
        return head + State.SoftwareVersion;
    case 0x02:
        return head + State.SoftwareDate;
    case 0x04:
        return head + State.SoftwareLink;
    case 0x05:
        return head + '\0';
    case 0x06:
        return head + State.Hardware;
    case 0x07:
        // High byte first: 0x0002 goes out as 00 02.
        return head + Bytes({State.DeviceType >> 8, State.DeviceType & 0xFF});
    default:
        return Refuse();
    }
}

QByteArray TSimAgent::ClockAnswer(const QByteArray& message)
{
    // Eight bytes set the clock in the answer's layout: day, month, century, year within the
    // century, hour, minute, second.
    if (message.size() == 8) {
        const auto at = [&](int i) { return static_cast<quint8>(message.at(i)); };
        const QDateTime wanted(QDate(at(3) * 100 + at(4), at(2), at(1)), QTime(at(5), at(6), at(7)));
        // An impossible date or time, such as month 13 or hour 24, refuses and leaves the clock as
        // it was.
        if (!wanted.isValid())
            return Refuse();
        // Only the offset is kept, so the set clock goes on running with the time source.
        FClockOffsetMs = TTimeSource::Current().Now().msecsTo(wanted);
    } else if (message.size() != 1) {
        return Refuse();
    }
    // Both a setting and a plain query answer with the clock as it reads now.
    const QDateTime now = Clock();
    const QDate date = now.date();
    const QTime time = now.time();
    return Bytes({0xCC, date.day(), date.month(), date.year() / 100, date.year() % 100, time.hour(), time.minute(),
                  time.second()});
}

QByteArray TSimAgent::ConnectionStates() const
{
    QByteArray answer(1, '\xD8');
    // Each row adds its two-byte state, so 28 rows give a 57-byte answer.
    for (const QByteArray& state : State.ZizStates)
        answer += state;
    return answer;
}

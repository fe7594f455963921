// The D7 settings of the simulated agent: a message of just the command and
// sub-code reads a setting, a longer one writes it; either way the answer
// carries the setting's value.
#include "SimAgent.h"

namespace {

// Returns the four-byte address setting for the sub-code. It returns null for any other sub-code,
// so SettingAnswer falls through to the next table.
QByteArray* AddressField(TSimAgentState& s, quint8 sub)
{
    switch (sub) {
    case 0x01:
        return &s.IpAddress;
    case 0x02:
        return &s.SubnetMask;
    case 0x03:
        return &s.Gateway;
    case 0x0E:
        return &s.AuthAddress;
    default:
        return nullptr;
    }
}

QByteArray* TextField(TSimAgentState& s, quint8 sub)
{
    switch (sub) {
    case 0x04:
        return &s.SysContact;
    case 0x05:
        return &s.SysName;
    case 0x06:
        return &s.SysLocation;
    case 0x07:
        return &s.ReadCommunity;
    case 0x08:
        return &s.WriteCommunity;
    case 0x09:
        return &s.TrapCommunity;
    default:
        return nullptr;
    }
}

// The flag as it travels: 0A carries 00 for "write access allowed".
bool* FlagField(TSimAgentState& s, quint8 sub, bool& inverted)
{
    // The inversion flag is set for every sub-code before the switch, so the caller sees false for
    // anything but 0A.
    inverted = sub == 0x0A;
    switch (sub) {
    case 0x0A:
        return &s.AllowWrite;
    case 0x0C:
        return &s.SendTraps;
    case 0x0D:
        return &s.AuthTraps;
    default:
        return nullptr;
    }
}

} // namespace

// The answer always starts with the command and sub-code echoed back. A message of exactly those
// two bytes reads the setting, and any further bytes write it. A message shorter than two bytes,
// or an unknown sub-code, is refused.
QByteArray TSimAgent::SettingAnswer(const QByteArray& message)
{
    if (message.size() < 2)
        return Refuse();
    const auto sub = static_cast<quint8>(message.at(1));
    QByteArray answer = message.left(2);
    const QByteArray data = message.mid(2);
    const bool write = !data.isEmpty();
    bool inverted = false;
    if (QByteArray* address = AddressField(State, sub)) {
        // Only writes are length-checked: they must carry exactly four bytes. A read returns
        // whatever is stored.
        if (write && data.size() != 4)
            return Refuse();
        if (write)
            *address = data;
        return answer + *address;
    }
    if (QByteArray* text = TextField(State, sub)) {
        // Text settings take the data whole, of any length, with no check.
        if (write)
            *text = data;
        return answer + *text;
    }
    if (bool* flag = FlagField(State, sub, inverted)) {
        if (write)
            *flag = (data.at(0) != 0) != inverted;
        return answer.append(*flag != inverted ? '\1' : '\0');
    }
    switch (sub) {
    case 0x0B:
        // Forty bytes hold ten four-byte addresses, with place i at offset 4*i. A read answers all
        // ten in the same layout.
        if (write && data.size() != 40)
            return Refuse();
        for (int place = 0; place < 10; ++place) {
            if (write)
                State.TrapAddresses[place] = data.mid(4 * place, 4);
            answer += State.TrapAddresses[place];
        }
        return answer;
    case 0x0F:
        if (write && data.size() != 2)
            return Refuse();
        if (write) {
            State.Tos = static_cast<quint8>(data.at(0));
            State.Ttl = static_cast<quint8>(data.at(1));
        }
        return answer.append(static_cast<char>(State.Tos)).append(static_cast<char>(State.Ttl));
    case 0x10:
    case 0x11:
    case 0x12: {
        // Sub-codes 10 and 11 name rows 0 and 1. Sub-code 12 takes the row from the first data
        // byte, so 12 05 followed by text writes row 5.
        const bool numbered = sub == 0x12;
        if (numbered && data.isEmpty())
            return Refuse();
        const int row = numbered ? static_cast<quint8>(data.at(0)) : sub - 0x10;
        if (row >= State.ZizDescriptions.size())
            return Refuse();
        const QByteArray text = data.mid(numbered ? 1 : 0);
        // Empty text leaves the row unchanged. This makes 12 followed by only a row number a read
        // of that row.
        if (!text.isEmpty())
            State.ZizDescriptions[row] = text;
        // Only the numbered form echoes the row byte ahead of the text.
        if (numbered)
            answer.append(static_cast<char>(row));
        return answer + State.ZizDescriptions[row];
    }
    default:
        return Refuse();
    }
}

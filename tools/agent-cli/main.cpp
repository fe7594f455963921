// zentrel-agent: configures and upgrades proxy agents from the command line,
// over the configurator's agent link, without windows.
#include "AgentCommands.h"
#include "AgentFields.h"
#include "AgentPages.h"
#include "AgentSession.h"
#include "CipherTable.h"
#include "CliOptions.h"
#include "DModule.h"
#include "FieldChecks.h"
#include "ProgramSettings.h"
#include "Profile.h"
#include "ProgressView.h"
#include "TerminationSignals.h"
#include "Translation.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

#include <cstdio>
#include <unistd.h>

namespace {

// One printed setting; a value the agent did not answer is marked.
struct TLine {
    QString Key;
    QString Value;
    // Answered defaults to true, so a line built from just a key and a value, such as Device/Type
    // or the Download lines, counts as answered.
    bool Answered = true;
};
using AgentFields::AllSections;
using AgentFields::SectionOf;
using TLines = QList<TLine>;
using TValues = QList<std::pair<QString, QString>>;

// These values are the exit statuses that the help text lists.
enum TExit { exDone = 0, exFailed = 1, exUsage = 2 };

// The application name under which the configurator's QSettings are read, both for the cipher
// table and by ProgramSettings::Read.
const QString ConfiguratorName = QStringLiteral("ZentrelPAC");

void Print(FILE* stream, const QString& text)
{
    // Text is written in the local 8-bit encoding, and each piece is flushed at once so that
    // output reaches its stream without waiting for a buffer.
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

int Failed(const QString& message)
{
    Print(stderr, QStringLiteral("zentrel-agent: %1\n").arg(message));
    return exFailed;
}

// Unanswered values are null in JSON and "(no answer)" in text.
void PrintLines(const TLines& lines, bool json)
{
    if (json) {
        // The JSON output is one compact line. QJsonObject keeps its keys sorted, and a repeated
        // key keeps its last value, so the order of the lines is not preserved.
        QJsonObject object;
        for (const TLine& line : lines)
            object.insert(line.Key, line.Answered ? QJsonValue(line.Value) : QJsonValue());
        Print(stdout, QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) + QLatin1Char('\n'));
        return;
    }
    for (const TLine& line : lines)
        Print(stdout, line.Key + QStringLiteral(": ") + (line.Answered ? line.Value : Tr("(no answer)")) + QLatin1Char('\n'));
}

// The line of a field that the read request fills.
TLine Line(const TAgentSettings& s, const QString& key, const QString& value, const QString& read)
{
    // A field counts as answered only when its read request is among KnownReads; its value is
    // printed either way.
    return {key, value, s.KnownReads.contains(read)};
}

TLines SectionLines(const TAgentSettings& s, const QList<TCfgSection>& sections)
{
    // Only the keys that ConfigFile reports as unanswered for these sections are marked; every
    // other line counts as answered.
    const QStringList unanswered = ConfigFile::Unanswered(s, sections);
    TLines lines;
    for (const auto& [key, value] : ConfigFile::Values(s, sections))
        lines.append({key, value, !unanswered.contains(key)});
    return lines;
}

// The keys of the lines the agent did not answer.
QStringList Unanswered(const TLines& lines)
{
    QStringList keys;
    for (const TLine& line : lines)
        if (!line.Answered)
            keys << line.Key;
    return keys;
}

// The label text without what the Device page puts around it.
QString Stripped(QString text, const QString& prefix)
{
    if (text.startsWith(prefix))
        text.remove(0, prefix.size());
    // Parentheses are stripped only when both ends carry them: "(x)" becomes "x", while "(x" stays
    // as it is.
    if (text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')')))
        text = text.mid(1, text.size() - 2);
    return text;
}

TLines DeviceLines(const TAgentSettings& s)
{
    // Every answer's cipher header carries the type.
    return {Line(s, QStringLiteral("Device/Class"), s.LbDvClassName, QStringLiteral("B7 07")),
            {QStringLiteral("Device/Type"), QString(s.LBDvType).remove(QLatin1Char('[')).remove(QLatin1Char(']'))},
            Line(s, QStringLiteral("Device/Hardware"), s.LBDvHardware, QStringLiteral("B7 06")),
            Line(s, QStringLiteral("Device/SoftwareVersion"), Stripped(s.LBDvSwVersion, Tr("Version: ")),
                 QStringLiteral("B7 01")),
            Line(s, QStringLiteral("Device/SoftwareDate"), Stripped(s.LBDvVersDate, {}), QStringLiteral("B7 02")),
            Line(s, QStringLiteral("Device/SerialNumber"), s.LBDvSerialCode, QStringLiteral("EC"))};
}

TLines ClockLines(const TAgentSettings& s)
{
    return {Line(s, QStringLiteral("Clock/Date"), s.EdDate, QStringLiteral("CC")),
            Line(s, QStringLiteral("Clock/Time"), s.EdTime, QStringLiteral("CC"))};
}

TLines ZizRowLines(const TAgentSettings& s)
{
    TLines lines;
    for (int index = 0; index < s.LVZiz.size(); ++index) {
        const TZizRow& row = s.LVZiz[index];
        // A row is answered only when both the shared D8 read and the row's own description read
        // are known.
        const bool answered = s.KnownReads.contains(QStringLiteral("D8")) &&
                              s.KnownReads.contains(AgentPages::ZizDescriptionRead(index));
        lines.append({QStringLiteral("ZIZ/") + row.Caption,
                      Tr("slot %1, port %2, %3, \"%4\"").arg(row.Slot, row.Port, row.ConnectionState, row.Description),
                      answered});
    }
    return lines;
}

struct TPageName {
    const char* Name;
    TAgentPage Page;
};
// This order is the order in which pages are read and printed when show names none.
constexpr TPageName PageNames[] = {{"ip", apIp},          {"snmp", apSnmp},   {"communities", apCommunities},
                                   {"traps", apTraps},    {"clock", apClock}, {"ziz", apZiz}};

// One run of a command against the agent.
class TRun {
public:
    // Members are built in declaration order, so FLink exists before FSession takes it, and
    // ApplyTo points it at the target before any command opens the session. FOptions and FTarget
    // are references, so options and target must outlive the run.
    TRun(const TCliOptions& options, const TAgentTarget& target)
        : FOptions(options), FTarget(target), FSession(FLink, target.Name(), options.TimeoutMs)
    {
        target.ApplyTo(FLink);
    }

    int Execute()
    {
        const QString& command = FOptions.Command;
        if (command == QLatin1String("info"))
            return Info();
        if (command == QLatin1String("show"))
            return Show();
        if (command == QLatin1String("read-config"))
            return ReadConfig();
        if (command == QLatin1String("write-config"))
            return WriteConfig();
        if (command == QLatin1String("set"))
            return Set();
        if (command == QLatin1String("set-clock"))
            return SetClock();
        if (command == QLatin1String("download"))
            return Download();
        // Parse admits only the listed commands, so the one left here is reset.
        return Reset();
    }

private:
    // Prints the session's failure text and returns status 1.
    int Failure() { return Failed(FSession.Failure()); }
    // Prints the lines; exits 1 naming the ones the agent did not answer.
    int Report(const TLines& lines)
    {
        // Lines are printed even when some are unanswered; the status then becomes 1, with those
        // keys named on standard error.
        PrintLines(lines, FOptions.Json);
        const QStringList unanswered = Unanswered(lines);
        if (unanswered.isEmpty())
            return exDone;
        return Failed(Tr("%1: the agent did not answer for %2.").arg(FTarget.Name(), unanswered.join(QStringLiteral(", "))));
    }
    int Usage(const QString& message)
    {
        Print(stderr, QStringLiteral("zentrel-agent: %1\n").arg(message));
        return exUsage;
    }

    int Info()
    {
        // info opens the session and reads the Device page without calling Identify.
        if (!FSession.Open() || !FSession.Read({apDevice}))
            return Failure();
        return Report(DeviceLines(FLink.Settings()));
    }

    int Show()
    {
        QList<TAgentPage> pages;
        for (const QString& name : FOptions.Arguments) {
            // Names must match exactly, in lower case. One unknown name ends the run with usage
            // status 2 before the agent is contacted.
            const auto* found = std::find_if(std::begin(PageNames), std::end(PageNames),
                                             [&](const TPageName& p) { return name == QLatin1String(p.Name); });
            if (found == std::end(PageNames))
                return Usage(Tr("Unknown page %1: use ip, snmp, communities, traps, clock or ziz.").arg(name));
            pages << found->Page;
        }
        if (pages.isEmpty())
            for (const TPageName& p : PageNames)
                pages << p.Page;
        if (!FSession.Open() || !FSession.Identify() || !FSession.Read(pages))
            return Failure();
        TLines lines;
        // Pages are printed in the order they were named, and a page named twice is printed twice.
        for (const TAgentPage page : pages) {
            // A page gives config section lines, clock lines or ZIZ row lines; a page that maps to
            // none of these prints nothing.
            if (const auto section = SectionOf(page))
                lines << SectionLines(FLink.Settings(), {*section});
            if (page == apClock)
                lines << ClockLines(FLink.Settings());
            if (page == apZiz)
                lines << ZizRowLines(FLink.Settings());
        }
        return Report(lines);
    }

    int ReadConfig()
    {
        QList<TAgentPage> pages;
        for (const TCfgSection section : AllSections)
            pages << AgentFields::PageOf(section);
        if (!FSession.Open() || !FSession.Identify() || !FSession.Read(pages))
            return Failure();
        const QList<TCfgSection> sections{std::begin(AllSections), std::end(AllSections)};
        // An empty field in the file would blank the agent's setting when written back.
        if (const QStringList unanswered = ConfigFile::Unanswered(FLink.Settings(), sections); !unanswered.isEmpty())
            return Failed(Tr("%1: the agent did not answer for %2; %3 was not written.")
                              .arg(FTarget.Name(), unanswered.join(QStringLiteral(", ")), FOptions.Arguments.first()));
        TProfile ini;
        // The file name is the single argument that Parse requires for read-config.
        ini.IniFileName = FOptions.Arguments.first();
        try {
            ConfigFile::Write(ini, FLink.Settings());
        } catch (const ECfgFile& failure) {
            return Failed(failure.Message());
        }
        // Lines are printed only after the file is written; a write error returns status 1 with
        // the exception's message and prints nothing.
        PrintLines(SectionLines(FLink.Settings(), sections), FOptions.Json);
        return exDone;
    }

    // Reads the file into the settings; the message when it is not usable.
    QString LoadFile(const QString& fileName, TAgentSettings& settings)
    {
        // A missing file is reported here, before any section is read.
        if (!QFile::exists(fileName))
            return Tr("Cannot read the configuration file \"%1\": it does not exist.").arg(fileName);
        TProfile ini;
        ini.IniFileName = fileName;
        try {
            // A throw in any section stops the loop at once with that section's message, and the
            // sections read before it stay filled in settings.
            for (const TCfgSection section : AllSections)
                ConfigFile::ReadSection(ini, section, settings);
        } catch (const ECfgFile& failure) {
            return failure.Message();
        }
        return {};
    }

    // Every value that fails its page's check, as "key: reason".
    static QStringList Refusals(const TValues& values)
    {
        QStringList refusals;
        for (const auto& [key, value] : values)
            if (const QString reason = ConfigFile::Check(key, value); !reason.isEmpty())
                refusals << QStringLiteral("%1: %2").arg(key, reason);
        return refusals;
    }

    int WriteConfig()
    {
        // Parse guarantees exactly one argument for write-config, so first() has a value.
        const QString fileName = FOptions.Arguments.first();
        const QList<TCfgSection> sections{std::begin(AllSections), std::end(AllSections)};
        // Checked in full before the agent hears anything.
        TAgentSettings checked;
        // The file is loaded into a fresh settings object, so checking it changes nothing the link
        // holds.
        if (const QString fault = LoadFile(fileName, checked); !fault.isEmpty())
            return Failed(fault);
        if (const QStringList refusals = Refusals(ConfigFile::Values(checked, sections)); !refusals.isEmpty())
            return Failed(refusals.join(QLatin1Char('\n')));
        if (!FSession.Open() || !FSession.Identify())
            return Failure();
        // The result is not checked because the same file already loaded without a fault into
        // checked above.
        LoadFile(fileName, FLink.Settings()); // now into the agent's own ZIZ rows
        return StoreAndVerify(sections);
    }

    int Set()
    {
        QMap<QString, QString> values;
        QList<TCfgSection> sections;
        QStringList refusals;
        for (const QString& argument : FOptions.Arguments) {
            // The key is the text before the first '='. With no '=', left(-1) returns the whole
            // argument and the equals < 0 test refuses it. Find returns the key as the file spells
            // it, together with its section.
            const qsizetype equals = argument.indexOf(QLatin1Char('='));
            const auto key = ConfigFile::Find(argument.left(equals));
            if (equals < 0 || !key)
                return Usage(Tr("\"%1\" is not Section/Key=VALUE with a key of the configuration file.").arg(argument));
            const QString value = argument.mid(equals + 1);
            // A key named twice keeps its last value.
            values.insert(key->first, value);
            if (!sections.contains(key->second))
                sections << key->second;
            // Every value is checked before any refusal is reported, so all refusals are listed
            // together, while a malformed argument stops the loop at once with usage status 2.
            if (const QString reason = ConfigFile::Check(key->first, value); !reason.isEmpty())
                refusals << QStringLiteral("%1: %2").arg(key->first, reason);
        }
        if (!refusals.isEmpty())
            return Failed(refusals.join(QLatin1Char('\n')));
        QList<TAgentPage> pages;
        for (const TCfgSection section : sections)
            pages << AgentFields::PageOf(section);
        // Only the pages of the named sections are read, since only those sections are sent back.
        if (!FSession.Open() || !FSession.Identify() || !FSession.Read(pages))
            return Failure();
        // The sections go back whole: a key not named must hold the agent's value.
        QStringList unanswered = ConfigFile::Unanswered(FLink.Settings(), sections);
        // Named keys are dropped from the list because their new values replace whatever the agent
        // did not report.
        unanswered.removeIf([&values](const QString& key) { return values.contains(key); });
        if (!unanswered.isEmpty())
            return Failed(Tr("%1: the agent did not answer for %2; nothing was sent.")
                              .arg(FTarget.Name(), unanswered.join(QStringLiteral(", "))));
        // The named values overwrite the ones just read, so Store sends whole sections in which
        // unnamed keys keep the agent's values.
        ConfigFile::Assign(values, FLink.Settings());
        return StoreAndVerify(sections);
    }

    int StoreAndVerify(const QList<TCfgSection>& sections)
    {
        QStringList differences;
        try {
            // Store can fail in two ways, by returning false with the reason in the session or by
            // throwing EAgentCommand, and both end in status 1; differences collects the settings
            // that differ after the store.
            if (!FSession.Store(sections, differences))
                return Failure();
        } catch (const EAgentCommand& failure) {
            return Failed(failure.Message());
        }
        if (!differences.isEmpty())
            return Failed(FTarget.Name() + QStringLiteral(": ") + Tr("the agent differs:") + QLatin1Char('\n') +
                          differences.join(QLatin1Char('\n')));
        return Report(SectionLines(FLink.Settings(), sections));
    }

    int SetClock()
    {
        TAgentSettings& settings = FLink.Settings();
        // With no argument, the computer's clock is used.
        const QString given = FOptions.Arguments.value(0, QStringLiteral("now"));
        if (given == QLatin1String("now")) {
            const QDateTime now = QDateTime::currentDateTime();
            settings.ShowDate(now.date().year(), now.date().month(), now.date().day());
            settings.ShowTime(now.time().hour(), now.time().minute(), now.time().second());
        } else {
            // The text splits at the first space into date and time; with no space, the time is
            // empty.
            settings.EdDate = given.section(QLatin1Char(' '), 0, 0);
            settings.EdTime = given.section(QLatin1Char(' '), 1);
        }
        // Both fields are checked before the session opens, so a bad argument never reaches the
        // agent; "now" passes the same check after ShowDate and ShowTime fill the fields.
        if (!FieldChecks::CheckDate(settings.EdDate) || !FieldChecks::CheckTime(settings.EdTime))
            return Failed(Tr("\"%1\" is not a date and time of the form YYYY-MM-DD HH:MM:SS.").arg(given));
        TCommandQueue command;
        AgentCommands::SetClock(settings, command);
        // After the clock command, the Clock page is read back, so the printed lines show what the
        // agent then reports.
        if (!FSession.Open() || !FSession.Exchange(command.Lines()) || !FSession.Read({apClock}))
            return Failure();
        return Report(ClockLines(settings));
    }

    int Reset()
    {
        // Reset ends with status 0 as soon as Send succeeds; nothing is read back.
        if (!FSession.Open() || !FSession.Send({QStringLiteral("FD")}))
            return Failure();
        return exDone;
    }

    int Download();

    const TCliOptions& FOptions;
    const TAgentTarget& FTarget;
    TDModule FLink;
    TAgentSession FSession;
};

int TRun::Download()
{
    // The bar is drawn only when standard error is a terminal; otherwise progress is written as
    // one line per tenth.
    TProgressView view(stderr, ::isatty(STDERR_FILENO) == 1);
    if (!FSession.Open())
        return Failure();
    TDownloadSequence sequence(FLink, view);
    // The sequence runs on events, and this local loop runs until the view's Close quits it.
    QEventLoop loop;
    view.OnClose = [&loop] { loop.quit(); };
    bool interrupted = false;
    // Ctrl+C (and a polite kill) abandons the download between two events.
    const TTerminationSignals interrupts;
    QObject::connect(&interrupts, &TTerminationSignals::Received, [&] {
        // The flag is set before Abort, so the result below reports an abort even if the sequence
        // also left an error.
        interrupted = true;
        sequence.Abort(); // queues DA
    });
    sequence.Start(FOptions.Arguments.first());
    loop.exec();
    // DA, when the download was abandoned, still waits in the send queue.
    const bool flushed = FSession.Send({});
    if (interrupted)
        return Failed(FTarget.Name() + QStringLiteral(": ") + Tr("download aborted, the agent was told so."));
    if (!view.Error.isEmpty()) {
        const QString error = QString(view.Error).replace(QLatin1Char('\n'), QLatin1Char(' '));
        // An error that comes after Confirm set FileChecked is prefixed with the agent's name as a
        // refusal; an earlier one is printed as it is. Line breaks become spaces so the message
        // stays on one line.
        return Failed(view.FileChecked ? FTarget.Name() + QStringLiteral(": ") + Tr("download refused: %1").arg(error)
                                       : error);
    }
    // A failed flush counts only when the download ended with neither an interrupt nor an error.
    if (!flushed)
        return Failure();
    // These three lines leave Answered at its default, so Report is not needed and the status is
    // 0.
    PrintLines({{QStringLiteral("Download/Software"), view.Software},
                {QStringLiteral("Download/Hardware"), view.Hardware},
                {QStringLiteral("Download/Result"), QString(view.Information).replace(QLatin1Char('\n'), QLatin1Char(' '))}},
               FOptions.Json);
    return exDone;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("QV"));
    // Translations are installed before parsing, so usage errors and the help text come out in the
    // user's language.
    Translations::Install(Translations::DefaultLocaleDir());
    QString error;
    // mid(1) drops the program name.
    const auto options = TCliOptions::Parse(app.arguments().mid(1), error);
    if (!options) {
        Print(stderr, QStringLiteral("zentrel-agent: %1\n%2\n").arg(error, Tr("Try zentrel-agent --help.")));
        return exUsage;
    }
    if (options->Help) {
        Print(stdout, TCliOptions::HelpText());
        return exDone;
    }
    if (options->Version) {
        Print(stdout, QStringLiteral("zentrel-agent %1\n").arg(QStringLiteral(ZENTREL_VERSION)));
        return exDone;
    }
    // The configurator's settings: its cipher table and, unless named, its agent.
    const QString cipherFault = TCipherTable::InstallConfigured(
        QSettings(QStringLiteral("QV"), ConfiguratorName).value(QStringLiteral("CipherTable")).toString());
    // A cipher table fault is printed, but the run goes on.
    if (!cipherFault.isEmpty())
        Print(stderr, QStringLiteral("zentrel-agent: %1\n").arg(cipherFault));
    TAgentTarget target;
    if (options->Target) {
        target = *options->Target;
    } else {
        TAgentSettings stored;
        try {
            // Reading the stored settings can throw ERegistryException, which ends the run with
            // status 1.
            ProgramSettings::Read(ConfiguratorName, stored);
        } catch (const ERegistryException& failure) {
            return Failed(failure.Message());
        }
        target = TAgentTarget::FromSettings(stored);
        // PortChoice 0 is the default that TAgentTarget starts with; this check refuses a target
        // whose port was left at 0.
        if (target.PortChoice == 0)
            return Failed(Tr("No agent named and the configurator is set to no port: use --agent."));
    }
    // options and target live in main's frame for the whole run, so the references TRun keeps stay
    // valid.
    TRun run(*options, target);
    return run.Execute();
}

/*
 * Connects a log entry style to a log output. Activating opens or closes the output, and a new
 * style re-initializes the output with the style's column description. Each Log call turns a
 * source into at most one entry and writes it, re-raising other standard exceptions as
 * ELogWriteError.
 */
#include "Logger.h"

#include "LogErrors.h"
#include "Translation.h"

const QUuid ILogOutput::IID{QStringLiteral("{D99DDFAC-A5A9-4664-9D07-C298B0510D5F}")};
const QUuid ILogEntryStyle::IID{QStringLiteral("{D47355B8-22B2-457A-83BE-E86485881938}")};
const QUuid ILogger::IID{QStringLiteral("{D482AD41-4C62-4CEC-A09E-6931761D73FB}")};

void TDefaultLogger::SetActive(bool active)
{
    // Calls SetOpen only when the state really changes, so a repeated SetActive(true) does not
    // reopen the output.
    if (FOutput && IsActive() != active)
        FOutput->SetOpen(active);
}

bool TDefaultLogger::IsActive() const
{
    return FOutput && FOutput->IsOpen();
}

void TDefaultLogger::SetStyle(TLogEntryStyleRef style)
{
    if (IsActive())
        throw ELogInvalidOperation(QString());
    FStyle = std::move(style);
    if (FOutput && FStyle)
        FOutput->Initialize(FStyle->GetMetaData());
}

void TDefaultLogger::Log(QObject* source)
{
    if (!IsActive() || !FStyle)
        return;
    try {
        const std::unique_ptr<TLogEntry> entry = FStyle->CreateEntry(source);
        if (entry)
            FOutput->WriteEntry(entry.get());
    } catch (const ELogWriteError&) {
        throw;
    } catch (const std::exception&) {
        throw ELogWriteError(Tr("%1:\nThere was an error writing to the log file.").arg(GetDescription()));
    }
}

/*
 * Manages a log file output. SetOpen and SetFileName open and close the file, and Open asks for a
 * name through FilePrompt when none is set. Failures become log exceptions whose text names the
 * file. WriteString sends bytes only while the file is open.
 */
#include "FileLogOutput.h"

#include "LogErrors.h"
#include "LogFileDialog.h"
#include "Translation.h"

namespace {

const char* const unknownError = TrNoop("%1:\nThere was an unknown error operating on the log file.");

} // namespace

TAbstractFileLogOutput::TAbstractFileLogOutput(QString fileName)
    : FilePrompt(LogFileDialog::Ask), FFileName(std::move(fileName))
{
}

void TAbstractFileLogOutput::SetOpen(bool open)
{
    if (open == IsOpen())
        return;
    if (open)
        Open();
    else
        Close();
}

void TAbstractFileLogOutput::SetFileName(const QString& name)
{
    const bool wasOpen = IsOpen();
    FFileName = name;
    // Reopening under the new name makes an open output switch files at once; a closed output just
    // keeps the name for its next opening.
    if (wasOpen) {
        SetOpen(false);
        SetOpen(true);
    }
}

QString TAbstractFileLogOutput::GetDescription() const
{
    if (FFileName.isEmpty())
        return Tr("<No File>");
    return KindText() + QLatin1String(": '") + DescribedName() + QLatin1Char('\'');
}

QString TAbstractFileLogOutput::KindText() const
{
    return Tr("File");
}

void TAbstractFileLogOutput::WriteString(const QByteArray& bytes)
{
    // Writing to a closed output is silently skipped; only a failed write throws, with the file's
    // own error text added.
    if (IsOpen() && !FFile.Write(bytes))
        throw ELogWriteError(FileError(TrNoop("%1:\nThere was an error writing to the log file.")) + QLatin1Char('\n')
                             + FFile.ErrorString());
}

QString TAbstractFileLogOutput::FileError(const char* text) const
{
    return Tr(text).arg(FFileName);
}

void TAbstractFileLogOutput::Open()
{
    if (FFileName.isEmpty()) {
        // Without a prompt, or when the prompt gives nothing or an empty name, opening is
        // cancelled and the name stays empty.
        const std::optional<QString> chosen = FilePrompt ? FilePrompt(GetDefaultFileName(), FOverwrite) : std::nullopt;
        if (!chosen || chosen->isEmpty())
            throw ELogOpenCancelled(Tr("No file was chosen for log output."));
        FFileName = *chosen;
    }
    if (!FFile.Open(FFileName, FOverwrite, FShareMode))
        throw CannotOpenError(FFileName, FFile.ErrorString());
}

void TAbstractFileLogOutput::Close()
{
    if (!FFile.Close())
        throw ELogOpenError(FileError(unknownError));
}

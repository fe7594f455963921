#pragma once

#include "LogFile.h"
#include "LogOutput.h"

#include <functional>
#include <optional>

// A log output that writes one file; subclasses encode the entries. Opening
// either starts the file anew (Overwrite) or continues at its end.
class TAbstractFileLogOutput : public ILogOutput {
public:
    // Asks the operator for a file; nothing when cancelled.
    using TFilePrompt = std::function<std::optional<QString>(const QString& proposedName, bool confirmOverwrite)>;

    // An empty name means the operator is asked on opening.
    explicit TAbstractFileLogOutput(QString fileName = QString());

    virtual QString GetDefaultFileName() const = 0;
    // Errors: ELogOpenCancelled, ELogOpenError; the output is closed after any of them.
    void SetOpen(bool open) override;
    bool IsOpen() const override { return FFile.IsOpen(); }
    // An open output is closed and opened again on the new file.
    virtual void SetFileName(const QString& name);
    // "<No File>", or the kind of file and its name.
    QString GetDescription() const final;

    QString FileName() const { return FFileName; }
    bool Overwrite() const { return FOverwrite; }
    void SetOverwrite(bool overwrite) { FOverwrite = overwrite; }
    quint8 ShareMode() const { return FShareMode; }
    void SetShareMode(quint8 mode) { FShareMode = mode; }

    // The save-file dialog unless replaced.
    TFilePrompt FilePrompt;

protected:
    // Writes all bytes at the current position at once; nothing while closed.
    // ELogWriteError when the file refuses them; the file then ends where it did.
    void WriteString(const QByteArray& bytes);
    qint64 WritePosition() const { return FFile.Position(); }
    virtual QString KindText() const;
    virtual QString DescribedName() const { return FFileName; }

private:
    QString FileError(const char* text) const;
    void Open();
    void Close();

    bool FOverwrite = true;
    quint8 FShareMode = 2;
    TLogFile FFile;
    QString FFileName;
};

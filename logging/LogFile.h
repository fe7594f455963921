#pragma once

#include <QByteArray>
#include <QString>

// A data file open for writing. Each write goes to the file at once (no
// buffering in the program), and a write that fails part-way is taken back,
// so the file never ends in a partial record.
class TLogFile {
public:
    TLogFile() = default;
    TLogFile(const TLogFile&) = delete;
    TLogFile& operator=(const TLogFile&) = delete;
    ~TLogFile();

    // Creates the file when it is missing. An existing file is emptied only
    // when overwrite is set, and only after the sharing locks are held, so a
    // file another program logs into is never cut short. Otherwise writing
    // continues at its end. See FileSharing for shareMode.
    bool Open(const QString& name, bool overwrite, quint8 shareMode);
    bool IsOpen() const { return FFd >= 0; }
    qint64 Position() const { return FPosition; }
    // All bytes or none: on failure the file is cut back to where this write
    // began, as long as nobody else has written past it meanwhile.
    bool Write(const QByteArray& bytes);
    bool Close();
    // Why the last operation failed.
    QString ErrorString() const { return FError; }

private:
    bool Fail();
    void TakeBack(qint64 written);

    int FFd = -1;
    qint64 FPosition = 0;
    QString FError;
};

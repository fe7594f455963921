#pragma once

#include <QObject>

#include <functional>
#include <memory>

class QLocalServer;
class QLockFile;

// Keeps a second copy of the program from running: the first start of a
// program file's name holds a lock file named after it and listens on a
// local socket of the same name; a later start of the same name finds the
// lock, asks the first to raise its window and ends. A copy under another
// name has its own lock. A lock left by an instance that crashed is taken
// over, since its process is gone.
class TPreviousInstance : public QObject {
    Q_OBJECT
public:
    // Takes the lock for programName (see ProgramSettings::ProgramFileName),
    // in directory (by default the user's runtime directory).
    explicit TPreviousInstance(const QString& programName, const QString& directory = {}, QObject* parent = nullptr);
    ~TPreviousInstance() override;

    // Another instance of this name holds the lock.
    bool PreviousRunning() const { return FPreviousRunning; }
    // Asks the previous instance to raise (and restore) its window; false
    // when it could not be reached.
    bool RaisePrevious(int timeoutMs = 2000);

    // Called in the running instance when a later start asks it to raise.
    std::function<void()> OnRaise;

private:
    void Listen();
    void Accept();

    QString FSocketName;
    std::unique_ptr<QLockFile> FLock;
    QLocalServer* FServer = nullptr;
    bool FPreviousRunning = false;
};

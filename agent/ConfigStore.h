#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TDModule;
class TTimer;

// What the operator does about settings the agent never answered.
enum TUnansweredChoice { ucReadNow, ucStoreAnyway, ucCancel };

// "Store configuration": writes the five sections of the pages' fields to a
// file, pages never shown included. A field that holds neither the agent's
// answer nor a file's value (its page never read, or the answer lost) would
// go into the file as if the agent held it, so the operator is asked first:
// read those settings now and store once their reads are answered or given
// up (asking again about any still missing), or store anyway.
class TConfigStore {
public:
    explicit TConfigStore(TDModule& link);
    ~TConfigStore();

    // The question naming the settings; the operator's answer.
    std::function<TUnansweredChoice(const QString& question)> Ask;
    // A file that cannot be written, or no link to read from.
    std::function<void(const QString& text)> ShowError;

    // Stores to the file, which becomes the current one; a store still
    // waiting for its reads is replaced.
    void Store(const QString& fileName);

private:
    void Read(const QStringList& keys);
    void CheckReads();
    void Write();

    TDModule& FLink;
    std::unique_ptr<TTimer> FWait;
    QString FFileName;
    QStringList FReads;
};

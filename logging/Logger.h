#pragma once

#include "LogOutput.h"

class QObject;

// How a reading is taken from a source object (a link head in the monitor).
class ILogEntryStyle {
public:
    static const QUuid IID;
    virtual ~ILogEntryStyle() = default;

    // May give nothing when the source has nothing to log.
    virtual std::unique_ptr<TLogEntry> CreateEntry(QObject* source) = 0;
    // A new column description for this style.
    virtual TDataEntryRef GetMetaData() = 0;
};

using TLogEntryStyleRef = std::shared_ptr<ILogEntryStyle>;

class ILogger {
public:
    static const QUuid IID;
    virtual ~ILogger() = default;

    virtual void SetActive(bool active) = 0;
    virtual bool IsActive() const = 0;
    virtual void SetStyle(TLogEntryStyleRef style) = 0;
    virtual TLogEntryStyleRef GetStyle() const = 0;
    virtual void SetOutput(TLogOutputRef output) = 0;
    virtual TLogOutputRef GetOutput() const = 0;
    // Takes one reading from source and writes it.
    virtual void Log(QObject* source) = 0;
    virtual QString GetDescription() const = 0;
};

// Ties one style to one output. Active means the output is open. Whoever
// sets an output initializes it; a new style initializes the current output.
class TDefaultLogger : public ILogger {
public:
    void SetActive(bool active) override;
    bool IsActive() const override;
    // Raises ELogInvalidOperation while active.
    void SetStyle(TLogEntryStyleRef style) override;
    TLogEntryStyleRef GetStyle() const override { return FStyle; }
    void SetOutput(TLogOutputRef output) override { FOutput = std::move(output); }
    TLogOutputRef GetOutput() const override { return FOutput; }
    // Does nothing while inactive or without a style. Every failure leaves as
    // ELogWriteError; the logger stays active.
    void Log(QObject* source) override;

private:
    TLogEntryStyleRef FStyle;
    TLogOutputRef FOutput;
};

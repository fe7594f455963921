#pragma once

#include <QByteArray>
#include <QStringList>

#include <functional>

// Agent messages waiting to be sent, as hex text lines ("D7 01"), oldest first.
class TCommandQueue {
public:
    const QStringList& Lines() const { return FLines; }
    bool IsEmpty() const { return FLines.isEmpty(); }

    void Append(const QString& line);
    void Append(const QByteArray& message);
    void Replace(const QStringList& lines);
    // Removes and returns the oldest line; empty when none waits.
    QString TakeFirst();

    std::function<void()> OnChange;

private:
    void Changed() const;

    QStringList FLines;
};

#pragma once

#include <QString>

#include <exception>

// Base of every failure the programs raise; carries a text for the operator.
class Exception : public std::exception {
public:
    explicit Exception(QString message);

    const QString& Message() const { return FMessage; }
    const char* what() const noexcept override { return FUtf8.constData(); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

// A programming error: an internal consistency check failed.
class EAssertionFailed : public Exception {
public:
    EAssertionFailed(const QString& text, const QString& unit);
};

// Raises EAssertionFailed naming the unit (folder/file) that made the check.
void Assert(bool condition, const char* text, const char* unit);

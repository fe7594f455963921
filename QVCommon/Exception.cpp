/*
 * Keeps a UTF-8 copy of the message, made once, so what() returns a pointer valid as long as the
 * exception lives; Assert formats its failure as "text (unit)".
 */
#include "Exception.h"

Exception::Exception(QString message)
    : FMessage(std::move(message)), FUtf8(FMessage.toUtf8())
{
}

EAssertionFailed::EAssertionFailed(const QString& text, const QString& unit)
    : Exception(QStringLiteral("%1 (%2)").arg(text, unit))
{
}

void Assert(bool condition, const char* text, const char* unit)
{
    if (!condition)
        throw EAssertionFailed(QString::fromUtf8(text), QString::fromUtf8(unit));
}

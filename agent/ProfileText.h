#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringConverter>

#include <optional>

// The text of a profile file (.cfg) in the Windows syntax: "[section]" lines,
// then "key=value" lines. Names match without regard to case; a value is the
// text after the first "=" with the blanks around it removed, as a Windows
// reader takes it: no quoting, no escapes. Lines that are neither stay as they
// are, and so do the file's line ending (LF or CRLF) and encoding (Latin-1,
// the Windows code page, or UTF-8). New files get CRLF and Latin-1.
//
// Each line's encoding is guessed on its own, so that a file edited on both
// systems reads right, and so that writing one entry never changes how the
// others read.
class TProfileText {
public:
    TProfileText() = default;
    // Any bytes; nothing in them is an error.
    explicit TProfileText(const QByteArray& bytes);

    // The first key of that name in the first section of that name.
    std::optional<QString> Value(const QString& section, const QString& key) const;
    // Replaces the key's value, or adds the key at the end of its section, or
    // the section at the end of the file. Line breaks in the value become
    // blanks, so that it stays one entry.
    void SetValue(const QString& section, const QString& key, const QString& value);
    QByteArray Bytes() const;

    // Names a line can carry: not empty, no line break, no "]" in a section
    // name and no "=" in a key.
    static bool IsSectionName(const QString& name);
    static bool IsKeyName(const QString& name);

private:
    int SectionLine(const QString& section) const;
    int SectionEnd(int headerLine) const;
    int KeyLine(int headerLine, const QString& key) const;

    struct TFileLine {
        QString Text;
        QStringConverter::Encoding Encoding;
    };
    QList<TFileLine> FLines;
    bool FCrLf = true;
    // What the file as a whole was written in, for the lines this class adds.
    QStringConverter::Encoding FEncoding = QStringConverter::Latin1;
    bool FByteOrderMark = false;
};

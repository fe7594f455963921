#pragma once

#include "DateTime.h"

#include <QList>
#include <QUuid>

#include <memory>

// One node of a reading: either a value (a leaf) or a list of children.
class IDataEntry {
public:
    static const QUuid IID;
    virtual ~IDataEntry() = default;

    virtual QString AsText() const = 0;
    virtual bool IsLeaf() const = 0;
    // Null when the entry is a leaf or index is out of range.
    virtual std::shared_ptr<IDataEntry> GetChild(int index) const = 0;
    virtual int GetCount() const = 0;
    // Ignored for a leaf or a null child.
    virtual void AddChild(std::shared_ptr<IDataEntry> child) = 0;
    virtual void ClearChildren() = 0;
};

using TDataEntryRef = std::shared_ptr<IDataEntry>;

class IIntegerDataEntry : public virtual IDataEntry {
public:
    static const QUuid IID;
    virtual qint32 AsInteger() const = 0;
};

// Keeps the children; the list operations consult IsLeaf.
class TAbstractDataEntry : public virtual IDataEntry {
public:
    QString AsText() const override;

    TDataEntryRef GetChild(int index) const final;
    int GetCount() const final;
    void AddChild(TDataEntryRef child) final;
    void ClearChildren() final;

protected:
    // The children's texts separated by ", "; non-leaf children in brackets.
    QString ChildrenText() const;

private:
    QList<TDataEntryRef> FChildren;
};

// One reading: when it was taken and one child per logged quantity.
class TLogEntry : public TAbstractDataEntry {
public:
    explicit TLogEntry(TDateTime timestamp) : Timestamp(timestamp) {}

    QString AsText() const override;
    bool IsLeaf() const override { return false; }

    TDateTime Timestamp;
};

class TStringDataEntry : public TAbstractDataEntry {
public:
    explicit TStringDataEntry(QString text) : FText(std::move(text)) {}

    QString AsText() const override { return FText; }
    bool IsLeaf() const override { return true; }

private:
    QString FText;
};

class TIntegerDataEntry : public TAbstractDataEntry, public IIntegerDataEntry {
public:
    explicit TIntegerDataEntry(qint32 value) : FValue(value) {}

    QString AsText() const override { return QString::number(FValue); }
    bool IsLeaf() const override { return true; }
    qint32 AsInteger() const override { return FValue; }

private:
    qint32 FValue;
};

// The column description of a log: titles, then values describing the source.
class TMetaDataEntry : public TAbstractDataEntry {
public:
    bool IsLeaf() const override { return false; }
};

// The time stamp of a log entry in the translatable pattern
// "yyyy/mm/dd hh:nn:ss", with "/" and ":" replaced by the separators of the
// current locale.
QString LogTimeText(TDateTime timestamp);

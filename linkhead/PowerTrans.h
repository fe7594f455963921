#pragma once

#include <QObject>

#include <span>

class TLinkheadClassStatus;

// One point of a translation table: a raw reading and what it stands for.
struct TPowerPoint {
    qint32 raw;
    qint32 value;
};

// Turns a raw received-power reading into a number for display, signal bars
// (0 to 10) or dBm, and gives the bounds of that number for gauges and axes.
class TPowerTranslator : public QObject {
public:
    virtual qint32 Translate(qint32 raw) const = 0;
    qint32 Minimum() const { return FMinimum; }
    qint32 Maximum() const { return FMaximum; }

protected:
    TPowerTranslator(QObject* owner, qint32 minimum, qint32 maximum);

private:
    const qint32 FMinimum;
    const qint32 FMaximum;
};

// Bars: the value of the highest threshold the reading reaches, 0 below all.
class TStepTranslator : public TPowerTranslator {
public:
    qint32 Translate(qint32 raw) const override;

protected:
    TStepTranslator(QObject* owner, std::span<const TPowerPoint> table);

private:
    std::span<const TPowerPoint> FTable;
};

// dBm: straight lines between the points (values in tenths of a dBm),
// extended beyond both ends, rounded to whole dBm with halves to even.
class TInterpolationTranslator : public TPowerTranslator {
public:
    qint32 Translate(qint32 raw) const override;

protected:
    TInterpolationTranslator(QObject* owner, qint32 minimum, qint32 maximum, std::span<const TPowerPoint> table);

private:
    std::span<const TPowerPoint> FTable;
};

class TTranslatorUnidirBars : public TStepTranslator {
public:
    explicit TTranslatorUnidirBars(QObject* owner = nullptr);
};

class TTranslator1G42dBm : public TInterpolationTranslator {
public:
    explicit TTranslator1G42dBm(QObject* owner = nullptr);
};

class TTranslatorOld155bars : public TStepTranslator {
public:
    explicit TTranslatorOld155bars(QObject* owner = nullptr);
};

class TTranslatorNew155Bars : public TStepTranslator {
public:
    explicit TTranslatorNew155Bars(QObject* owner = nullptr);
};

class TTranslator155dBm : public TInterpolationTranslator {
public:
    explicit TTranslator155dBm(QObject* owner = nullptr);
};

class TTranslator52Bars : public TStepTranslator {
public:
    explicit TTranslator52Bars(QObject* owner = nullptr);
};

class TTranslator52dBm : public TInterpolationTranslator {
public:
    explicit TTranslator52dBm(QObject* owner = nullptr);
};

enum TTranslatorKind : int { tkBars = 0, tkDbm = 1 };

// Picks the translator that fits a link head's class and rate.
class TPowerTranslatorFactory {
public:
    // A translator owned by owner, or null when none fits (the display is
    // then hidden). kind is tkBars or tkDbm; any other kind yields none.
    static TPowerTranslator* CreateTranslator(const TLinkheadClassStatus& headClass, QObject* owner, int kind);

private:
    static TPowerTranslator* CreateBars(const TLinkheadClassStatus& headClass, QObject* owner);
    static TPowerTranslator* CreateDbm(const TLinkheadClassStatus& headClass, QObject* owner);
};

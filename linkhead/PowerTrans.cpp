/*
 * Turns raw received-power readings into signal bars or dBm through fixed tables sorted by rising
 * raw value, and picks a table from a link head's class. Step translators return the value of the
 * highest threshold reached; interpolation translators draw lines between neighbouring points in
 * tenths of a dBm and round to whole dBm. The owner passed in becomes the QObject parent of each
 * translator.
 */
#include "PowerTrans.h"

#include "LinkheadClassStatus.h"

namespace {

// Bar thresholds: raw 15 is the first reading to give 1 bar, and raw 145 or more gives 10.
const TPowerPoint unidirBars[] = {{15, 1}, {29, 2}, {44, 3}, {58, 4}, {72, 5},
                                  {88, 6}, {102, 7}, {116, 8}, {133, 9}, {145, 10}};

// Values in tenths of a dBm: raw 152 maps to -8.8 dBm before rounding.
const TPowerPoint dBm1G42[] = {{15, -273}, {29, -256}, {44, -234}, {58, -210},  {72, -185}, {88, -158},
                               {102, -144}, {116, -129}, {133, -112}, {145, -97}, {152, -88}};

const TPowerPoint old155Bars[] = {{44, 1}, {62, 2}, {84, 3}, {105, 4}, {124, 5},
                                  {142, 6}, {159, 7}, {175, 8}, {190, 9}, {200, 10}};

const TPowerPoint new155Bars[] = {{56, 1}, {77, 2}, {96, 3}, {115, 4}, {132, 5},
                                  {145, 6}, {160, 7}, {172, 8}, {185, 9}, {200, 10}};

const TPowerPoint dBm155[] = {
    {10, -451},  {17, -441},  {29, -431},  {40, -421},  {50, -411},  {61, -401},  {72, -391},  {82, -381},
    {93, -371},  {104, -361}, {114, -351}, {123, -341}, {131, -331}, {139, -321}, {146, -311}, {153, -301},
    {160, -291}, {168, -281}, {175, -271}, {182, -261}, {189, -251}, {195, -241}, {201, -231}, {206, -220},
    {211, -210}, {215, -200}, {219, -190}, {222, -180}, {226, -170}, {231, -160}, {236, -150}, {242, -140}};

const TPowerPoint bars52[] = {{28, 1}, {37, 2}, {46, 3}, {55, 4}, {63, 5},
                              {72, 6}, {79, 7}, {85, 8}, {115, 9}, {180, 10}};

// Two points share 90: the segment between them is never used.
const TPowerPoint dBm52[] = {
    {13, -512}, {16, -502}, {20, -492}, {23, -482},  {27, -472},  {31, -461},  {35, -451},  {39, -441},
    {42, -431}, {46, -421}, {49, -411}, {52, -401},  {55, -391},  {59, -381},  {62, -371},  {66, -361},
    {69, -351}, {72, -341}, {75, -331}, {77, -321},  {79, -311},  {81, -301},  {83, -291},  {85, -281},
    {87, -271}, {89, -261}, {90, -251}, {90, -241},  {91, -231},  {100, -220}, {116, -210}, {133, -200},
    {151, -190}, {170, -180}, {190, -170}, {211, -160}, {230, -150}, {248, -140}};

// numerator / denominator (denominator > 0) rounded to the nearest integer,
// halves to the even neighbour.
qint64 RoundHalfToEven(qint64 numerator, qint64 denominator)
{
    // Example: -5 / 2 truncates to -2 remainder -1, and floor gives -3 remainder 1; that is a half
    // with odd -3, so it rounds up to -2. Likewise 7 / 2 gives 4 and 5 / 2 gives 2.
    qint64 quotient = numerator / denominator;
    qint64 remainder = numerator % denominator;
    if (remainder < 0) { // floor division
        remainder += denominator;
        --quotient;
    }
    if (2 * remainder > denominator || (2 * remainder == denominator && quotient % 2 != 0))
        ++quotient;
    return quotient;
}

} // namespace

TPowerTranslator::TPowerTranslator(QObject* owner, qint32 minimum, qint32 maximum)
    : QObject(owner), FMinimum(minimum), FMaximum(maximum)
{
}

TStepTranslator::TStepTranslator(QObject* owner, std::span<const TPowerPoint> table)
    : TPowerTranslator(owner, 0, 10), FTable(table)
{
}

qint32 TStepTranslator::Translate(qint32 raw) const
{
    // Scans from the top, so the table must rise: with unidirBars raw 60 stops at {58, 4} and
    // gives 4, and raw 10 passes every point and gives 0.
    for (auto point = FTable.rbegin(); point != FTable.rend(); ++point)
        if (point->raw <= raw)
            return point->value;
    return 0;
}

TInterpolationTranslator::TInterpolationTranslator(QObject* owner, qint32 minimum, qint32 maximum,
                                                   std::span<const TPowerPoint> table)
    : TPowerTranslator(owner, minimum, maximum), FTable(table)
{
}

qint32 TInterpolationTranslator::Translate(qint32 raw) const
{
    // The segment ends at the first point beyond the reading, or is the last one.
    size_t start = 0;
    // Stops at the last segment, so readings past either end extend the first or last line; the
    // table needs at least two points. With equal raws, as in dBm52 at 90, any reading of 90 or
    // more passes both, so no zero-width segment is divided by.
    while (start + 2 < FTable.size() && raw >= FTable[start + 1].raw)
        ++start;
    const TPowerPoint& from = FTable[start];
    const TPowerPoint& to = FTable[start + 1];
    // Exact in integers: ((dy / dx) * (raw - x0) + y0) / 10 as one fraction.
    // Every table rises by less than 10 tenths per raw unit, so the result
    // of any 32-bit reading fits 32 bits again.
    const qint64 width = to.raw - from.raw;
    // Example with dBm1G42 and raw 20: segment 15 to 29, width 14, numerator 17 * 5 + -273 * 14 =
    // -3737; over 140 that is -26.7, rounded to -27.
    const qint64 numerator = qint64(to.value - from.value) * (qint64(raw) - from.raw) + qint64(from.value) * width;
    return static_cast<qint32>(RoundHalfToEven(numerator, 10 * width));
}

TTranslatorUnidirBars::TTranslatorUnidirBars(QObject* owner) : TStepTranslator(owner, unidirBars)
{
}

// The bounds -29 and -8 are whole dBm, unlike the tenths in the table.
TTranslator1G42dBm::TTranslator1G42dBm(QObject* owner) : TInterpolationTranslator(owner, -29, -8, dBm1G42)
{
}

TTranslatorOld155bars::TTranslatorOld155bars(QObject* owner) : TStepTranslator(owner, old155Bars)
{
}

TTranslatorNew155Bars::TTranslatorNew155Bars(QObject* owner) : TStepTranslator(owner, new155Bars)
{
}

TTranslator155dBm::TTranslator155dBm(QObject* owner) : TInterpolationTranslator(owner, -43, -15, dBm155)
{
}

TTranslator52Bars::TTranslator52Bars(QObject* owner) : TStepTranslator(owner, bars52)
{
}

TTranslator52dBm::TTranslator52dBm(QObject* owner) : TInterpolationTranslator(owner, -51, -15, dBm52)
{
}

TPowerTranslator* TPowerTranslatorFactory::CreateTranslator(const TLinkheadClassStatus& headClass, QObject* owner,
                                                            int kind)
{
    if (kind == tkBars)
        return CreateBars(headClass, owner);
    if (kind == tkDbm)
        return CreateDbm(headClass, owner);
    return nullptr;
}

TPowerTranslator* TPowerTranslatorFactory::CreateBars(const TLinkheadClassStatus& headClass, QObject* owner)
{
    if (headClass.Is155()) {
        // The first 155 heads measure on another scale.
        if (headClass.DeviceClass().Is(2) && headClass.Is(1))
            return new TTranslatorOld155bars(owner);
        // Every 155 pair other than device class 2 with subclass 1 uses the new scale.
        return new TTranslatorNew155Bars(owner);
    }
    if (headClass.Is52())
        return new TTranslator52Bars(owner);
    // All other known rates share one bar table; a pair with no known rate gets no translator.
    if (headClass.Is20() || headClass.Is622() || headClass.Is1G25() || headClass.Is2G5() || headClass.Is1G42())
        return new TTranslatorUnidirBars(owner);
    return nullptr;
}

TPowerTranslator* TPowerTranslatorFactory::CreateDbm(const TLinkheadClassStatus& headClass, QObject* owner)
{
    // Only the 1G42, 155 and 52 rates have dBm tables; the others, such as 622, get null.
    if (headClass.Is1G42())
        return new TTranslator1G42dBm(owner);
    if (headClass.Is155())
        return new TTranslator155dBm(owner);
    if (headClass.Is52())
        return new TTranslator52dBm(owner);
    return nullptr;
}

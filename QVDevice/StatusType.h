#pragma once

#include <QString>

// A typed status value of a device: an integer state, NotAvailable when
// nothing is known, Valid when a free value (a text, a number) is held, or one
// of the positive values a descendant names. A value the class does not
// accept is ignored and the previous state stays, so bad input never raises.
class TStatusType {
public:
    static constexpr qint32 NotAvailable = 0;
    static constexpr qint32 Valid = -1;

    TStatusType() = default;
    virtual ~TStatusType() = default;

    void SetValue(qint32 value);
    virtual void Assign(const TStatusType& source);
    // Descendants also require the other status to be of their own class.
    virtual bool Equals(const TStatusType& other) const;
    // Translated for NotAvailable; a state the class does not name reads
    // "Error! Forbidden state.".
    virtual QString GetText() const;

    qint32 GetValue() const { return FState; }
    bool Is(qint32 value) const { return FState == value; }
    bool IsNotAvailable() const { return FState == NotAvailable; }

protected:
    virtual bool Accepts(qint32 value) const;

private:
    qint32 FState = NotAvailable;
};

// A free text, such as a serial number or a firmware version.
class TStringStatus : public TStatusType {
public:
    // Stores the text and makes the status Valid, if the text is acceptable.
    void SetString(const QString& text);
    const QString& GetString() const { return FText; }
    virtual bool IsValidString(const QString& text) const;

    void Assign(const TStatusType& source) override;
    // Two statuses without a value are equal whatever text they keep.
    bool Equals(const TStatusType& other) const override;
    QString GetText() const override;

private:
    QString FText;
};

// The device class the link identified: 0 to 8, or 254 when no product is
// known. Product series names come from the vendor branding.
class TDeviceClassStatus : public TStatusType {
public:
    static constexpr qint32 UnknownProduct = 254;

    TDeviceClassStatus();

    // Classes 3 to 8 name their product series themselves.
    bool IsSeriesClass() const;

    bool Equals(const TStatusType& other) const override;
    QString GetText() const override;

protected:
    bool Accepts(qint32 value) const override;
};

// The device subclass. Which subclasses are valid depends on the device's
// class, so it reads that class status (owned by the same device) each time.
class TDeviceSubclassStatus : public TStatusType {
public:
    explicit TDeviceSubclassStatus(const TDeviceClassStatus& deviceClass) : FDeviceClass(deviceClass) {}

    const TDeviceClassStatus& DeviceClass() const { return FDeviceClass; }
    bool Equals(const TStatusType& other) const override;

private:
    const TDeviceClassStatus& FDeviceClass;
};

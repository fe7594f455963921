#pragma once

#include "SerialTransport.h"

#include <QFrame>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;

// The settings of one kind of transport inside the connection dialog. This
// plain one configures nothing and is never complete.
class TTransportFrame : public QFrame {
    Q_OBJECT
public:
    explicit TTransportFrame(QWidget* parent = nullptr);

    // A new transport with these settings, or null when incomplete.
    virtual std::unique_ptr<TTransport> CreateTransport() const { return nullptr; }
    virtual bool IsConfigured() const { return false; }

    // Completeness may have changed.
    std::function<void(TTransportFrame&)> OnConfigChange;

protected:
    void Changed();
};

// Picks a serial port from those that can be opened now.
class TSerialFrame : public TTransportFrame {
    Q_OBJECT
public:
    explicit TSerialFrame(QWidget* parent = nullptr);

    std::unique_ptr<TTransport> CreateTransport() const override;
    bool IsConfigured() const override;
    // Lists the ports again and selects the first.
    void FillPortList();

    QLabel* const Label3;
    QWidget* const SpacerPanel;
    QListWidget* const PortListBox;

protected:
    TSerialFrame(QWidget* parent, const QString& label, std::function<QList<TPortChoice>()> listPorts);

private:
    const std::function<QList<TPortChoice>()> FListPorts;
};

// Picks a modem and the number to dial.
class TModemFrame : public TSerialFrame {
    Q_OBJECT
public:
    explicit TModemFrame(QWidget* parent = nullptr);

    std::unique_ptr<TTransport> CreateTransport() const override;

    QLabel* const lblPhoneNumber;
    QLineEdit* const EditPhoneNumber;
    // Redialling is not offered; the controls stay hidden.
    QLabel* const lblRedials;
    QSpinBox* const editRedials;
    QCheckBox* const chckbxReconnect;
};

// The demonstration head needs no settings.
class TDemoFrame : public TTransportFrame {
    Q_OBJECT
public:
    explicit TDemoFrame(QWidget* parent = nullptr);

    std::unique_ptr<TTransport> CreateTransport() const override;
    bool IsConfigured() const override { return true; }

    QLabel* const notConfigurableLabel;
};

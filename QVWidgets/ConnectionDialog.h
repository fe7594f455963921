#pragma once

#include "Connection.h"

#include <QDialog>

class QAbstractButton;
class QGroupBox;
class QPushButton;
class QRadioButton;
class TTransportFrame;

// Asks how a new connection reaches its link head: serial port, modem or
// the demonstration head. OK is enabled exactly when the shown settings are
// complete; it builds the transport and gives it to the connection.
class TConnectionDlg : public QDialog {
    Q_OBJECT
public:
    explicit TConnectionDlg(TConnection* connection, QWidget* parent = nullptr);

    TTransportFrame* ShownFrame() const { return FShownFrame; }

    QWidget* const CommandButtonPanel;
    QPushButton* const OKBtn;
    QPushButton* const CancelBtn;
    QWidget* const MainPanel;
    QGroupBox* const ChooseTransportGroupBox;
    QRadioButton* const rdBtnSerial;
    QRadioButton* const rdBtnModem;
    QRadioButton* const rdBtnDemo;
    QRadioButton* const rdBtnUDP; // a network transport was never finished: hidden
    QWidget* const transportConfigPanel;

private:
    void transportChanged(QAbstractButton* sender);
    void configChanged();
    void OKBtnClicked();
    void BuildLayout();
    TTransportFrame* FrameFor(QAbstractButton* button) const;

    TConnection* const FConnection;
    TTransportFrame* const FSerialFrame;
    TTransportFrame* const FModemFrame;
    TTransportFrame* const FUDPFrame;
    TTransportFrame* const FDemoFrame;
    TTransportFrame* FShownFrame = nullptr;
    QAbstractButton* FLastButton = nullptr;
};

// Asks the operator with the connection dialog.
TTransportChooser& DialogTransportChooser();

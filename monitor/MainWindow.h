#pragma once

#include <QMainWindow>

class QMdiArea;
class TAboutBoxDlg;
class TVerInfoRes;

// The monitor's main window: a frame for one window per link head.
class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(const TVerInfoRes& version, QWidget* parent = nullptr);

    // "Corvane ZentrelPC", renamed through the vendor catalogue.
    static QString Caption();

    TAboutBoxDlg* AboutBox() const { return dlgAboutBox; }

    // Charts the data files the operator picks, one line per file.
    void Visualize();

private:
    void CreateMenus();

    QMdiArea* FMdiArea;
    TAboutBoxDlg* dlgAboutBox;
};

// The texts of the monitor's about box.
void FillAboutBox(TAboutBoxDlg& box, const TVerInfoRes& version);

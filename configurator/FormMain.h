#pragma once

#include <QMainWindow>

class TAboutBoxDlg;
class TVerInfoRes;

// The configurator's main window.
class TFormMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormMain(const TVerInfoRes& version, QWidget* parent = nullptr);

    // Vendor name and configurator name, e.g. "Corvane ZentrelPAC".
    static QString Caption();

    TAboutBoxDlg* About() const { return FAbout; }

private:
    void CreateMenus();

    TAboutBoxDlg* FAbout;
};

// The texts of the configurator's about box, from the current vendor.
void FillAboutBox(TAboutBoxDlg& box, const TVerInfoRes& version);

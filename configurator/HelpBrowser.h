#pragma once

#include <QWidget>

class QTextBrowser;

// A window that shows the configurator's help pages and follows their links.
class THelpBrowser : public QWidget {
    Q_OBJECT
public:
    explicit THelpBrowser(QWidget* parent = nullptr);

    // Shows the page of a help context and brings the window to the front.
    void ShowTopic(int context);
    QTextBrowser* Browser() const { return FBrowser; }

private:
    QTextBrowser* FBrowser;
};

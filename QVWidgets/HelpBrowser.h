#pragma once

#include "HelpBook.h"

#include <QWidget>

class QTextBrowser;

// A window that shows the pages of one help book and follows their links.
// A plain text browser is enough: the pages are small hand-written HTML
// files, and Qt's help engine would need compiled collections in the build
// and its own library at run time.
class THelpBrowser : public QWidget {
    Q_OBJECT
public:
    explicit THelpBrowser(const THelpBook& book, QWidget* parent = nullptr);

    // The help window that owner keeps for book, made on first use.
    static THelpBrowser* Of(QWidget* owner, const THelpBook& book);

    // Shows the page of a topic and brings the window to the front.
    void ShowTopic(int topic);
    QTextBrowser* Browser() const { return FBrowser; }

private:
    THelpBook FBook;
    QTextBrowser* FBrowser;
};

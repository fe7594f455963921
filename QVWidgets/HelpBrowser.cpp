/*
 * Implements a help window that shows a book's HTML pages in a text browser with back, forward and
 * contents actions. Its title follows the shown page. An owner keeps at most one such window,
 * found again by object name.
 */
#include "HelpBrowser.h"

#include "Translation.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

THelpBrowser::THelpBrowser(const THelpBook& book, QWidget* parent)
    : QWidget(parent, Qt::Window), FBook(book), FBrowser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("HelpBrowser"));
    resize(560, 480);
    // Links to outside addresses open in the system's browser instead of inside this window.
    FBrowser->setOpenExternalLinks(true);
    auto* tools = new QToolBar(this);
    tools->addAction(Tr("Back"), FBrowser, &QTextBrowser::backward);
    tools->addAction(Tr("Forward"), FBrowser, &QTextBrowser::forward);
    tools->addAction(Tr("Contents"), this, [this] { ShowTopic(THelpBook::Contents); });
    connect(FBrowser, &QTextBrowser::sourceChanged, this,
            [this] { setWindowTitle(Tr("Help") + QStringLiteral(" - ") + FBrowser->documentTitle()); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tools);
    layout->addWidget(FBrowser);
}

THelpBrowser* THelpBrowser::Of(QWidget* owner, const THelpBook& book)
{
    // Searches only direct children by the name set in the constructor. An existing window keeps
    // the book it was made with.
    auto* help = owner->findChild<THelpBrowser*>(QStringLiteral("HelpBrowser"), Qt::FindDirectChildrenOnly);
    return help ? help : new THelpBrowser(book, owner);
}

void THelpBrowser::ShowTopic(int topic)
{
    const QString page = FBook.PathFor(topic);
    if (QFileInfo::exists(page)) {
        FBrowser->setSource(QUrl::fromLocalFile(page));
    } else {
        // setPlainText leaves the source unchanged, so no sourceChanged fires and the title is set
        // here.
        FBrowser->setPlainText(Tr("The help page %1 is missing.").arg(page));
        setWindowTitle(Tr("Help"));
    }
    show();
    raise();
    activateWindow();
}

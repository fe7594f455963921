/*
 * A help window: a text browser under a Back, Forward and Contents toolbar. ShowTopic turns a help
 * context into a file in the help directory and shows it, or a plain notice if the file is absent.
 * Each call brings the window forward again, so one instance can be reused for every request.
 */
#include "HelpBrowser.h"

#include "HelpTopics.h"
#include "Translation.h"

#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

THelpBrowser::THelpBrowser(QWidget* parent)
    : QWidget(parent, Qt::Window), FBrowser(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("HelpBrowser"));
    resize(560, 480);
    // Links to outside pages open in the system browser rather than inside this window.
    FBrowser->setOpenExternalLinks(true);
    auto* tools = new QToolBar(this);
    tools->addAction(Tr("Back"), FBrowser, &QTextBrowser::backward);
    tools->addAction(Tr("Forward"), FBrowser, &QTextBrowser::forward);
    tools->addAction(Tr("Contents"), this, [this] { ShowTopic(HelpTopics::Contents); });
    // The title follows the loaded page's own title whenever a new source is set.
    connect(FBrowser, &QTextBrowser::sourceChanged, this,
            [this] { setWindowTitle(Tr("Help") + QStringLiteral(" - ") + FBrowser->documentTitle()); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tools);
    layout->addWidget(FBrowser);
}

void THelpBrowser::ShowTopic(int context)
{
    const QString page = QDir(HelpTopics::Directory()).filePath(HelpTopics::PageFor(context));
    if (QFileInfo::exists(page)) {
        FBrowser->setSource(QUrl::fromLocalFile(page));
    } else {
        FBrowser->setPlainText(Tr("The help page %1 is missing.").arg(page));
        // setPlainText does not change the source, so the title is reset here by hand.
        setWindowTitle(Tr("Help"));
    }
    // Calling these on every request also brings back a window that is already open but hidden or
    // behind others.
    show();
    raise();
    activateWindow();
}

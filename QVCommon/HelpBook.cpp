#include "HelpBook.h"

#include "Exception.h"
#include "ProgramFolders.h"

#include <QDir>

THelpBook::THelpBook(const QString& folder, std::map<int, QString> pages)
    : FFolder(folder), FPages(std::move(pages))
{
    Assert(FPages.contains(Contents), "Help book without a contents page", "QVCommon/HelpBook");
}

QString THelpBook::PageFor(int topic) const
{
    const auto page = FPages.find(topic);
    return page != FPages.end() ? page->second : FPages.at(Contents);
}

QString THelpBook::Directory() const
{
    return ProgramFolders::Find(QStringLiteral("help/") + FFolder);
}

QString THelpBook::PathFor(int topic) const
{
    return QDir(Directory()).filePath(PageFor(topic));
}

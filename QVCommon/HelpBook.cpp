/*
 * Maps help topics to page files and finds the book's folder for a language through
 * ProgramFolders::Find and the current translation.
 */
#include "HelpBook.h"

#include "Exception.h"
#include "ProgramFolders.h"
#include "Translation.h"

#include <QDir>

THelpBook::THelpBook(const QString& folder, std::map<int, QString> pages)
    : FFolder(folder), FPages(std::move(pages))
{
    // This check lets PageFor fall back to the contents page without at() ever throwing.
    Assert(FPages.contains(Contents), "Help book without a contents page", "QVCommon/HelpBook");
}

QString THelpBook::PageFor(int topic) const
{
    const auto page = FPages.find(topic);
    return page != FPages.end() ? page->second : FPages.at(Contents);
}

QString THelpBook::Directory() const
{
    return DirectoryFor(Translations::CurrentLanguage());
}

QString THelpBook::DirectoryFor(const QString& language) const
{
    const QDir book(ProgramFolders::Find(QStringLiteral("help/") + FFolder));
    // An empty language, or one without a subfolder, falls back to the English top folder; the
    // path is returned whether or not that folder exists.
    return !language.isEmpty() && book.exists(language) ? book.filePath(language) : book.path();
}

QString THelpBook::PathFor(int topic) const
{
    return QDir(Directory()).filePath(PageFor(topic));
}

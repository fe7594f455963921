#pragma once

#include <QString>

#include <map>

// One program's help: a folder of HTML pages below "help" and the page that
// each topic number opens. The top folder holds the English pages; a
// translated book keeps the same file names in a subfolder named after its
// language ("help/monitor/de"), so links between pages work in every language.
class THelpBook {
public:
    static constexpr int Contents = 1000;

    // pages maps topic numbers to file names in the folder; it must hold Contents.
    THelpBook(const QString& folder, std::map<int, QString> pages);

    // The page of a topic; the contents page for a topic without one.
    QString PageFor(int topic) const;
    // The book's folder in the current language, found as ProgramFolders::Find
    // finds it.
    QString Directory() const;
    // The subfolder of a language when the book has one, else the English folder.
    QString DirectoryFor(const QString& language) const;
    QString PathFor(int topic) const;
    const std::map<int, QString>& Pages() const { return FPages; }

private:
    QString FFolder;
    std::map<int, QString> FPages;
};

#pragma once

#include <QString>

#include <map>

// One program's help: a folder of HTML pages below "help" and the page that
// each topic number opens.
class THelpBook {
public:
    static constexpr int Contents = 1000;

    // pages maps topic numbers to file names in the folder; it must hold Contents.
    THelpBook(const QString& folder, std::map<int, QString> pages);

    // The page of a topic; the contents page for a topic without one.
    QString PageFor(int topic) const;
    // The book's folder, found as ProgramFolders::Find finds it.
    QString Directory() const;
    QString PathFor(int topic) const;
    const std::map<int, QString>& Pages() const { return FPages; }

private:
    QString FFolder;
    std::map<int, QString> FPages;
};

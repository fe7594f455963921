#pragma once

class QMainWindow;
class QString;

// Shows text, on one line, in the window's status bar until the next notice;
// a hint for a menu or a button covers it only while it is shown.
void ShowStatusNotice(QMainWindow& window, const QString& text);

#pragma once

#include <QWidget>

class QListWidget;

// Shows the download traffic as hex lines when the program was started
// with the debug option. F8 in the list clears it.
class TFormDebug : public QWidget {
    Q_OBJECT
public:
    explicit TFormDebug(QWidget* parent = nullptr);

    // Appends a line and selects it; lines arriving while the window is
    // hidden are dropped.
    void AddToDebugBox(const QString& text);
    QListWidget* HSLBDebug() const { return FList; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QListWidget* FList;
};

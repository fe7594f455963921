/*
 * A separate debug window that lists lines handed to AddToDebugBox while it is visible, keeping
 * the newest selected. A fixed-height empty panel sits above the list and a status bar below it.
 * The window filters the list's key presses itself, so F8 clears the list.
 */
#include "FormDebug.h"

#include "Translation.h"

#include <QFrame>
#include <QKeyEvent>
#include <QListWidget>
#include <QStatusBar>
#include <QVBoxLayout>

TFormDebug::TFormDebug(QWidget* parent)
    : QWidget(parent, Qt::Window), FList(new QListWidget(this))
{
    setObjectName(QStringLiteral("FormDebug"));
    setWindowTitle(Tr("Debug"));
    resize(480, 320);
    auto* toolPanel = new QFrame(this);
    toolPanel->setFrameShape(QFrame::StyledPanel);
    toolPanel->setFixedHeight(24);
    // A monospace font keeps hex columns aligned, and the always-on horizontal scroll bar shows
    // long lines instead of wrapping them.
    FList->setObjectName(QStringLiteral("HSLBDebug"));
    FList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FList->setFont(QFont(QStringLiteral("monospace")));
    FList->installEventFilter(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolPanel);
    layout->addWidget(FList, 1);
    layout->addWidget(new QStatusBar(this));
}

void TFormDebug::AddToDebugBox(const QString& text)
{
    if (!isVisible())
        return;
    FList->addItem(text);
    // Selecting the last row also scrolls the list down to it.
    FList->setCurrentRow(FList->count() - 1);
}

bool TFormDebug::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FList && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F8) {
        FList->clear();
        // Returning true consumes the key, so the list never sees F8; other events go the usual
        // way.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

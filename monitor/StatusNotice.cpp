#include "StatusNotice.h"

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

namespace {

const auto NoticeName = QStringLiteral("lblNotice");

} // namespace

void ShowStatusNotice(QMainWindow& window, const QString& text)
{
    QStatusBar* bar = window.statusBar();
    auto* label = bar->findChild<QLabel*>(NoticeName);
    if (!label) {
        label = new QLabel(bar);
        label->setObjectName(NoticeName);
        label->setTextFormat(Qt::PlainText);
        // A long path is cut off rather than widening the window; the tip shows it whole.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        bar->addWidget(label, 1);
    }
    // One line in the bar; the tip keeps the text as it came.
    label->setText(text.simplified());
    label->setToolTip(text);
}

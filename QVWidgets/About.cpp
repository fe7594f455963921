#include "About.h"

#include "Translation.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Gives each label an object name so it can be found by name, and makes its text selectable so the
// operator can copy it.
QLabel* NamedLabel(const char* name, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(Tr("About"));
    // Drops the context-help button from the title bar.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* panel = new QFrame(this);
    panel->setFrameShape(QFrame::StyledPanel);
    ProgramIcon = NamedLabel("ProgramIcon", panel);
    ProgramIcon->setPixmap(QApplication::windowIcon().pixmap(48, 48));
    ProductName = NamedLabel("ProductName", panel);
    QFont bold = ProductName->font();
    bold.setBold(true);
    ProductName->setFont(bold);
    Version = NamedLabel("Version", panel);
    Copyright = NamedLabel("Copyright", panel);
    Comments = NamedLabel("Comments", panel);
    Comments->setWordWrap(true);

    auto* panelLayout = new QGridLayout(panel);
    // The icon spans rows 0 and 1 of column 0 and sits at the top. The four texts stack in column
    // 1.
    panelLayout->addWidget(ProgramIcon, 0, 0, 2, 1, Qt::AlignTop);
    panelLayout->addWidget(ProductName, 0, 1);
    panelLayout->addWidget(Version, 1, 1);
    panelLayout->addWidget(Copyright, 2, 1);
    panelLayout->addWidget(Comments, 3, 1);

    UserName = NamedLabel("UserName", this);
    ComputerName = NamedLabel("ComputerName", this);
    auto* who = new QGridLayout;
    who->addWidget(new QLabel(Tr("User:"), this), 0, 0);
    who->addWidget(UserName, 0, 1);
    who->addWidget(new QLabel(Tr("Computer:"), this), 1, 0);
    who->addWidget(ComputerName, 1, 1);
    // Only the value column stretches, so the captions keep their natural width.
    who->setColumnStretch(1, 1);

    auto* ok = new QPushButton(Tr("OK"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel);
    layout->addLayout(who);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    // The dialog takes its size hint and cannot be resized. It re-fits when the label texts
    // change.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

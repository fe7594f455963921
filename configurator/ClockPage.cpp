/*
 * Builds the Clock page. It has date and time fields that the set-clock command stores to the
 * agent, and two toggle buttons that share a one-second timer. With the PC clock on, each tick
 * writes the computer's time into the fields. With the agent clock on, each tick queues a CC
 * command. While either display runs, the line edits are disabled and a large label names the
 * clock shown.
 */
#include "ClockPage.h"

#include "AgentCommands.h"
#include "CommandQueue.h"
#include "DModule.h"
#include "FieldChecks.h"
#include "Timer.h"
#include "TimeSource.h"
#include "Translation.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

QList<TFormField> ClockFields()
{
    return {
        {TrNoop("Date:"), "EdDate", &TAgentSettings::EdDate, TrNoop("Date format: yyyy-mm-dd"), 0},
        {TrNoop("Time:"), "EdTime", &TAgentSettings::EdTime, TrNoop("Time format: hh:mm:ss"), 0},
    };
}

} // namespace

TClockPage::TClockPage(TPageContext& context)
    : TFormPage(context, QStringLiteral("TSClock"), Tr("Set the Proxy Agent's real time clock:"), ClockFields(),
                {"SBSetClock", TrNoop("Stores displayed date+time to proxy agent")}, &AgentCommands::SetClock),
      FReadClock(AddButton(QStringLiteral("SBReadClock"), Tr("Agent clock"),
                           Tr("Toggles continuous display of proxy agent clock"))),
      FPcClock(AddButton(QStringLiteral("SBPCClock"), Tr("PC clock"), Tr("Toggles continuous display of PC clock"))),
      FClockType(new QLabel(this)), FPcTimer(new TTimer(this))
{
    Guard(findChild<QLineEdit*>(QStringLiteral("EdDate")), FieldChecks::CheckDate, FStore);
    Guard(findChild<QLineEdit*>(QStringLiteral("EdTime")), FieldChecks::CheckTime, FStore);

    // At most one of the two displays runs; both may be off.
    for (QToolButton* button : {FReadClock, FPcClock}) {
        button->setCheckable(true);
        QToolButton* other = button == FReadClock ? FPcClock : FReadClock;
        // Checking one button unchecks the other, while unchecking leaves the other as it is.
        connect(button, &QToolButton::toggled, other, [other](bool down) {
            if (down)
                other->setChecked(false);
        });
    }
    // The handlers hang on clicked rather than toggled. The unchecking done by setChecked emits no
    // click and so does not re-enter them.
    connect(FPcClock, &QToolButton::clicked, this, &TClockPage::SBPCClockClick);
    connect(FReadClock, &QToolButton::clicked, this, &TClockPage::SBReadClockClick);
    FButtonRow->insertWidget(0, FReadClock);
    FButtonRow->insertWidget(1, FPcClock);

    FClockType->setObjectName(QStringLiteral("LbClockType"));
    QFont large = FClockType->font();
    // The clock label is twice the page's font size and bold.
    large.setPointSize(large.pointSize() * 2);
    large.setBold(true);
    FClockType->setFont(large);
    FClockType->hide();
    FGrid->addWidget(FClockType, 0, 2, 2, 1);

    // The timer starts off; SBPCClockClick turns it on whenever either button is down.
    FPcTimer->SetEnabled(false);
    FPcTimer->SetInterval(1000);
    FPcTimer->SetOnTimer([this] { PCTimerTimer(); });
}

bool TClockPage::AgentClockShown() const
{
    return FReadClock->isChecked();
}

void TClockPage::StopAgentClock()
{
    FReadClock->setChecked(false);
    // Called directly because setChecked emits no click, so the timer, label and fields follow the
    // new button state.
    SBPCClockClick();
}

void TClockPage::SBPCClockClick()
{
    // The timer is stopped first and restarted only if a button is down. If both were down, the
    // agent label would be set last and would win.
    FPcTimer->SetEnabled(false);
    if (FPcClock->isChecked()) {
        FPcTimer->SetEnabled(true);
        FClockType->setText(Tr("PC"));
    }
    if (FReadClock->isChecked()) {
        FPcTimer->SetEnabled(true);
        FClockType->setText(Tr("Proxy Agent"));
    }
    const bool running = FPcTimer->Enabled();
    FClockType->setVisible(running);
    // This covers every line edit under the page, not only date and time.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->setEnabled(!running);
}

void TClockPage::SBReadClockClick()
{
    // The fields are emptied and redrawn before the display switches, so no earlier value stays
    // shown.
    FSettings.EdDate.clear();
    FSettings.EdTime.clear();
    ShowSettings();
    FPcClock->setChecked(false);
    SBPCClockClick();
    FContext.Refresh();
}

void TClockPage::PCTimerTimer()
{
    if (FPcClock->isChecked()) {
        const QDateTime now = TTimeSource::Current().Now();
        const QDate date = now.date();
        const QTime time = now.time();
        FSettings.ShowDate(date.year(), date.month(), date.day());
        FSettings.ShowTime(time.hour(), time.minute(), time.second());
        ShowSettings();
    }
    // One CC command is queued per tick while the agent display runs.
    if (FReadClock->isChecked())
        FContext.Link.SendQueue().Append(QStringLiteral("CC"));
}

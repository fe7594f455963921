/*
 * Provides the base of the settings pages: helpers that create controls bound to fields of the
 * shared settings model through member pointers, validation guards that enable store buttons, and
 * a way to queue agent commands built from the model. Each edit or check box made by AddEdit or
 * AddCheckBox writes into its field as it changes and is recorded so that ShowSettings can copy
 * the model back. Guards are checked whenever their edit's text changes.
 */
#include "SettingsPage.h"

#include "AgentCommands.h"
#include "CommandQueue.h"
#include "DModule.h"
#include "Translation.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

void ShowValidity(QLineEdit* edit, bool valid)
{
    QPalette palette = edit->palette();
    // Takes the normal colour from the application palette for the edit, so red never lingers once
    // the text passes.
    palette.setColor(QPalette::Text, valid ? QApplication::palette(edit).color(QPalette::Text) : QColor(Qt::red));
    edit->setPalette(palette);
}

TSettingsPage::TSettingsPage(TPageContext& context, const QString& name, QWidget* parent)
    : QWidget(parent), FContext(context), FSettings(context.Link.Settings())
{
    setObjectName(name);
}

void TSettingsPage::ShowSettings()
{
    for (const auto& [edit, field] : FEdits)
        if (edit->text() != FSettings.*field)
            edit->setText(FSettings.*field);
    for (const auto& [box, field] : FCheckBoxes)
        box->setChecked(FSettings.*field);
}

QLabel* TSettingsPage::AddHeading(const QString& text)
{
    auto* heading = new QLabel(text, this);
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    return heading;
}

QLineEdit* TSettingsPage::AddEdit(const QString& name, QString TAgentSettings::*field, const QString& hint,
                                  int maxLength)
{
    auto* edit = new QLineEdit(FSettings.*field, this);
    edit->setObjectName(name);
    edit->setToolTip(hint);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    // Fires for programmatic setText too, so the model and the guards follow text set by
    // ShowSettings.
    connect(edit, &QLineEdit::textChanged, this, [this, edit, field](const QString& text) {
        FSettings.*field = text;
        UpdateGuards(edit);
    });
    FEdits.emplace_back(edit, field);
    return edit;
}

QCheckBox* TSettingsPage::AddCheckBox(const QString& name, const QString& caption, bool TAgentSettings::*field,
                                      const QString& hint)
{
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(name);
    box->setToolTip(hint);
    box->setChecked(FSettings.*field);
    connect(box, &QCheckBox::toggled, this, [this, field](bool checked) { FSettings.*field = checked; });
    FCheckBoxes.emplace_back(box, field);
    return box;
}

QToolButton* TSettingsPage::AddButton(const QString& name, const QString& caption, const QString& hint)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(hint);
    return button;
}

QToolButton* TSettingsPage::AddReReadButton(const QString& name, const QString& hint)
{
    QToolButton* button = AddButton(name, Tr("Re-read"), hint);
    connect(button, &QToolButton::clicked, this, [this] { FContext.Refresh(); });
    return button;
}

QToolButton* TSettingsPage::AddFromCfgButton(const QString& name)
{
    FFromCfg = AddButton(name, Tr("From file"), Tr("Read from config file"));
    FFromCfg->setEnabled(false);
    return FFromCfg;
}

void TSettingsPage::Guard(QLineEdit* edit, TCheck check, QToolButton* button, const QString& failure)
{
    FGuards.push_back({edit, check, button, failure});
    // Checked at once so the button starts in the state the current text calls for.
    UpdateGuards(edit);
}

void TSettingsPage::UpdateGuards(QLineEdit* edited)
{
    for (const TGuard& guard : FGuards) {
        if (guard.Edit != edited)
            continue;
        const bool valid = guard.Check(edited->text());
        ShowValidity(edited, valid);
        // Written and announced only when it differs, so repeated keystrokes in a bad field do not
        // call Changed each time.
        if (!valid && !guard.Failure.isEmpty() && FSettings.StatusPanel1 != guard.Failure) {
            FSettings.StatusPanel1 = guard.Failure;
            FSettings.Changed();
        }
        // Every field the button stores must pass, not only the last one edited,
        // or a store would send part of a page and stop at the bad field.
        bool allPass = true;
        for (const TGuard& other : FGuards)
            allPass = allPass && (other.Button != guard.Button || other.Check(other.Edit->text()));
        guard.Button->setEnabled(allPass);
    }
}

void TSettingsPage::Queue(const TCommands& commands)
{
    // Built into a local queue first: if a conversion throws at the third of five fields, none of
    // the five reach the send queue.
    TCommandQueue built;
    try {
        commands(FSettings, built);
    } catch (const EAgentCommand& failure) {
        FContext.Error(failure.Message());
        return;
    }
    for (const QString& line : built.Lines())
        FContext.Link.SendQueue().Append(line);
    FSettings.Changed(); // a store may leave a note in the status bar
}

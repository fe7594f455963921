#pragma once

#include "AgentSettings.h"

#include <QWidget>

#include <functional>
#include <vector>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class TCommandQueue;
class TDModule;

// What a page needs from the window around it.
struct TPageContext {
    TDModule& Link;
    // Empties the shown page and reads it again from the agent.
    std::function<void()> Refresh;
    // An error box over the window.
    std::function<void(const QString& text)> Error;
};

// Red text for a field that fails its check, the normal colour otherwise.
void ShowValidity(QLineEdit* edit, bool valid);

// A page of the main window whose controls show fields of the settings
// model. Edits are written back as the operator types; ShowSettings brings
// the controls up to date after the agent link changed the model.
class TSettingsPage : public QWidget {
    Q_OBJECT
public:
    using TCheck = bool (*)(const QString& text);
    using TCommands = std::function<void(TAgentSettings& settings, TCommandQueue& queue)>;

    TSettingsPage(TPageContext& context, const QString& name, QWidget* parent = nullptr);

    virtual void ShowSettings();
    // The "Read from config file" button; none on most pages.
    QToolButton* FromCfgButton() const { return FFromCfg; }

protected:
    QLabel* AddHeading(const QString& text);
    QLineEdit* AddEdit(const QString& name, QString TAgentSettings::*field, const QString& hint, int maxLength = 0);
    QCheckBox* AddCheckBox(const QString& name, const QString& caption, bool TAgentSettings::*field,
                           const QString& hint = {});
    QToolButton* AddButton(const QString& name, const QString& caption, const QString& hint);
    // The button that re-reads the page, and the one that reads it from the
    // current configuration file (disabled until a file was read).
    QToolButton* AddReReadButton(const QString& name, const QString& hint);
    QToolButton* AddFromCfgButton(const QString& name);
    // The button stays enabled while every edit guarding it passes its check;
    // an edit that fails shows red text, and the failure text, if any, in
    // the status bar.
    void Guard(QLineEdit* edit, TCheck check, QToolButton* button, const QString& failure = {});
    // Builds the commands and queues all of them, or none when a field does
    // not convert (an error box says which).
    void Queue(const TCommands& commands);

    TPageContext& FContext;
    TAgentSettings& FSettings;

private:
    struct TGuard {
        QLineEdit* Edit;
        TCheck Check;
        QToolButton* Button;
        QString Failure;
    };

    void UpdateGuards(QLineEdit* edited);

    std::vector<std::pair<QLineEdit*, QString TAgentSettings::*>> FEdits;
    std::vector<std::pair<QCheckBox*, bool TAgentSettings::*>> FCheckBoxes;
    std::vector<TGuard> FGuards;
    QToolButton* FFromCfg = nullptr;
};

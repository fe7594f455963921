#pragma once

#include "SettingsPage.h"

#include <QList>

class QHBoxLayout;

// One labelled edit of a form page; texts are English message ids.
struct TFormField {
    const char* Label;
    const char* Name;
    QString TAgentSettings::*Field;
    const char* Hint; // nullptr: none
    int MaxLength; // 0: no limit
    QString (*Failure)() = nullptr; // what the status bar says when the field's check fails
};

// The buttons of a form page; a button without a name is left out.
struct TFormButtons {
    const char* Store;
    const char* StoreHint;
    const char* ReRead = nullptr;
    const char* ReReadHint = nullptr;
    const char* FromCfg = nullptr;
};

// A page of labelled fields under a heading, above a row of buttons: store
// (enabled while the fields pass their checks), re-read and read from the
// configuration file.
class TFormPage : public TSettingsPage {
    Q_OBJECT
public:
    TFormPage(TPageContext& context, const QString& name, const QString& heading, const QList<TFormField>& fields,
              const TFormButtons& buttons, const TCommands& store);

    // A check box below the fields.
    QCheckBox* AddFlag(const QString& name, const QString& caption, bool TAgentSettings::*field);

protected:
    QGridLayout* FGrid;
    QHBoxLayout* FButtonRow;
    QToolButton* FStore;
};

// The IP, SNMP and Communities pages.
TFormPage* CreateIpPage(TPageContext& context);
TFormPage* CreateSnmpPage(TPageContext& context);
TFormPage* CreateCommunitiesPage(TPageContext& context);

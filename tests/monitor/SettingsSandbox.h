#pragma once

#include <QSettings>
#include <QTemporaryDir>

// Keeps what the windows under test remember (the main window's size and
// place) in a folder of its own, away from the user's settings.
struct TSettingsSandbox {
    TSettingsSandbox() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path()); }
    QTemporaryDir folder;
};

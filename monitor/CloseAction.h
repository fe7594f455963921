#pragma once

#include <QWidget>

#include <functional>

class QCloseEvent;

// What happens to a form once its close handler has run.
enum TCloseAction { caNone, caHide, caFree };

// A form's close handler; it may change the action, which starts as caHide.
using TCloseHandler = std::function<void(QWidget& sender, TCloseAction& action)>;

// Runs handler (if any) for a close request and carries out the action it chose.
void HandleClose(QWidget& form, QCloseEvent& event, const TCloseHandler& handler);

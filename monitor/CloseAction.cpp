/*
 * Carries out a close request: an optional handler chooses whether to refuse it, accept it, or
 * accept it and delete the form later.
 */
#include "CloseAction.h"

#include <QCloseEvent>

void HandleClose(QWidget& form, QCloseEvent& event, const TCloseHandler& handler)
{
    TCloseAction action = caHide;
    if (handler)
        handler(form, action);
    switch (action) {
    case caNone:
        event.ignore();
        break;
    case caHide:
        event.accept();
        break;
    case caFree:
        event.accept();
        form.deleteLater();
        break;
    }
}

#pragma once

#include "sheet/Failure.h"

#include <QObject>

class QWidget;

namespace sp {

// A failure of placing the minimise and restore component.
class EAnimateFormError : public Failure {
  public:
    using Failure::Failure;
};

// The application's main form: the first form whose creation has finished. The main
// window records itself at the end of its creation; a destroyed form leaves none.
QWidget* applicationMainForm();
void setApplicationMainForm(QWidget* form);

// Minimise and restore of the main window: the desktop's window manager animates them
// (into its task bar or dock and back); this component plays the sound events "Minimize"
// and "RestoreUp" with them. It belongs on the main form only.
class TAnimateForm final : public QObject {
    Q_OBJECT

  public:
    // Throws EAnimateFormError "Owner must be a form" when owner is no top-level widget,
    // and "AnimateForm muse be placed in a main form" when the application already has a
    // main form (so on any form created after the main window).
    explicit TAnimateForm(QObject* owner);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* m_form;
};

} // namespace sp

/*
 * Remembers the application's main window and plays a sound when a form is minimised or brought
 * back from it. The component watches its form through an event filter. It is accepted only while
 * no main form is recorded, so a form has to create it before recording itself.
 */
#include "components/SysCtrls.h"

#include "platform/Sound.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <QWindowStateChangeEvent>

namespace sp {
namespace {

// Becomes null when the form is destroyed, after which another form can be recorded.
QPointer<QWidget> g_mainForm;

QWidget* formOf(QObject* owner)
{
    auto* widget = qobject_cast<QWidget*>(owner);
    return widget && widget->isWindow() ? widget : nullptr;
}

} // namespace

QWidget* applicationMainForm()
{
    return g_mainForm.data();
}

void setApplicationMainForm(QWidget* form)
{
    if (!g_mainForm)
        g_mainForm = form;
}

TAnimateForm::TAnimateForm(QObject* owner) : QObject(owner), m_form(formOf(owner))
{
    if (!m_form)
        throw EAnimateFormError("Owner must be a form");
    if (applicationMainForm())
        throw EAnimateFormError("AnimateForm muse be placed in a main form");
    m_form->installEventFilter(this);
}

bool TAnimateForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_form && event->type() == QEvent::WindowStateChange) {
        // Comparing the old state with the new one keeps other changes, such as normal to
        // maximised, silent.
        const bool was =
            static_cast<QWindowStateChangeEvent*>(event)->oldState().testFlag(Qt::WindowMinimized);
        const bool is = m_form->windowState().testFlag(Qt::WindowMinimized);
        if (is && !was)
            sound::play(sound::Event::Minimize);
        else if (was && !is)
            sound::play(sound::Event::RestoreUp);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace sp

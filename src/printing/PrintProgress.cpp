/*
 * Shows a running print job to the user: setBusy(true) puts up the wait cursor and creates the
 * progress dialog, pageDone advances it and passes on Cancel, and setBusy(false) takes both away.
 */
#include "printing/PrintProgress.h"

#include "platform/Dialogs.h"
#include "platform/Text.h"

#include <QApplication>
#include <QCursor>

namespace sp {

PrintProgress::PrintProgress(QWidget* parent) : m_parent(parent) {}

PrintProgress::~PrintProgress()
{
    setBusy(false);
}

void PrintProgress::warning(const std::string& message)
{
    dialogs::message(m_parent, dialogs::Kind::Warning, toQString(message), dialogs::Buttons::Ok);
}

void PrintProgress::setBusy(bool busy)
{
    // Override cursors stack in Qt: a repeated call would push a second one that a single restore
    // leaves behind.
    if (busy == m_busy)
        return;
    m_busy = busy;
    if (busy) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_dialog = std::make_unique<QProgressDialog>(m_parent);
        m_dialog->setObjectName(QStringLiteral("PrintProgress"));
        m_dialog->setWindowTitle(u8q("印刷"));
        m_dialog->setCancelButtonText(u8q("ｷｬﾝｾﾙ"));
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setAutoClose(false);
        // On the last page the value reaches the maximum; an automatic reset there would clear a
        // Cancel before pageDone reads it.
        m_dialog->setAutoReset(false);
        m_dialog->setMinimumDuration(kMinimumDurationMs);
        m_dialog->setRange(0, 1);
        m_dialog->setLabelText(u8q("印刷しています..."));
        m_dialog->setValue(0); // starts the clock of the minimum duration
    } else {
        m_dialog.reset();
        QApplication::restoreOverrideCursor();
    }
}

bool PrintProgress::pageDone(int page, int pages)
{
    if (!m_dialog)
        return true;
    // Must precede setValue: page 2 would lie outside the starting range of 0 to 1.
    m_dialog->setMaximum(pages);
    m_dialog->setLabelText(u8q("印刷しています... %1 / %2 ページ").arg(page).arg(pages));
    // A modal dialog handles the pending events here, Cancel among them.
    m_dialog->setValue(page);
    return !m_dialog->wasCanceled();
}

} // namespace sp

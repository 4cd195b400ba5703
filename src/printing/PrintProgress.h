#pragma once

#include "printing/PrintTable.h"

#include <QPointer>
#include <QProgressDialog>

#include <memory>

class QWidget;

namespace sp {

// The user interface of a print job: the warning box, the busy cursor and, for a job that
// runs longer than about a second, a modal progress dialog counting pages with Cancel.
class PrintProgress final : public PrintFeedback {
  public:
    static constexpr int kMinimumDurationMs = 1000;

    explicit PrintProgress(QWidget* parent);
    ~PrintProgress() override;
    PrintProgress(const PrintProgress&) = delete;
    PrintProgress& operator=(const PrintProgress&) = delete;

    void warning(const std::string& message) override;
    void setBusy(bool busy) override;
    bool pageDone(int page, int pages) override;

    // The dialog while a job runs (it shows itself only once the job has taken a while).
    QProgressDialog* dialog() const { return m_dialog.get(); }

  private:
    QWidget* m_parent;
    std::unique_ptr<QProgressDialog> m_dialog;
    bool m_busy = false;
};

} // namespace sp

#pragma once

// Answers every modal message box that opens while it lives, pressing the button with the
// given caption, and records each box's title and text.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

class BoxWatcher {
  public:
    explicit BoxWatcher(QString button = QStringLiteral("OK")) : m_button(std::move(button))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { poll(); });
        m_timer.start();
    }

    QStringList texts;
    QStringList titles;

  private:
    void poll()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        texts << box->text();
        titles << box->windowTitle();
        for (QAbstractButton* b : box->buttons()) {
            if (b->text() == m_button) {
                b->click();
                return;
            }
        }
        box->reject();
    }

    QString m_button;
    QTimer m_timer;
};

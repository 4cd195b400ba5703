#pragma once

#include <QMainWindow>
#include <QUrl>

class QAction;
class QTextBrowser;
class QToolBar;

namespace sp {

class TWinPlace;

// The operator's manual in a window of the program: a text browser over the manual's HTML
// pages with back, forward and the contents page. Esc closes it. The window keeps its
// placement in the program's store beside the other windows' ("frmHelpWinPlace4").
class TfrmHelp final : public QMainWindow {
    Q_OBJECT
  public:
    explicit TfrmHelp(QWidget* parent = nullptr);
    ~TfrmHelp() override;

    // Shows the window on the manual's contents page, or, when no manual is found, on a page
    // that names every folder looked in.
    void showContents();

    QToolBar* ToolBar1;
    QAction* actBack;
    QAction* actForward;
    QAction* actContents;
    QAction* actClose; // Esc
    QTextBrowser* Browser;
    TWinPlace* WinPlace4;

  private:
    void goToContents();
    void showNotFound();

    QUrl m_contents;
};

} // namespace sp

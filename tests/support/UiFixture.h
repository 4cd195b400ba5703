#pragma once

// The GUI test fixture: the program's real windows on a temporary settings store, widgets and
// actions found by objectName, and answers for the modal boxes a command opens.

#include <QFileDialog>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>

class QAction;
class QLineEdit;
class QWidget;

namespace sp {
class StringGrid;
class TfrmMain;
struct SheetState;
} // namespace sp

namespace sp::uitest {

// What a file dialog showed when a test answered it.
struct FileDialogSeen {
    QString objectName;
    QStringList filters;
    QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
    QString defaultSuffix;
    QString suggestedName; // the name field's text before the answer typed over it
    QWidget* parent = nullptr;
    QString folder; // the folder it opened in
};

// Points QSettings (both formats, both scopes), QStandardPaths and the recovery copies at a
// temporary folder for its life, so a test never reads or writes the real user's store. A
// test that starts the program again on the same store passes the folder of the first.
class TempSettingsStore {
  public:
    explicit TempSettingsStore(const QString& folder = QString());
    ~TempSettingsStore();
    QString path() const { return m_path; }
    bool isValid() const { return !m_path.isEmpty(); }
    // The recovery copies' folder inside the store.
    QString recoveryPath() const;

  private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    QString m_previousRecovery;
};

// Answers the modal windows that open while it lives, one queued answer each, in order, and
// records every modal it saw. A modal that opens with no answer queued is recorded as
// unexpected and closed, so a test never hangs on it.
class ModalAnswerer {
  public:
    ModalAnswerer();
    ~ModalAnswerer();

    // Clicks the button whose caption (with or without its "&") is buttonText.
    void answerNextModal(const QString& buttonText);
    // Types text into the modal's line edit, then clicks buttonText.
    void answerNextInput(const QString& text, const QString& buttonText = QStringLiteral("OK"));
    // Does anything with the next modal (it must close it).
    void answerNextModalWith(std::function<void(QWidget*)> answer);
    // Closes the next modal by its close box.
    void closeNextModal();

    // True when every queued answer was given (waits up to ms for the rest).
    bool allAnswered(int ms = 5000);

    struct Seen {
        QString title;
        QString text; // a message box's text, else empty
        QString objectName;
    };
    const std::vector<Seen>& seen() const { return m_seen; }
    QStringList texts() const;
    QStringList unexpected() const { return m_unexpected; }
    QStringList failures() const { return m_failures; }
    void clear();

  private:
    void poll();

    QTimer m_timer;
    std::deque<std::function<void(QWidget*)>> m_queue;
    std::vector<Seen> m_seen;
    QStringList m_unexpected;
    QStringList m_failures;
};

// Clicks the visible button of widget with caption text (with or without "&"); false if none.
bool clickButton(QWidget* widget, const QString& text);

// The program's windows as start-up builds them, on a temporary store. The main window is shown.
class MainWindowFixture {
  public:
    // storeFolder: an existing store (see TempSettingsStore), else a new temporary one.
    explicit MainWindowFixture(const QString& storeFolder = QString());
    ~MainWindowFixture();

    TfrmMain& main() { return *m_main; }
    SheetState& state();
    StringGrid& grid();
    ModalAnswerer& modals() { return m_modals; }
    const TempSettingsStore& store() const { return m_store; }

    // A widget of any of the program's windows by objectName, or nullptr.
    QWidget* widget(const QString& name) const;
    template <class T> T* widget(const QString& name) const { return qobject_cast<T*>(widget(name)); }
    // A menu action of the main window by objectName, or nullptr.
    QAction* action(const QString& name) const;

    // Triggers the action after checking it exists and is enabled; false (with a test
    // warning naming it) otherwise.
    [[nodiscard]] bool triggerAction(const QString& name);
    // The same, with one answer for the modal it opens.
    [[nodiscard]] bool triggerAction(const QString& name, const QString& answer);

    // Answers the next file dialog by typing path's name into it in path's folder.
    void chooseFileInNextDialog(const QString& path);
    // Answers the next file dialog by typing name into it in folder, or cancels it when name is
    // empty; seen records what it showed. With replaceQuestion, the dialog's own question
    // before replacing an existing file is answered Yes and its text kept there.
    void chooseInNextFileDialog(const QString& folder, const QString& name, FileDialogSeen* seen = nullptr,
                                QString* replaceQuestion = nullptr);

    // New with a game count (2, 3, 4 or 6): answers the game count dialog.
    [[nodiscard]] bool newSheet(int games);

    // Typing on the sheet: into the open cell editor, else on the grid (which opens it).
    QWidget* keyTarget();
    void typeText(const QString& text);
    void pressEnter();
    // Makes (col, row) current, types text and presses Enter.
    void enterCell(int col, int row, const QString& text);
    // Writes a cell straight into the sheet, as a file read would.
    void setCell(int col, int row, const QString& text);
    QString cell(int col, int row);

  private:
    TempSettingsStore m_store;
    ModalAnswerer m_modals;
    std::unique_ptr<TfrmMain> m_main;
};

} // namespace sp::uitest

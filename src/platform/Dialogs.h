#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <string>

class QDialog;
class QWidget;

namespace sp {
class Failure;
}

// The program's message boxes: kind and title, Japanese button captions, always modal.
namespace sp::dialogs {

enum class Kind { Warning, Error, Information, Confirmation }; // "警告", "ｴﾗｰ", "情報", "確認"
// YesNoOrClose: a question that the operator may also leave unanswered.
enum class Buttons { Ok, OkCancel, YesNo, YesNoOrClose };
enum class Answer { Ok, Cancel, Yes, No, Closed };

// Enter answers OK (else Yes); Esc answers Cancel (else No, else OK). A YesNoOrClose box
// closed by its close box or Esc gives Closed.
Answer message(QWidget* parent, Kind kind, const QString& text, Buttons buttons);

// The application title: the caption of the error box. Start-up sets "ストライクパッド".
void setApplicationTitle(const QString& title);
QString applicationTitle();

// The error box of a failure: the message with the period rule, the application title as
// caption, error icon, OK. message is code page 932.
void errorBox(QWidget* parent, const std::string& message);

// The error box of a failure, showing its UTF-8 text where it has one (the period rule
// taken from its message).
void errorBox(QWidget* parent, const Failure& failure);

// Runs a command; a Failure that ends it, or running out of memory, shows the error box.
void runCommand(QWidget* parent, const std::function<void()>& command);

// The input box: caption, prompt, one edit field holding initial (selected, up to 255
// characters), OK and Cancel. Cancel gives initial back.
QString inputBox(QWidget* parent, const QString& caption, const QString& prompt, const QString& initial);

// A closed window gives back the pixels of its backing store (its size in pixels, a megabyte
// for a file dialog, which a hidden window keeps otherwise); they are drawn anew when it is
// shown again. Nothing else of the window changes; a window that is shown keeps them.
void releasePixels(QWidget& window);

// Runs the modal window and, once it is closed, gives back its pixels; its result.
int execReleasingPixels(QDialog& dialog);

} // namespace sp::dialogs

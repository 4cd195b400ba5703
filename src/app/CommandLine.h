#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace sp {

// The program's arguments: "strikepad [FILE]", with --help and --version.
struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    QString file;    // the first file named; the others are ignored
    QString message; // Error: what is wrong, in Japanese
};

// arguments[0] is the program. Qt's own options are taken out before, by QApplication.
CommandLine parseCommandLine(const QStringList& arguments);

QString helpText();
QString versionText();

// Help and version on standard output, an error on standard error with a hint at --help:
// the program's exit code. nullopt for Run.
std::optional<int> answerCommandLine(const CommandLine& commandLine);

// The same before the application object exists, so that --help, --version and an unknown
// option need no display: Qt's own options are passed over here as the application object
// takes them out.
std::optional<int> answerEarly(int argc, char** argv);

} // namespace sp

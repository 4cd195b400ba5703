/*
 * Turns the program's arguments into an action, a file name or an error, and prints the answer for
 * those that end the program. The early path runs before the application object exists: it decodes
 * argv, drops the options Qt would take, parses the rest and answers. An empty result means that
 * the program should start; a number is its exit code. Parsing has no side effects and printing
 * happens in the answering step, so the two can be used apart.
 */
#include "app/CommandLine.h"

#include "platform/Text.h"

#include <QCommandLineParser>

#include <cstdio>

namespace sp {
namespace {

// The same names define the options and query them. The parser treats the names of one option as
// equal, so isSet(kHelp) is also true for -h.
const QString kHelp = QStringLiteral("help");
const QString kVersion = QStringLiteral("version");

// The options QGuiApplication and QApplication take out of the arguments themselves, with "-" or
// "--" in front; those in the second list take the next argument as their value.
const QStringList kQtFlags = {
    QStringLiteral("reverse"), QStringLiteral("widgetcount"), QStringLiteral("nograb"),
    QStringLiteral("dograb"),  QStringLiteral("sync"),        QStringLiteral("testability"),
};
const QStringList kQtValueOptions = {
    QStringLiteral("platform"),        QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"),   QStringLiteral("plugin"),
    QStringLiteral("qwindowgeometry"), QStringLiteral("geometry"),
    QStringLiteral("qwindowtitle"),    QStringLiteral("title"),
    QStringLiteral("qwindowicon"),     QStringLiteral("icon"),
    QStringLiteral("display"),         QStringLiteral("name"),
    QStringLiteral("style"),           QStringLiteral("stylesheet"),
    QStringLiteral("session"),         QStringLiteral("qwindowopacity"),
};

// The arguments less Qt's own options, as the application object would leave them.
QStringList withoutQtOptions(const QStringList& arguments)
{
    // For example "strikepad -style fusion a.csv" leaves "strikepad a.csv". Without this the
    // parser would report style as unknown and take fusion as the file.
    QStringList rest;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments.at(i);
        // Argument 0 is the program and is kept whatever it looks like, and a lone "-" is no
        // option.
        if (i > 0 && arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            QString name = arg.mid(arg.startsWith(QStringLiteral("--")) ? 2 : 1);
            // This option carries its value after the equals sign, so it is matched by its
            // beginning and no following argument is skipped.
            if (name.startsWith(QStringLiteral("qmljsdebugger=")) || kQtFlags.contains(name))
                continue;
            if (kQtValueOptions.contains(name)) {
                // The value goes even if it starts with a dash. When the option is the last
                // argument, this just ends the loop.
                ++i; // its value
                continue;
            }
        }
        rest << arg;
    }
    return rest;
}

void print(FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace

CommandLine parseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), kHelp}));
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("v"), kVersion}));
    parser.addPositionalArgument(QStringLiteral("file"), QString());
    CommandLine result;
    // parse() returns false on an error, where process() would print and exit by itself; the
    // caller keeps control of both.
    if (!parser.parse(arguments)) {
        result.action = CommandLine::Action::Error;
        const QStringList unknown = parser.unknownOptionNames();
        // An unknown option gets a Japanese message with its dashes put back: x is shown as -x and
        // foo as --foo. Other errors, such as a value given to --help, use the parser's own text.
        result.message = unknown.isEmpty() ? parser.errorText()
                                           : u8q("不明なオプションです: ") +
                                                 (unknown.constFirst().size() == 1 ? u8q("-") : u8q("--")) +
                                                 unknown.constFirst();
        return result;
    }
    // Help wins over version, and both win over a file, so "-v -h a.csv" shows the help and leaves
    // the file empty.
    if (parser.isSet(kHelp))
        result.action = CommandLine::Action::Help;
    else if (parser.isSet(kVersion))
        result.action = CommandLine::Action::Version;
    else if (!parser.positionalArguments().isEmpty())
        result.file = parser.positionalArguments().constFirst();
    return result;
}

QString helpText()
{
    return u8q("使い方: strikepad [オプション] [ファイル]\n"
               "\n"
               "ボウリング大会の成績を集計します。ファイルを指定すると、起動後にその成績データ\n"
               "(ﾎﾞｳﾘﾝｸﾞﾃﾞｰﾀ *.csv) を読み込みます。二つ目からのファイルは読み込みません。\n"
               "\n"
               "オプション:\n"
               "  -h, --help     この説明を表示して終了します。\n"
               "  -v, --version  バージョンを表示して終了します。\n");
}

QString versionText()
{
    // STRIKEPAD_VERSION has to expand to a string literal, because QStringLiteral builds the
    // string at compile time.
    return u8q("ストライクパッド バージョン ") + QStringLiteral(STRIKEPAD_VERSION) + QLatin1Char('\n');
}

std::optional<int> answerCommandLine(const CommandLine& commandLine)
{
    switch (commandLine.action) {
    case CommandLine::Action::Run:
        return std::nullopt;
    case CommandLine::Action::Help:
        print(stdout, helpText());
        return 0;
    case CommandLine::Action::Version:
        print(stdout, versionText());
        return 0;
    case CommandLine::Action::Error:
        print(stderr, QStringLiteral("strikepad: ") + commandLine.message + QLatin1Char('\n') +
                          u8q("使い方は strikepad --help で表示されます。\n"));
        return 2;
    }
    return std::nullopt;
}

std::optional<int> answerEarly(int argc, char** argv)
{
    QStringList arguments;
    // argv holds bytes in the locale's encoding, so a file name with Japanese characters has to be
    // decoded by it.
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return answerCommandLine(parseCommandLine(withoutQtOptions(arguments)));
}

} // namespace sp

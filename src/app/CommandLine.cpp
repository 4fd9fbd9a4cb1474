#include "app/CommandLine.h"

#include "Version.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace bmi::app {

namespace {

const char kProgramName[] = "kelvane-bmi";

QString versionText() {
    return QStringLiteral("%1.%2.%3")
        .arg(version::major)
        .arg(version::minor)
        .arg(version::revision);
}

QString programName() {
    const QString name = QCoreApplication::applicationName();
    return name.isEmpty() ? QString::fromLatin1(kProgramName) : name;
}

// A Qt option: one name, a value name when it takes a value, a description.
struct QtOption {
    const char *name;
    const char *valueName;
    const char *description;
};

// The options Qt's application classes read from the command line before the
// program sees it. They are known here only so that they pass as known and
// show in the help; QApplication acts on them.
const QtOption kQtOptions[] = {
    {"platform", "platformName[:options]",
     "Platform plug-in to use (xcb, wayland, offscreen, ...); overrides QT_QPA_PLATFORM."},
    {"platformpluginpath", "path", "Folder to look for platform plug-ins in."},
    {"platformtheme", "theme", "Platform theme to use."},
    {"plugin", "plugin", "Additional plug-in to load; can be given more than once."},
    {"qmljsdebugger", "value", "QML/JavaScript debugger set-up (port:1234[,block])."},
    {"qwindowgeometry", "geometry", "Geometry of the main window, as WIDTHxHEIGHT+X+Y."},
    {"qwindowicon", "icon", "Default window icon."},
    {"qwindowtitle", "title", "Title of the first window."},
    {"reverse", nullptr, "Lays out the windows from right to left."},
    {"session", "session", "Session to restore, given by the session manager."},
    {"style", "style", "Widget style to use (for example Fusion)."},
    {"stylesheet", "file", "Style sheet to apply to the widgets."},
    {"widgetcount", nullptr, "Prints the number of widgets left at the end (debugging)."},
    {"display", "display", "X display to use; overrides DISPLAY (X11 only)."},
    {"name", "name", "Instance name of the windows' class (X11 only)."},
};

QCommandLineOption qtOption(const QtOption &option) {
    const QString description = QString::fromUtf8(option.description);
    if (option.valueName == nullptr)
        return QCommandLineOption(QString::fromLatin1(option.name), description);
    return QCommandLineOption(QString::fromLatin1(option.name), description,
                              QString::fromLatin1(option.valueName));
}

QCommandLineOption helpOption() {
    return QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                              QStringLiteral("Shows this help and exits."));
}

QCommandLineOption versionOption() {
    return QCommandLineOption({QStringLiteral("v"), QStringLiteral("version")},
                              QStringLiteral("Shows the program's version and exits."));
}

// The option list of a parser's help, without its usage and description lines.
QString optionList(QCommandLineParser &parser) {
    const QString text = parser.helpText();
    const QString heading = QStringLiteral("Options:\n");
    const qsizetype at = text.indexOf(heading);
    return at < 0 ? text : text.mid(at + heading.size());
}

QString helpText() {
    QCommandLineParser own;
    own.addOption(helpOption());
    own.addOption(versionOption());
    QCommandLineParser qt;
    for (const QtOption &option : kQtOptions)
        qt.addOption(qtOption(option));
    return QStringLiteral("Usage: %1 [options]\n"
                          "Works out a Body Mass Index from a weight and a height, and a target "
                          "heart rate from an age.\n"
                          "\n"
                          "Options:\n%2\n"
                          "Qt options (Qt's application classes read these; each may also be "
                          "written with one dash):\n%3")
        .arg(programName(), optionList(own), optionList(qt));
}

CommandLine usageError(const QString &message) {
    return {false,
            kUsageError,
            {},
            QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n")
                .arg(programName(), message)};
}

} // namespace

CommandLine readCommandLine(const QStringList &arguments) {
    QCommandLineParser parser;
    // Qt's own options are single words after one dash ("-platform wayland"),
    // so single-dash words are names, not bundles of one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help = helpOption();
    const QCommandLineOption version = versionOption();
    parser.addOption(help);
    parser.addOption(version);
    for (const QtOption &option : kQtOptions)
        parser.addOption(qtOption(option));

    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return usageError(QStringLiteral("unexpected argument '%1'")
                              .arg(parser.positionalArguments().constFirst()));
    CommandLine result;
    if (parser.isSet(help))
        result = {false, 0, helpText(), {}};
    else if (parser.isSet(version))
        result = {false, 0, QStringLiteral("%1 %2\n").arg(programName(), versionText()), {}};
    return result;
}

QStringList argumentsOf(int argc, const char *const *argv) {
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

int finish(const CommandLine &commandLine) {
#ifdef Q_OS_WIN
    // A windowed program has no console of its own. Started from one, it
    // writes there; its output redirected to a file or a pipe goes there.
    if (GetFileType(GetStdHandle(STD_OUTPUT_HANDLE)) == FILE_TYPE_UNKNOWN &&
        AttachConsole(ATTACH_PARENT_PROCESS)) {
        // Should the console not open, the writes below fail, and the exit
        // status says so.
        (void)std::freopen("CONOUT$", "w", stdout);
        (void)std::freopen("CONOUT$", "w", stderr);
    }
#endif
    std::fputs(commandLine.standardOutput.toLocal8Bit().constData(), stdout);
    std::fputs(commandLine.standardError.toLocal8Bit().constData(), stderr);
    // A full disk or a closed pipe must not pass for success.
    if (std::fflush(stdout) != 0 && commandLine.exitStatus == 0)
        return 1;
    return commandLine.exitStatus;
}

} // namespace bmi::app

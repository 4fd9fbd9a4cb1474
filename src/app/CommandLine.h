#pragma once

#include <QString>
#include <QStringList>

namespace bmi::app {

// What the program's arguments ask for: start the program, or print a text
// and end with a status. Reading them needs no QCoreApplication and no
// display, so `--version` and `--help` work on a terminal with neither.
// Qt's own options are accepted here and left in the arguments for
// QApplication to act on; this does not act on them itself.
struct CommandLine {
    bool startProgram = true;
    int exitStatus = 0;
    QString standardOutput;
    QString standardError;
};

// Exit status of a command line that cannot be used, as for other command
// line tools.
inline constexpr int kUsageError = 2;

// Reads `arguments`, the program's path first, as main() receives them.
CommandLine readCommandLine(const QStringList &arguments);

// The arguments main() receives, decoded as the system's local 8-bit text.
QStringList argumentsOf(int argc, const char *const *argv);

// Writes the texts of a command line that does not start the program and
// returns its exit status.
int finish(const CommandLine &commandLine);

} // namespace bmi::app

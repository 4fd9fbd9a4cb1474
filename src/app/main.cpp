#include "app/CommandLine.h"
#include "platform/InputIdle.h"
#include "platform/RunningMark.h"
#include "ui/main/SettingsErrors.h"
#include "ui/main/frmMain.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    QApplication::setApplicationName(QStringLiteral("kelvane-bmi"));
    QApplication::setOrganizationName(QStringLiteral("Kelvane"));
    // Read before QApplication exists: --version and --help must work where
    // there is no display to connect to.
    const bmi::app::CommandLine commandLine =
        bmi::app::readCommandLine(bmi::app::argumentsOf(argc, argv));
    if (!commandLine.startProgram)
        return bmi::app::finish(commandLine);

    // From here until the program ends, the installer and the uninstaller see
    // that it runs and ask for it to be closed before they touch its files.
    const bmi::platform::RunningMark runningMark;
    QApplication app(argc, argv);
    // The installed desktop entry's name without ".desktop" (BMI_APP_ID is set
    // in the top-level CMakeLists.txt and handed in by src/CMakeLists.txt), so
    // desktops match the windows to it.
    QGuiApplication::setDesktopFileName(QStringLiteral(BMI_APP_ID));

    // Before the main window reads the saved units.
    bmi::mainwindow::showSettingsErrorsInMessageBoxes();
    bmi::platform::InputIdle inputIdle;
    frmMain window;
    window.show();
    return QApplication::exec();
}

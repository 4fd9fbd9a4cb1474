#include "platform/InputIdle.h"
#include "ui/main/SettingsErrors.h"
#include "ui/main/frmMain.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kelvane-bmi"));
    QApplication::setOrganizationName(QStringLiteral("Kelvane"));
    // The installed desktop entry's name without ".desktop" (BMI_APP_ID comes
    // from packaging/CMakeLists.txt), so desktops match the windows to it.
    QGuiApplication::setDesktopFileName(QStringLiteral(BMI_APP_ID));

    // Before the main window reads the saved units.
    bmi::showSettingsErrorsInMessageBoxes();
    InputIdle inputIdle;
    frmMain window;
    window.show();
    return QApplication::exec();
}

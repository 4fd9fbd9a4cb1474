// The program's start-up as src/app/main.cpp does it, ended after the main
// window's first paint.
#include "FirstPaint.h"

#include "platform/InputIdle.h"
#include "ui/main/frmMain.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kelvane-bmi"));
    QApplication::setOrganizationName(QStringLiteral("Kelvane"));

    bmi::platform::InputIdle inputIdle;
    frmMain window;
    new bmi::bench::FirstPaintQuit(&window);
    window.show();
    return QApplication::exec();
}

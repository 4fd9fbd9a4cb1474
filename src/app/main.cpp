#include "ui/main/frmMain.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kelvane-bmi"));
    QApplication::setOrganizationName(QStringLiteral("Kelvane"));
    QApplication::setApplicationDisplayName(QStringLiteral("Kelvane Inc. BMI/THR Calculator"));

    frmMain window;
    window.show();
    return QApplication::exec();
}

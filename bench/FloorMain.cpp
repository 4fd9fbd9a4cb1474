// The floor of start-up: what Qt costs to show an empty window of the main
// window's size (359 x 387) up to its first paint.
#include "FirstPaint.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kelvane-bmi"));
    QApplication::setOrganizationName(QStringLiteral("Kelvane"));

    QWidget window;
    window.setFixedSize(359, 387);
    new bmi::bench::FirstPaintQuit(&window);
    window.show();
    return QApplication::exec();
}

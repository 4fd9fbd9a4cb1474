// The reference for the Windows download and its start-up: the smallest Qt
// Widgets program with a window, a label in a window of the main window's
// size (359 x 387). It is packed and started exactly as the program is, so
// what the program adds to both shows against what Qt alone costs.
#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Hello, world"));
    window.setWindowTitle(QStringLiteral("Hello"));
    window.setAlignment(Qt::AlignCenter);
    window.setFixedSize(359, 387);
    window.show();
    return QApplication::exec();
}

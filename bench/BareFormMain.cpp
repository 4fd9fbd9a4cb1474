// A reference between the floor and the program: the main window's controls
// as Qt's own widgets (labels for the links, a label with the picture for the
// donation button), with the same fonts, texts and places, and nothing
// behind them: no saved design, settings, tray icon or tool tips. The fonts
// are the faces the program draws in, resolved as it resolves them.
#include "FirstPaint.h"

#include "platform/FontFaces.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Builds the whole window from stock widgets and runs the event loop until that window has painted
// once. The controls are made from the outside in through place, so each group box exists before
// the controls that sit in it, and their positions count from that box's corner. Fonts from
// verdana are set on the window and the boxes and pass down to children that set none.
// FirstPaintQuit then ends the loop with exit code 0.
QFont verdana(bool bold = false) {
    return bmi::platform::faceFont(QStringLiteral("Verdana"), 8.25, bold);
}

// Fifteen twips make one pixel at 96 DPI, and the integer division drops the rest: {110, 920,
// 4935, 1320} becomes 7, 61, 329, 88. The parent goes last, where Qt's widget constructors take
// it, and owns the new widget, so callers never delete the result.
template <typename W, typename... Args> W *place(QWidget *parent, QRect twips, Args &&...args) {
    auto *w = new W(std::forward<Args>(args)..., parent);
    w->setGeometry(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15);
    return w;
}

} // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kelvane-bmi"));
    QApplication::setOrganizationName(QStringLiteral("Kelvane"));

    QWidget window;
    window.setFont(verdana());
    window.setFixedSize(359, 387);
    auto *frame1 = place<QGroupBox>(&window, {120, 0, 5155, 3855});
    place<QLabel>(frame1, {120, 150, 4950, 450})
        ->setPixmap(QPixmap(QStringLiteral(":/images/banner.png")));
    place<QLabel>(frame1, {120, 645, 1575, 195}, QStringLiteral("Email Kelvane Inc."));
    place<QLabel>(frame1, {3330, 645, 1710, 195}, QStringLiteral("www.kelvane.example"));
    auto *frame3 = place<QGroupBox>(frame1, {110, 920, 4935, 1320}, QStringLiteral(" BMI "));
    // The bold face is meant for the box's title, but children inherit it, so those with regular
    // text set the plain face again.
    frame3->setFont(verdana(true));
    auto *inch = place<QRadioButton>(frame3, {120, 240, 1455, 195}, QStringLiteral("Inches/Pnds."));
    inch->setFont(verdana());
    // Radio buttons with the same parent exclude each other, so this also leaves "Metrics"
    // unchecked.
    inch->setChecked(true);
    place<QRadioButton>(frame3, {1590, 240, 975, 195}, QStringLiteral("Metrics"))
        ->setFont(verdana());
    for (const auto &[y, text] :
         {std::pair{600, "Enter your weight in"}, {960, "Enter your height in"}})
        place<QLabel>(frame3, {120, y, 1725, 195}, QString::fromLatin1(text))->setFont(verdana());
    place<QLabel>(frame3, {1920, 600, 735, 255}, QStringLiteral("pounds:"))->setFont(verdana());
    place<QLabel>(frame3, {1920, 960, 735, 255}, QStringLiteral("inches:"))->setFont(verdana());
    for (int y : {590, 930})
        place<QLineEdit>(frame3, {2640, y, 615, 285})->setFont(verdana());
    place<QPushButton>(frame3, {3380, 200, 1455, 255}, QStringLiteral("Clear"))->setFont(verdana());
    // An empty label still adds a widget to create, though it has no text to draw.
    place<QLabel>(frame3, {3360, 600, 1455, 255});
    place<QPushButton>(frame3, {3360, 920, 1455, 285}, QStringLiteral("Calculate"))
        ->setFont(verdana());
    auto *frame2 = place<QGroupBox>(frame1, {110, 2400, 4935, 975},
                                    QStringLiteral(" Target Heart Rate (Beats Per Minute) "));
    frame2->setFont(verdana(true));
    place<QLabel>(frame2, {120, 600, 1455, 195}, QStringLiteral("Enter your Age:"))
        ->setFont(verdana());
    place<QLineEdit>(frame2, {2640, 570, 615, 285})->setFont(verdana());
    place<QLabel>(frame2, {3360, 240, 1455, 255});
    place<QPushButton>(frame2, {3360, 580, 1455, 285}, QStringLiteral("Calculate"))
        ->setFont(verdana());
    // Each button is 1575 wide and the step is 1670, so x runs 110, 1780, 3450, or 7, 118 and 230
    // in pixels, and the last one ends at 335, inside the 343 pixel frame.
    int x = 110;
    for (const char *text : {"What is a BMI?", "About", "Exit"}) {
        place<QPushButton>(frame1, {x, 3490, 1575, 255}, QString::fromLatin1(text));
        x += 1670;
    }
    place<QLabel>(&window, {1560, 4080, 2250, 750})
        ->setPixmap(QPixmap(QStringLiteral(":/pictures/donate.bmp")));
    auto *label2 =
        place<QLabel>(&window, {120, 4920, 5055, 855},
                      QStringLiteral("If you use this calculator often, please consider a "
                                     "donation of any size. It helps us keep improving "
                                     "this program and writing new ones."));
    label2->setWordWrap(true);
    label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    // Attached before the loop runs, so the first paint cannot be missed; the window owns it.
    new bmi::bench::FirstPaintQuit(&window);
    window.show();
    return QApplication::exec();
}

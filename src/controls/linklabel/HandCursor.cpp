#include "controls/linklabel/HandCursor.h"

#include <QBitmap>
#include <QImage>

namespace bmi::controls {

// clang-format off
const std::array<const char *, kHandCursorSize> kHandCursorRows = {
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "............XX..................",
    "...........XooX.................",
    "...........XooX.................",
    "...........XooX.................",
    "...........XooX.................",
    "...........XooXXX...............",
    "...........XooXooXXX............",
    "...........XooXooXooXX..........",
    "........XX.XooXooXooXoX.........",
    "........XoXXooooooooXoX.........",
    "........XooXooooooooooX.........",
    ".........XoXooooooooooX.........",
    ".........XooooooooooooX.........",
    "..........XoooooooooooX.........",
    "..........XooooooooooX..........",
    "...........XoooooooooX..........",
    "...........XoooooooooX..........",
    "............XooooooooX..........",
    "............XXXXXXXXXX..........",
    "............XXXXXXXXXX..........",
    "............XXXXXXXXXX..........",
    "................................",
    "................................",
};
// clang-format on

namespace {

// A cursor bitmap pixel set means black where the mask is set; a mask pixel
// clear means transparent.
QBitmap plane(char wanted1, char wanted2) {
    QImage image(kHandCursorSize, kHandCursorSize, QImage::Format_MonoLSB);
    image.setColorCount(2);
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    for (int y = 0; y < kHandCursorSize; ++y) {
        for (int x = 0; x < kHandCursorSize; ++x) {
            // cppcheck takes the row for a pointer: a character of a row is read here.
            // cppcheck-suppress AssignmentAddressToInteger
            const char c = kHandCursorRows[static_cast<std::size_t>(y)][x];
            image.setPixel(x, y, c == wanted1 || c == wanted2 ? 1 : 0);
        }
    }
    return QBitmap::fromImage(image, Qt::MonoOnly | Qt::ThresholdDither);
}

} // namespace

QCursor handCursor() {
    return QCursor(plane('X', 'X'), plane('X', 'o'), kHandCursorHotSpot.x(),
                   kHandCursorHotSpot.y());
}

} // namespace bmi::controls

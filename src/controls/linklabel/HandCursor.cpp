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
    image.fill(0);
    // Bits written straight into the rows, least significant bit first:
    // through setPixel's checks on every pixel the cursor was most of what
    // building a label costs.
    for (int y = 0; y < kHandCursorSize; ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < kHandCursorSize; ++x) {
            // cppcheck takes the row for a pointer: a character of a row is read here.
            // cppcheck-suppress AssignmentAddressToInteger
            const char c = kHandCursorRows[static_cast<std::size_t>(y)][x];
            if (c == wanted1 || c == wanted2)
                line[x >> 3] |= static_cast<uchar>(1u << (x & 7));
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

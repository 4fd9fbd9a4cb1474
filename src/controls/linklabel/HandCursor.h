#pragma once

#include <QCursor>
#include <QPoint>

#include <array>

// The pointer shown over a hyperlink label: a 32 x 32 monochrome hand of our
// own drawing, a white hand with a black outline and cuff, the index finger
// pointing straight up with its tip at the hot spot.
namespace bmi::controls {

inline constexpr int kHandCursorSize = 32;
inline constexpr QPoint kHandCursorHotSpot{12, 9};

// One text row per pixel row: 'X' black, 'o' white, '.' transparent.
extern const std::array<const char *, kHandCursorSize> kHandCursorRows;

// Built from a bitmap and a mask, as a monochrome cursor is. Needs the
// application object, so it is built on demand rather than kept.
QCursor handCursor();

} // namespace bmi::controls

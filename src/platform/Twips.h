#pragma once

#include <QRect>

#include <cmath>

// Positions and sizes of the windows are given in twips; Qt lays out in
// device-independent pixels at 96 dpi, 15 twips each, and scales for HiDPI.
namespace bmi::platform {

inline constexpr int kTwipsPerPixel = 15;

// Nearest pixel, halves to even, as the layout arithmetic rounds.
inline int twipsToPixels(double twips) {
    return static_cast<int>(std::nearbyint(twips / kTwipsPerPixel));
}

inline QRect twipsRect(int left, int top, int width, int height) {
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

} // namespace bmi::platform

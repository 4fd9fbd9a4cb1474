#pragma once

#include <QColor>
#include <QPalette>

#include <cstdint>

// Colours in the 0x00BBGGRR convention, or 0x800000nn for the system colour
// with index nn. Stored as given; turned into a QColor only when drawn, with
// system colours looked up in the application palette.
namespace bmi::platform {

using OleColor = std::uint32_t;

inline constexpr OleColor kSystemColorFlag = 0x80000000u;

enum SystemColor : int {
    ColorWindow = 5,
    ColorWindowText = 8,
    ColorHighlight = 13,
    ColorHighlightText = 14,
    ColorButtonFace = 15,
    ColorButtonShadow = 16,
    ColorGrayText = 17,
    ColorButtonText = 18,
    Color3DHighlight = 20,
    Color3DDarkShadow = 21,
    Color3DLight = 22,
};

inline constexpr OleColor systemColor(int index) {
    return kSystemColorFlag | static_cast<OleColor>(index);
}

inline constexpr OleColor rgbColor(int r, int g, int b) {
    return static_cast<OleColor>(r) | static_cast<OleColor>(g) << 8 |
           static_cast<OleColor>(b) << 16;
}

// The plain colour for a stored colour; system colours through `palette`.
QColor translateOleColor(OleColor color, const QPalette &palette);
// The same with the application palette.
QColor translateOleColor(OleColor color);

// The stored form of a plain colour.
OleColor toOleColor(const QColor &color);

} // namespace bmi::platform

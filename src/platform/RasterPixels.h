#pragma once

#include <QRgb>

// Pixel arithmetic shared by the raster layer's two paths, the chain of
// block transfers (Raster.cpp) and the direct copies (RasterDirect.cpp). Not
// part of the layer's interface.
namespace bmi::platform::pixels {

inline constexpr QRgb kRgbMask = 0x00FFFFFFu;
inline constexpr QRgb kOpaque = 0xFF000000u;
inline constexpr QRgb kBlack = 0xFF000000u;
inline constexpr QRgb kWhite = 0xFFFFFFFFu;

// Colours compare without their alpha: RGB32 images may carry any.
inline bool sameColor(QRgb a, QRgb b) {
    return ((a ^ b) & kRgbMask) == 0;
}

inline int squaredDistance(QRgb a, QRgb b) {
    const int dr = qRed(a) - qRed(b);
    const int dg = qGreen(a) - qGreen(b);
    const int db = qBlue(a) - qBlue(b);
    return dr * dr + dg * dg + db * db;
}

} // namespace bmi::platform::pixels

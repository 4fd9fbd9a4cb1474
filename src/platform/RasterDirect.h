#pragma once

#include "platform/Raster.h"

// The fast paths of the two picture copies. CopyRectMasked and
// CopyRectEmbossed are defined by their chains of block transfers through
// intermediate bitmaps (Raster.cpp), which stay the reference; between two
// colour images that do not share their pixels the same result is drawn
// here straight where it lands. Tests hold the two paths to the same pixels.
namespace bmi::platform::direct {

// Whether the direct paths serve a copy from `source` into `target`: both
// are colour images and they do not share their pixels. Anything else (a
// one-bit image, a copy within one image) takes the chain.
bool serves(const RasterDc &target, const RasterDc &source);

// What CopyRectMasked draws; only where serves() holds.
void copyMasked(RasterDc &target, int x, int y, int width, int height, const RasterDc &source,
                int sx, int sy, QRgb maskColor);

// What CopyRectEmbossed draws; only where serves() holds.
void copyEmbossed(RasterDc &target, int x, int y, int width, int height, const RasterDc &source,
                  int sx, int sy, QRgb maskColor, QRgb highlight, QRgb shadow);

} // namespace bmi::platform::direct

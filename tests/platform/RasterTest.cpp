/*
 * Checks pixel drawing on tiny images: block transfers, copies with a transparent colour, embossed
 * copies, 3-D edges and focus rectangles. Most tests write the source, the target and the expected
 * result as rows of letters, with a legend that turns letters into colours and back.
 * RasterDc::lend draws into the caller's own QImage, so a test lends an image, draws, and then
 * reads the result from that same image. One randomised test has no expected pictures and instead
 * compares two ways of drawing the same copy.
 */
#include "platform/Raster.h"

#include <QImage>
#include <QPalette>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

using namespace bmi::platform;

namespace {

using Grid = std::vector<std::string>;
using Legend = std::map<char, QRgb>;

// The width comes from the first row, so there must be a first row and the others must be at least
// as long. A letter missing from the legend makes at() throw, so a mistyped grid cannot pass as
// some default colour.
QImage imageOf(const Grid &rows, const Legend &legend) {
    QImage image(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()),
                 QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, legend.at(rows[y][x]));
    return image;
}

// The image as letters of the legend; '?' for a colour the legend lacks.
Grid gridOf(const QImage &image, const Legend &legend) {
    Grid rows;
    for (int y = 0; y < image.height(); ++y) {
        std::string row;
        for (int x = 0; x < image.width(); ++x) {
            char c = '?';
            // Alpha is masked off, so legends may give colours with or without it. The loop does
            // not stop at a match: if two letters share a colour, the later one in the map's order
            // is reported, so a legend needs distinct colours.
            for (const auto &[letter, color] : legend)
                if ((color & 0xFFFFFF) == (image.pixel(x, y) & 0xFFFFFF))
                    c = letter;
            row += c;
        }
        rows.push_back(row);
    }
    return rows;
}

// On a letter that both legends use, insert keeps the entry of the first. The first is taken by
// value, so the shared constant legends stay as they are.
Legend merged(Legend a, const Legend &b) {
    a.insert(b.begin(), b.end());
    return a;
}

// Sixteen distinct target colours, 'a' to 'p', one per pixel of a 4 x 4
// target, so every pixel that changes or stays is seen.
const Legend kTargetLegend = [] {
    // Red rises by one with each letter, so no two colours are equal: 'a' is (100, 60, 180) and
    // 'p' is (115, 105, 150).
    Legend legend;
    for (int i = 0; i < 16; ++i)
        legend['a' + i] = qRgb(100 + i, 60 + 3 * i, 180 - 2 * i);
    return legend;
}();
const Grid kTarget = {"abcd", "efgh", "ijkl", "mnop"};

constexpr QRgb kRed = 0xFFFF0000u;

TEST(BitBlt, RasterOperationsCombineSourceAndDestination) {
    struct Row {
        const char *name;
        RasterOp op;
        QRgb source, target, expected;
    };
    // The operations work bit by bit within each channel. In the second row 0x0F & 0x33 = 0x03 and
    // 0xF0 & 0xFF = 0xF0; in the last one ~0x0000FF clears just the blue byte of 0x3355AA.
    const Row rows[] = {
        {"copy takes the source", RasterOp::SrcCopy, 0x123456, 0xABCDEF, 0x123456},
        {"and keeps the common bits", RasterOp::SrcAnd, 0x0F0FF0, 0x3333FF, 0x0303F0},
        {"paint adds the source bits", RasterOp::SrcPaint, 0x0F0000, 0x300001, 0x3F0001},
        {"destination and not source clears the source bits", RasterOp::DestAndNotSrc, 0x0000FF,
         0x3355AA, 0x335500},
    };
    for (const Row &r : rows) {
        QImage src(1, 1, QImage::Format_RGB32), dst(1, 1, QImage::Format_RGB32);
        // The table's colours carry no alpha, so it is added here and masked off again in the
        // comparison.
        src.fill(r.source | 0xFF000000u);
        dst.fill(r.target | 0xFF000000u);
        RasterDc s = RasterDc::lend(src), d = RasterDc::lend(dst);
        bitBlt(d, 0, 0, 1, 1, s, 0, 0, r.op);
        EXPECT_EQ(dst.pixel(0, 0) & 0xFFFFFF, r.expected) << r.name;
    }
}

TEST(BitBlt, ColourIntoOneBitGivesOneWhereItEqualsTheSourceBackground) {
    // 'x' differs from 'b' by a single step of blue, 0x31 against 0x30, so a comparison with any
    // tolerance would be caught.
    const Legend legend = {{'b', 0xFF102030u}, {'x', 0xFF102031u}, {'w', 0xFFFFFFFFu}};
    QImage colour = imageOf({"bxwb"}, legend);
    RasterDc source = RasterDc::lend(colour);
    // The background colour is set on the source, because the source's colour decides which pixels
    // become 1; bxwb must give 1 0 0 1.
    source.setBackColor(legend.at('b'));
    RasterDc bits = RasterDc::monoBitmap(4, 1);
    bitBlt(bits, 0, 0, 4, 1, source, 0, 0);
    EXPECT_EQ(bits.image().pixelIndex(0, 0), 1);
    EXPECT_EQ(bits.image().pixelIndex(1, 0), 0) << "the comparison is exact";
    EXPECT_EQ(bits.image().pixelIndex(2, 0), 0);
    EXPECT_EQ(bits.image().pixelIndex(3, 0), 1);

    // Back into colour: 1 takes the target's background colour, 0 its text colour.
    RasterDc out = RasterDc::colorBitmap(4, 1);
    out.setBackColor(0x00AA00);
    out.setTextColor(0x0000BB);
    bitBlt(out, 0, 0, 4, 1, bits, 0, 0);
    EXPECT_EQ(out.image().pixel(0, 0), 0xFF00AA00u);
    EXPECT_EQ(out.image().pixel(1, 0), 0xFF0000BBu);
}

TEST(BitBlt, ColourIntoADibSectionTakesTheNearerTableEntry) {
    // 'd' and 'l' lie on either side of the middle: their channels add up to 382 and 383, and half
    // of 3 * 255 is 382.5. Black is table entry 0 and white is entry 1. Pure red is nearer to
    // black, so it gives 0.
    const Legend legend = {{'k', 0xFF000000u},
                           {'r', kRed},
                           {'d', qRgb(127, 127, 128)},
                           {'l', qRgb(128, 127, 128)},
                           {'w', 0xFFFFFFFFu}};
    QImage colour = imageOf({"krdlw"}, legend);
    RasterDc source = RasterDc::lend(colour);
    RasterDc dib = RasterDc::monoDibSection(5, 1, 0xFF000000u, 0xFFFFFFFFu);
    bitBlt(dib, 0, 0, 5, 1, source, 0, 0);
    const int expected[] = {0, 0, 0, 1, 1};
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(dib.image().pixelIndex(x, 0), expected[x]) << x;

    // With the table swapped a 0 bit reads as white, and copying into a
    // one-bit bitmap compares with the DIB's background colour, white.
    dib.setDibColorTable(0xFFFFFFFFu, 0xFF000000u);
    // Swapping the table leaves the stored bits at 0 0 0 1 1 and changes only the colours they
    // stand for, so this copy gives 1 1 1 0 0.
    RasterDc bits = RasterDc::monoBitmap(5, 1);
    bitBlt(bits, 0, 0, 5, 1, dib, 0, 0);
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(bits.image().pixelIndex(x, 0), 1 - expected[x]) << x;
}

TEST(BitBlt, ClipsToTheTargetAndKeepsTheTargetWhereTheSourceEnds) {
    QImage target = imageOf(kTarget, kTargetLegend);
    const Legend src = {{'X', 0xFF0A0B0Cu}};
    QImage source = imageOf({"XX", "XX"}, src);
    RasterDc t = RasterDc::lend(target), s = RasterDc::lend(source);
    // Source column 0 lands at x = -1 and is clipped, and column 1 lands at x = 0. The third
    // column of the block is past the source's end, so x = 1 keeps its pixels. The third row would
    // land at y = 4, below the target.
    bitBlt(t, -1, 2, 3, 3, s, 0, 0);
    EXPECT_EQ(gridOf(target, merged(kTargetLegend, src)), (Grid{"abcd", "efgh", "Xjkl", "Xnop"}));
}

TEST(CopyRectMasked, LeavesOutExactlyTheMaskColour) {
    // 'r' is one step of red away from the mask colour, so it must be copied like any other
    // colour.
    const Legend src = {{'R', kRed}, {'X', qRgb(10, 200, 30)}, {'r', qRgb(254, 0, 0)}};
    const Legend all = merged(kTargetLegend, src);
    const QImage sourceImage = imageOf({"RXRX", "XrXR", "XXRX", "RRRR"}, src);
    struct Row {
        const char *name;
        int x, y, w, h, sx, sy;
        Grid expected;
    };
    // In the offset row the target pixel (2, 1) takes source (1, 0), an X, while (3, 1) takes (2,
    // 0), the mask colour, and stays 'h'. The block's third column would land at x = 4 and is
    // clipped.
    const Row rows[] = {
        {"the whole block", 0, 0, 4, 4, 0, 0, {"aXcX", "XrXh", "XXkX", "mnop"}},
        {"an offset block clipped at the right edge",
         2,
         1,
         3,
         3,
         1,
         0,
         {"abcd", "efXh", "ijrX", "mnXp"}},
        {"an empty block", 0, 0, 0, 4, 0, 0, kTarget},
    };
    for (const Row &r : rows) {
        // A fresh target for each row keeps one row's drawing out of the next row's result.
        QImage target = imageOf(kTarget, kTargetLegend);
        QImage pixels = sourceImage;
        RasterDc t = RasterDc::lend(target), s = RasterDc::lend(pixels);
        CopyRectMasked(t, r.x, r.y, r.w, r.h, s, r.sx, r.sy, kRed);
        EXPECT_EQ(gridOf(target, all), r.expected) << r.name;
    }
}

TEST(CopyRectMasked, OneBitSourceExpandsWithItsOwnColours) {
    RasterDc source = RasterDc::monoBitmap(4, 1);
    // The bits are 0 1 0 1. A 1 reads as the source's background colour and a 0 as its text
    // colour, which here is the mask, so only the second and fourth pixels are drawn.
    source.image().setPixel(1, 0, 1);
    source.image().setPixel(3, 0, 1);
    source.setBackColor(qRgb(1, 2, 3));
    source.setTextColor(kRed);
    QImage target = imageOf({"abcd"}, kTargetLegend);
    RasterDc t = RasterDc::lend(target);
    CopyRectMasked(t, 0, 0, 4, 1, source, 0, 0, kRed);
    EXPECT_EQ(gridOf(target, merged(kTargetLegend, {{'Z', qRgb(1, 2, 3)}})), (Grid{"aZcZ"}));
}

// Dark pixels D and G; light pixels W, L and Y; R is pure red, dark by
// distance, which must still count as transparent, never as dark.
const Legend kEmbossSource = {{'D', qRgb(30, 30, 30)},
                              {'G', qRgb(100, 100, 100)},
                              {'L', qRgb(200, 200, 200)},
                              {'W', qRgb(255, 255, 255)},
                              {'R', kRed},
                              {'Y', qRgb(240, 190, 60)}};
// The dark pixels are at (0, 0), (1, 1), (3, 1) and (3, 3). The masked R at (0, 2) shows whether
// the mask is left out: taken as dark, it would put a shadow at (0, 2) and a highlight at (1, 3).
const Grid kEmbossPicture = {"DWRL", "WGWD", "RWYW", "WWWD"};
// S where the shadow lands, H where the highlight does; the rest keeps the
// target. (2, 2) is highlighted from (1, 1); (1, 1) is dark itself, so the
// highlight from (0, 0) is covered; (3, 1) and (3, 3) would highlight past
// the edges.
const Grid kEmbossed = {"Sbcd", "eSgS", "ijHl", "mnoS"};

TEST(CopyRectEmbossed, DrawsTheDarkPixelsAsShadowWithHighlightBelowRight) {
    struct Row {
        const char *name;
        QRgb highlight, shadow;
    };
    // The pairs put black, red and blue into the highlight and the shadow, the colours that the
    // row names give as keys. A key equal to either colour being drawn would make those pixels
    // transparent and leave holes in the result.
    const Row rows[] = {
        {"the usual 3-D colours", qRgb(255, 255, 255), qRgb(128, 128, 128)},
        {"a black highlight makes red the key", qRgb(0, 0, 0), qRgb(128, 128, 128)},
        {"black and red make blue the key", qRgb(0, 0, 0), kRed},
        {"red and black make blue the key", kRed, qRgb(0, 0, 0)},
        {"black and blue make red the key", qRgb(0, 0, 0), qRgb(0, 0, 255)},
    };
    for (const Row &r : rows) {
        QImage target = imageOf(kTarget, kTargetLegend);
        QImage source = imageOf(kEmbossPicture, kEmbossSource);
        RasterDc t = RasterDc::lend(target), s = RasterDc::lend(source);
        CopyRectEmbossed(t, 0, 0, 4, 4, s, 0, 0, kRed, r.highlight, r.shadow);
        // The row's own colours become H and S, so one expected grid serves all the colour pairs.
        EXPECT_EQ(gridOf(target, merged(kTargetLegend, {{'H', r.highlight}, {'S', r.shadow}})),
                  kEmbossed)
            << r.name;
    }
}

TEST(CopyRectEmbossed, WhiteMaskGivesTheSameSilhouette) {
    // With white as the mask the R pixels are turned into W, which also makes all the white pixels
    // transparent. The result stays the same because light pixels draw nothing anyway.
    Grid picture = kEmbossPicture;
    for (std::string &row : picture)
        for (char &c : row)
            if (c == 'R')
                c = 'W';
    QImage target = imageOf(kTarget, kTargetLegend);
    QImage source = imageOf(picture, kEmbossSource);
    RasterDc t = RasterDc::lend(target), s = RasterDc::lend(source);
    const QRgb hi = qRgb(250, 250, 250), sh = qRgb(90, 90, 90);
    CopyRectEmbossed(t, 0, 0, 4, 4, s, 0, 0, qRgb(255, 255, 255), hi, sh);
    EXPECT_EQ(gridOf(target, merged(kTargetLegend, {{'H', hi}, {'S', sh}})), kEmbossed);
}

TEST(CopyRectEmbossed, OffsetBlockIsClippedToItsRectangle) {
    // The 3 x 3 block from (1, 1) of the picture drawn at (0, 0): its dark
    // pixels are at (0, 0), (2, 0) and (2, 2); the highlights of the last two
    // fall outside the block and are lost.
    QImage target = imageOf(kTarget, kTargetLegend);
    QImage source = imageOf(kEmbossPicture, kEmbossSource);
    RasterDc t = RasterDc::lend(target), s = RasterDc::lend(source);
    const QRgb hi = qRgb(250, 250, 250), sh = qRgb(90, 90, 90);
    // The target is wider than the block, so the limit tested is the block's edge and not the
    // target's: the lost highlights would fall on (3, 1) and (3, 3), which keep 'h' and 'p'.
    CopyRectEmbossed(t, 0, 0, 3, 3, s, 1, 1, kRed, hi, sh);
    EXPECT_EQ(gridOf(target, merged(kTargetLegend, {{'H', hi}, {'S', sh}})),
              (Grid{"SbSd", "eHgh", "ijSl", "mnop"}));
}

// Colour images are copied pixel by pixel where they land; a two-colour DIB
// section with the same pixels still goes through the chain of block
// transfers. Both must draw the same, for blocks that reach outside the
// source or the target on any side, for every kind of mask colour, and again
// after the source has changed.
TEST(PictureCopies, ColourSourcesDrawWhatTheChainOfBlockTransfersDraws) {
    const QRgb colours[] = {0xFF000000u,         0xFFFFFFFFu,       kRed,
                            qRgb(127, 127, 128), // dark, just
                            qRgb(128, 127, 128), // light, just
                            qRgb(20, 140, 60),   qRgb(240, 190, 60)};
    constexpr int kColours = static_cast<int>(std::size(colours));
    // A fixed seed repeats the same sequence on each run, so a failing round can be reproduced.
    std::uint32_t seed = 12345;
    auto next = [&seed](int n) {
        // Unsigned arithmetic wraps at 32 bits by definition, which the generator relies on. The
        // result is taken from the upper half because the low bits of such a generator repeat
        // after a short cycle.
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<std::uint32_t>(n));
    };
    for (int round = 0; round < 400; ++round) {
        const QRgb c0 = colours[next(kColours)], c1 = colours[next(kColours)];
        // One time in three the mask is drawn from the whole list and may not occur in the source;
        // otherwise it is one of the source's two colours, so that most rounds have something to
        // leave out.
        const QRgb mask = next(3) == 0 ? colours[next(kColours)] : (next(2) ? c0 : c1);
        const QRgb highlight = colours[next(kColours)], shadow = colours[next(kColours)];
        const int sw = 1 + next(6), sh = 1 + next(6), tw = 1 + next(7), th = 1 + next(7);
        const int w = 1 + next(8), h = 1 + next(8);
        // Positions run from -3 to the size itself: with tw = 1, next(5) - 3 gives -3 to 1. A
        // block can therefore start before the target or just past its far edge, and the same
        // holds for the source below.
        const int x = next(tw + 4) - 3, y = next(th + 4) - 3;
        const int sx = next(sw + 4) - 3, sy = next(sh + 4) - 3;

        // The two sources must show the same picture: the DIB section stores a bit and looks its
        // colour up in the table, while the colour image stores c0 or c1 itself.
        RasterDc dib = RasterDc::monoDibSection(sw, sh, c0, c1);
        QImage colour(sw, sh, QImage::Format_RGB32);
        for (int j = 0; j < sh; ++j)
            for (int i = 0; i < sw; ++i) {
                const int bit = next(2);
                dib.image().setPixel(i, j, static_cast<uint>(bit));
                colour.setPixel(i, j, bit ? c1 : c0);
            }
        // The order in which the three arguments of qRgb are evaluated is up to the compiler, so
        // these colours may differ between builds. The comparison does not depend on it, since
        // both targets start as copies of this one image.
        QImage background(tw, th, QImage::Format_RGB32);
        for (int j = 0; j < th; ++j)
            for (int i = 0; i < tw; ++i)
                background.setPixel(i, j, qRgb(next(256), next(256), next(256)));
        // Lent once, outside the loop over passes, so the same RasterDc sees the source before and
        // after its change. Lending again for each pass would no longer test that.
        RasterDc direct = RasterDc::lend(colour);

        // Drawn twice: the second time after one source pixel changed, so
        // nothing found for the old pixels may be used again.
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) {
                // The chosen bit is flipped in both sources alike. Where c0 equals c1 this changes
                // no visible colour.
                const int i = next(sw), j = next(sh), bit = 1 - dib.image().pixelIndex(i, j);
                dib.image().setPixel(i, j, static_cast<uint>(bit));
                colour.setPixel(i, j, bit ? c1 : c0);
            }
            const std::string what =
                "round " + std::to_string(round) + " pass " + std::to_string(pass);
            for (bool embossed : {false, true}) {
                QImage viaChain = background.copy(), viaDirect = background.copy();
                RasterDc chainTarget = RasterDc::lend(viaChain);
                RasterDc directTarget = RasterDc::lend(viaDirect);
                if (embossed) {
                    CopyRectEmbossed(chainTarget, x, y, w, h, dib, sx, sy, mask, highlight, shadow);
                    CopyRectEmbossed(directTarget, x, y, w, h, direct, sx, sy, mask, highlight,
                                     shadow);
                } else {
                    CopyRectMasked(chainTarget, x, y, w, h, dib, sx, sy, mask);
                    CopyRectMasked(directTarget, x, y, w, h, direct, sx, sy, mask);
                }
                // Whole images are compared, so pixels that should have stayed are checked too.
                // ASSERT ends the test at the first difference, and the message names the round
                // and pass that led to it.
                ASSERT_EQ(viaDirect, viaChain) << what << (embossed ? " embossed" : " masked");
            }
        }
    }
}

// The channels of the two middle colours add up to 382 and 383, just below and just above half of
// 765, so a shift of the limit by one step fails here.
TEST(IsDarkColor, SplitsAtTheMiddleBetweenBlackAndWhite) {
    EXPECT_TRUE(isDarkColor(qRgb(0, 0, 0)));
    EXPECT_TRUE(isDarkColor(kRed));
    EXPECT_TRUE(isDarkColor(qRgb(127, 127, 128)));
    EXPECT_FALSE(isDarkColor(qRgb(128, 127, 128)));
    EXPECT_FALSE(isDarkColor(qRgb(255, 255, 255)));
}

// The system 3-D colours, distinct so each line shows which one it took.
QPalette edgePalette() {
    QPalette p;
    p.setColor(QPalette::Light, qRgb(250, 250, 250));    // button highlight
    p.setColor(QPalette::Midlight, qRgb(220, 220, 220)); // 3-D light
    p.setColor(QPalette::Dark, qRgb(128, 128, 128));     // button shadow
    p.setColor(QPalette::Shadow, qRgb(10, 10, 10));      // 3-D dark shadow
    return p;
}
// 'f' is the fill of the test image and none of the four palette colours above, so it marks the
// pixels an edge must leave alone.
const Legend kEdgeLegend = {{'h', qRgb(250, 250, 250)},
                            {'l', qRgb(220, 220, 220)},
                            {'s', qRgb(128, 128, 128)},
                            {'d', qRgb(10, 10, 10)},
                            {'f', qRgb(192, 192, 192)}};

TEST(DrawEdge, DrawsOnePixelPerBorderInTheSystemColours) {
    struct Row {
        const char *name;
        unsigned edge, flags;
        Grid expected;
    };
    // The right and bottom lines own the corners they share with the top and left ones: in the
    // raised grid the top row ends in 'd' and the bottom row is all 'd'. In the last row those two
    // sides are not asked for, so the top lines run on to the right edge and the left ones to the
    // bottom.
    const Row rows[] = {
        {"etched", EdgeEtched, BfRect, {"sssssh", "shhhsh", "shffsh", "sssssh", "hhhhhh"}},
        {"bump", EdgeBump, BfRect, {"llllld", "ldddld", "ldffld", "llllld", "dddddd"}},
        {"soft raised outer",
         BdrRaisedOuter,
         BfSoft | BfRect,
         {"hhhhhd", "hffffd", "hffffd", "hffffd", "dddddd"}},
        {"soft sunken outer",
         BdrSunkenOuter,
         BfSoft | BfRect,
         {"dddddh", "dffffh", "dffffh", "dffffh", "hhhhhh"}},
        {"raised", EdgeRaised, BfRect, {"llllld", "lhhhsd", "lhffsd", "lssssd", "dddddd"}},
        {"etched on the top and left only",
         EdgeEtched,
         BfTop | BfLeft,
         {"ssssss", "shhhhh", "shffff", "shffff", "shffff"}},
    };
    for (const Row &r : rows) {
        QImage image(6, 5, QImage::Format_RGB32);
        image.fill(kEdgeLegend.at('f'));
        RasterDc dc = RasterDc::lend(image);
        // The rectangle is left, top, right and bottom, with the last two exclusive: the final
        // lines fall on column 5 and row 4.
        drawEdge(dc, {0, 0, 6, 5}, r.edge, r.flags, edgePalette());
        EXPECT_EQ(gridOf(image, kEdgeLegend), r.expected) << r.name;
    }
}

TEST(DrawFocusRect, InvertsEveryOtherOutlinePixelAndUndoesItself) {
    const QRgb face = qRgb(192, 192, 192);
    // Inverting a channel of 192 gives 255 - 192 = 63.
    const Legend legend = {{'f', face}, {'i', qRgb(63, 63, 63)}};
    QImage image(6, 5, QImage::Format_RGB32);
    image.fill(face);
    RasterDc dc = RasterDc::lend(image);
    drawFocusRect(dc, {0, 0, 6, 5});
    // The inverted pixels are those where x + y is even, such as (0, 0), (5, 1) and (0, 2). A
    // corner belongs to two sides but must be inverted once only, or it would turn back to the
    // face colour.
    EXPECT_EQ(gridOf(image, legend), (Grid{"ififif", "fffffi", "ifffff", "fffffi", "ififif"}));
    drawFocusRect(dc, {0, 0, 6, 5});
    EXPECT_EQ(gridOf(image, legend), (Grid(5, "ffffff")));
}

// On a surface twice as dense as the control's pixels, an edge or focus
// rectangle is the one drawn in control pixels with each pixel a 2 x 2 block,
// wherever it lies (clipped at the surface's edge).
TEST(DrawOnADenserSurface, EdgesAndFocusRectanglesCoverTheBlocksOfTheirControlPixels) {
    struct Row {
        const char *name;
        std::function<void(RasterDc &)> draw;
    };
    const Row rows[] = {
        {"etched",
         [](RasterDc &dc) {
             drawEdge(dc, {0, 0, 6, 5}, EdgeEtched, BfRect, edgePalette());
         }},
        {"soft raised outer, moved in",
         [](RasterDc &dc) {
             drawEdge(dc, {1, 1, 5, 4}, BdrRaisedOuter, BfSoft | BfRect, edgePalette());
         }},
        {"raised, reaching past the edge",
         [](RasterDc &dc) {
             // The raised edge is two pixels thick. On the left its outer line at x = -1 is lost
             // and its inner one shows at x = 0; on the right both lines, at x = 7 and x = 6, are
             // off the surface.
             drawEdge(dc, {-1, 0, 8, 5}, EdgeRaised, BfRect, edgePalette());
         }},
        {"focus rectangle",
         [](RasterDc &dc) {
             drawFocusRect(dc, {0, 0, 6, 5});
         }},
        {"focus rectangle at an odd corner",
         [](RasterDc &dc) {
             // The corner (1, 1) becomes (2, 2) on the dense surface, so the dots must be counted
             // in control pixels; counted in surface pixels they would not form 2 x 2 blocks.
             drawFocusRect(dc, {1, 1, 6, 5});
         }},
    };
    for (const Row &r : rows) {
        QImage plain(6, 5, QImage::Format_RGB32);
        plain.fill(kEdgeLegend.at('f'));
        QImage dense(12, 10, QImage::Format_RGB32);
        dense.fill(kEdgeLegend.at('f'));
        RasterDc plainDc = RasterDc::lend(plain);
        // The 2 is the number of surface pixels to a control pixel. The drawing code is given the
        // same coordinates for both surfaces.
        RasterDc denseDc = RasterDc::lend(dense, 2);
        r.draw(plainDc);
        r.draw(denseDc);
        // scaled() does not smooth by default, so each plain pixel becomes an exact 2 x 2 block.
        EXPECT_EQ(dense, plain.scaled(12, 10)) << r.name;
    }
}

TEST(DrawFocusRect, EmptyOrInvertedRectangleDrawsNothing) {
    const QRgb face = qRgb(192, 192, 192);
    QImage image(6, 6, QImage::Format_RGB32);
    image.fill(face);
    RasterDc dc = RasterDc::lend(image);
    // The first rectangle has no area, the second has its right side before its left, and the
    // third its bottom above its top. They lie within the image, so a version that swapped the
    // sides would leave visible dots.
    drawFocusRect(dc, {3, 3, 3, 3});
    drawFocusRect(dc, {3, 3, 1, 5});
    drawFocusRect(dc, {3, 3, 5, 0});
    EXPECT_EQ(gridOf(image, {{'f', face}}), (Grid(6, "ffffff")));
}

} // namespace

#include "platform/RasterDirect.h"

#include "platform/RasterPixels.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

// Each target pixel of a picture copy depends only on a few source and
// target pixels, so the result of the chain of block transfers (through the
// intermediate bitmaps B, P, K, D, R and S) can be drawn where it lands, with
// no intermediate bitmap, from runs found once per source (BlockPlan below).
namespace bmi::platform::direct {

using namespace pixels;

namespace {

// The part of a width x height block at (x, y) that lies inside the target:
// columns [i0, i1) and rows [j0, j1) of the block.
struct BlockClip {
    int i0, i1, j0, j1;
    bool empty() const { return i0 >= i1 || j0 >= j1; }
};

BlockClip clipToTarget(const QImage &target, int x, int y, int width, int height) {
    return {std::max(0, -x), std::min(width, target.width() - x), std::max(0, -y),
            std::min(height, target.height() - y)};
}

// Row j of a block read from (sx, sy) of the source: block column i is the
// source's pixel (sx + i, sy + j), or black where the block reaches outside
// the source (the intermediate bitmap is black there).
class SourceRow {
public:
    SourceRow(const QImage &source, int sx, int sy, int j) : m_sx(sx) {
        const int row = sy + j;
        if (row >= 0 && row < source.height()) {
            m_pixels =
                reinterpret_cast<const QRgb *>(source.constBits() + row * source.bytesPerLine());
            m_width = source.width();
        }
    }
    // The block columns [firstInside, endInside) of a block of the given
    // width lie inside the source (none when the row is outside it).
    int firstInside(int width) const { return m_pixels ? std::clamp(-m_sx, 0, width) : width; }
    int endInside(int width) const {
        return m_pixels ? std::clamp(m_width - m_sx, firstInside(width), width) : width;
    }
    // The pixel as stored; only for a column inside the source.
    QRgb raw(int i) const { return m_pixels[m_sx + i]; }
    // The stored pixels of block columns from i on.
    const QRgb *from(int i) const { return m_pixels + (m_sx + i); }

private:
    const QRgb *m_pixels = nullptr;
    int m_width = 0;
    int m_sx;
};

// Whether a colour copied into a black-and-white table lands on black: the
// test the chain applies, white being taken only when strictly nearer.
bool landsOnBlack(QRgb color) {
    return !(squaredDistance(color, kWhite) < squaredDistance(color, kBlack));
}

// What a block copy does to each target pixel, as runs along the block's
// rows. It depends only on the source's pixels, the mask colour and the
// block, so it is found once and kept while the source is unchanged; a
// repaint then copies whole runs.
enum class RunKind : unsigned char {
    Source,       // the source pixels, already opaque
    SourceOpaque, // the source pixels, made opaque
    Keep,         // the target's own pixels, made opaque
    Black,        // outside the source
    Shadow,       // a dark pixel of an embossed copy
    Highlight,    // one right and down of a dark pixel that is not dark
};

struct Run {
    int from = 0;
    int to = 0;
    RunKind kind = RunKind::Keep;
};

struct BlockPlan {
    bool valid = false;
    bool embossed = false;
    qint64 sourceKey = 0;
    QRgb mask = 0;
    int sx = 0, sy = 0, width = 0, height = 0;
    std::vector<std::size_t> rowStart; // height + 1 indexes into runs
    std::vector<Run> runs;

    bool matches(qint64 key, bool emboss, QRgb maskColor, int x, int y, int w, int h) const {
        return valid && sourceKey == key && embossed == emboss && mask == maskColor && sx == x &&
               sy == y && width == w && height == h;
    }
};

// Appends one row's kinds as runs of equal kinds, leaving out the runs of
// the kind `skipped`, if any.
void appendRuns(std::vector<Run> &runs, const std::vector<RunKind> &kinds,
                std::optional<RunKind> skipped = std::nullopt) {
    const int n = static_cast<int>(kinds.size());
    for (int i = 0; i < n;) {
        const RunKind kind = kinds[static_cast<std::size_t>(i)];
        int end = i + 1;
        while (end < n && kinds[static_cast<std::size_t>(end)] == kind)
            ++end;
        if (kind != skipped)
            runs.push_back({i, end, kind});
        i = end;
    }
}

void buildMaskedPlan(BlockPlan &plan, const QImage &source) {
    const QRgb mask = plan.mask;
    // Outside the source the block is black, so black is what the mask
    // colour is compared with there.
    const RunKind outside = sameColor(kBlack, mask) ? RunKind::Keep : RunKind::Black;
    std::vector<RunKind> kinds(static_cast<std::size_t>(plan.width));
    for (int j = 0; j < plan.height; ++j) {
        plan.rowStart.push_back(plan.runs.size());
        const SourceRow in(source, plan.sx, plan.sy, j);
        std::fill(kinds.begin(), kinds.end(), outside);
        for (int i = in.firstInside(plan.width); i < in.endInside(plan.width); ++i) {
            const QRgb p = in.raw(i);
            kinds[static_cast<std::size_t>(i)] = sameColor(p, mask)         ? RunKind::Keep
                                                 : (p & kOpaque) == kOpaque ? RunKind::Source
                                                                            : RunKind::SourceOpaque;
        }
        appendRuns(plan.runs, kinds);
    }
    plan.rowStart.push_back(plan.runs.size());
}

void buildEmbossedPlan(BlockPlan &plan, const QImage &source) {
    // Mask-coloured pixels arrive as white, so they are never dark.
    const QRgb mask = plan.mask;
    auto dark = [mask](QRgb p) { return !sameColor(p, mask) && landsOnBlack(p); };
    const unsigned char outside = dark(kBlack) ? 1 : 0;
    // Dark flags of the row above and of this one, with one column of
    // margin on the left for the highlight's shift.
    std::vector<unsigned char> above(static_cast<std::size_t>(plan.width) + 1, 0);
    std::vector<unsigned char> here(above.size(), 0);
    std::vector<RunKind> kinds(static_cast<std::size_t>(plan.width));
    for (int j = 0; j < plan.height; ++j) {
        plan.rowStart.push_back(plan.runs.size());
        const SourceRow in(source, plan.sx, plan.sy, j);
        std::fill(here.begin() + 1, here.end(), outside);
        for (int i = in.firstInside(plan.width); i < in.endInside(plan.width); ++i)
            here[static_cast<std::size_t>(i) + 1] = dark(in.raw(i) | kOpaque) ? 1 : 0;
        for (std::size_t k = 1; k < here.size(); ++k)
            kinds[k - 1] = here[k]        ? RunKind::Shadow
                           : above[k - 1] ? RunKind::Highlight
                                          : RunKind::Keep;
        // The target's own pixels are made opaque for the whole row at once
        // (applyPlan), so only the silhouette's runs are kept.
        appendRuns(plan.runs, kinds, RunKind::Keep);
        std::swap(above, here);
    }
    plan.rowStart.push_back(plan.runs.size());
}

// The plan for a block of `source`, from a few kept per thread. A source's
// cache key changes whenever its pixels can have been written.
const BlockPlan &planFor(const QImage &source, bool embossed, QRgb mask, int sx, int sy, int width,
                         int height) {
    thread_local std::array<BlockPlan, 8> plans;
    thread_local std::size_t nextSlot = 0;
    const qint64 key = source.cacheKey();
    mask &= kRgbMask;
    for (const BlockPlan &plan : plans)
        if (plan.matches(key, embossed, mask, sx, sy, width, height))
            return plan;
    BlockPlan &plan = plans[nextSlot];
    nextSlot = (nextSlot + 1) % plans.size();
    plan = BlockPlan{};
    plan.embossed = embossed;
    plan.sourceKey = key;
    plan.mask = mask;
    plan.sx = sx;
    plan.sy = sy;
    plan.width = width;
    plan.height = height;
    plan.rowStart.reserve(static_cast<std::size_t>(height) + 1);
    if (embossed)
        buildEmbossedPlan(plan, source);
    else
        buildMaskedPlan(plan, source);
    plan.valid = true;
    return plan;
}

// Draws the plan's runs where the block lands in the target.
void applyPlan(RasterDc &target, int x, int y, const BlockPlan &plan, const QImage &source,
               QRgb highlight, QRgb shadow) {
    QImage &dst = target.image();
    const BlockClip c = clipToTarget(dst, x, y, plan.width, plan.height);
    if (c.empty())
        return;
    // The rows are found from the first: scanLine would check for sharing
    // on every row.
    uchar *const bits = dst.bits();
    const qsizetype stride = dst.bytesPerLine();
    for (int j = c.j0; j < c.j1; ++j) {
        QRgb *out = reinterpret_cast<QRgb *>(bits + (y + j) * stride) + x;
        const SourceRow in(source, plan.sx, plan.sy, j);
        const auto row = static_cast<std::size_t>(j);
        if (plan.embossed)
            std::for_each(out + c.i0, out + c.i1, [](QRgb &p) { p |= kOpaque; });
        for (std::size_t r = plan.rowStart[row]; r < plan.rowStart[row + 1]; ++r) {
            const Run &run = plan.runs[r];
            const int a = std::max(run.from, c.i0);
            const int b = std::min(run.to, c.i1);
            if (a >= b)
                continue;
            switch (run.kind) {
            case RunKind::Source:
                std::copy(in.from(a), in.from(b), out + a);
                break;
            case RunKind::SourceOpaque:
                std::transform(in.from(a), in.from(b), out + a, [](QRgb p) { return p | kOpaque; });
                break;
            case RunKind::Keep:
                std::for_each(out + a, out + b, [](QRgb &p) { p |= kOpaque; });
                break;
            case RunKind::Black:
                std::fill(out + a, out + b, kBlack);
                break;
            case RunKind::Shadow:
                std::fill(out + a, out + b, shadow | kOpaque);
                break;
            case RunKind::Highlight:
                std::fill(out + a, out + b, highlight | kOpaque);
                break;
            }
        }
    }
}

} // namespace

bool serves(const RasterDc &target, const RasterDc &source) {
    return !target.isMono() && !source.isMono() &&
           target.image().constBits() != source.image().constBits();
}

// CopyRectMasked: the target keeps its pixel where the source pixel has the
// mask colour and takes the source pixel elsewhere.
void copyMasked(RasterDc &target, int x, int y, int width, int height, const RasterDc &source,
                int sx, int sy, QRgb maskColor) {
    const BlockPlan &plan = planFor(source.image(), false, maskColor, sx, sy, width, height);
    applyPlan(target, x, y, plan, source.image(), 0, 0);
}

// CopyRectEmbossed: shadow on the dark pixels, highlight one right and one
// down of a dark pixel that is not itself dark, the target elsewhere.
void copyEmbossed(RasterDc &target, int x, int y, int width, int height, const RasterDc &source,
                  int sx, int sy, QRgb maskColor, QRgb highlight, QRgb shadow) {
    const BlockPlan &plan = planFor(source.image(), true, maskColor, sx, sy, width, height);
    applyPlan(target, x, y, plan, source.image(), highlight, shadow);
}

} // namespace bmi::platform::direct

// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "drawing/TCanvas.h"

#include "drawing/BrushPainter.h"
#include "drawing/TBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace kvarnet {
namespace {

__extension__ using Wide = __int128;

// A run of pixels [l, r] of one row; empty when l > r.
struct Span {
    long long l = 1;
    long long r = 0;
    bool Empty() const { return l > r; }
};

// Rows of the digital ellipse inscribed in a w × h box at (x0, y0): the pixels whose centres
// lie inside the ellipse that runs half a pixel inside the centres of the box's outermost
// pixels, widened where needed so that every row of the box holds at least its middle pixels
// and the middle rows reach both sides of the box. Keeping the curve that far in makes every
// line drawn from the centre of the box to its edge meet the outline: a line from (250, 250)
// to a point 250 pixels away ends up to 0.9 pixels inside the ideal curve, which is centred on
// (249.5, 249.5), and any pixel less than 0.7 pixels inside lies on the outline. The price is
// a one-pixel nub at each pole. An outline within half a pixel of the curve through the
// outermost centres, with a flat run at each pole, leaves gaps: the first of 7 rays ends at
// (94, 55), 249.0 pixels from the centre, and the last pixel it draws, (95, 56), touches no
// pixel of such an outline.
class EllipseRows {
public:
    EllipseRows(long long x0, long long y0, long long w, long long h)
        : x0_(x0), y0_(y0), w_(w), h_(h), a_(std::max(w - 2, 0LL)), b_(h - 2) {}

    Span Row(long long y) const {
        if (y < y0_ || y >= y0_ + h_)
            return {};
        // Offsets from the centre in half pixels: X = 2x + 1 - (2·x0 + w), likewise Y, and the
        // semi-axes a = w - 2 and b = h - 2 in the same unit. A pixel is inside when
        // X²b² + Y²a² <= a²b²; X always has the parity of w + 1.
        const long long dy = 2 * (y - y0_) + 1 - h_;
        const long long middle = h_ % 2 == 1 ? 0 : 1;
        long long xMax = w_ - 1;
        if (std::llabs(dy) != middle) {
            xMax = LargestOffset(dy);
            if ((xMax - (w_ + 1)) % 2 != 0)
                --xMax;
            xMax = std::max(xMax, w_ % 2 == 1 ? 0LL : 1LL);
        }
        return {x0_ + (w_ - 1 - xMax) / 2, x0_ + (w_ - 1 + xMax) / 2};
    }

private:
    // The largest X >= 0 with X²b² <= a²(b² - dy²); 0 for the rows beyond the curve.
    long long LargestOffset(long long dy) const {
        if (std::llabs(dy) >= b_)
            return 0;
        if (a_ <= kExact && b_ <= kExact) {
            // X² <= room / b² holds exactly when X² <= floor(room / b²).
            const long long limit = a_ * a_ * (b_ * b_ - dy * dy) / (b_ * b_);
            long long x = static_cast<long long>(std::sqrt(static_cast<double>(limit)));
            while ((x + 1) * (x + 1) <= limit)
                ++x;
            while (x * x > limit)
                --x;
            return x;
        }
        const long double a = static_cast<long double>(a_);
        const long double b = static_cast<long double>(b_);
        return static_cast<long long>(
            std::sqrt(a * a * (b * b - static_cast<long double>(dy) * dy)) / b);
    }

    // Boxes up to this size in half pixels are worked out in exact 64-bit integers.
    static constexpr long long kExact = 1 << 15;

    long long x0_, y0_, w_, h_, a_, b_;
};

// Pixels [l, r] of row y in a solid colour, clipped to the bitmap.
void PutSpan(TBitmap& bitmap, long long y, long long l, long long r, TBitmap::Pixel32 pixel) {
    if (y < 0 || y >= bitmap.Height())
        return;
    l = std::max(l, 0LL);
    r = std::min(r, static_cast<long long>(bitmap.Width()) - 1);
    if (l > r)
        return;
    TBitmap::Pixel32* row = bitmap.ScanLine(static_cast<int>(y));
    FillPixels(row + l, static_cast<std::size_t>(r - l + 1), pixel);
}

void BrushSpan(TBitmap& bitmap, long long y, long long l, long long r, TBrushStyle style,
               TBitmap::Pixel32 pixel) {
    if (y < 0 || y >= bitmap.Height())
        return;
    l = std::max(l, 0LL);
    r = std::min(r, static_cast<long long>(bitmap.Width()) - 1);
    if (l <= r)
        PaintRun(bitmap, static_cast<int>(y), static_cast<int>(l), static_cast<int>(r), style,
                 pixel);
}

} // namespace

TCanvas::TCanvas(TBitmap& bitmap) : bitmap_(bitmap) {}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    const long long left = std::min(x1, x2);
    const long long top = std::min(y1, y2);
    const long long w = std::llabs(static_cast<long long>(x2) - x1);
    const long long h = std::llabs(static_cast<long long>(y2) - y1);
    if (w == 0 || h == 0 || bitmap_.Empty())
        return;
    const EllipseRows rows(left, top, w, h);
    const TBitmap::Pixel32 pen = bitmap_.NearestPixel(Pen.Color);
    // The inside never takes the outline's colour unless the brush has it: on a picture of
    // few colours that would merge the inside into the outline.
    const TBitmap::Pixel32 brush = bitmap_.NearestPixelAvoiding(Brush.Color, Pen.Color);
    const long long bottomRow = bitmap_.Height() - 1;
    const long long first = std::clamp(top, 0LL, bottomRow);
    const long long last = std::clamp(top + h - 1, 0LL, bottomRow);
    Span above = rows.Row(first - 1);
    Span row = rows.Row(first);
    for (long long y = first; y <= last; ++y) {
        const Span below = rows.Row(y + 1);
        if (!row.Empty()) {
            // The outline is every pixel of the row with a side neighbour outside the
            // ellipse; the rest is the inside.
            Span inside;
            if (!above.Empty() && !below.Empty())
                inside = {std::max({row.l + 1, above.l, below.l}),
                          std::min({row.r - 1, above.r, below.r})};
            if (inside.Empty()) {
                PutSpan(bitmap_, y, row.l, row.r, pen);
            } else {
                PutSpan(bitmap_, y, row.l, inside.l - 1, pen);
                BrushSpan(bitmap_, y, inside.l, inside.r, Brush.Style, brush);
                PutSpan(bitmap_, y, inside.r + 1, row.r, pen);
            }
        }
        above = row;
        row = below;
    }
    bitmap_.Changed();
}

void TCanvas::LineTo(int x, int y) {
    const TPoint from = penPos_;
    penPos_ = {x, y};
    if (bitmap_.Empty())
        return;
    if (Pen.Width() <= 1)
        ThinLine(from, penPos_);
    else
        WideLine(from, penPos_, Pen.Width());
    bitmap_.Changed();
}

void TCanvas::ThinLine(TPoint from, TPoint to) {
    // Pixel i of n lies i steps along the longer axis and i·minor/n (rounded, halves away
    // from the start) along the shorter one; only the steps inside the bitmap are visited.
    const long long dx = static_cast<long long>(to.X) - from.X;
    const long long dy = static_cast<long long>(to.Y) - from.Y;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const long long n = xMajor ? std::llabs(dx) : std::llabs(dy);
    if (n == 0)
        return;
    const long long major0 = xMajor ? from.X : from.Y;
    const long long minor0 = xMajor ? from.Y : from.X;
    const long long majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const long long minorDelta = xMajor ? dy : dx;
    const long long minorStep = minorDelta < 0 ? -1 : 1;
    const long long minorAbs = std::llabs(minorDelta);
    const long long majorSize = xMajor ? bitmap_.Width() : bitmap_.Height();
    const long long minorSize = xMajor ? bitmap_.Height() : bitmap_.Width();

    long long iFirst = 0;
    long long iLast = n - 1;
    if (majorStep > 0) {
        iFirst = std::max(iFirst, -major0);
        iLast = std::min(iLast, majorSize - 1 - major0);
    } else {
        iFirst = std::max(iFirst, major0 - (majorSize - 1));
        iLast = std::min(iLast, major0);
    }
    if (iFirst > iLast)
        return;
    // The offset along the shorter axis, floor((2·i·minorAbs + n) / 2n), is kept as a
    // quotient and a remainder that each step advances without dividing. The first one needs
    // 128 bits for lines across the whole coordinate range.
    const Wide start = 2 * static_cast<Wide>(iFirst) * minorAbs + n;
    long long offset = static_cast<long long>(start / (2 * static_cast<Wide>(n)));
    long long remainder = static_cast<long long>(start % (2 * static_cast<Wide>(n)));
    const TBitmap::Pixel32 pen = bitmap_.NearestPixel(Pen.Color);
    auto step = [&] {
        remainder += 2 * minorAbs;
        const bool carry = remainder >= 2 * n;
        if (carry) {
            remainder -= 2 * n;
            ++offset;
        }
        return carry;
    };
    const long long lastOffset = static_cast<long long>(
        (2 * static_cast<Wide>(iLast) * minorAbs + n) / (2 * static_cast<Wide>(n)));
    const long long minorFirst = minor0 + minorStep * offset;
    const long long minorLast = minor0 + minorStep * lastOffset;
    if (std::min(minorFirst, minorLast) >= 0 && std::max(minorFirst, minorLast) < minorSize) {
        // The whole visited part lies inside: walk the pixel index without further checks.
        const long long rowLength = bitmap_.Width();
        const long long majorStride = xMajor ? majorStep : majorStep * rowLength;
        const long long minorStride = xMajor ? minorStep * rowLength : minorStep;
        const long long major = major0 + majorStep * iFirst;
        const long long majorLast = major0 + majorStep * iLast;
        // The rows the line passes, written as one block from the top one on.
        const long long top = xMajor ? std::min(minorFirst, minorLast) : std::min(major, majorLast);
        const long long bottom =
            xMajor ? std::max(minorFirst, minorLast) : std::max(major, majorLast);
        long long at = (xMajor ? minorFirst * rowLength + major : major * rowLength + minorFirst) -
                       top * rowLength;
        TBitmap::Pixel32* pixels =
            bitmap_.ScanLines(static_cast<int>(top), static_cast<int>(bottom));
        for (long long i = iFirst; i <= iLast; ++i) {
            pixels[at] = pen;
            at += majorStride;
            if (step())
                at += minorStride;
        }
        return;
    }
    for (long long i = iFirst; i <= iLast; ++i) {
        const long long major = major0 + majorStep * i;
        const long long minor = minor0 + minorStep * offset;
        if (minor >= 0 && minor < minorSize) {
            const long long px = xMajor ? major : minor;
            const long long py = xMajor ? minor : major;
            bitmap_.ScanLine(static_cast<int>(py))[px] = pen;
        }
        step();
    }
}

void TCanvas::WideLine(TPoint from, TPoint to, int width) {
    // The stroke is every pixel within width / 2 of the segment: a rectangle along it with a
    // disc at each end. It is convex, so each row meets it in one span: the outermost of the
    // points where the row crosses the two discs and the rectangle's long sides. Pixels are
    // sampled a little below and right of their centres, so that a stroke of even width w
    // covers exactly w rows or columns where it runs straight.
    constexpr double kSample = 1.0 / 64;
    const double r = width / 2.0;
    const double r2 = r * r;
    const double ax = from.X, ay = from.Y, bx = to.X, by = to.Y;
    const double length = std::hypot(bx - ax, by - ay);
    // A long side from (x, top) to its other end at `bottom`, with its x per row; the ends
    // of a side lie on the discs, so a level side adds nothing to them.
    struct Side {
        double x, top, bottom, slope;
    };
    Side sides[2];
    int sideCount = 0;
    if (length > 0 && ay != by) {
        const double nx = -(by - ay) / length * r;
        const double ny = (bx - ax) / length * r;
        const double slope = (bx - ax) / (by - ay);
        for (const double sign : {1.0, -1.0}) {
            const double y0 = ay + sign * ny;
            const double y1 = by + sign * ny;
            const double xTop = (y0 < y1 ? ax : bx) + sign * nx;
            sides[sideCount++] = {xTop, std::min(y0, y1), std::max(y0, y1), slope};
        }
    }

    const TBitmap::Pixel32 pen = bitmap_.NearestPixel(Pen.Color);
    const double pictureWidth = bitmap_.Width();
    const double top = std::max(std::floor(std::min(ay, by) - r - 1), 0.0);
    const double bottom =
        std::min(std::ceil(std::max(ay, by) + r + 1), static_cast<double>(bitmap_.Height() - 1));
    for (double y = top; y <= bottom; ++y) {
        const double yc = y + kSample;
        double left = INFINITY;
        double right = -INFINITY;
        auto disc = [&](double cx, double cy) {
            const double dy = yc - cy;
            if (dy * dy <= r2) {
                const double half = std::sqrt(r2 - dy * dy);
                left = std::min(left, cx - half);
                right = std::max(right, cx + half);
            }
        };
        disc(ax, ay);
        disc(bx, by);
        for (int i = 0; i < sideCount; ++i) {
            const Side& side = sides[i];
            if (yc >= side.top && yc <= side.bottom) {
                const double x = side.x + (yc - side.top) * side.slope;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        // The pixels x with left <= x + kSample <= right, first clamped to a range where
        // converting to an integer is safe.
        const double from = std::clamp(left - kSample, -1.0, pictureWidth);
        const double to = std::clamp(right - kSample, -1.0, pictureWidth);
        const long long first =
            static_cast<long long>(from) + (static_cast<long long>(from) < from);
        const long long last = static_cast<long long>(to) - (static_cast<long long>(to) > to);
        PutSpan(bitmap_, static_cast<long long>(y), first, last, pen);
    }
}

void TCanvas::FillRect(int left, int top, int right, int bottom) {
    const int x1 = std::max(left, 0);
    const int x2 = std::min(right, bitmap_.Width());
    const int y1 = std::max(top, 0);
    const int y2 = std::min(bottom, bitmap_.Height());
    for (int y = y1; y < y2; ++y)
        if (x1 < x2)
            PaintRun(bitmap_, y, x1, x2 - 1, Brush);
    bitmap_.Changed();
}

// Every canvas of a thread fills with one scratch, so the new bitmap an undo installs fills at
// once as fast as the one it replaced, and bitmaps that are never filled hold none.
namespace {
kvarnet::FloodFill& FillScratch() {
    thread_local kvarnet::FloodFill scratch;
    return scratch;
}
} // namespace

void TCanvas::FloodFill(int x, int y, TColor border) {
    // A fill never paints its border colour unless the brush has it: those pixels would
    // bound every later fill. A picture that holds no other colour is left as it is.
    const TBitmap::Pixel32 pixel = bitmap_.NearestPixelAvoiding(Brush.Color, border);
    if (Brush.Color != border && pixel == TBitmap::ToPixel(border))
        return;
    const std::vector<PixelRun>& runs = FillScratch().FindRegion(bitmap_, x, y, border);
    if (runs.empty())
        return;
    for (const PixelRun& run : runs)
        PaintRun(bitmap_, run.y, run.x1, run.x2, Brush.Style, pixel);
    bitmap_.Changed();
}

} // namespace kvarnet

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
// (249.5, 249.5), and any pixel less than 0.7 pixels inside lies on the outline.
class EllipseRows {
public:
    EllipseRows(long long x0, long long y0, long long w, long long h)
        : x0_(x0), y0_(y0), w_(w), h_(h) {}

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
            const long double a = static_cast<long double>(std::max(w_ - 2, 0LL));
            const long double b = static_cast<long double>(h_ - 2); // > 0 outside the middle
            const long double a2 = a * a;
            const long double b2 = b * b;
            const long double room =
                std::max(a2 * (b2 - static_cast<long double>(dy) * dy), 0.0L);
            xMax = static_cast<long long>(std::sqrt(room / b2));
            // Exact for boxes up to 65536 pixels a side: correct the root by one either way.
            while (static_cast<long double>(xMax + 1) * (xMax + 1) * b2 <= room)
                ++xMax;
            while (xMax > 0 && static_cast<long double>(xMax) * xMax * b2 > room)
                --xMax;
            if ((xMax - (w_ + 1)) % 2 != 0)
                --xMax;
            xMax = std::max(xMax, w_ % 2 == 1 ? 0LL : 1LL);
        }
        return {x0_ + (w_ - 1 - xMax) / 2, x0_ + (w_ - 1 + xMax) / 2};
    }

private:
    long long x0_, y0_, w_, h_;
};

long long Clamp(long long v, long long lo, long long hi) { return std::min(std::max(v, lo), hi); }

// Pixels [l, r] of row y in a solid colour, clipped to the bitmap.
void PutSpan(TBitmap& bitmap, long long y, long long l, long long r, TBitmap::Pixel32 pixel) {
    if (y < 0 || y >= bitmap.Height())
        return;
    l = std::max(l, 0LL);
    r = std::min(r, static_cast<long long>(bitmap.Width()) - 1);
    if (l > r)
        return;
    TBitmap::Pixel32* row = bitmap.ScanLine(static_cast<int>(y));
    std::fill(row + l, row + r + 1, pixel);
}

void BrushSpan(TBitmap& bitmap, long long y, long long l, long long r, const TBrush& brush) {
    if (y < 0 || y >= bitmap.Height())
        return;
    l = std::max(l, 0LL);
    r = std::min(r, static_cast<long long>(bitmap.Width()) - 1);
    if (l <= r)
        PaintRun(bitmap, static_cast<int>(y), static_cast<int>(l), static_cast<int>(r), brush);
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
    const TBitmap::Pixel32 pen = TBitmap::ToPixel(Pen.Color);
    const long long first = Clamp(top, 0, bitmap_.Height() - 1);
    const long long last = Clamp(top + h - 1, 0, bitmap_.Height() - 1);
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
                BrushSpan(bitmap_, y, inside.l, inside.r, Brush);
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
    const TBitmap::Pixel32 pen = TBitmap::ToPixel(Pen.Color);
    for (long long i = iFirst; i <= iLast; ++i) {
        const long long major = major0 + majorStep * i;
        // i·minorAbs reaches 2^64 for lines across the whole coordinate range.
        const long long offset =
            n < (1LL << 30) ? (2 * i * minorAbs + n) / (2 * n)
                            : static_cast<long long>((2 * static_cast<Wide>(i) * minorAbs + n) /
                                                     (2 * static_cast<Wide>(n)));
        const long long minor = minor0 + minorStep * offset;
        if (minor < 0 || minor >= minorSize)
            continue;
        const long long px = xMajor ? major : minor;
        const long long py = xMajor ? minor : major;
        bitmap_.ScanLine(static_cast<int>(py))[px] = pen;
    }
}

void TCanvas::WideLine(TPoint from, TPoint to, int width) {
    // The stroke is every pixel within width / 2 of the segment: a rectangle along it with a
    // disc at each end. It is convex, so each row meets it in one span. Pixels are sampled
    // a little below and right of their centres, so that a stroke of even width w covers
    // exactly w rows or columns where it runs straight.
    constexpr double kSample = 1.0 / 64;
    const double r = width / 2.0;
    const double ax = from.X, ay = from.Y, bx = to.X, by = to.Y;
    const double length = std::hypot(bx - ax, by - ay);
    // The two long sides of the rectangle, shifted from the segment by ±r along its normal.
    struct Side {
        double x0, y0, x1, y1;
    };
    Side sides[2] = {};
    const bool hasSides = length > 0;
    if (hasSides) {
        const double nx = -(by - ay) / length * r;
        const double ny = (bx - ax) / length * r;
        sides[0] = {ax + nx, ay + ny, bx + nx, by + ny};
        sides[1] = {ax - nx, ay - ny, bx - nx, by - ny};
    }

    const TBitmap::Pixel32 pen = TBitmap::ToPixel(Pen.Color);
    const double top = std::min(ay, by) - r - 1;
    const double bottom = std::max(ay, by) + r + 1;
    const long long firstRow = static_cast<long long>(std::max(std::floor(top), 0.0));
    const long long lastRow = static_cast<long long>(
        std::min(std::ceil(bottom), static_cast<double>(bitmap_.Height() - 1)));
    for (long long y = firstRow; y <= lastRow; ++y) {
        const double yc = static_cast<double>(y) + kSample;
        double left = INFINITY;
        double right = -INFINITY;
        for (const auto& [cx, cy] : {std::pair{ax, ay}, std::pair{bx, by}}) {
            const double dy = yc - cy;
            if (std::abs(dy) <= r) {
                const double half = std::sqrt(r * r - dy * dy);
                left = std::min(left, cx - half);
                right = std::max(right, cx + half);
            }
        }
        if (hasSides) {
            for (const Side& side : sides) {
                if (side.y0 == side.y1 || yc < std::min(side.y0, side.y1) ||
                    yc > std::max(side.y0, side.y1))
                    continue;
                const double x = side.x0 + (yc - side.y0) * (side.x1 - side.x0) / (side.y1 - side.y0);
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        if (left > right)
            continue;
        const double l = std::ceil(left - kSample);
        const double rr = std::floor(right - kSample);
        if (rr < 0 || l >= bitmap_.Width())
            continue;
        PutSpan(bitmap_, y, static_cast<long long>(std::max(l, -1.0)),
                static_cast<long long>(std::min(rr, static_cast<double>(bitmap_.Width()))), pen);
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

void TCanvas::FloodFill(int x, int y, TColor border) {
    const std::vector<PixelRun>& runs = fill_.FindRegion(bitmap_, x, y, border);
    if (runs.empty())
        return;
    for (const PixelRun& run : runs)
        PaintRun(bitmap_, run.y, run.x1, run.x2, Brush);
    bitmap_.Changed();
}

} // namespace kvarnet

#include "drawing/BrushPainter.h"

#include <algorithm>

namespace kvarnet {

void PaintRun(TBitmap& bitmap, int y, int x1, int x2, const TBrush& brush) {
    if (x1 > x2)
        return;
    TBitmap::Pixel32* row = bitmap.ScanLine(y);
    const TBitmap::Pixel32 pixel = TBitmap::ToPixel(brush.Color);
    if (brush.Style == TBrushStyle::bsSolid) {
        std::fill(row + x1, row + x2 + 1, pixel);
        return;
    }
    int x = x1;
    while (x <= x2 && !OnHatchLine(brush.Style, x, y))
        ++x;
    for (; x <= x2; x += 8)
        row[x] = pixel;
}

} // namespace kvarnet

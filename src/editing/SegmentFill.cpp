#include "editing/SegmentFill.h"

#include "drawing/TCanvas.h"

namespace kvarnet {

void FillSegment(TCanvas& canvas, int x, int y, TBrushStyle style) {
    canvas.Brush.Style = style;
    canvas.FloodFill(x, y, kBorderColor);
    canvas.Brush.Style = TBrushStyle::bsSolid;
}

} // namespace kvarnet

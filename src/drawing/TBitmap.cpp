#include "drawing/TBitmap.h"

#include "drawing/TCanvas.h"

#include <algorithm>

namespace kvarnet {

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height, TColor color) {
    Resize(width, height, color);
}

TBitmap::TBitmap(const TBitmap& other)
    : width_(other.width_), height_(other.height_), pixelFormat_(other.pixelFormat_),
      pixels_(other.pixels_) {}

TBitmap::~TBitmap() = default;

void TBitmap::Assign(const TBitmap& other) {
    if (&other == this)
        return;
    width_ = other.width_;
    height_ = other.height_;
    pixelFormat_ = other.pixelFormat_;
    pixels_ = other.pixels_;
    Changed();
}

void TBitmap::Resize(int width, int height, TColor color) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == 0 || height == 0)
        width = height = 0;
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                   ToPixel(color));
    width_ = width;
    height_ = height;
    Changed();
}

TCanvas& TBitmap::Canvas() {
    if (!canvas_)
        canvas_ = std::make_unique<TCanvas>(*this);
    return *canvas_;
}

} // namespace kvarnet

#include "drawing/TBitmap.h"

#include "drawing/MaskChannel.h"
#include "drawing/TCanvas.h"

#include <algorithm>
#include <cstring>

namespace kvarnet {

namespace {

int SquaredDistance(TColor a, TColor b) {
    const int r = RedOf(a) - RedOf(b);
    const int g = GreenOf(a) - GreenOf(b);
    const int bl = BlueOf(a) - BlueOf(b);
    return r * r + g * g + bl * bl;
}

TColor NearestColor(const TBitmapFormat& format, TColor color) {
    if (format.BitsPerPixel <= 8 && !format.ColorTable.empty()) {
        TColor best = format.ColorTable.front();
        int bestDistance = SquaredDistance(best, color);
        for (const TColor entry : format.ColorTable) {
            const int distance = SquaredDistance(entry, color);
            if (distance < bestDistance) {
                best = entry;
                bestDistance = distance;
            }
        }
        return best;
    }
    if (format.BitsPerPixel == 16 || format.BitsPerPixel == 32) {
        return RgbColor(MaskChannel::Of(format.RedMask).Nearest(RedOf(color)),
                        MaskChannel::Of(format.GreenMask).Nearest(GreenOf(color)),
                        MaskChannel::Of(format.BlueMask).Nearest(BlueOf(color)));
    }
    return color;
}

} // namespace

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height, TColor color) {
    Resize(width, height, color);
}

TBitmap::TBitmap(const TBitmap& other)
    : width_(other.width_), height_(other.height_), format_(other.format_), pixels_(other.pixels_) {
}

TBitmap::~TBitmap() = default;

TPixelFormat TBitmap::PixelFormat() const {
    switch (format_.BitsPerPixel) {
    case 1:
        return TPixelFormat::pf1bit;
    case 4:
        return TPixelFormat::pf4bit;
    case 8:
        return TPixelFormat::pf8bit;
    case 16:
        return format_.GreenMask == 0x03E0 ? TPixelFormat::pf15bit : TPixelFormat::pf16bit;
    case 24:
        return TPixelFormat::pf24bit;
    case 32:
        return TPixelFormat::pf32bit;
    default:
        return TPixelFormat::pfDevice;
    }
}

void TBitmap::SetFormat(TBitmapFormat format) {
    format_ = std::move(format);
    nearestValid_ = false;
}

TBitmap::Pixel32 TBitmap::DrawPixel(TColor color) const {
    if (format_.BitsPerPixel == 0 || format_.BitsPerPixel == 24)
        return ToPixel(color);
    if (!nearestValid_ || nearestColor_ != color) {
        nearestColor_ = color;
        nearestPixel_ = ToPixel(NearestColor(format_, color));
        nearestValid_ = true;
    }
    return nearestPixel_;
}

void TBitmap::Assign(const TBitmap& other) {
    if (&other == this)
        return;
    width_ = other.width_;
    height_ = other.height_;
    SetFormat(other.format_);
    pixels_ = other.pixels_;
    if (OnChange)
        OnChange();
}

void TBitmap::Assign(TBitmap&& other) {
    if (&other == this)
        return;
    width_ = other.width_;
    height_ = other.height_;
    SetFormat(std::move(other.format_));
    pixels_ = std::move(other.pixels_);
    other.width_ = other.height_ = 0;
    other.pixels_.clear();
    if (OnChange)
        OnChange();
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

void TBitmap::Allocate(int width, int height) {
    if (width == 0 || height == 0)
        width = height = 0;
    pixels_.clear();
    pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    width_ = width;
    height_ = height;
}

TCanvas& TBitmap::Canvas() {
    if (!canvas_)
        canvas_ = std::make_unique<TCanvas>(*this);
    return *canvas_;
}

bool SamePixels(const TBitmap& a, const TBitmap& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    const std::size_t rowBytes = static_cast<std::size_t>(a.Width()) * sizeof(TBitmap::Pixel32);
    for (int y = 0; y < a.Height(); ++y)
        if (std::memcmp(a.ScanLine(y), b.ScanLine(y), rowBytes) != 0)
            return false;
    return true;
}

} // namespace kvarnet

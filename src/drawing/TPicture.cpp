// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "drawing/TPicture.h"

#include "drawing/TCanvas.h"

namespace kvarnet {

TPicture::TPicture(int width, int height) : width_(width), height_(height) {}

TCanvas& TPicture::Canvas() {
    if (!bitmap_) {
        Put(std::make_unique<TBitmap>(Blank()));
    } else if (bitmap_->Empty()) {
        // An empty picture (read from an empty file) gives way to the blank one, so that
        // drawing starts on a picture of the control's size as it does on an empty slot.
        bitmap_->SetFormat({});
        bitmap_->Resize(width_, height_, clWhite);
    }
    return bitmap_->Canvas();
}

TBitmap TPicture::Blank() const {
    return TBitmap(width_, height_, clWhite);
}

TBitmap& TPicture::Bitmap() {
    if (!bitmap_)
        Put(std::make_unique<TBitmap>());
    return *bitmap_;
}

void TPicture::Install(const TBitmap& picture) {
    Put(std::make_unique<TBitmap>(picture));
}

void TPicture::Install(std::unique_ptr<TBitmap> picture) {
    Put(std::move(picture));
}

void TPicture::Put(std::unique_ptr<TBitmap> bitmap) {
    bitmap_ = std::move(bitmap);
    bitmap_->OnChange = [this] {
        if (OnChange)
            OnChange();
    };
    if (OnChange)
        OnChange();
}

} // namespace kvarnet

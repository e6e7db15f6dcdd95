// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "drawing/Diagram.h"
#include "drawing/TBitmap.h"

#include <functional>
#include <memory>

namespace kvarnet {

class TCanvas;

// The picture slot of the drawing surface: empty at first, then one bitmap for good. The
// slot knows the size of its control, which is the size of the bitmap it makes.
class TPicture {
public:
    explicit TPicture(int width = diagram::kSize, int height = diagram::kSize);

    bool Empty() const { return !bitmap_; }
    // The canvas of the bitmap in the slot; an empty slot first gets a white bitmap of the
    // control's size, and an empty 0 × 0 bitmap becomes one.
    TCanvas& Canvas();
    // The bitmap in the slot; an empty slot first gets an empty 0 × 0 bitmap.
    TBitmap& Bitmap();
    // Puts a new bitmap object with the size and pixels of the given one into the slot; the
    // previous object and its canvas state are discarded.
    void Install(const TBitmap& picture);
    // Puts the given bitmap object itself into the slot, in the same way.
    void Install(std::unique_ptr<TBitmap> picture);
    // The bitmap for display, or null while the slot is empty.
    const TBitmap* Current() const { return bitmap_.get(); }
    // The picture the first drawing on an empty slot starts from: white, of the control's size.
    TBitmap Blank() const;

    // Called whenever the picture changes: a drawing operation, a new or refilled bitmap.
    std::function<void()> OnChange;

private:
    void Put(std::unique_ptr<TBitmap> bitmap);

    int width_;
    int height_;
    std::unique_ptr<TBitmap> bitmap_;
};

} // namespace kvarnet

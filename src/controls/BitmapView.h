// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "drawing/TBitmap.h"

#include <QImage>
#include <QRect>

namespace kvarnet {

// The pixels of `area` of a bitmap as a 32-bit RGB image, wrapped in place, not copied: the
// pixel layout of TBitmap is the one of QImage::Format_RGB32. The image is valid while the
// bitmap lives and keeps its size; `area` must lie inside the bitmap.
inline QImage BitmapView(const TBitmap& bitmap, const QRect& area) {
    const auto* first = reinterpret_cast<const uchar*>(bitmap.ScanLine(area.top()) + area.left());
    return QImage(first, area.width(), area.height(),
                  static_cast<qsizetype>(bitmap.Width()) * qsizetype{sizeof(TBitmap::Pixel32)},
                  QImage::Format_RGB32);
}

// The whole bitmap, wrapped in place.
inline QImage BitmapView(const TBitmap& bitmap) {
    return BitmapView(bitmap, QRect(0, 0, bitmap.Width(), bitmap.Height()));
}

} // namespace kvarnet

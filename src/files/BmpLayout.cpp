// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/BmpLayout.h"

namespace kvarnet {

// Null facts compare as the default layout, so a picture made by the program matches one read with
// an info header, implied masks and zero resolution; facts of any other kind never match.
bool BmpLayout::Same(const FileFacts* other) const {
    static const BmpLayout kDefault;
    const BmpLayout* layout = other == nullptr ? &kDefault : dynamic_cast<const BmpLayout*>(other);
    return layout != nullptr && layout->Header == Header && layout->BitFields == BitFields &&
           layout->XPelsPerMeter == XPelsPerMeter && layout->YPelsPerMeter == YPelsPerMeter;
}

bool BmpKeptFile::Same(const FileFacts* other) const {
    // Only another kept file with identical bytes is the same; null or a layout gives false.
    const auto* kept = dynamic_cast<const BmpKeptFile*>(other);
    return kept != nullptr && kept->Bytes == Bytes;
}

const BmpLayout& LayoutOf(const TBitmapFormat& format) {
    static const BmpLayout kDefault;
    // Facts that are not a BmpLayout, null included, give the shared default.
    const auto* layout = dynamic_cast<const BmpLayout*>(format.File.get());
    return layout != nullptr ? *layout : kDefault;
}

const std::vector<std::uint8_t>* KeptFileOf(const TBitmapFormat& format) {
    const auto* kept = dynamic_cast<const BmpKeptFile*>(format.KeptFile.get());
    return kept != nullptr ? &kept->Bytes : nullptr;
}

} // namespace kvarnet

// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "files/ColorIndexMap.h"

#include <vector>

namespace kvarnet {

ColorIndexMap::ColorIndexMap(const TBitmap& picture) : picture_(picture) {
    const std::vector<TColor>& table = picture.Format().ColorTable;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const Pixel32 key = TBitmap::ToPixel(table[i]);
        Slot& slot = slots_[SlotOf(key)];
        // A colour the table holds twice keeps its first entry.
        if (slot.key == 0) {
            slot = {key, static_cast<std::uint8_t>(i)};
            ++used_;
        }
    }
}

void ColorIndexMap::MapRow(const Pixel32* in, std::uint8_t* out, std::size_t count) {
    for (std::size_t x = 0; x < count; ++x)
        out[x] = (*this)[in[x]];
}

std::size_t ColorIndexMap::SlotOf(Pixel32 key) const {
    std::size_t at = Home(key);
    while (slots_[at].key != 0 && slots_[at].key != key)
        at = (at + 1) % kSlots;
    return at;
}

std::uint8_t ColorIndexMap::Find(Pixel32 key) {
    const std::size_t at = SlotOf(key);
    if (slots_[at].key == key)
        return slots_[at].index;
    // The nearest colour is one of the table's, which the map holds from the start.
    const Pixel32 nearest = picture_.NearestPixel(TBitmap::ToColor(key)) | kOpaque;
    const std::uint8_t index = slots_[SlotOf(nearest)].index;
    if (used_ < kSlots / 4) {
        slots_[at] = {key, index};
        ++used_;
    }
    return index;
}

} // namespace kvarnet

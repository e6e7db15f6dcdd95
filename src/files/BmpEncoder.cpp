#include "files/BmpEncoder.h"

#include "drawing/MaskChannel.h"
#include "files/BmpHeader.h"
#include "files/BmpLayout.h"
#include "files/FileErrors.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace kvarnet {

namespace {

using Pixel32 = TBitmap::Pixel32;

class Writer {
public:
    explicit Writer(std::uint8_t* at) : at_(at) {}
    void U16(std::uint32_t v) {
        at_[0] = static_cast<std::uint8_t>(v);
        at_[1] = static_cast<std::uint8_t>(v >> 8);
        at_ += 2;
    }
    void U32(std::uint32_t v) {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void Color(TColor color, bool reserved) {
        *at_++ = BlueOf(color);
        *at_++ = GreenOf(color);
        *at_++ = RedOf(color);
        if (reserved)
            *at_++ = 0;
    }
    std::uint8_t* At() const { return at_; }

private:
    std::uint8_t* at_;
};

// Colour-table indexes of pixels met outside the table: a small open-addressing table from
// pixel to the first entry of that colour, filled as pixels are met; a pixel not in the
// table maps to the nearest entry.
class StrayIndexMap {
public:
    explicit StrayIndexMap(const TBitmap& picture) : picture_(picture) {
        const std::vector<TColor>& table = picture.Format().ColorTable;
        for (std::size_t i = table.size(); i-- > 0;)
            Put(TBitmap::ToPixel(table[i]), static_cast<std::uint8_t>(i));
    }

    std::uint8_t operator[](Pixel32 pixel) {
        std::size_t slot = Slot(pixel);
        while (slots_[slot].used && slots_[slot].pixel != pixel)
            slot = (slot + 1) % kSlots;
        if (slots_[slot].used)
            return slots_[slot].index;
        const std::uint8_t index = (*this)[picture_.NearestPixel(TBitmap::ToColor(pixel))];
        if (used_ < kSlots / 2)
            Put(pixel, index);
        return index;
    }

private:
    // Room for the 256 table colours and more than as many stray pixels, kept at most half
    // full; strays beyond that are looked up afresh every time.
    static constexpr std::size_t kSlots = 1024;
    struct Entry {
        Pixel32 pixel = 0;
        std::uint8_t index = 0;
        bool used = false;
    };

    static std::size_t Slot(Pixel32 pixel) { return (pixel * 2654435761u) >> 22; }

    void Put(Pixel32 pixel, std::uint8_t index) {
        std::size_t slot = Slot(pixel);
        while (slots_[slot].used && slots_[slot].pixel != pixel)
            slot = (slot + 1) % kSlots;
        used_ += !slots_[slot].used;
        slots_[slot] = {pixel, index, true};
    }

    const TBitmap& picture_;
    std::size_t used_ = 0;
    std::array<Entry, kSlots> slots_{};
};

// Colour-table indexes of pixels. The pixels of an indexed picture are nearly all colours of
// its table, so each colour of the table gets a slot of its own in a small direct index,
// found by a hash of the pixel chosen so that no two colours of the table share a slot; a
// pixel then maps with two loads and a comparison with the entry found. Pixels that do not
// match the entry of their slot go to the stray map: colours outside the table, and those
// that share a slot in the rare table for which no hash tried keeps them apart.
class IndexMap {
public:
    explicit IndexMap(const TBitmap& picture) : strays_(picture) {
        const std::vector<TColor>& table = picture.Format().ColorTable;
        palette_.fill(TBitmap::ToPixel(table.front()));
        // The first entry of each colour; a repeated colour keeps it.
        std::vector<std::uint8_t> firsts;
        for (std::size_t i = 0; i < table.size(); ++i) {
            palette_[i] = TBitmap::ToPixel(table[i]);
            const auto index = static_cast<std::uint8_t>(i);
            if (strays_[palette_[i]] == index)
                firsts.push_back(index);
        }
        std::uint32_t multiplier = 0x9E3779B1u;
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            if (Place(firsts, multiplier, false))
                return;
            multiplier = (multiplier * 0x2C1B3C6Du + 0x297A2D38u) | 1u;
        }
        Place(firsts, 0x9E3779B1u, true);
    }

    std::uint8_t operator[](Pixel32 pixel) {
        const std::uint8_t index = slots_[Slot(pixel)];
        if (palette_[index] != pixel) [[unlikely]]
            return strays_[pixel];
        return index;
    }

    // The indexes of `count` pixels; the state is held in locals, since the stores through
    // the byte pointer could otherwise change it for the compiler after every pixel.
    void MapRow(const Pixel32* in, std::uint8_t* out, std::size_t count) {
        const std::uint32_t multiplier = multiplier_;
        const std::uint8_t* const slots = slots_.data();
        const Pixel32* const palette = palette_.data();
        for (std::size_t x = 0; x < count; ++x) {
            const Pixel32 pixel = in[x];
            const std::uint8_t index = slots[(pixel * multiplier) >> (32 - kBits)];
            out[x] = palette[index] == pixel ? index : strays_[pixel];
        }
    }

private:
    static constexpr int kBits = 14;
    static constexpr int kAttempts = 64;

    std::size_t Slot(Pixel32 pixel) const { return (pixel * multiplier_) >> (32 - kBits); }

    // Gives each colour its slot under a multiplier; false when two colours meet in a slot,
    // unless `anyway`, when the later one is left to the stray map.
    bool Place(const std::vector<std::uint8_t>& colours, std::uint32_t multiplier, bool anyway) {
        multiplier_ = multiplier;
        slots_.fill(0);
        taken_.fill(false);
        for (const std::uint8_t index : colours) {
            const std::size_t slot = Slot(palette_[index]);
            if (taken_[slot]) {
                if (!anyway)
                    return false;
                continue;
            }
            taken_[slot] = true;
            slots_[slot] = index;
        }
        return true;
    }

    std::uint32_t multiplier_ = 0;
    // Slots of no colour hold entry 0, which only that entry's colour matches.
    std::array<std::uint8_t, std::size_t{1} << kBits> slots_;
    std::array<bool, std::size_t{1} << kBits> taken_;
    std::array<Pixel32, 256> palette_;
    StrayIndexMap strays_;
};

void WriteIndexed(const TBitmap& picture, int bits, std::uint8_t* out, std::size_t rowBytes) {
    IndexMap indexes(picture);
    const int width = picture.Width();
    const int perByte = 8 / bits;
    for (int y = picture.Height() - 1; y >= 0; --y, out += rowBytes) {
        const Pixel32* row = picture.ScanLine(y);
        if (bits == 8) {
            indexes.MapRow(row, out, static_cast<std::size_t>(width));
            std::memset(out + width, 0, rowBytes - static_cast<std::size_t>(width));
            continue;
        }
        std::memset(out, 0, rowBytes);
        for (int x = 0; x < width; ++x) {
            const int shift = 8 - bits * (x % perByte + 1);
            out[x / perByte] |= static_cast<std::uint8_t>(indexes[row[x]] << shift);
        }
    }
}

void WriteRgb24(const TBitmap& picture, std::uint8_t* out, std::size_t rowBytes) {
    const int width = picture.Width();
    for (int y = picture.Height() - 1; y >= 0; --y, out += rowBytes) {
        const Pixel32* row = picture.ScanLine(y);
        std::uint8_t* o = out;
        int x = 0;
        // Four bytes stored per pixel, the fourth overwritten by the next pixel; the last
        // pixel of a row is stored byte by byte so no store passes the row's end.
        for (; x + 1 < width; ++x, o += 3)
            std::memcpy(o, &row[x], 4);
        const Pixel32 last = row[x];
        o[0] = static_cast<std::uint8_t>(last);
        o[1] = static_cast<std::uint8_t>(last >> 8);
        o[2] = static_cast<std::uint8_t>(last >> 16);
        std::memset(o + 3, 0, rowBytes - 3 * static_cast<std::size_t>(width));
    }
}

void WriteMasked(const TBitmap& picture, int bits, std::uint8_t* out, std::size_t rowBytes) {
    const TBitmapFormat& format = picture.Format();
    const MaskChannel red = MaskChannel::Of(format.RedMask);
    const MaskChannel green = MaskChannel::Of(format.GreenMask);
    const MaskChannel blue = MaskChannel::Of(format.BlueMask);
    const bool plain32 = bits == 32 && format.RedMask == 0xFF0000 && format.GreenMask == 0xFF00 &&
                         format.BlueMask == 0xFF;
    const int width = picture.Width();
    for (int y = picture.Height() - 1; y >= 0; --y, out += rowBytes) {
        const Pixel32* row = picture.ScanLine(y);
        if (plain32) {
            for (int x = 0; x < width; ++x) {
                const std::uint32_t v = row[x] & 0xFFFFFFu;
                std::memcpy(out + 4 * x, &v, 4);
            }
            continue;
        }
        for (int x = 0; x < width; ++x) {
            const Pixel32 p = row[x];
            const std::uint32_t v = red.Narrow((p >> 16) & 0xFF) | green.Narrow((p >> 8) & 0xFF) |
                                    blue.Narrow(p & 0xFF);
            if (bits == 16) {
                out[2 * x] = static_cast<std::uint8_t>(v);
                out[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
            } else {
                std::memcpy(out + 4 * x, &v, 4);
            }
        }
        const std::size_t used = static_cast<std::size_t>(width) * (bits / 8);
        std::memset(out + used, 0, rowBytes - used);
    }
}

} // namespace

ByteBuffer EncodeBmp(const TBitmap& picture) {
    const TBitmapFormat& format = picture.Format();
    if (const std::vector<std::uint8_t>* kept = KeptFileOf(format))
        return ByteBuffer(kept->begin(), kept->end());
    if (picture.Empty())
        return {};

    int bits = format.BitsPerPixel;
    if (bits <= 8 && format.ColorTable.empty())
        bits = 24;
    const bool indexed = bits <= 8;
    const std::size_t width = static_cast<std::size_t>(picture.Width());
    const std::size_t height = static_cast<std::size_t>(picture.Height());
    const BmpLayout& layout = LayoutOf(format);
    const bool core = layout.Header == THeaderKind::hkCore && width <= 0xFFFF && height <= 0xFFFF;
    const bool bitFields = layout.BitFields && (bits == 16 || bits == 32);
    const std::size_t headerSize = core ? 12 : 40;
    const std::size_t entries = indexed ? format.ColorTable.size() : 0;
    const std::size_t entrySize = core ? 3 : 4;
    const std::size_t rowBytes = BmpRowBytes(width, static_cast<unsigned>(bits));
    const std::size_t dataOffset = 14 + headerSize + (bitFields ? 12 : 0) + entries * entrySize;
    const std::size_t imageSize = rowBytes * height;
    if (imageSize > std::numeric_limits<std::uint32_t>::max() - dataOffset)
        throw StreamWriteError();

    ByteBuffer file(dataOffset + imageSize);
    Writer w(file.data());
    w.U16('B' | 'M' << 8);
    w.U32(static_cast<std::uint32_t>(file.size()));
    w.U32(0);
    w.U32(static_cast<std::uint32_t>(dataOffset));
    w.U32(static_cast<std::uint32_t>(headerSize));
    if (core) {
        w.U16(static_cast<std::uint32_t>(width));
        w.U16(static_cast<std::uint32_t>(height));
        w.U16(1);
        w.U16(static_cast<std::uint32_t>(bits));
    } else {
        w.U32(static_cast<std::uint32_t>(width));
        w.U32(static_cast<std::uint32_t>(height));
        w.U16(1);
        w.U16(static_cast<std::uint32_t>(bits));
        w.U32(bitFields ? biBitFields : biRgb);
        w.U32(static_cast<std::uint32_t>(imageSize));
        w.U32(static_cast<std::uint32_t>(layout.XPelsPerMeter));
        w.U32(static_cast<std::uint32_t>(layout.YPelsPerMeter));
        // A full table is announced as 0 entries, the usual way.
        w.U32(entries == (std::size_t{1} << bits) ? 0 : static_cast<std::uint32_t>(entries));
        w.U32(0);
    }
    if (bitFields) {
        w.U32(format.RedMask);
        w.U32(format.GreenMask);
        w.U32(format.BlueMask);
    }
    for (std::size_t i = 0; i < entries; ++i)
        w.Color(format.ColorTable[i], !core);

    std::uint8_t* pixels = w.At();
    if (indexed)
        WriteIndexed(picture, bits, pixels, rowBytes);
    else if (bits == 24)
        WriteRgb24(picture, pixels, rowBytes);
    else
        WriteMasked(picture, bits, pixels, rowBytes);
    return file;
}

} // namespace kvarnet

// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "drawing/DefaultInitAllocator.h"
#include "drawing/Diagram.h"
#include "drawing/TBitmap.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace kvarnet {

// The undo history: a list of exact 500 × 500 copies of the picture, oldest first. It knows
// nothing of the window; the window shows its count and enables its controls from it.
//
// Each press adds a snapshot, so the history must not grow by a whole raster per press. The
// newest snapshot is kept whole but compact: a diagram holds a few dozen colours, so while the
// picture holds at most 256 it is kept as one byte a pixel, an index into a table of its
// colours, and otherwise as whole pixels. Every older snapshot is kept in one way only: as the
// difference to the next newer one: the XORed 32-bit pixels of the rectangle of rows and
// columns where the two differ, compressed with zstd in pieces of up to 64 KB. A fill changes
// one segment, so its difference is mostly zeros and a few hundred bytes long, and it knows
// nothing of colour tables.
//
// Forgetting the newest snapshot never needs memory: the pieces unpack one at a time into a
// buffer the history keeps, and the table only grows while the newest snapshot stays in
// indexes, so it holds every colour of the older snapshots. Where a push had to start a new
// table or keep whole pixels, the history keeps a buffer of whole pixels from then on, into
// which an older snapshot that the table cannot hold is written.
//
// The history follows one picture: the one last pushed, or the bitmap TakeNewest last gave
// back. The bitmap marks which of its rows are drawn on, so the next push compares only those,
// and an undo copies the rest from the picture shown instead of unpacking them. Any other
// picture is compared, and any other undo unpacked, whole.
//
// Push and TakeNewest either complete or, when memory runs out, throw Error and leave the
// history exactly as it was; DropNewest and Clear cannot fail.
class UndoHistory {
public:
    // Side of a snapshot in pixels.
    static constexpr int kSize = diagram::kSize;

    UndoHistory();
    UndoHistory(const UndoHistory&) = delete;
    UndoHistory& operator=(const UndoHistory&) = delete;
    ~UndoHistory();

    // Appends a copy of the top-left 500 × 500 pixels of the picture. Throws Error("Invalid
    // image size") for a picture narrower or lower than 500 pixels and Error("Out of memory")
    // when memory cannot be had; in both cases nothing has changed.
    void Push(const TBitmap& picture);
    // A new 500 × 500 bitmap, in the format of a freshly made one, with the pixels of the
    // newest snapshot; the history is not changed. There must be one.
    TBitmap Newest() const;
    // Removes the newest snapshot and returns it as a new bitmap like Newest's. There must be
    // one.
    std::unique_ptr<TBitmap> TakeNewest();
    // The same, where `shown` is the picture the window shows now: when it is the picture
    // last pushed, or the bitmap last taken, the rows it has kept since are copied from it
    // instead of being unpacked.
    std::unique_ptr<TBitmap> TakeNewest(const TBitmap& shown);
    // Forgets the newest snapshot, without allocating. There must be one.
    void DropNewest() noexcept;
    // Forgets every snapshot and gives back the memory they held.
    void Clear() noexcept;

    std::size_t Count() const { return count_; }
    bool Empty() const { return count_ == 0; }

    // Memory held by the snapshots: the newest one, the compressed differences, the list
    // that holds them and the buffer of whole pixels kept for forgetting snapshots.
    std::size_t SnapshotBytes() const;
    // Memory of the decompressor and the buffer a piece unpacks into, kept for the history's
    // lifetime once used; a push makes its compressor and gives it back.
    std::size_t CodecBytes() const;
    // Everything the history holds on the heap.
    std::size_t HeldBytes() const { return SnapshotBytes() + CodecBytes(); }

private:
    using Pixel = TBitmap::Pixel32;
    using ColorIndex = std::uint8_t;

    // The difference between two neighbouring snapshots in rows first .. first + rows - 1
    // and columns left .. left + width - 1, outside of which they are equal; no rows when
    // they are equal.
    struct Delta {
        std::uint16_t first = 0;
        std::uint16_t rows = 0;
        std::uint16_t left = 0;
        std::uint16_t width = 0;
        std::unique_ptr<std::uint8_t[]> data;
    };
    // The bytes of a delta's packed pieces.
    static std::size_t PackedBytes(const Delta& delta);

    struct Codec;

    ColorIndex* IndexRow(int y) { return indexes_.data() + static_cast<std::size_t>(y) * kSize; }
    const ColorIndex* IndexRow(int y) const {
        return indexes_.data() + static_cast<std::size_t>(y) * kSize;
    }
    Pixel* PixelRow(int y) { return pixels_.data() + static_cast<std::size_t>(y) * kSize; }
    const Pixel* PixelRow(int y) const {
        return pixels_.data() + static_cast<std::size_t>(y) * kSize;
    }
    // Row y of the newest snapshot into `row`, 500 pixels.
    void NewestRow(int y, Pixel* row) const;
    // Writes the pixels of the newest snapshot into a 500 × 500 bitmap.
    void WriteNewest(TBitmap& bitmap) const;
    // Whether row y of the newest snapshot shows the same pixels as the picture's row.
    bool RowSame(int y, const Pixel* row) const;
    // The difference from the picture to the newest snapshot in rows first .. first + rows - 1.
    Delta MakeDelta(const TBitmap& picture, int first, int rows);
    // Makes the picture the newest snapshot, its rows first .. first + rows - 1 having
    // changed; allocates what it needs before it changes anything.
    void StoreNewest(const TBitmap& picture, int first, int rows);
    // Turns the newest snapshot into the one before it, which the delta leads to.
    void Apply(const Delta& delta) noexcept;
    // The rows of the top-left 500 × 500 pixels of a picture that may differ from the newest
    // snapshot: all of them, unless it is the followed picture.
    TBitmap::RowSpan RowsMaybeChanged(const TBitmap& picture) const;
    // TakeNewest, copying the rows it can from `shown` where that is not null.
    std::unique_ptr<TBitmap> Take(const TBitmap* shown);
    // Follows `picture`, which shows the newest snapshot now.
    void Follow(const TBitmap& picture) noexcept;

    std::size_t count_ = 0;
    // The newest snapshot: while indexed_, indexes_ holds an index into table_ for every
    // pixel; otherwise pixels_ holds the pixels. pixels_ stays allocated once a push needed
    // it, or started a new table, until the history is cleared.
    bool indexed_ = false;
    int colors_ = 0;
    std::array<Pixel, 256> table_{};
    std::vector<ColorIndex, DefaultInitAllocator<ColorIndex>> indexes_;
    std::vector<Pixel, DefaultInitAllocator<Pixel>> pixels_;
    // The differences of the older snapshots, oldest first: deltas_[i] turns snapshot i + 1
    // into snapshot i.
    std::vector<Delta> deltas_;
    std::unique_ptr<Codec> codec_;
    // The picture the history follows, so that a push compares, and an undo unpacks, only the
    // rows drawn on since: the picture last pushed, or the bitmap last taken. When the history
    // marked it, its top-left 500 × 500 pixels were those of the newest snapshot, except
    // perhaps in rows differs_, which widen as newer snapshots are forgotten. mark_ is 0
    // while the history follows no picture.
    TBitmap::RowMark mark_ = 0;
    TBitmap::RowSpan differs_;
};

} // namespace kvarnet

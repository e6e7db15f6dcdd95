// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "drawing/Diagram.h"
#include "drawing/TBitmap.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kvarnet {

// The undo history: a list of exact 500 × 500 copies of the picture, oldest first. It knows
// nothing of the window; the window shows its count and enables its controls from it.
//
// Each press adds a snapshot, so the history must not grow by a whole raster per press. The
// newest snapshot is kept as its pixels; every older one as the difference to the next newer
// one: the XORed pixels of the rectangle of rows and columns where the two differ, compressed
// with zstd in pieces of whole rows. A fill changes one segment, so its difference is mostly
// zeros and a few hundred bytes long. An undo copies the newest snapshot out and turns it into
// the one before by unpacking one difference.
//
// A picture opened from a file has in general nothing in common with the snapshot before it,
// and their difference is as busy as the two together. So when a picture the history does not
// follow differs from the newest snapshot, the push keeps that snapshot's raster as it is and
// takes a new one for the picture, which costs what a copy of the picture costs; PackPending
// later packs the rows of the older raster where the two differ, by themselves, quickly. The
// window calls it once the press is on the screen.
//
// The history follows one picture: the one last pushed, or the bitmap TakeNewest last gave
// back. The bitmap marks which of its rows are drawn on, so the next push compares only those
// with the newest snapshot; any other picture is compared whole.
//
// Invariants between calls:
// - Count() == 0 and nothing is held, or newest_ holds the 500 × 500 pixels of snapshot
//   Count() - 1, row by row, and deltas_ holds Count() - 1 differences; deltas_[i] turns
//   snapshot i + 1 into snapshot i.
// - codec_ exists once a packed difference does, so forgetting a snapshot needs no memory.
// - unpacked_ counts the differences that hold a raster, all 500 rows of their snapshot.
// - While mark_ is not 0, the followed picture's top-left 500 × 500 pixels are those of
//   newest_ except perhaps in the rows it reports written since mark_ and in rows differs_.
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
    // Removes the newest snapshot and returns it as a new bitmap like Newest's, which the
    // history then follows. There must be one.
    std::unique_ptr<TBitmap> TakeNewest();
    // Forgets the newest snapshot, without allocating. There must be one.
    void DropNewest() noexcept;
    // Forgets every snapshot and gives back the memory they held.
    void Clear() noexcept;
    // Whether a push kept a raster to be packed, and packing them; when memory runs out, the
    // rest stay as they are, which changes nothing but the memory they hold.
    bool NeedsPacking() const { return unpacked_ != 0; }
    void PackPending() noexcept;

    std::size_t Count() const { return count_; }
    bool Empty() const { return count_ == 0; }

    // Memory held by the snapshots: the newest one, the differences (packed, or a raster
    // until PackPending) and the list that holds them.
    std::size_t SnapshotBytes() const;
    // Memory of the decompressor and the buffer a piece unpacks into, kept for the history's
    // lifetime once used; a push makes its compressor and gives it back.
    std::size_t CodecBytes() const;
    // Everything the history holds on the heap.
    std::size_t HeldBytes() const { return SnapshotBytes() + CodecBytes(); }

private:
    using Pixel = TBitmap::Pixel32;

    // The difference between two neighbouring snapshots in rows first .. first + rows - 1
    // and columns left .. left + width - 1, outside of which they are equal; no rows when
    // they are equal. It holds the XORed pixels of the two, or with `whole` the older
    // snapshot's own pixels of the rows, every column: either its whole raster in `raster`,
    // or packed. Packed, `size` bytes of pieces, each its packed size (32 bits, little end
    // first) followed by a zstd frame of as many whole rows as a piece holds.
    struct Delta {
        std::uint16_t first = 0;
        std::uint16_t rows = 0;
        std::uint16_t left = 0;
        std::uint16_t width = 0;
        bool whole = false;
        std::unique_ptr<Pixel[]> raster;
        std::size_t size = 0;
        std::unique_ptr<std::uint8_t[]> data;
    };

    struct Codec;

    Pixel* Row(int y) { return newest_.get() + static_cast<std::size_t>(y) * kSize; }
    const Pixel* Row(int y) const { return newest_.get() + static_cast<std::size_t>(y) * kSize; }
    // The difference from the picture to the newest snapshot in rows first .. first + rows - 1.
    Delta MakeDelta(const TBitmap& picture, int first, int rows);
    // A whole delta of rows first .. first + rows - 1 that takes the newest snapshot's raster,
    // and a new raster for the newest snapshot, its pixels not yet set.
    Delta KeepWhole(int first, int rows);
    // `rows` rows of `width` pixels packed in pieces at zstd's compression `level`, as the data
    // of a delta; pieceAt(top, count) gives the rows top .. top + count - 1 of them, one after
    // another, which the codec's piece buffer can hold.
    template <typename PieceAt>
    Delta Pack(int rows, int width, int level, PieceAt pieceAt);
    // Turns the newest snapshot into the one before it, which the delta leads to.
    void Apply(const Delta& delta) noexcept;
    // The rows of the top-left 500 × 500 pixels of a picture that may differ from the newest
    // snapshot, from the rows it reports `written` since the mark: all of them when it reports
    // none, as any picture but the followed one does.
    TBitmap::RowSpan RowsMaybeChanged(const std::optional<TBitmap::RowSpan>& written) const;
    // Writes the newest snapshot into a new 500 × 500 bitmap.
    void CopyNewest(TBitmap& bitmap) const;
    // Follows `picture`, which shows the newest snapshot now.
    void Follow(const TBitmap& picture) noexcept;

    std::size_t count_ = 0;
    std::unique_ptr<Pixel[]> newest_;
    std::vector<Delta> deltas_;
    std::unique_ptr<Codec> codec_;
    std::size_t unpacked_ = 0;
    // The followed picture's mark, 0 while the history follows none, and the rows where the
    // newest snapshot may differ from it beyond those it reports written, which widen as newer
    // snapshots are forgotten.
    TBitmap::RowMark mark_ = 0;
    TBitmap::RowSpan differs_;
};

} // namespace kvarnet

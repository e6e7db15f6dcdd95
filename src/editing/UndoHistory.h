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
// zeros and a few hundred bytes long. A picture opened from a file differs from the snapshot
// before it nearly everywhere; so large a difference is packed at zstd's fastest level, so
// that its push, too, takes less than a frame. An undo copies the newest snapshot out and
// turns it into the one before by unpacking one difference.
//
// The history follows one picture: the one last pushed, or the bitmap TakeNewest last gave
// back. The bitmap marks which of its rows are drawn on, so the next push compares only those
// with the newest snapshot; any other picture is compared whole.
//
// Invariants between calls, which a debug build checks after every change:
// - Count() == 0 and nothing is held, or newest_ holds the 500 × 500 pixels of snapshot
//   Count() - 1, row by row, and deltas_ holds Count() - 1 differences; deltas_[i] turns
//   snapshot i + 1 into snapshot i.
// - A difference lies inside the raster and holds packed pieces exactly when it has rows.
// - codec_ exists once a packed difference does, so forgetting a snapshot needs no memory.
// - While mark_ is not 0, the followed picture's top-left 500 × 500 pixels are those of
//   newest_ except perhaps in the rows it reports written since mark_ and in rows differs_.
//
// Push and TakeNewest either complete or throw Error and leave the history exactly as it was;
// DropNewest and Clear cannot fail.
class UndoHistory {
public:
    // Side of a snapshot in pixels.
    static constexpr int kSize = diagram::kSize;

    UndoHistory();
    UndoHistory(const UndoHistory&) = delete;
    UndoHistory& operator=(const UndoHistory&) = delete;
    ~UndoHistory();

    // Appends a copy of the top-left 500 × 500 pixels of the picture. Throws Error("Invalid
    // image size") for a picture narrower or lower than 500 pixels, Error("Out of memory") when
    // memory cannot be had, and an error of its own when the compressor fails otherwise; in
    // each case nothing has changed.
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

    std::size_t Count() const { return count_; }
    bool Empty() const { return count_ == 0; }

    // Memory held by the snapshots: the newest one, the packed differences and the list that
    // holds them.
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
    // they are equal. Its XORed pixels are packed in `size` bytes of pieces, each its packed
    // size (32 bits, little end first) followed by a zstd frame of as many whole rows as a
    // piece holds.
    struct Delta {
        std::uint16_t first = 0;
        std::uint16_t rows = 0;
        std::uint16_t left = 0;
        std::uint16_t width = 0;
        std::size_t size = 0;
        std::unique_ptr<std::uint8_t[]> data;
    };

    struct Codec;

    Pixel* Row(int y) { return newest_.get() + static_cast<std::size_t>(y) * kSize; }
    const Pixel* Row(int y) const { return newest_.get() + static_cast<std::size_t>(y) * kSize; }
    // The difference from the picture to the newest snapshot, which lies in `rows`.
    Delta MakeDelta(const TBitmap& picture, TBitmap::RowSpan rows);
    // Packs the XORed pixels of the picture and the newest snapshot in the delta's rectangle.
    void Pack(const TBitmap& picture, Delta& delta);
    // Turns the newest snapshot into the one before it, which the delta leads to.
    void Apply(const Delta& delta) noexcept;
    // The rows of the top-left 500 × 500 pixels of a picture that may differ from the newest
    // snapshot, from the rows it reports `written` since the mark: all of them when it reports
    // none, as any picture but the followed one does.
    TBitmap::RowSpan RowsMaybeChanged(const std::optional<TBitmap::RowSpan>& written) const;
    // Follows `picture`, which shows the newest snapshot now.
    void Follow(const TBitmap& picture) noexcept;
    // Writes the newest snapshot into a new 500 × 500 bitmap.
    void CopyNewest(TBitmap& bitmap) const;
    // Stops a debug build whose history breaks an invariant above; nothing in a release build.
    void CheckInvariants() const noexcept;

    std::size_t count_ = 0;
    std::unique_ptr<Pixel[]> newest_;
    std::vector<Delta> deltas_;
    std::unique_ptr<Codec> codec_;
    // The followed picture's mark, 0 while the history follows none, and the rows where the
    // newest snapshot may differ from it beyond those it reports written, which widen as newer
    // snapshots are forgotten.
    TBitmap::RowMark mark_ = 0;
    TBitmap::RowSpan differs_;
};

} // namespace kvarnet

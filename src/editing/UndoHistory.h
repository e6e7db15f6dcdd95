#pragma once

#include "drawing/TBitmap.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace kvarnet {

// The undo history: a list of exact 500 × 500 copies of the picture, oldest first. It knows
// nothing of the window; the window shows its count and enables its controls from it.
//
// Each press adds a snapshot, so the history must not grow by a whole raster per press. The
// newest snapshot is kept whole; every older one is kept as the difference to the next newer
// one: the rows where the two differ, XORed pixel by pixel and compressed with zstd. A fill
// changes one segment, so its difference is mostly zeros and a few hundred bytes long. Taking
// the newest out unpacks the difference of the one below it into the whole copy and XORs the
// taken pixels back in, so no buffer beyond the bitmap handed out is needed.
//
// Every operation either completes or, when memory runs out, throws Error and leaves the
// history exactly as it was.
class UndoHistory {
public:
    // Side of a snapshot in pixels.
    static constexpr int kSize = 500;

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
    // Forgets the newest snapshot. There must be one.
    void DropNewest();
    // Forgets every snapshot and gives back the memory they held.
    void Clear();

    std::size_t Count() const { return count_; }
    bool Empty() const { return count_ == 0; }

    // Memory held by the snapshots: the whole newest copy, the compressed differences and
    // the list that holds them.
    std::size_t SnapshotBytes() const;
    // Memory of the compressor and decompressor, kept for the history's lifetime once used.
    std::size_t CodecBytes() const;

private:
    using Pixel = TBitmap::Pixel32;

    // The difference between two neighbouring snapshots in rows first .. first + rows - 1;
    // no rows when they are equal.
    struct Delta {
        int first = 0;
        int rows = 0;
        std::unique_ptr<std::uint8_t[]> data;
        std::size_t size = 0;
    };

    struct Codec;

    Pixel* NewestRow(int y) { return newest_.data() + static_cast<std::size_t>(y) * kSize; }
    // Packs the difference between the newest copy and the picture in the given rows into
    // `delta`. Those rows of the newest copy hold the difference afterwards, ready to be
    // overwritten; when it throws, they are as before.
    void CompressDelta(const TBitmap& picture, int first, int rows, Delta& delta);

    std::size_t count_ = 0;
    // The newest snapshot, whole; empty while the history is.
    std::vector<Pixel> newest_;
    // The differences of the older snapshots, oldest first: deltas_[i] turns snapshot i + 1
    // into snapshot i.
    std::vector<Delta> deltas_;
    std::unique_ptr<Codec> codec_;
};

} // namespace kvarnet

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
// newest snapshot is kept whole but compact: a diagram holds a few dozen colours, so while the
// picture holds at most 256 it is kept as one byte a pixel, an index into a table of its
// colours, and otherwise as whole pixels. Every older snapshot is kept as the difference to
// the next newer one: the rows where the two differ, XORed and compressed with zstd. A fill
// changes one segment, so its difference is mostly zeros and a few hundred bytes long.
//
// The table only grows while the newest snapshot stays in indexes, so two neighbouring
// snapshots in indexes share it and their difference is one of indexes. Where they do not
// (a colour the full table has no room for, or a picture in whole pixels on either side),
// the difference is one of whole pixels and keeps the older one's table, so that an undo
// can turn it back into the indexes it had.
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

    // Memory held by the snapshots: the newest one with its table, the compressed differences
    // with the tables they keep, and the list that holds them.
    std::size_t SnapshotBytes() const;
    // Memory of the compressor and decompressor, kept for the history's lifetime once used.
    std::size_t CodecBytes() const;

private:
    using Pixel = TBitmap::Pixel32;
    using ColorIndex = std::uint8_t;

    // The difference between two neighbouring snapshots in rows first .. first + rows - 1;
    // no rows when they are equal.
    struct Delta {
        int first = 0;
        int rows = 0;
        // Whether the rows are XORed colour indexes into the table both snapshots share;
        // otherwise they are XORed whole pixels.
        bool indexes = false;
        // For whole pixels: the table of the older snapshot, olderColors entries long, or
        // none when the older snapshot is in whole pixels too.
        std::uint16_t olderColors = 0;
        std::unique_ptr<Pixel[]> olderTable;
        std::unique_ptr<std::uint8_t[]> data;
        std::size_t size = 0;
    };

    struct Codec;

    bool Indexed() const { return !table_.empty(); }
    ColorIndex* IndexRow(int y) { return indexes_.data() + static_cast<std::size_t>(y) * kSize; }
    Pixel* PixelRow(int y) { return pixels_.data() + static_cast<std::size_t>(y) * kSize; }
    // Writes the pixels of the newest snapshot into a 500 × 500 bitmap.
    void WriteNewest(TBitmap& bitmap) const;
    // Pushes the picture as a difference of indexes in the newest snapshot's table; false,
    // with nothing changed, when the table has no room for the picture's colours.
    bool PushIndexes(const TBitmap& picture);
    // Pushes the picture as a difference of whole pixels, which any two snapshots have (or,
    // into an empty history, alone), and keeps it in the form that suits it.
    void PushPixels(const TBitmap& picture);
    // Undoes a difference of indexes.
    void UndoIndexes(const Delta& delta);
    // Undoes a difference of whole pixels; `newest` holds the pixels of the newest snapshot.
    void UndoPixels(const Delta& delta, const TBitmap& newest);
    // Compresses `bytes` bytes into the delta's data.
    void Pack(const void* source, std::size_t bytes, Delta& delta);
    // Unpacks the delta's data, `bytes` bytes long, into `target`.
    void Unpack(const Delta& delta, void* target, std::size_t bytes) const;

    std::size_t count_ = 0;
    // The newest snapshot: with a table, indexes_ holds an index into it for every pixel;
    // without one, pixels_ holds the pixels. Both are empty while the history is.
    std::vector<ColorIndex> indexes_;
    std::vector<Pixel> table_;
    std::vector<Pixel> pixels_;
    // The differences of the older snapshots, oldest first: deltas_[i] turns snapshot i + 1
    // into snapshot i.
    std::vector<Delta> deltas_;
    std::unique_ptr<Codec> codec_;
};

} // namespace kvarnet

// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/UndoHistory.h"

#include "drawing/Error.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The context functions that take an allocator, and the frame format without its magic
// number; the shared library exports them.
#define ZSTD_STATIC_LINKING_ONLY
#include <zstd.h>

namespace kvarnet {

namespace {

const char kInvalidImageSize[] = "Invalid image size";
const char kOutOfMemory[] = "Out of memory";

// A difference is a few spans of one value or of a hatching, repeated row after row. The
// lazy matching of level 9 finds the repeats where the faster levels send literals, and makes
// the differences of a session a fifth smaller than level 3 does; on the few kilobytes of a
// press it still takes well below a millisecond. Small tables are enough for them.
constexpr int kCompressionLevel = 9;
constexpr int kHashLog = 12;
constexpr int kChainLog = 12;

using Pixel = TBitmap::Pixel32;
using ColorIndex = std::uint8_t;

constexpr int kSize = UndoHistory::kSize;
constexpr std::size_t kRowPixels = UndoHistory::kSize;
constexpr std::size_t kRowBytes = kRowPixels * sizeof(Pixel);
constexpr std::size_t kPixels = kRowPixels * UndoHistory::kSize;
// The most colours a table holds: as many as one byte indexes.
constexpr int kMaxColors = 256;
// A difference is packed in pieces of as many whole rows as fit in this many bytes, each a
// frame of its own, so that it unpacks a piece at a time into a buffer of this size. Every
// piece is preceded by its packed size, seven bits a byte, low bits first.
constexpr std::size_t kPieceBytes = 65536;
static_assert(kPieceBytes >= kRowBytes);

// Rows of `width` pixels in one piece.
int PieceRows(int width) {
    return static_cast<int>(kPieceBytes / (static_cast<std::size_t>(width) * sizeof(Pixel)));
}

// Writes `value` seven bits a byte, low bits first, the top bit set on all bytes but the
// last; returns the bytes written, at most kMaxSizeBytes.
constexpr std::size_t kMaxSizeBytes = 5;
std::size_t PutSize(std::uint8_t* out, std::size_t value) {
    std::size_t at = 0;
    while (value >= 0x80) {
        out[at++] = static_cast<std::uint8_t>(value | 0x80);
        value >>= 7;
    }
    out[at++] = static_cast<std::uint8_t>(value);
    return at;
}

// Reads what PutSize wrote, advancing `in` past it.
std::size_t TakeSize(const std::uint8_t*& in) {
    std::size_t value = 0;
    for (int shift = 0;; shift += 7) {
        const std::uint8_t byte = *in++;
        value |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0)
            return value;
    }
}

// The first and one past the last column where a row of differences is not zero; first ==
// last for a row of zeros.
std::pair<int, int> NonZeroColumns(const Pixel* row) {
    int left = 0;
    while (left < kSize && row[left] == 0)
        ++left;
    int right = kSize;
    while (right > left && row[right - 1] == 0)
        --right;
    return {left, right};
}

// target ^= source over `bytes` bytes, a machine word at a time.
void XorInto(void* target, const void* source, std::size_t bytes) {
    auto* to = static_cast<std::uint8_t*>(target);
    const auto* from = static_cast<const std::uint8_t*>(source);
    std::size_t i = 0;
    for (; i + sizeof(std::uint64_t) <= bytes; i += sizeof(std::uint64_t)) {
        std::uint64_t word;
        std::uint64_t other;
        std::memcpy(&word, to + i, sizeof word);
        std::memcpy(&other, from + i, sizeof other);
        word ^= other;
        std::memcpy(to + i, &word, sizeof word);
    }
    for (; i < bytes; ++i)
        to[i] ^= from[i];
}

// Copies rows first .. end - 1 of the top-left 500 × 500 pixels of `from` into a 500 × 500
// bitmap: in one piece where `from` is 500 pixels wide too, which the library copies faster
// than row by row.
void CopyRows(const TBitmap* from, int first, int end, TBitmap& to) {
    if (first >= end)
        return;
    if (from->Width() == kSize) {
        std::memcpy(to.ScanLines(first, end - 1), from->ScanLine(first),
                    static_cast<std::size_t>(end - first) * kRowBytes);
        return;
    }
    for (int y = first; y < end; ++y)
        std::memcpy(to.ScanLine(y), from->ScanLine(y), kRowBytes);
}

// Rows of a diagram are mostly long runs of one colour, so a row is taken sixteen pixels at a
// time: where all sixteen have one index, its colour is compared or written four pixels at a
// time where the processor allows, and only other blocks look up each pixel in the table.
constexpr std::size_t kBlock = 16;

// The index shared by indexes[0 .. 15], or -1.
inline int BlockIndex(const ColorIndex* indexes) {
#if defined(__SSE2__)
    const __m128i sixteen = _mm_loadu_si128(reinterpret_cast<const __m128i*>(indexes));
    const __m128i first = _mm_set1_epi8(static_cast<char>(indexes[0]));
    return _mm_movemask_epi8(_mm_cmpeq_epi8(sixteen, first)) == 0xFFFF ? indexes[0] : -1;
#else
    for (std::size_t i = 1; i < kBlock; ++i)
        if (indexes[i] != indexes[0])
            return -1;
    return indexes[0];
#endif
}

// Whether a row of indexes shows the same pixels as a row of the picture.
bool RowShows(const ColorIndex* indexes, const Pixel* table, const Pixel* row) {
    std::size_t x = 0;
    for (; x + kBlock <= kRowPixels; x += kBlock) {
        const int index = BlockIndex(indexes + x);
        Pixel differs = 0;
        if (index >= 0) {
#if defined(__SSE2__)
            const __m128i color = _mm_set1_epi32(static_cast<int>(table[index]));
            const auto* pixels = reinterpret_cast<const __m128i*>(row + x);
            const __m128i same =
                _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi32(_mm_loadu_si128(pixels), color),
                                            _mm_cmpeq_epi32(_mm_loadu_si128(pixels + 1), color)),
                              _mm_and_si128(_mm_cmpeq_epi32(_mm_loadu_si128(pixels + 2), color),
                                            _mm_cmpeq_epi32(_mm_loadu_si128(pixels + 3), color)));
            differs = _mm_movemask_epi8(same) != 0xFFFF;
#else
            for (std::size_t i = 0; i < kBlock; ++i)
                differs |= row[x + i] ^ table[index];
#endif
        } else {
            for (std::size_t i = 0; i < kBlock; ++i)
                differs |= row[x + i] ^ table[indexes[x + i]];
        }
        if (differs != 0)
            return false;
    }
    Pixel differs = 0;
    for (; x < kRowPixels; ++x)
        differs |= row[x] ^ table[indexes[x]];
    return differs == 0;
}

// Writes the pixels a row of indexes shows.
void ExpandRow(const ColorIndex* indexes, const Pixel* table, Pixel* row) {
    std::size_t x = 0;
    for (; x + kBlock <= kRowPixels; x += kBlock) {
        const int index = BlockIndex(indexes + x);
        if (index >= 0) {
            const Pixel color = table[index];
            for (std::size_t i = 0; i < kBlock; ++i)
                row[x + i] = color;
        } else {
            for (std::size_t i = 0; i < kBlock; ++i)
                row[x + i] = table[indexes[x + i]];
        }
    }
    for (; x < kRowPixels; ++x)
        row[x] = table[indexes[x]];
}

// Turns rows of pixels into indexes into a table, adding the colours the table lacks. A hint
// per hashed colour finds the few colours of a diagram without searching the table.
class TableIndexer {
public:
    TableIndexer(Pixel* table, int& colors) : table_(table), colors_(colors) {}

    // False when a colour finds no room in the full table; the indexes written are then
    // incomplete and the table may have grown.
    bool IndexRow(const Pixel* row, ColorIndex* indexes) {
        // A run of one colour is looked up once.
        Pixel previous = ~row[0];
        int index = 0;
        for (std::size_t x = 0; x < kRowPixels; ++x) {
            if (row[x] != previous) {
                previous = row[x];
                index = Find(previous);
                if (index < 0)
                    return false;
            }
            indexes[x] = static_cast<ColorIndex>(index);
        }
        return true;
    }

private:
    int Find(Pixel color) {
        ColorIndex& hint = hints_[(color * 0x9E3779B1u) >> 24];
        if (hint < colors_ && table_[hint] == color)
            return hint;
        const Pixel* end = table_ + colors_;
        long found = std::find(static_cast<const Pixel*>(table_), end, color) - table_;
        if (found == colors_) {
            if (colors_ == kMaxColors)
                return -1;
            table_[colors_++] = color;
        }
        hint = static_cast<ColorIndex>(found);
        return hint;
    }

    Pixel* table_;
    int& colors_;
    std::array<ColorIndex, 256> hints_{};
};

// The zstd contexts allocate through operator new, so that they count as the history's
// memory and fail as it does.
void* CodecAllocate(void*, std::size_t size) {
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void CodecFree(void*, void* block) {
    ::operator delete(block);
}

constexpr ZSTD_customMem kCodecMemory{CodecAllocate, CodecFree, nullptr};

} // namespace

struct UndoHistory::Codec {
    ZSTD_DCtx* decompressor = ZSTD_createDCtx_advanced(kCodecMemory);
    // One piece of a difference, unpacked.
    std::unique_ptr<Pixel[]> piece;

    Codec() {
        if (!decompressor)
            throw std::bad_alloc();
        try {
            piece = std::make_unique_for_overwrite<Pixel[]>(kPieceBytes / sizeof(Pixel));
        } catch (...) {
            ZSTD_freeDCtx(decompressor);
            throw;
        }
        ZSTD_DCtx_setParameter(decompressor, ZSTD_d_format, ZSTD_f_zstd1_magicless);
    }
    Codec(const Codec&) = delete;
    Codec& operator=(const Codec&) = delete;
    ~Codec() { ZSTD_freeDCtx(decompressor); }
};

namespace {

// The compressor of one push: its tables are the largest memory of the codec and a push makes
// them anew in little time, so the history does not keep them.
class Compressor {
public:
    Compressor() {
        if (!context_)
            throw std::bad_alloc();
        ZSTD_CCtx_setParameter(context_, ZSTD_c_compressionLevel, kCompressionLevel);
        ZSTD_CCtx_setParameter(context_, ZSTD_c_hashLog, kHashLog);
        ZSTD_CCtx_setParameter(context_, ZSTD_c_chainLog, kChainLog);
        ZSTD_CCtx_setParameter(context_, ZSTD_c_format, ZSTD_f_zstd1_magicless);
        ZSTD_CCtx_setParameter(context_, ZSTD_c_contentSizeFlag, 0);
    }
    Compressor(const Compressor&) = delete;
    Compressor& operator=(const Compressor&) = delete;
    ~Compressor() { ZSTD_freeCCtx(context_); }

    ZSTD_CCtx* Context() const { return context_; }

private:
    ZSTD_CCtx* context_ = ZSTD_createCCtx_advanced(kCodecMemory);
};

} // namespace

UndoHistory::UndoHistory() = default;
UndoHistory::~UndoHistory() = default;

void UndoHistory::NewestRow(int y, Pixel* row) const {
    if (indexed_)
        ExpandRow(IndexRow(y), table_.data(), row);
    else
        std::memcpy(row, PixelRow(y), kRowBytes);
}

bool UndoHistory::RowSame(int y, const Pixel* row) const {
    if (indexed_)
        return RowShows(IndexRow(y), table_.data(), row);
    return std::memcmp(PixelRow(y), row, kRowBytes) == 0;
}

void UndoHistory::WriteNewest(TBitmap& bitmap) const {
    for (int y = 0; y < kSize; ++y)
        NewestRow(y, bitmap.ScanLine(y));
}

void UndoHistory::Push(const TBitmap& picture) {
    if (picture.Width() < kSize || picture.Height() < kSize)
        throw Error(kInvalidImageSize);
    try {
        if (count_ == 0) {
            StoreNewest(picture, 0, kSize);
            count_ = 1;
            Follow(picture);
            return;
        }
        // Only the rows between the first and the last one that differ are stored.
        const TBitmap::RowSpan span = RowsMaybeChanged(picture);
        int first = span.first;
        while (first <= span.last && RowSame(first, picture.ScanLine(first)))
            ++first;
        int last = span.last;
        while (last > first && RowSame(last, picture.ScanLine(last)))
            --last;
        const int rows = first <= span.last ? last - first + 1 : 0;

        Delta delta = rows > 0 ? MakeDelta(picture, first, rows) : Delta{};
        if (deltas_.size() == deltas_.capacity())
            deltas_.reserve(std::max<std::size_t>(16, deltas_.capacity() * 2));
        StoreNewest(picture, first, rows);
        deltas_.push_back(std::move(delta));
        ++count_;
        Follow(picture);
    } catch (const std::bad_alloc&) {
        throw Error(kOutOfMemory);
    }
}

TBitmap::RowSpan UndoHistory::RowsMaybeChanged(const TBitmap& picture) const {
    const std::optional<TBitmap::RowSpan> written = picture.RowsWrittenSince(mark_);
    if (!written)
        return {0, kSize - 1};
    return {std::min(written->first, differs_.first),
            std::min(std::max(written->last, differs_.last), kSize - 1)};
}

void UndoHistory::Follow(const TBitmap& picture) noexcept {
    mark_ = picture.MarkRows();
    differs_ = {};
}

UndoHistory::Delta UndoHistory::MakeDelta(const TBitmap& picture, int first, int rows) {
    const std::size_t pixels = static_cast<std::size_t>(rows) * kRowPixels;
    const auto difference = std::make_unique_for_overwrite<Pixel[]>(pixels);
    int left = kSize;
    int right = 0;
    for (int y = 0; y < rows; ++y) {
        Pixel* row = difference.get() + y * kRowPixels;
        NewestRow(first + y, row);
        XorInto(row, picture.ScanLine(first + y), kRowBytes);
        const auto [from, to] = NonZeroColumns(row);
        if (from < to) {
            left = std::min(left, from);
            right = std::max(right, to);
        }
    }
    // Only the columns where some row differs are kept, the rows packed one after another.
    const int width = right - left;
    const std::size_t widthBytes = static_cast<std::size_t>(width) * sizeof(Pixel);
    for (int y = 0; y < rows; ++y)
        std::memmove(difference.get() + static_cast<std::size_t>(y) * width,
                     difference.get() + y * kRowPixels + left, widthBytes);

    if (!codec_)
        codec_ = std::make_unique<Codec>();
    const Compressor compressor;
    const int pieceRows = PieceRows(width);
    const int pieces = (rows + pieceRows - 1) / pieceRows;
    // A buffer of the worst-case size: the memory behind it is touched only as far as the
    // output reaches.
    const std::size_t bound = pieces * (kMaxSizeBytes + ZSTD_compressBound(kPieceBytes));
    auto packed = std::make_unique_for_overwrite<std::uint8_t[]>(bound);
    std::size_t at = 0;
    for (int piece = 0; piece < pieces; ++piece) {
        const int top = piece * pieceRows;
        const int count = std::min(pieceRows, rows - top);
        // The size goes before the piece: the piece is packed behind room for the longest
        // size, then moved up to its size.
        std::uint8_t* const room = packed.get() + at + kMaxSizeBytes;
        const std::size_t size = ZSTD_compress2(
            compressor.Context(), room, bound - at - kMaxSizeBytes,
            difference.get() + static_cast<std::size_t>(top) * width, count * widthBytes);
        if (ZSTD_isError(size))
            throw std::bad_alloc();
        at += PutSize(packed.get() + at, size);
        std::memmove(packed.get() + at, room, size);
        at += size;
    }
    Delta delta;
    delta.data = std::make_unique_for_overwrite<std::uint8_t[]>(at);
    std::memcpy(delta.data.get(), packed.get(), at);
    delta.first = static_cast<std::uint16_t>(first);
    delta.rows = static_cast<std::uint16_t>(rows);
    delta.left = static_cast<std::uint16_t>(left);
    delta.width = static_cast<std::uint16_t>(width);
    return delta;
}

void UndoHistory::StoreNewest(const TBitmap& picture, int first, int rows) {
    if (indexed_ && count_ > 0) {
        if (rows == 0)
            return;
        // The changed rows in the table as it grows.
        std::array<Pixel, kMaxColors> table = table_;
        int colors = colors_;
        TableIndexer indexer(table.data(), colors);
        const auto fresh = std::make_unique_for_overwrite<ColorIndex[]>(
            static_cast<std::size_t>(rows) * kRowPixels);
        bool fits = true;
        for (int y = 0; y < rows && fits; ++y)
            fits = indexer.IndexRow(picture.ScanLine(first + y), fresh.get() + y * kRowPixels);
        if (fits) {
            std::memcpy(IndexRow(first), fresh.get(), static_cast<std::size_t>(rows) * kRowPixels);
            table_ = table;
            colors_ = colors;
            return;
        }
    }

    // A new table for the whole picture, if its colours fit in one.
    std::array<Pixel, kMaxColors> table;
    int colors = 0;
    TableIndexer indexer(table.data(), colors);
    std::vector<ColorIndex, DefaultInitAllocator<ColorIndex>> indexes(kPixels);
    bool fits = true;
    for (int y = 0; y < kSize && fits; ++y)
        fits = indexer.IndexRow(picture.ScanLine(y), indexes.data() + y * kRowPixels);
    // Older snapshots may hold colours the new table lacks, or need whole pixels: the buffer
    // of whole pixels is kept for them.
    std::vector<Pixel, DefaultInitAllocator<Pixel>> pixels;
    const bool keepPixels = count_ > 0 || !fits;
    if (keepPixels && pixels_.size() != kPixels)
        pixels.resize(kPixels);
    else
        pixels.swap(pixels_);
    if (fits) {
        indexes_.swap(indexes);
        table_ = table;
        colors_ = colors;
        indexed_ = true;
    } else {
        const bool wasPixels = count_ > 0 && !indexed_;
        const int from = wasPixels ? first : 0;
        const int to = wasPixels ? first + rows : kSize;
        for (int y = from; y < to; ++y)
            std::memcpy(pixels.data() + y * kRowPixels, picture.ScanLine(y), kRowBytes);
        std::vector<ColorIndex, DefaultInitAllocator<ColorIndex>>().swap(indexes_);
        colors_ = 0;
        indexed_ = false;
    }
    if (keepPixels)
        pixels_.swap(pixels);
}

void UndoHistory::Apply(const Delta& delta) noexcept {
    if (delta.rows == 0)
        return;
    const int end = delta.first + delta.rows;
    const std::size_t widthBytes = static_cast<std::size_t>(delta.width) * sizeof(Pixel);
    const int rowsPerPiece = PieceRows(delta.width);
    const std::uint8_t* packed = delta.data.get();
    TableIndexer indexer(table_.data(), colors_);
    std::array<Pixel, kRowPixels> row;
    for (int top = delta.first; top < end; top += rowsPerPiece) {
        const int pieceRows = std::min(rowsPerPiece, end - top);
        const std::size_t size = TakeSize(packed);
        const std::size_t bytes = pieceRows * widthBytes;
        const std::size_t unpacked =
            ZSTD_decompressDCtx(codec_->decompressor, codec_->piece.get(), bytes, packed, size);
        // The history wrote the piece itself: anything else is a broken program.
        if (ZSTD_isError(unpacked) || unpacked != bytes)
            std::abort();
        packed += size;

        for (int y = top; y < top + pieceRows; ++y) {
            const Pixel* difference =
                codec_->piece.get() + static_cast<std::size_t>(y - top) * delta.width;
            if (!indexed_) {
                XorInto(PixelRow(y) + delta.left, difference, widthBytes);
                continue;
            }
            NewestRow(y, row.data());
            XorInto(row.data() + delta.left, difference, widthBytes);
            if (indexer.IndexRow(row.data(), IndexRow(y)))
                continue;
            // A colour the full table lacks: the older snapshot goes to the buffer of whole
            // pixels, which a history whose table can lack colours keeps. Rows above y already
            // hold its indexes, rows below the difference are the same in both.
            if (pixels_.size() != kPixels)
                std::abort();
            for (int other = 0; other < kSize; ++other)
                if (other < y || other >= end)
                    ExpandRow(IndexRow(other), table_.data(), PixelRow(other));
            std::memcpy(PixelRow(y), row.data(), kRowBytes);
            for (int below = y + 1; below < end; ++below)
                ExpandRow(IndexRow(below), table_.data(), PixelRow(below));
            std::vector<ColorIndex, DefaultInitAllocator<ColorIndex>>().swap(indexes_);
            colors_ = 0;
            indexed_ = false;
        }
    }
}

TBitmap UndoHistory::Newest() const {
    try {
        TBitmap bitmap;
        bitmap.Allocate(kSize, kSize);
        WriteNewest(bitmap);
        return bitmap;
    } catch (const std::bad_alloc&) {
        throw Error(kOutOfMemory);
    }
}

std::unique_ptr<TBitmap> UndoHistory::TakeNewest() {
    return Take(nullptr);
}

std::unique_ptr<TBitmap> UndoHistory::TakeNewest(const TBitmap& shown) {
    return Take(&shown);
}

std::unique_ptr<TBitmap> UndoHistory::Take(const TBitmap* shown) {
    try {
        auto taken = std::make_unique<TBitmap>();
        taken->Allocate(kSize, kSize);
        const TBitmap::RowSpan changed =
            shown ? RowsMaybeChanged(*shown) : TBitmap::RowSpan{0, kSize - 1};
        const int first = std::min(changed.first, kSize);
        const int end = std::max(changed.last + 1, first);
        CopyRows(shown, 0, first, *taken);
        for (int y = first; y < end; ++y)
            NewestRow(y, taken->ScanLine(y));
        CopyRows(shown, end, kSize, *taken);
        Follow(*taken);
        DropNewest();
        return taken;
    } catch (const std::bad_alloc&) {
        throw Error(kOutOfMemory);
    }
}

void UndoHistory::DropNewest() noexcept {
    if (count_ <= 1) {
        Clear();
        return;
    }
    const Delta& delta = deltas_.back();
    Apply(delta);
    if (delta.rows > 0) {
        differs_.first = std::min<int>(differs_.first, delta.first);
        differs_.last = std::max<int>(differs_.last, delta.first + delta.rows - 1);
    }
    deltas_.pop_back();
    --count_;
}

void UndoHistory::Clear() noexcept {
    std::vector<ColorIndex, DefaultInitAllocator<ColorIndex>>().swap(indexes_);
    std::vector<Pixel, DefaultInitAllocator<Pixel>>().swap(pixels_);
    std::vector<Delta>().swap(deltas_);
    colors_ = 0;
    indexed_ = false;
    count_ = 0;
    mark_ = 0;
    differs_ = {};
}

std::size_t UndoHistory::PackedBytes(const Delta& delta) {
    if (delta.rows == 0)
        return 0;
    const int pieceRows = PieceRows(delta.width);
    const std::uint8_t* packed = delta.data.get();
    for (int top = 0; top < delta.rows; top += pieceRows)
        packed += TakeSize(packed);
    return static_cast<std::size_t>(packed - delta.data.get());
}

std::size_t UndoHistory::SnapshotBytes() const {
    std::size_t bytes = indexes_.capacity() + pixels_.capacity() * sizeof(Pixel) +
                        deltas_.capacity() * sizeof(Delta);
    for (const Delta& delta : deltas_)
        bytes += PackedBytes(delta);
    return bytes;
}

std::size_t UndoHistory::CodecBytes() const {
    if (!codec_)
        return 0;
    return sizeof(Codec) + kPieceBytes + ZSTD_sizeof_DCtx(codec_->decompressor);
}

} // namespace kvarnet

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

// The context functions that take an allocator, and the frame format without its magic
// number; the shared library exports them.
#define ZSTD_STATIC_LINKING_ONLY
#include <zstd.h>

namespace kvarnet {

namespace {

const char kInvalidImageSize[] = "Invalid image size";

// A difference is a few spans of one value or of a hatching, repeated row after row. The
// lazy matching of level 9 finds the repeats where the faster levels send literals, and makes
// the differences of a session a fifth smaller than level 3 does; on the few kilobytes of a
// press it still takes well below a millisecond. Small tables are enough for them.
constexpr int kCompressionLevel = 9;
constexpr int kHashLog = 12;
constexpr int kChainLog = 12;
// A snapshot kept whole is packed at the fastest regular level: a diagram takes a third of a
// millisecond and some 16 KB, where level 9 takes ten times as long for a third less; a photo
// 3 ms and three quarters of its size, where level 9 takes 16 ms for a tenth less.
constexpr int kWholeLevel = 1;

using Pixel = TBitmap::Pixel32;

constexpr int kSize = UndoHistory::kSize;
constexpr std::size_t kRowPixels = UndoHistory::kSize;
constexpr std::size_t kRowBytes = kRowPixels * sizeof(Pixel);
constexpr std::size_t kPixels = kRowPixels * UndoHistory::kSize;
// A difference is packed in pieces of as many whole rows as fit in this many bytes, each a
// frame of its own, so that it unpacks a piece at a time into a buffer of this size.
constexpr std::size_t kPieceBytes = 65536;
static_assert(kPieceBytes >= kRowBytes);
// Each piece is preceded by its packed size in this many bytes.
constexpr std::size_t kSizeBytes = 4;

// Rows of `width` pixels in one piece.
int PieceRows(int width) {
    return static_cast<int>(kPieceBytes / (static_cast<std::size_t>(width) * sizeof(Pixel)));
}

void PutSize(std::uint8_t* out, std::size_t size) {
    for (std::size_t i = 0; i < kSizeBytes; ++i)
        out[i] = static_cast<std::uint8_t>(size >> (8 * i));
}

std::size_t TakeSize(const std::uint8_t*& in) {
    std::size_t size = 0;
    for (std::size_t i = 0; i < kSizeBytes; ++i)
        size |= static_cast<std::size_t>(in[i]) << (8 * i);
    in += kSizeBytes;
    return size;
}

// The first and one past the last column where two rows differ; first == last for equal rows.
std::pair<int, int> DifferingColumns(const Pixel* one, const Pixel* other) {
    int left = 0;
    while (left < kSize && one[left] == other[left])
        ++left;
    int right = kSize;
    while (right > left && one[right - 1] == other[right - 1])
        --right;
    return {left, right};
}

// target[i] ^= source[i] for `count` pixels.
void XorInto(Pixel* target, const Pixel* source, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        target[i] ^= source[i];
}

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

// The compressor of one push: its tables are the largest memory of the codec and a push makes
// them anew in little time, so the history does not keep them.
class Compressor {
public:
    explicit Compressor(int level) {
        if (!context_)
            throw std::bad_alloc();
        ZSTD_CCtx_setParameter(context_, ZSTD_c_compressionLevel, level);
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

// What forgetting a snapshot needs, made by the first push that packs a difference: a
// decompressor, which unpacks a frame into a buffer without allocating, and that buffer.
struct UndoHistory::Codec {
    ZSTD_DCtx* decompressor = ZSTD_createDCtx_advanced(kCodecMemory);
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

UndoHistory::UndoHistory() = default;
UndoHistory::~UndoHistory() = default;

void UndoHistory::Push(const TBitmap& picture) {
    if (picture.Width() < kSize || picture.Height() < kSize)
        throw Error(kInvalidImageSize);
    try {
        int first = 0;
        int rows = kSize;
        if (count_ == 0) {
            newest_ = std::make_unique_for_overwrite<Pixel[]>(kPixels);
        } else {
            // Only the rows between the first and the last one that differ are stored.
            const std::optional<TBitmap::RowSpan> written = picture.RowsWrittenSince(mark_);
            const TBitmap::RowSpan span = RowsMaybeChanged(written);
            auto same = [&](int y) {
                return std::memcmp(Row(y), picture.ScanLine(y), kRowBytes) == 0;
            };
            first = span.first;
            while (first <= span.last && same(first))
                ++first;
            int last = span.last;
            while (last > first && same(last))
                --last;
            rows = first <= span.last ? last - first + 1 : 0;

            if (deltas_.size() == deltas_.capacity())
                deltas_.reserve(std::max<std::size_t>(16, deltas_.capacity() * 2));
            if (rows > 0 && !written) {
                deltas_.push_back(KeepWhole(first, rows));
                ++unpacked_;
                // The new raster takes every row.
                first = 0;
                rows = kSize;
            } else {
                deltas_.push_back(rows > 0 ? MakeDelta(picture, first, rows) : Delta{});
            }
        }
        for (int y = first; y < first + rows; ++y)
            std::memcpy(Row(y), picture.ScanLine(y), kRowBytes);
        ++count_;
        Follow(picture);
    } catch (const std::bad_alloc&) {
        throw Error(kOutOfMemoryMessage);
    }
}

TBitmap::RowSpan
UndoHistory::RowsMaybeChanged(const std::optional<TBitmap::RowSpan>& written) const {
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
    // Only the columns where some row differs are kept.
    int left = kSize;
    int right = 0;
    for (int y = first; y < first + rows; ++y) {
        const auto [from, to] = DifferingColumns(Row(y), picture.ScanLine(y));
        if (from < to) {
            left = std::min(left, from);
            right = std::max(right, to);
        }
    }
    const int width = right - left;
    Delta delta = Pack(rows, width, kCompressionLevel, [&](int top, int count) {
        Pixel* piece = codec_->piece.get();
        for (int y = 0; y < count; ++y) {
            const Pixel* was = Row(first + top + y) + left;
            const Pixel* now = picture.ScanLine(first + top + y) + left;
            Pixel* difference = piece + static_cast<std::size_t>(y) * width;
            for (int x = 0; x < width; ++x)
                difference[x] = was[x] ^ now[x];
        }
        return piece;
    });
    delta.first = static_cast<std::uint16_t>(first);
    delta.rows = static_cast<std::uint16_t>(rows);
    delta.left = static_cast<std::uint16_t>(left);
    delta.width = static_cast<std::uint16_t>(width);
    return delta;
}

UndoHistory::Delta UndoHistory::KeepWhole(int first, int rows) {
    auto raster = std::make_unique_for_overwrite<Pixel[]>(kPixels);
    Delta delta;
    delta.first = static_cast<std::uint16_t>(first);
    delta.rows = static_cast<std::uint16_t>(rows);
    delta.width = kSize;
    delta.whole = true;
    delta.raster = std::exchange(newest_, std::move(raster));
    return delta;
}

void UndoHistory::PackPending() noexcept {
    // The rasters are kept by the latest pushes, so the search starts at the newest.
    for (auto delta = deltas_.rbegin(); unpacked_ != 0 && delta != deltas_.rend(); ++delta) {
        if (!delta->raster)
            continue;
        try {
            const Pixel* rows = delta->raster.get() + std::size_t{delta->first} * kRowPixels;
            Delta packed = Pack(delta->rows, kSize, kWholeLevel, [&](int top, int) {
                return rows + static_cast<std::size_t>(top) * kRowPixels;
            });
            delta->data = std::move(packed.data);
            delta->size = packed.size;
        } catch (const std::bad_alloc&) {
            return;
        }
        delta->raster.reset();
        --unpacked_;
    }
}

template <typename PieceAt>
UndoHistory::Delta UndoHistory::Pack(int rows, int width, int level, PieceAt pieceAt) {
    if (!codec_)
        codec_ = std::make_unique<Codec>();
    const Compressor compressor(level);
    const std::size_t widthBytes = static_cast<std::size_t>(width) * sizeof(Pixel);
    const int pieceRows = PieceRows(width);
    const int pieces = (rows + pieceRows - 1) / pieceRows;
    // A buffer of the worst-case size: the memory behind it is touched only as far as the
    // output reaches.
    const std::size_t bound = pieces * (kSizeBytes + ZSTD_compressBound(kPieceBytes));
    const auto packed = std::make_unique_for_overwrite<std::uint8_t[]>(bound);
    std::size_t at = 0;
    for (int piece = 0; piece < pieces; ++piece) {
        const int top = piece * pieceRows;
        const int count = std::min(pieceRows, rows - top);
        const std::size_t size =
            ZSTD_compress2(compressor.Context(), packed.get() + at + kSizeBytes,
                           bound - at - kSizeBytes, pieceAt(top, count), count * widthBytes);
        if (ZSTD_isError(size))
            throw std::bad_alloc();
        PutSize(packed.get() + at, size);
        at += kSizeBytes + size;
    }
    Delta delta;
    delta.data = std::make_unique_for_overwrite<std::uint8_t[]>(at);
    std::memcpy(delta.data.get(), packed.get(), at);
    delta.size = at;
    return delta;
}

void UndoHistory::Apply(const Delta& delta) noexcept {
    const int end = delta.first + delta.rows;
    const std::size_t widthBytes = static_cast<std::size_t>(delta.width) * sizeof(Pixel);
    const int rowsPerPiece = PieceRows(delta.width);
    const std::uint8_t* packed = delta.data.get();
    for (int top = delta.first; top < end; top += rowsPerPiece) {
        const int pieceRows = std::min(rowsPerPiece, end - top);
        const std::size_t size = TakeSize(packed);
        const std::size_t bytes = pieceRows * widthBytes;
        // A whole delta's rows go straight to their place; a difference's through the piece.
        Pixel* into = delta.whole ? Row(top) : codec_->piece.get();
        const std::size_t unpacked =
            ZSTD_decompressDCtx(codec_->decompressor, into, bytes, packed, size);
        // The history wrote the piece itself: anything else is a broken program.
        if (ZSTD_isError(unpacked) || unpacked != bytes)
            std::abort();
        packed += size;
        for (int y = top; !delta.whole && y < top + pieceRows; ++y)
            XorInto(Row(y) + delta.left,
                    codec_->piece.get() + static_cast<std::size_t>(y - top) * delta.width,
                    delta.width);
    }
}

void UndoHistory::CopyNewest(TBitmap& bitmap) const {
    bitmap.Allocate(kSize, kSize);
    std::memcpy(bitmap.ScanLines(0, kSize - 1), newest_.get(), kPixels * sizeof(Pixel));
}

TBitmap UndoHistory::Newest() const {
    try {
        TBitmap bitmap;
        CopyNewest(bitmap);
        return bitmap;
    } catch (const std::bad_alloc&) {
        throw Error(kOutOfMemoryMessage);
    }
}

std::unique_ptr<TBitmap> UndoHistory::TakeNewest() {
    try {
        auto taken = std::make_unique<TBitmap>();
        CopyNewest(*taken);
        Follow(*taken);
        DropNewest();
        return taken;
    } catch (const std::bad_alloc&) {
        throw Error(kOutOfMemoryMessage);
    }
}

void UndoHistory::DropNewest() noexcept {
    if (count_ <= 1) {
        Clear();
        return;
    }
    Delta& delta = deltas_.back();
    if (delta.raster) {
        // The older snapshot's raster, as the push kept it.
        newest_ = std::move(delta.raster);
        --unpacked_;
    } else if (delta.rows > 0) {
        Apply(delta);
    }
    if (delta.rows > 0) {
        differs_.first = std::min<int>(differs_.first, delta.first);
        differs_.last = std::max<int>(differs_.last, delta.first + delta.rows - 1);
    }
    deltas_.pop_back();
    --count_;
}

void UndoHistory::Clear() noexcept {
    newest_.reset();
    std::vector<Delta>().swap(deltas_);
    count_ = 0;
    unpacked_ = 0;
    mark_ = 0;
    differs_ = {};
}

std::size_t UndoHistory::SnapshotBytes() const {
    std::size_t bytes =
        (newest_ ? kPixels * sizeof(Pixel) : 0) + deltas_.capacity() * sizeof(Delta);
    for (const Delta& delta : deltas_)
        bytes += delta.raster ? kPixels * sizeof(Pixel) : delta.size;
    return bytes;
}

std::size_t UndoHistory::CodecBytes() const {
    if (!codec_)
        return 0;
    return sizeof(Codec) + kPieceBytes + ZSTD_sizeof_DCtx(codec_->decompressor);
}

} // namespace kvarnet

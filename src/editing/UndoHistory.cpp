// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/UndoHistory.h"

#include "drawing/Error.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <utility>

// The context functions that take an allocator, and the frame format without its magic
// number; the shared library exports them.
#define ZSTD_STATIC_LINKING_ONLY
#include <zstd.h>
#include <zstd_errors.h>

namespace kvarnet {

namespace {

const char kInvalidImageSize[] = "Invalid image size";

// A difference is a few spans of one value or of a hatching, repeated row after row. The
// lazy matching of level 9 finds the repeats where the faster levels send literals, and makes
// the differences of a session a fifth smaller than level 3 does, in little time on the few
// kilobytes of a press. Small tables are enough for them.
constexpr int kCompressionLevel = 9;
constexpr int kHashLog = 12;
constexpr int kChainLog = 12;

using Pixel = TBitmap::Pixel32;

constexpr int kSize = UndoHistory::kSize;
constexpr std::size_t kRowPixels = UndoHistory::kSize;
constexpr std::size_t kRowBytes = kRowPixels * sizeof(Pixel);
constexpr std::size_t kPixels = kRowPixels * UndoHistory::kSize;
// A difference of more than a quarter of the raster, such as that of a picture opened from a
// file, is packed at the fastest regular level: level 9 on a busy one as large as the raster
// would take a frame by itself (bench/EditingBench.cpp, BM_FirstPressAfterOpening).
constexpr std::size_t kBusyPixels = kPixels / 4;
constexpr int kBusyLevel = 1;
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

// The error of a compressor that fails for a reason other than memory, which the history
// does not expect: zstd's name of the reason.
Error CompressionError(std::size_t code) {
    return Error(std::string("Cannot store the undo snapshot. ") + ZSTD_getErrorName(code));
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
            Delta delta = MakeDelta(picture, RowsMaybeChanged(picture.RowsWrittenSince(mark_)));
            first = delta.first;
            rows = delta.rows;
            if (deltas_.size() == deltas_.capacity())
                deltas_.reserve(std::max<std::size_t>(16, deltas_.capacity() * 2));
            deltas_.push_back(std::move(delta));
        }
        for (int y = first; y < first + rows; ++y)
            std::memcpy(Row(y), picture.ScanLine(y), kRowBytes);
        ++count_;
        Follow(picture);
    } catch (const std::bad_alloc&) {
        throw Error(kOutOfMemoryMessage);
    }
    CheckInvariants();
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

UndoHistory::Delta UndoHistory::MakeDelta(const TBitmap& picture, TBitmap::RowSpan rows) {
    // Only the rows between the first and the last one that differ are kept, and of them the
    // columns where some row differs.
    auto same = [&](int y) { return std::memcmp(Row(y), picture.ScanLine(y), kRowBytes) == 0; };
    int first = rows.first;
    while (first <= rows.last && same(first))
        ++first;
    if (first > rows.last)
        return {};
    int last = rows.last;
    while (same(last))
        --last;
    int left = kSize;
    int right = 0;
    for (int y = first; y <= last; ++y) {
        const auto [from, to] = DifferingColumns(Row(y), picture.ScanLine(y));
        if (from < to) {
            left = std::min(left, from);
            right = std::max(right, to);
        }
    }
    Delta delta;
    delta.first = static_cast<std::uint16_t>(first);
    delta.rows = static_cast<std::uint16_t>(last - first + 1);
    delta.left = static_cast<std::uint16_t>(left);
    delta.width = static_cast<std::uint16_t>(right - left);
    Pack(picture, delta);
    return delta;
}

void UndoHistory::Pack(const TBitmap& picture, Delta& delta) {
    if (!codec_)
        codec_ = std::make_unique<Codec>();
    const int width = delta.width;
    const std::size_t pixels = std::size_t{delta.rows} * delta.width;
    const Compressor compressor(pixels > kBusyPixels ? kBusyLevel : kCompressionLevel);
    const std::size_t widthBytes = static_cast<std::size_t>(width) * sizeof(Pixel);
    const int pieceRows = PieceRows(width);
    const int pieces = (delta.rows + pieceRows - 1) / pieceRows;
    // A buffer of the worst-case size: the memory behind it is touched only as far as the
    // output reaches.
    const std::size_t bound = pieces * (kSizeBytes + ZSTD_compressBound(kPieceBytes));
    const auto packed = std::make_unique_for_overwrite<std::uint8_t[]>(bound);
    std::size_t at = 0;
    Pixel* piece = codec_->piece.get();
    for (int top = delta.first; top < delta.first + delta.rows; top += pieceRows) {
        const int count = std::min(pieceRows, delta.first + delta.rows - top);
        for (int y = 0; y < count; ++y) {
            const Pixel* was = Row(top + y) + delta.left;
            const Pixel* now = picture.ScanLine(top + y) + delta.left;
            Pixel* difference = piece + static_cast<std::size_t>(y) * width;
            for (int x = 0; x < width; ++x)
                difference[x] = was[x] ^ now[x];
        }
        const std::size_t size =
            ZSTD_compress2(compressor.Context(), packed.get() + at + kSizeBytes,
                           bound - at - kSizeBytes, piece, count * widthBytes);
        if (ZSTD_isError(size)) {
            if (ZSTD_getErrorCode(size) == ZSTD_error_memory_allocation)
                throw std::bad_alloc();
            throw CompressionError(size);
        }
        PutSize(packed.get() + at, size);
        at += kSizeBytes + size;
    }
    delta.data = std::make_unique_for_overwrite<std::uint8_t[]>(at);
    std::memcpy(delta.data.get(), packed.get(), at);
    delta.size = at;
}

void UndoHistory::Apply(const Delta& delta) noexcept {
    const int end = delta.first + delta.rows;
    const std::size_t widthBytes = static_cast<std::size_t>(delta.width) * sizeof(Pixel);
    const int rowsPerPiece = PieceRows(delta.width);
    const std::uint8_t* packed = delta.data.get();
    Pixel* piece = codec_->piece.get();
    for (int top = delta.first; top < end; top += rowsPerPiece) {
        const int pieceRows = std::min(rowsPerPiece, end - top);
        const std::size_t size = TakeSize(packed);
        const std::size_t bytes = pieceRows * widthBytes;
        const std::size_t unpacked =
            ZSTD_decompressDCtx(codec_->decompressor, piece, bytes, packed, size);
        // The history wrote the piece itself: anything else is a broken program.
        if (ZSTD_isError(unpacked) || unpacked != bytes)
            std::abort();
        packed += size;
        for (int y = top; y < top + pieceRows; ++y)
            XorInto(Row(y) + delta.left, piece + static_cast<std::size_t>(y - top) * delta.width,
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
    const Delta& delta = deltas_.back();
    if (delta.rows > 0) {
        Apply(delta);
        differs_.first = std::min<int>(differs_.first, delta.first);
        differs_.last = std::max<int>(differs_.last, delta.first + delta.rows - 1);
    }
    deltas_.pop_back();
    --count_;
    CheckInvariants();
}

void UndoHistory::Clear() noexcept {
    newest_.reset();
    std::vector<Delta>().swap(deltas_);
    count_ = 0;
    mark_ = 0;
    differs_ = {};
    CheckInvariants();
}

std::size_t UndoHistory::SnapshotBytes() const {
    std::size_t bytes =
        (newest_ ? kPixels * sizeof(Pixel) : 0) + deltas_.capacity() * sizeof(Delta);
    for (const Delta& delta : deltas_)
        bytes += delta.size;
    return bytes;
}

std::size_t UndoHistory::CodecBytes() const {
    if (!codec_)
        return 0;
    return sizeof(Codec) + kPieceBytes + ZSTD_sizeof_DCtx(codec_->decompressor);
}

void UndoHistory::CheckInvariants() const noexcept {
#ifndef NDEBUG
    assert(count_ == 0 ? !newest_ && deltas_.empty() && mark_ == 0
                       : newest_ && deltas_.size() == count_ - 1);
    assert(differs_.first > differs_.last || (differs_.first >= 0 && differs_.last < kSize));
    for (const Delta& delta : deltas_) {
        assert(delta.first + delta.rows <= kSize && delta.left + delta.width <= kSize);
        assert((delta.rows > 0) == (delta.width > 0));
        assert((delta.rows > 0) == (delta.data != nullptr));
        assert(delta.rows == 0 || codec_);
        // The pieces fill the data exactly, each as long as its size says.
        std::size_t at = 0;
        for (int top = 0; top < delta.rows; top += PieceRows(std::max<int>(delta.width, 1))) {
            assert(at + kSizeBytes <= delta.size);
            const std::uint8_t* in = delta.data.get() + at;
            at += kSizeBytes + TakeSize(in);
        }
        assert(at == delta.size);
    }
#endif
}

} // namespace kvarnet

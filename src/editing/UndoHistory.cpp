#include "editing/UndoHistory.h"

#include "drawing/Error.h"

#include <cstring>
#include <new>
#include <stdexcept>
#include <zstd.h>

namespace kvarnet {

namespace {

const char kInvalidImageSize[] = "Invalid image size";
const char kOutOfMemory[] = "Out of memory";

// The differences are mostly zeros, which every level packs alike; the fastest full level
// keeps a push well below a millisecond.
constexpr int kCompressionLevel = 1;

constexpr std::size_t kRowPixels = UndoHistory::kSize;
constexpr std::size_t kRowBytes = kRowPixels * sizeof(TBitmap::Pixel32);

void XorRows(TBitmap::Pixel32* target, const TBitmap::Pixel32* source, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        target[i] ^= source[i];
}

} // namespace

struct UndoHistory::Codec {
    ZSTD_CCtx* compressor = ZSTD_createCCtx();
    ZSTD_DCtx* decompressor = ZSTD_createDCtx();

    Codec() {
        if (!compressor || !decompressor) {
            Free();
            throw std::bad_alloc();
        }
    }
    Codec(const Codec&) = delete;
    Codec& operator=(const Codec&) = delete;
    ~Codec() { Free(); }

    void Free() {
        ZSTD_freeCCtx(compressor);
        ZSTD_freeDCtx(decompressor);
    }
};

UndoHistory::UndoHistory() = default;
UndoHistory::~UndoHistory() = default;

void UndoHistory::Push(const TBitmap& picture) {
    if (picture.Width() < kSize || picture.Height() < kSize)
        throw Error(kInvalidImageSize);
    try {
        if (count_ == 0) {
            std::vector<Pixel> whole;
            whole.reserve(kRowPixels * kSize);
            for (int y = 0; y < kSize; ++y)
                whole.insert(whole.end(), picture.ScanLine(y), picture.ScanLine(y) + kSize);
            newest_ = std::move(whole);
            count_ = 1;
            return;
        }
        // Only the rows between the first and the last one that differ are stored.
        int first = 0;
        while (first < kSize &&
               std::memcmp(NewestRow(first), picture.ScanLine(first), kRowBytes) == 0)
            ++first;
        int last = kSize - 1;
        while (last > first && std::memcmp(NewestRow(last), picture.ScanLine(last), kRowBytes) == 0)
            --last;
        const int rows = first < kSize ? last - first + 1 : 0;
        Delta delta;
        if (rows > 0)
            CompressDelta(picture, first, rows, delta);
        // Moving a Delta cannot throw, so a failed growth leaves the list as it was.
        deltas_.push_back(std::move(delta));
        for (int y = first; y < first + rows; ++y)
            std::memcpy(NewestRow(y), picture.ScanLine(y), kRowBytes);
        ++count_;
    } catch (const std::bad_alloc&) {
        throw Error(kOutOfMemory);
    }
}

void UndoHistory::CompressDelta(const TBitmap& picture, int first, int rows, Delta& delta) {
    if (!codec_)
        codec_ = std::make_unique<Codec>();
    const std::size_t bytes = static_cast<std::size_t>(rows) * kRowBytes;
    // A buffer of the worst-case size: the memory behind it is touched only as far as the
    // output reaches.
    const std::size_t bound = ZSTD_compressBound(bytes);
    auto packed = std::make_unique_for_overwrite<std::uint8_t[]>(bound);

    // The newest copy holds the difference only while it is compressed, which cannot throw.
    for (int y = first; y < first + rows; ++y)
        XorRows(NewestRow(y), picture.ScanLine(y), kRowPixels);
    const std::size_t size = ZSTD_compressCCtx(codec_->compressor, packed.get(), bound,
                                               NewestRow(first), bytes, kCompressionLevel);
    for (int y = first; y < first + rows; ++y)
        XorRows(NewestRow(y), picture.ScanLine(y), kRowPixels);
    if (ZSTD_isError(size))
        throw std::bad_alloc();

    delta.data = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    std::memcpy(delta.data.get(), packed.get(), size);
    delta.size = size;
    delta.first = first;
    delta.rows = rows;
}

TBitmap UndoHistory::Newest() const {
    try {
        TBitmap bitmap(kSize, kSize);
        for (int y = 0; y < kSize; ++y)
            std::memcpy(bitmap.ScanLine(y), newest_.data() + y * kRowPixels, kRowBytes);
        return bitmap;
    } catch (const std::bad_alloc&) {
        throw Error(kOutOfMemory);
    }
}

std::unique_ptr<TBitmap> UndoHistory::TakeNewest() {
    std::unique_ptr<TBitmap> taken;
    try {
        taken = std::make_unique<TBitmap>(kSize, kSize);
    } catch (const std::bad_alloc&) {
        throw Error(kOutOfMemory);
    }
    for (int y = 0; y < kSize; ++y)
        std::memcpy(taken->ScanLine(y), NewestRow(y), kRowBytes);
    if (count_ == 1) {
        Clear();
        return taken;
    }
    const Delta& delta = deltas_.back();
    if (delta.rows > 0) {
        // The rows are unpacked over the whole copy, whose pixels the taken bitmap holds; a
        // one-shot unpacking into a buffer of the exact size allocates nothing.
        const std::size_t bytes = static_cast<std::size_t>(delta.rows) * kRowBytes;
        const std::size_t size = ZSTD_decompressDCtx(codec_->decompressor, NewestRow(delta.first),
                                                     bytes, delta.data.get(), delta.size);
        if (ZSTD_isError(size) || size != bytes) {
            for (int y = delta.first; y < delta.first + delta.rows; ++y)
                std::memcpy(NewestRow(y), taken->ScanLine(y), kRowBytes);
            throw std::logic_error("undo history: a stored difference does not unpack");
        }
        for (int y = delta.first; y < delta.first + delta.rows; ++y)
            XorRows(NewestRow(y), taken->ScanLine(y), kRowPixels);
    }
    deltas_.pop_back();
    --count_;
    return taken;
}

void UndoHistory::DropNewest() {
    TakeNewest();
}

void UndoHistory::Clear() {
    std::vector<Pixel>().swap(newest_);
    std::vector<Delta>().swap(deltas_);
    count_ = 0;
}

std::size_t UndoHistory::SnapshotBytes() const {
    std::size_t bytes = newest_.capacity() * sizeof(Pixel) + deltas_.capacity() * sizeof(Delta);
    for (const Delta& delta : deltas_)
        bytes += delta.size;
    return bytes;
}

std::size_t UndoHistory::CodecBytes() const {
    if (!codec_)
        return 0;
    return ZSTD_sizeof_CCtx(codec_->compressor) + ZSTD_sizeof_DCtx(codec_->decompressor);
}

} // namespace kvarnet

#include "editing/UndoHistory.h"

#include "drawing/Error.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <stdexcept>
#include <zstd.h>

namespace kvarnet {

namespace {

const char kInvalidImageSize[] = "Invalid image size";
const char kOutOfMemory[] = "Out of memory";

// The differences are mostly zeros, which every level packs alike; the fastest full level
// keeps a push well below a millisecond. Their matches lie close by, so a 64 KB window and a
// small hash table pack them nearly as well as the level's own, in a third less memory.
constexpr int kCompressionLevel = 1;
constexpr int kWindowLog = 16;
constexpr int kHashLog = 12;

using Pixel = TBitmap::Pixel32;
using ColorIndex = std::uint8_t;

constexpr std::size_t kRowPixels = UndoHistory::kSize;
constexpr std::size_t kRowBytes = kRowPixels * sizeof(Pixel);
constexpr std::size_t kPixels = kRowPixels * UndoHistory::kSize;
// The most colours a table holds: as many as one byte indexes.
constexpr std::size_t kMaxColors = 256;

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

// Writes the pixels a row of indexes shows.
void ExpandRow(const ColorIndex* indexes, const std::vector<Pixel>& table, Pixel* row) {
    for (std::size_t x = 0; x < kRowPixels; ++x)
        row[x] = table[indexes[x]];
}

// Whether a row of indexes shows the same pixels as a row of the picture.
bool RowShows(const ColorIndex* indexes, const std::vector<Pixel>& table, const Pixel* row) {
    Pixel differs = 0;
    for (std::size_t x = 0; x < kRowPixels; ++x)
        differs |= table[indexes[x]] ^ row[x];
    return differs == 0;
}

// Turns rows of pixels into indexes into a table, adding the colours the table lacks. The
// table must have room for kMaxColors colours reserved, so that adding one cannot throw. A
// hint per hashed colour finds the few colours of a diagram without searching the table.
class TableIndexer {
public:
    explicit TableIndexer(std::vector<Pixel>& table) : table_(table) {}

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
        if (hint < table_.size() && table_[hint] == color)
            return hint;
        auto found = std::find(table_.begin(), table_.end(), color);
        if (found == table_.end()) {
            if (table_.size() == kMaxColors)
                return -1;
            table_.push_back(color);
            found = table_.end() - 1;
        }
        hint = static_cast<ColorIndex>(found - table_.begin());
        return hint;
    }

    std::vector<Pixel>& table_;
    std::array<ColorIndex, 256> hints_{};
};

// Indexes the top-left 500 × 500 pixels of the picture into a new table; false when they
// hold more than kMaxColors colours.
bool IndexPicture(const TBitmap& picture, std::vector<Pixel>& table,
                  std::vector<ColorIndex>& indexes) {
    table.clear();
    table.reserve(kMaxColors);
    indexes.resize(kPixels);
    TableIndexer indexer(table);
    for (int y = 0; y < UndoHistory::kSize; ++y)
        if (!indexer.IndexRow(picture.ScanLine(y), indexes.data() + y * kRowPixels))
            return false;
    return true;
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
        ZSTD_CCtx_setParameter(compressor, ZSTD_c_compressionLevel, kCompressionLevel);
        ZSTD_CCtx_setParameter(compressor, ZSTD_c_windowLog, kWindowLog);
        ZSTD_CCtx_setParameter(compressor, ZSTD_c_hashLog, kHashLog);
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
        if (count_ == 0 || !Indexed() || !PushIndexes(picture))
            PushPixels(picture);
        ++count_;
    } catch (const std::bad_alloc&) {
        throw Error(kOutOfMemory);
    }
}

bool UndoHistory::PushIndexes(const TBitmap& picture) {
    // Only the rows between the first and the last one that differ are stored.
    auto same = [&](int y) { return RowShows(IndexRow(y), table_, picture.ScanLine(y)); };
    int first = 0;
    while (first < kSize && same(first))
        ++first;
    int last = kSize - 1;
    while (last > first && same(last))
        --last;
    const int rows = first < kSize ? last - first + 1 : 0;
    const std::size_t bytes = static_cast<std::size_t>(rows) * kRowPixels;

    Delta delta;
    delta.indexes = true;
    std::vector<ColorIndex> fresh(bytes);
    const std::size_t colors = table_.size();
    try {
        TableIndexer indexer(table_);
        for (int y = 0; y < rows; ++y) {
            if (!indexer.IndexRow(picture.ScanLine(first + y), fresh.data() + y * kRowPixels)) {
                table_.resize(colors);
                return false;
            }
        }
        if (rows > 0) {
            XorInto(fresh.data(), IndexRow(first), bytes);
            Pack(fresh.data(), bytes, delta);
            XorInto(fresh.data(), IndexRow(first), bytes);
            delta.first = first;
            delta.rows = rows;
        }
        // Moving a Delta cannot throw, so a failed growth leaves the list as it was.
        deltas_.push_back(std::move(delta));
    } catch (...) {
        table_.resize(colors);
        throw;
    }
    std::copy(fresh.begin(), fresh.end(), IndexRow(first));
    return true;
}

void UndoHistory::PushPixels(const TBitmap& picture) {
    // The newest snapshot in whole pixels; none while the history is empty.
    std::vector<Pixel> expanded;
    if (count_ > 0 && Indexed()) {
        expanded.resize(kPixels);
        for (std::size_t i = 0; i < kPixels; i += kRowPixels)
            ExpandRow(indexes_.data() + i, table_, expanded.data() + i);
    }
    const Pixel* older = Indexed() ? expanded.data() : pixels_.data();
    auto same = [&](int y) {
        return std::memcmp(older + y * kRowPixels, picture.ScanLine(y), kRowBytes) == 0;
    };

    Delta delta;
    int first = kSize;
    int rows = 0;
    if (count_ > 0) {
        first = 0;
        while (first < kSize && same(first))
            ++first;
        int last = kSize - 1;
        while (last > first && same(last))
            --last;
        rows = first < kSize ? last - first + 1 : 0;
        if (rows > 0) {
            std::vector<Pixel> difference(static_cast<std::size_t>(rows) * kRowPixels);
            for (int y = 0; y < rows; ++y)
                std::memcpy(difference.data() + y * kRowPixels, picture.ScanLine(first + y),
                            kRowBytes);
            XorInto(difference.data(), older + first * kRowPixels,
                    difference.size() * sizeof(Pixel));
            Pack(difference.data(), difference.size() * sizeof(Pixel), delta);
            delta.first = first;
            delta.rows = rows;
        }
        if (Indexed()) {
            delta.olderTable = std::make_unique_for_overwrite<Pixel[]>(table_.size());
            std::copy(table_.begin(), table_.end(), delta.olderTable.get());
            delta.olderColors = static_cast<std::uint16_t>(table_.size());
        }
    }

    std::vector<Pixel> table;
    std::vector<ColorIndex> indexes;
    const bool fewColors = IndexPicture(picture, table, indexes);
    // A newest snapshot in whole pixels that stays so needs only its changed rows written.
    const bool rewriteRows = !fewColors && count_ > 0 && !Indexed();
    std::vector<Pixel> pixels;
    if (!fewColors && !rewriteRows) {
        pixels.resize(kPixels);
        for (int y = 0; y < kSize; ++y)
            std::memcpy(pixels.data() + y * kRowPixels, picture.ScanLine(y), kRowBytes);
    }

    if (count_ > 0)
        deltas_.push_back(std::move(delta));
    if (rewriteRows) {
        for (int y = first; y < first + rows; ++y)
            std::memcpy(PixelRow(y), picture.ScanLine(y), kRowBytes);
    } else if (fewColors) {
        indexes_.swap(indexes);
        table_.swap(table);
        std::vector<Pixel>().swap(pixels_);
    } else {
        pixels_.swap(pixels);
        std::vector<ColorIndex>().swap(indexes_);
        std::vector<Pixel>().swap(table_);
    }
}

void UndoHistory::Pack(const void* source, std::size_t bytes, Delta& delta) {
    if (!codec_)
        codec_ = std::make_unique<Codec>();
    // A buffer of the worst-case size: the memory behind it is touched only as far as the
    // output reaches.
    const std::size_t bound = ZSTD_compressBound(bytes);
    auto packed = std::make_unique_for_overwrite<std::uint8_t[]>(bound);
    const std::size_t size = ZSTD_compress2(codec_->compressor, packed.get(), bound, source, bytes);
    if (ZSTD_isError(size))
        throw std::bad_alloc();
    delta.data = std::make_unique_for_overwrite<std::uint8_t[]>(size);
    std::memcpy(delta.data.get(), packed.get(), size);
    delta.size = size;
}

void UndoHistory::Unpack(const Delta& delta, void* target, std::size_t bytes) const {
    const std::size_t size =
        ZSTD_decompressDCtx(codec_->decompressor, target, bytes, delta.data.get(), delta.size);
    if (ZSTD_isError(size) || size != bytes)
        throw std::logic_error("undo history: a stored difference does not unpack");
}

void UndoHistory::WriteNewest(TBitmap& bitmap) const {
    for (int y = 0; y < kSize; ++y) {
        Pixel* row = bitmap.ScanLine(y);
        if (!Indexed()) {
            std::memcpy(row, pixels_.data() + y * kRowPixels, kRowBytes);
            continue;
        }
        ExpandRow(indexes_.data() + y * kRowPixels, table_, row);
    }
}

TBitmap UndoHistory::Newest() const {
    try {
        TBitmap bitmap(kSize, kSize);
        WriteNewest(bitmap);
        return bitmap;
    } catch (const std::bad_alloc&) {
        throw Error(kOutOfMemory);
    }
}

std::unique_ptr<TBitmap> UndoHistory::TakeNewest() {
    try {
        auto taken = std::make_unique<TBitmap>(kSize, kSize);
        WriteNewest(*taken);
        if (count_ == 1) {
            Clear();
            return taken;
        }
        const Delta& delta = deltas_.back();
        if (delta.indexes)
            UndoIndexes(delta);
        else
            UndoPixels(delta, *taken);
        deltas_.pop_back();
        --count_;
        return taken;
    } catch (const std::bad_alloc&) {
        throw Error(kOutOfMemory);
    }
}

void UndoHistory::UndoIndexes(const Delta& delta) {
    if (delta.rows == 0)
        return;
    const std::size_t bytes = static_cast<std::size_t>(delta.rows) * kRowPixels;
    const auto difference = std::make_unique_for_overwrite<ColorIndex[]>(bytes);
    Unpack(delta, difference.get(), bytes);
    XorInto(IndexRow(delta.first), difference.get(), bytes);
}

void UndoHistory::UndoPixels(const Delta& delta, const TBitmap& newest) {
    const std::size_t bytes = static_cast<std::size_t>(delta.rows) * kRowBytes;
    std::unique_ptr<Pixel[]> difference;
    if (delta.rows > 0) {
        difference = std::make_unique_for_overwrite<Pixel[]>(bytes / sizeof(Pixel));
        Unpack(delta, difference.get(), bytes);
    }
    // The older snapshot's row y in whole pixels, into `row`.
    auto olderRow = [&](int y, Pixel* row) {
        std::memcpy(row, newest.ScanLine(y), kRowBytes);
        if (y >= delta.first && y < delta.first + delta.rows)
            XorInto(row, difference.get() + (y - delta.first) * kRowPixels, kRowBytes);
    };

    if (delta.olderColors == 0 && !Indexed()) {
        for (int y = delta.first; y < delta.first + delta.rows; ++y)
            olderRow(y, PixelRow(y));
        return;
    }
    std::vector<ColorIndex> indexes;
    std::vector<Pixel> table;
    std::vector<Pixel> pixels;
    if (delta.olderColors == 0) {
        pixels.resize(kPixels);
        for (int y = 0; y < kSize; ++y)
            olderRow(y, pixels.data() + y * kRowPixels);
    } else {
        table.reserve(kMaxColors);
        table.assign(delta.olderTable.get(), delta.olderTable.get() + delta.olderColors);
        indexes.resize(kPixels);
        TableIndexer indexer(table);
        std::array<Pixel, kRowPixels> row;
        for (int y = 0; y < kSize; ++y) {
            olderRow(y, row.data());
            if (!indexer.IndexRow(row.data(), indexes.data() + y * kRowPixels) ||
                table.size() != delta.olderColors)
                throw std::logic_error("undo history: a snapshot has colours its table lacks");
        }
    }
    indexes_.swap(indexes);
    table_.swap(table);
    pixels_.swap(pixels);
}

void UndoHistory::DropNewest() {
    TakeNewest();
}

void UndoHistory::Clear() {
    std::vector<ColorIndex>().swap(indexes_);
    std::vector<Pixel>().swap(table_);
    std::vector<Pixel>().swap(pixels_);
    std::vector<Delta>().swap(deltas_);
    count_ = 0;
}

std::size_t UndoHistory::SnapshotBytes() const {
    std::size_t bytes = indexes_.capacity() +
                        (table_.capacity() + pixels_.capacity()) * sizeof(Pixel) +
                        deltas_.capacity() * sizeof(Delta);
    for (const Delta& delta : deltas_)
        bytes += delta.size + delta.olderColors * sizeof(Pixel);
    return bytes;
}

std::size_t UndoHistory::CodecBytes() const {
    if (!codec_)
        return 0;
    return ZSTD_sizeof_CCtx(codec_->compressor) + ZSTD_sizeof_DCtx(codec_->decompressor);
}

} // namespace kvarnet

// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

// Pictures of every kind in the undo history, from a diagram of a few colours to a photo of
// nearly as many colours as pixels, and the differences between neighbouring snapshots of
// different kinds.
#include "AllocationFailures.h"
#include "UndoPictures.h"
#include "drawing/Diagram.h"
#include "drawing/Error.h"
#include "drawing/TCanvas.h"
#include "editing/SegmentFill.h"
#include "editing/SegmentSplit.h"
#include "editing/UndoHistory.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace kvarnet {
namespace {

using Pixel = TBitmap::Pixel32;

// A fingerprint of the top-left 500 × 500 pixels, for sessions too long to keep every copy.
std::size_t Fingerprint(const TBitmap& bitmap) {
    const Pixels pixels = TopLeft(bitmap);
    return std::hash<std::string_view>{}(std::string_view(
        reinterpret_cast<const char*>(pixels.data()), pixels.size() * sizeof(Pixel)));
}

// A picture whose top-left 500 × 500 pixels hold exactly `colors` raw 32-bit values (at
// most 1,747), in diagonal stripes; the values depend on `seed`.
TBitmap Stripes(int colors, Pixel seed) {
    TBitmap bitmap(520, 510);
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            bitmap.ScanLine(y)[x] =
                static_cast<Pixel>((x / 2 + y * 3) % colors) * 0x9E3779B1u + seed;
    return bitmap;
}

// A photo: nearly every pixel its own 32-bit value, the top byte included.
TBitmap Photo(Pixel seed) {
    TBitmap bitmap(640, 480 + 40);
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            bitmap.ScanLine(y)[x] =
                (static_cast<Pixel>(x) * 2654435761u) ^ (static_cast<Pixel>(y) * 40503u) ^ seed;
    return bitmap;
}

// The picture with a block of its rows changed, as an edit of an opened photo does.
TBitmap WithBlock(TBitmap bitmap) {
    for (int y = 100; y < 180; ++y)
        for (int x = 50; x < 450; ++x)
            bitmap.ScanLine(y)[x] = 0x12345678;
    return bitmap;
}

TBitmap Filled(TBitmap bitmap, TColor color) {
    bitmap.Canvas().Brush.Color = color;
    FillSegment(bitmap.Canvas(), 250, 25, TBrushStyle::bsSolid);
    return bitmap;
}

void ExpectNewest(const UndoHistory& history, const TBitmap& expected) {
    EXPECT_TRUE(TopLeft(history.Newest()) == TopLeft(expected));
}

// A picture of one kind, from one colour to nearly as many colours as pixels.
struct Kind {
    const char* name;
    std::function<TBitmap()> make;
};

void PrintTo(const Kind& kind, std::ostream* out) {
    *out << kind.name;
}

class PictureKind : public ::testing::TestWithParam<Kind> {};

TEST_P(PictureKind, IsKeptAsOneRasterWhileNewestAndComesBackExactly) {
    const TBitmap picture = GetParam().make();
    UndoHistory history;
    history.Push(picture);
    EXPECT_EQ(history.SnapshotBytes(), 4u * 500 * 500);
    ExpectNewest(history, picture);
    // As an older snapshot below a diagram, and once more as the newest.
    history.Push(Diagram(12));
    history.DropNewest();
    ExpectNewest(history, picture);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PictureKind,
    ::testing::Values(Kind{"OneColor", [] { return Stripes(1, 0xFF000000u); }},
                      Kind{"TwoColors", [] { return Stripes(2, 0xFF000000u); }},
                      Kind{"ManyColors", [] { return Stripes(1747, 0xFF000000u); }},
                      Kind{"Photo", [] { return Photo(3); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Two neighbouring snapshots of pictures of a few colours or of many, alike or not.
struct Neighbours {
    const char* name;
    std::function<TBitmap()> older;
    std::function<TBitmap()> newer;
};

void PrintTo(const Neighbours& neighbours, std::ostream* out) {
    *out << neighbours.name;
}

class NeighbourChange : public ::testing::TestWithParam<Neighbours> {};

// Runs the operation with each of its allocations failing in turn, checking every failure
// leaves the history as it was, until it gets through.
template <typename Operation>
void FailEachAllocation(UndoHistory& history, Operation operation) {
    for (int allowed = 0;; ++allowed) {
        const std::size_t count = history.Count();
        const std::size_t bytes = history.SnapshotBytes();
        const Pixels newest = TopLeft(history.Newest());
        try {
            AllocationsFailAfter fail(allowed);
            operation();
            return;
        } catch (const Error& error) {
            EXPECT_STREQ(error.what(), "Out of memory");
        }
        ASSERT_EQ(history.Count(), count);
        EXPECT_EQ(history.SnapshotBytes(), bytes);
        ASSERT_TRUE(TopLeft(history.Newest()) == newest) << "failing allocation " << allowed;
    }
}

TEST_P(NeighbourChange, PushAndUndoAreExactAndOutOfMemoryChangesNothing) {
    const TBitmap below = Filled(Diagram(8), clRed);
    const TBitmap older = GetParam().older();
    const TBitmap newer = GetParam().newer();
    UndoHistory history;
    history.Push(below);
    history.Push(older);
    FailEachAllocation(history, [&] { history.Push(newer); });
    ASSERT_EQ(history.Count(), 3u);
    ExpectNewest(history, newer);

    std::unique_ptr<TBitmap> taken;
    FailEachAllocation(history, [&] { taken = history.TakeNewest(); });
    ASSERT_EQ(history.Count(), 2u);
    EXPECT_TRUE(TopLeft(*taken) == TopLeft(newer));
    ExpectNewest(history, older);
    // The snapshot below comes back exactly, without any memory.
    {
        AllocationsFailAfter fail(0);
        history.DropNewest();
    }
    ExpectNewest(history, below);
    // And a push after the undo starts from it.
    history.Push(newer);
    history.DropNewest();
    ExpectNewest(history, below);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, NeighbourChange,
    ::testing::Values(
        Neighbours{"DiagramToPhoto", [] { return Diagram(12); }, [] { return Photo(1); }},
        Neighbours{"PhotoToDiagram", [] { return Photo(1); }, [] { return Diagram(12); }},
        Neighbours{"PhotoToEditedPhoto", [] { return Photo(1); },
                   [] { return WithBlock(Photo(1)); }},
        Neighbours{"PhotoToSamePhoto", [] { return Photo(1); }, [] { return Photo(1); }},
        Neighbours{"ManyColorsToAsManyOthers", [] { return Stripes(200, 0xFF000000u); },
                   [] { return Stripes(200, 0xFF000001u); }},
        Neighbours{"ManyColorsToMore", [] { return Stripes(100, 0xFF000000u); },
                   [] { return Stripes(150, 0xFF000000u); }},
        Neighbours{"DiagramToFilledDiagram", [] { return Diagram(12); },
                   [] { return Filled(Diagram(12), clBlue); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A change of one pixel at an edge of the raster, on a diagram or a photo.
struct OnePixel {
    const char* name;
    int x;
    int y;
    bool photo;
};

void PrintTo(const OnePixel& change, std::ostream* out) {
    *out << change.name;
}

class OnePixelChange : public ::testing::TestWithParam<OnePixel> {};

TEST_P(OnePixelChange, IsKeptAndUndone) {
    const auto [name, x, y, photo] = GetParam();
    const TBitmap older = photo ? Photo(5) : Diagram(12);
    TBitmap newer = older;
    newer.ScanLine(y)[x] ^= 0x00010000u;
    UndoHistory history;
    history.Push(older);
    history.Push(newer);
    ExpectNewest(history, newer);
    history.DropNewest();
    ExpectNewest(history, older);
}

INSTANTIATE_TEST_SUITE_P(Pixels, OnePixelChange,
                         ::testing::Values(OnePixel{"TopLeft", 0, 0, false},
                                           OnePixel{"TopRight", 499, 0, false},
                                           OnePixel{"BottomLeft", 0, 499, false},
                                           OnePixel{"BottomRight", 499, 499, false},
                                           OnePixel{"Centre", 250, 250, false},
                                           OnePixel{"PhotoTopRight", 499, 0, true},
                                           OnePixel{"PhotoBottomRight", 499, 499, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// One random edit of a long session: fills in colours never seen before, palette fills and
// hatches, splits, and now and then an opened photo or a picture of 256 colours.
void RandomEdit(TBitmap& bitmap, std::mt19937& random) {
    TCanvas& canvas = bitmap.Canvas();
    const int x = static_cast<int>(random() % 500);
    const int y = static_cast<int>(random() % 500);
    const unsigned kind = random() % 100;
    if (kind < 55) {
        canvas.Brush.Color = RgbColor(random() & 0xFF, random() & 0xFF, random() & 0xFF);
        FillSegment(canvas, x, y, TBrushStyle::bsSolid);
    } else if (kind < 80) {
        canvas.Brush.Color = kPaletteColors[1 + random() % 15];
        FillSegment(canvas, x, y, static_cast<TBrushStyle>(random() % 3));
    } else if (kind < 94) {
        DrawSplitLine(canvas, 250, 1 + static_cast<int>(random() % 5), x, y);
    } else if (kind < 96) {
        bitmap.Assign(Photo(static_cast<Pixel>(random())));
    } else if (kind < 98) {
        bitmap.Assign(Stripes(256, static_cast<Pixel>(random())));
    } else {
        bitmap.Assign(Diagram(2 + static_cast<int>(random() % 30)));
    }
}

TEST(UndoHistoryPictures, LongSessionThroughEveryKindRestoresEverySnapshotExactly) {
    // Presses and undos in random order, each undo checked against the fingerprint taken at
    // its press.
    std::mt19937 random(1712);
    TBitmap picture = Diagram(12);
    UndoHistory history;
    std::vector<std::size_t> expected;
    for (int step = 0; step < 1500 || !expected.empty(); ++step) {
        const bool undo = !expected.empty() && (step >= 1500 || random() % 100 < 30);
        if (undo) {
            const std::unique_ptr<TBitmap> taken = history.TakeNewest();
            ASSERT_EQ(Fingerprint(*taken), expected.back()) << "step " << step;
            picture.Assign(*taken);
            expected.pop_back();
        } else {
            history.Push(picture);
            expected.push_back(Fingerprint(picture));
            RandomEdit(picture, random);
        }
        ASSERT_EQ(history.Count(), expected.size()) << "step " << step;
    }
    EXPECT_EQ(history.SnapshotBytes(), 0u);
}

} // namespace
} // namespace kvarnet

// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/UndoHistory.h"

#include "AllocationFailures.h"
#include "UndoPictures.h"
#include "drawing/Diagram.h"
#include "drawing/Error.h"
#include "drawing/TCanvas.h"
#include "editing/SegmentFill.h"
#include "editing/SegmentSplit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <new>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace kvarnet {
namespace {

using Pixel = TBitmap::Pixel32;

// Whether an operation fails with "Out of memory" when its first allocation fails.
template <typename Operation>
bool FailsOutOfMemory(Operation operation) {
    AllocationsFailAfter fail(0);
    try {
        operation();
    } catch (const Error& error) {
        return std::strcmp(error.what(), "Out of memory") == 0;
    }
    return false;
}

// The newest snapshot as a bitmap must be a fresh 500 × 500 one holding these pixels.
void ExpectNewest(const UndoHistory& history, const Pixels& expected) {
    const TBitmap newest = history.Newest();
    ASSERT_EQ(newest.Width(), 500);
    ASSERT_EQ(newest.Height(), 500);
    EXPECT_EQ(newest.PixelFormat(), TPixelFormat::pfDevice);
    EXPECT_TRUE(TopLeft(newest) == expected);
}

// One random edit of a press or a menu command: fills in every colour and style, splits,
// and now and then "Очистка" followed by "Восстановить диаграмму", which change every row.
void RandomEdit(TBitmap& bitmap, std::mt19937& random) {
    TCanvas& canvas = bitmap.Canvas();
    const int x = static_cast<int>(random() % 500);
    const int y = static_cast<int>(random() % 500);
    const unsigned kind = random() % 20;
    if (kind < 12) {
        canvas.Brush.Color = kPaletteColors[1 + random() % 15];
        FillSegment(canvas, x, y, static_cast<TBrushStyle>(random() % 3));
    } else if (kind < 17) {
        DrawSplitLine(canvas, 250, 1 + static_cast<int>(random() % 5), x, y);
    } else if (kind < 19) {
        canvas.Brush.Color = RgbColor(random() & 0xFF, random() & 0xFF, 1);
        FillSegment(canvas, x, y, TBrushStyle::bsSolid);
    } else {
        diagram::Clear(canvas);
        diagram::DrawCircles(canvas, 1 + static_cast<int>(random() % 5));
        diagram::RestoreRays(canvas, 2 + static_cast<int>(random() % 30), 1,
                             diagram::Orientation::Vertical);
    }
}

// A diagram of a few colours, or a photo-like picture of nearly as many colours as pixels, as
// the picture below a change or a file opened over a drawing.
TBitmap Below(bool photo) {
    TBitmap bitmap = Diagram(12);
    if (photo)
        for (int y = 0; y < 500; ++y)
            for (int x = 0; x < 500; ++x)
                bitmap.ScanLine(y)[x] = 0xFF000000u | static_cast<Pixel>(x * 7919 + y * 104729);
    return bitmap;
}

TEST(UndoHistory, LongRandomSessionRestoresEverySnapshotExactly) {
    // Presses and undos in random order, as the window makes them, each undo checked against
    // the copy taken at its press; at most 40 copies are kept at a time. An undo mostly
    // installs the bitmap it takes and now and then copies it into the picture. A press is now
    // and then refused and its snapshot dropped, and a file now and then opened over the
    // picture.
    std::mt19937 random(20261217);
    auto picture = std::make_unique<TBitmap>(Diagram(12));
    UndoHistory history;
    std::vector<Pixels> expected;
    for (int step = 0; step < 1000 || !expected.empty(); ++step) {
        const bool undo =
            !expected.empty() && (step >= 1000 || expected.size() == 40 || random() % 100 < 35);
        if (undo) {
            if (random() % 4 == 0) {
                picture->Assign(*history.TakeNewest());
            } else {
                picture = history.TakeNewest();
                EXPECT_EQ(picture->PixelFormat(), TPixelFormat::pfDevice);
            }
            EXPECT_TRUE(TopLeft(*picture) == expected.back());
            expected.pop_back();
        } else {
            history.Push(*picture);
            expected.push_back(TopLeft(*picture));
            const unsigned next = random() % 20;
            if (next == 0) {
                history.DropNewest();
                expected.pop_back();
            } else if (next == 1) {
                // A file opened over the picture, one time in two larger than a snapshot.
                const TBitmap diagram = Diagram(2 + static_cast<int>(random() % 20));
                TBitmap opened(500 + static_cast<int>(random() % 2) * 70, 530);
                for (int y = 0; y < 500; ++y)
                    std::copy_n(diagram.ScanLine(y), 500, opened.ScanLine(y));
                picture->Assign(std::move(opened));
            } else {
                RandomEdit(*picture, random);
            }
        }
        ASSERT_EQ(history.Count(), expected.size()) << "step " << step;
        if (HasFailure())
            FAIL() << "step " << step;
    }
    EXPECT_EQ(history.SnapshotBytes(), 0u);
}

TEST(UndoHistory, UnchangedPictureStillAddsOneSnapshot) {
    const TBitmap picture = Diagram(12);
    UndoHistory history;
    history.Push(picture);
    history.Push(picture);
    EXPECT_EQ(history.Count(), 2u);
    history.DropNewest();
    ExpectNewest(history, TopLeft(picture));
    history.DropNewest();
    EXPECT_TRUE(history.Empty());
}

TEST(UndoHistory, LargerPictureIsStoredByItsTopLeftPart) {
    TBitmap large(800, 600);
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x)
            large.SetPixel(x, y, RgbColor(x & 0xFF, y & 0xFF, (x + y) & 0xFF));
    // As the first snapshot, kept whole, and as an older one, kept as a difference.
    UndoHistory history;
    history.Push(large);
    history.Push(Diagram(4));
    history.Push(large);
    history.Push(Diagram(6));
    const Pixels expected[] = {TopLeft(large), TopLeft(Diagram(4)), TopLeft(large)};
    for (int i = 2; i >= 0; --i) {
        history.DropNewest();
        ExpectNewest(history, expected[i]);
    }
}

class TooSmallPicture : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(TooSmallPicture, IsRefusedAndChangesNothing) {
    const auto [width, height] = GetParam();
    UndoHistory history;
    const TBitmap first = Diagram(8);
    history.Push(first);
    const std::size_t bytes = history.SnapshotBytes();
    try {
        history.Push(TBitmap(width, height));
        FAIL() << "no error";
    } catch (const Error& error) {
        EXPECT_STREQ(error.what(), "Invalid image size");
    }
    EXPECT_EQ(history.Count(), 1u);
    EXPECT_EQ(history.SnapshotBytes(), bytes);
    ExpectNewest(history, TopLeft(first));
}

INSTANTIATE_TEST_SUITE_P(Sizes, TooSmallPicture,
                         ::testing::Values(std::pair{499, 500}, std::pair{500, 499},
                                           std::pair{400, 400}, std::pair{0, 0},
                                           std::pair{2000, 1}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

TEST(UndoHistory, OutOfMemoryInPushLeavesEverythingAsItWas) {
    // Each allocation of a push fails in turn, until the push gets through: the first push,
    // one after presses, and one of a file opened after them. The presses are enough to fill
    // the list of differences as first made, so that the push has to grow it.
    TBitmap picture = Diagram(12);
    std::mt19937 random(7);
    enum Before { kNothing, kPresses, kOpenedFile };
    for (const Before before : {kNothing, kPresses, kOpenedFile}) {
        UndoHistory history;
        std::vector<Pixels> kept;
        for (int i = 0; before != kNothing && i < 17; ++i) {
            history.Push(picture);
            kept.push_back(TopLeft(picture));
            RandomEdit(picture, random);
        }
        if (before == kOpenedFile)
            picture.Assign(Below(true));
        int failures = 0;
        for (int allowed = 0;; ++allowed) {
            const std::size_t bytes = history.SnapshotBytes();
            try {
                AllocationsFailAfter fail(allowed);
                history.Push(picture);
            } catch (const Error& error) {
                ++failures;
                EXPECT_STREQ(error.what(), "Out of memory");
                ASSERT_EQ(history.Count(), kept.size());
                EXPECT_EQ(history.SnapshotBytes(), bytes);
                if (!kept.empty())
                    ExpectNewest(history, kept.back());
                continue;
            }
            break;
        }
        EXPECT_GT(failures, 0);
        kept.push_back(TopLeft(picture));
        ASSERT_EQ(history.Count(), kept.size());
        while (!kept.empty()) {
            ExpectNewest(history, kept.back());
            history.DropNewest();
            kept.pop_back();
        }
    }
}

TEST(UndoHistory, OutOfMemoryInUndoLeavesEverythingAsItWasAndDropNeedsNoMemory) {
    TBitmap picture = Diagram(12);
    UndoHistory history;
    std::vector<Pixels> kept;
    ASSERT_EQ(picture.Pixel(200, 30), clWhite);
    for (const TColor color : {clRed, clGreen}) {
        history.Push(picture);
        kept.push_back(TopLeft(picture));
        picture.Canvas().Brush.Color = color;
        FillSegment(picture.Canvas(), 200, 30, TBrushStyle::bsSolid);
    }
    history.Push(picture);
    kept.push_back(TopLeft(picture));

    EXPECT_TRUE(FailsOutOfMemory([&] { history.Newest(); }));
    EXPECT_TRUE(FailsOutOfMemory([&] { history.TakeNewest(); }));
    // Forgetting a snapshot needs no memory at all: it works with every allocation failing.
    while (!kept.empty()) {
        ASSERT_EQ(history.Count(), kept.size());
        ExpectNewest(history, kept.back());
        {
            AllocationsFailAfter fail(0);
            history.DropNewest();
        }
        kept.pop_back();
    }
    EXPECT_TRUE(history.Empty());
}

// A change between two snapshots, as rectangles of pixels set to new values: a difference
// keeps only the columns where some of its rows differ, packed in pieces of whole rows.
struct Rect {
    int left, top, right, bottom; // right and bottom exclusive
};

struct Change {
    const char* name;
    std::vector<Rect> rects;
    // Every pixel its own value, as in a photo, rather than one colour for all.
    bool noise;
};

void PrintTo(const Change& change, std::ostream* out) {
    *out << change.name;
}

TBitmap Changed(TBitmap bitmap, const Change& change) {
    std::mt19937 random(11);
    for (const Rect& rect : change.rects)
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                bitmap.ScanLine(y)[x] = change.noise ? random() : 0xFF123456u;
    return bitmap;
}

class ChangedArea : public ::testing::TestWithParam<std::tuple<Change, bool>> {};

TEST_P(ChangedArea, EverySnapshotComesBackExactly) {
    const auto& [change, photo] = GetParam();
    const TBitmap below = Below(photo);
    const TBitmap changed = Changed(below, change);
    UndoHistory history;
    history.Push(below);
    history.Push(changed);
    history.Push(below);
    ASSERT_EQ(history.Count(), 3u);
    for (const TBitmap* expected : {&below, &changed, &below}) {
        ExpectNewest(history, TopLeft(*expected));
        AllocationsFailAfter fail(0);
        history.DropNewest();
    }
    EXPECT_TRUE(history.Empty());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedArea,
    ::testing::Combine(
        ::testing::Values(
            Change{"TopLeftPixel", {{0, 0, 1, 1}}, false},
            Change{"BottomRightPixel", {{499, 499, 500, 500}}, false},
            Change{"LeftAndRightEdgesInRowsApart", {{0, 10, 3, 12}, {497, 400, 500, 401}}, false},
            Change{"OneColumnOfEveryRow", {{250, 0, 251, 500}}, true},
            Change{"FullRowsOverSeveralPieces", {{0, 3, 500, 71}}, true},
            Change{"NarrowBlockOverOnePiece", {{100, 50, 130, 450}}, true},
            Change{"EveryPixel", {{0, 0, 500, 500}}, true}),
        ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) +
               (std::get<1>(info.param) ? "OnPhoto" : "OnDiagram");
    });

// What a push of a picture opened over a diagram adds to the history besides the newest
// snapshot: the packed difference alone, a few hundred bytes for a small change, and for a
// photo-like picture, whose difference to the diagram is as busy as the picture, still less
// than the raster it replaces. The undo then gives the diagram back without any memory.
struct Opened {
    const char* name;
    Change change;
    std::size_t maxBytes;
};

void PrintTo(const Opened& opened, std::ostream* out) {
    *out << opened.name;
}

class OpenedOverDiagram : public ::testing::TestWithParam<Opened> {};

TEST_P(OpenedOverDiagram, AddsOnlyThePackedDifference) {
    const TBitmap below = Below(false);
    const TBitmap opened =
        GetParam().change.rects.empty() ? Below(true) : Changed(below, GetParam().change);
    UndoHistory history;
    history.Push(below);
    const std::size_t newest = history.SnapshotBytes();
    history.Push(opened);
    EXPECT_LE(history.SnapshotBytes() - newest, GetParam().maxBytes);
    ExpectNewest(history, TopLeft(opened));
    {
        AllocationsFailAfter fail(0);
        history.DropNewest();
    }
    ExpectNewest(history, TopLeft(below));
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, OpenedOverDiagram,
    ::testing::Values(Opened{"SmallChange", {"", {{100, 100, 120, 110}}, false}, 1024},
                      Opened{"Photo", {"", {}, false}, 500 * 500 * 4}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UndoHistory, ClearGivesBackTheMemory) {
    TBitmap picture = Diagram(12);
    UndoHistory history;
    std::mt19937 random(3);
    for (int i = 0; i < 20; ++i) {
        history.Push(picture);
        RandomEdit(picture, random);
    }
    EXPECT_GT(history.SnapshotBytes(), 500u * 500u);
    history.Clear();
    EXPECT_TRUE(history.Empty());
    EXPECT_EQ(history.SnapshotBytes(), 0u);
    history.Push(picture);
    ExpectNewest(history, TopLeft(picture));
}

} // namespace
} // namespace kvarnet

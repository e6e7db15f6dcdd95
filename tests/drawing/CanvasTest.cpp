// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "PixelCount.h"
#include "RegionLabels.h"
#include "drawing/TBitmap.h"
#include "drawing/TCanvas.h"
#include "drawing/TPicture.h"

#include <gtest/gtest.h>
#include <random>
#include <set>
#include <utility>

namespace kvarnet {
namespace {

using test::CountOf;
using test::LabelRegions;

// The bounding box of the pixels of one colour: left, top, right, bottom, all included.
struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};
Box BoxOf(const TBitmap& bitmap, TColor color) {
    Box box;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            if (bitmap.Pixel(x, y) == color) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
    return box;
}

TEST(Ellipse, FullSurfaceCircleReachesTheFourEdges) {
    TBitmap bitmap(500, 500);
    bitmap.Canvas().Ellipse(0, 0, 500, 500);
    const Box box = BoxOf(bitmap, clBlack);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 499);
    EXPECT_EQ(box.bottom, 499);
    // Symmetric about the middle of the box in both directions.
    for (int y = 0; y < 500; ++y)
        for (int x = 0; x < 500; ++x)
            ASSERT_EQ(bitmap.Pixel(x, y), bitmap.Pixel(499 - x, y)) << x << "," << y;
    EXPECT_EQ(bitmap.Pixel(0, 0), clWhite);
}

// Every box from 1 × 1 to 24 × 24, square or not, placed off the bitmap's edges: the outline
// touches the box's four sides and nothing outside it, and no 4-connected step leads from
// outside the ellipse to its inside.
TEST(Ellipse, OutlineIsClosedAndStaysInItsBox) {
    for (int w = 1; w <= 24; ++w) {
        for (int h = 1; h <= 24; ++h) {
            TBitmap bitmap(w + 6, h + 6, clWhite);
            TCanvas& canvas = bitmap.Canvas();
            canvas.Brush.Color = clRed;
            canvas.Ellipse(3, 3, 3 + w, 3 + h);
            const Box box = BoxOf(bitmap, clBlack);
            ASSERT_EQ(box.left, 3) << w << "x" << h;
            ASSERT_EQ(box.right, 2 + w) << w << "x" << h;
            ASSERT_EQ(box.top, 3) << w << "x" << h;
            ASSERT_EQ(box.bottom, 2 + h) << w << "x" << h;
            const Box inside = BoxOf(bitmap, clRed);
            if (inside.right >= 0) {
                ASSERT_GT(inside.left, 3);
                ASSERT_LT(inside.right, 2 + w);
            }
            const std::vector<int> labels = LabelRegions(bitmap, clBlack);
            for (int y = 0; y < bitmap.Height(); ++y)
                for (int x = 0; x < bitmap.Width(); ++x)
                    if (bitmap.Pixel(x, y) == clRed) {
                        ASSERT_NE(labels[y * bitmap.Width() + x], labels[0]) << w << "x" << h;
                    }
        }
    }
}

TEST(Ellipse, ReversedBoxDrawsTheSameCircle) {
    TBitmap forward(40, 40), reversed(40, 40);
    forward.Canvas().Ellipse(5, 5, 35, 35);
    reversed.Canvas().Ellipse(35, 35, 5, 5);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(forward.Pixel(x, y), reversed.Pixel(x, y));
}

TEST(LineTo, ThinLineDrawsTheStartAndLeavesOutTheEnd) {
    TBitmap bitmap(500, 500);
    TCanvas& canvas = bitmap.Canvas();
    canvas.MoveTo(250, 250);
    canvas.LineTo(0, 250);
    for (int x = 1; x <= 250; ++x)
        EXPECT_EQ(bitmap.Pixel(x, 250), clBlack) << x;
    EXPECT_EQ(bitmap.Pixel(0, 250), clWhite);
    EXPECT_EQ(CountOf(bitmap, clBlack), 250);
    EXPECT_EQ(canvas.PenPos(), (TPoint{0, 250}));
}

// Lines in every direction: max(|dx|, |dy|) pixels, one per step along the longer axis, each
// touching the one before at a side or a corner, from the start pixel to the one before the
// end.
TEST(LineTo, ThinLinesAreEightConnected) {
    const std::pair<int, int> ends[] = {{30, 0},    {30, 7},   {30, 30}, {7, 30},  {0, 30},
                                        {-7, 30},   {-30, 30}, {-30, 7}, {-30, 0}, {-30, -7},
                                        {-30, -30}, {-7, -30}, {0, -30}, {7, -30}, {30, -30},
                                        {13, -29},  {1, 1},    {2, 1}};
    for (const auto& [dx, dy] : ends) {
        TBitmap bitmap(80, 80);
        TCanvas& canvas = bitmap.Canvas();
        canvas.MoveTo(40, 40);
        canvas.LineTo(40 + dx, 40 + dy);
        const int steps = std::max(std::abs(dx), std::abs(dy));
        ASSERT_EQ(CountOf(bitmap, clBlack), steps) << dx << "," << dy;
        ASSERT_EQ(bitmap.Pixel(40, 40), clBlack);
        ASSERT_EQ(bitmap.Pixel(40 + dx, 40 + dy), clWhite);
        // Walk from the start: each next pixel is an unvisited black 8-neighbour.
        std::set<std::pair<int, int>> seen{{40, 40}};
        std::pair<int, int> at{40, 40};
        for (int i = 1; i < steps; ++i) {
            bool found = false;
            for (int oy = -1; oy <= 1 && !found; ++oy)
                for (int ox = -1; ox <= 1 && !found; ++ox) {
                    const std::pair<int, int> next{at.first + ox, at.second + oy};
                    if (!seen.count(next) && bitmap.Pixel(next.first, next.second) == clBlack) {
                        seen.insert(next);
                        at = next;
                        found = true;
                    }
                }
            ASSERT_TRUE(found) << dx << "," << dy << " step " << i;
        }
        ASSERT_LE(std::abs(at.first - (40 + dx)), 1);
        ASSERT_LE(std::abs(at.second - (40 + dy)), 1);
    }
}

TEST(LineTo, LinesFarOutsideAreClippedWithoutError) {
    TBitmap bitmap(50, 50);
    TCanvas& canvas = bitmap.Canvas();
    canvas.MoveTo(-2000000000, -2000000000);
    canvas.LineTo(2000000000, 2000000000);
    EXPECT_EQ(CountOf(bitmap, clBlack), 50);
    canvas.Pen.SetWidth(7);
    canvas.MoveTo(-2000000000, 25);
    canvas.LineTo(2000000000, 25);
    EXPECT_EQ(BoxOf(bitmap, clBlack).left, 0);
    canvas.Pen.SetWidth(2000000000);
    canvas.MoveTo(0, 0);
    canvas.LineTo(10, 10);
    EXPECT_EQ(CountOf(bitmap, clBlack), 2500);
}

// A stroke of width w is w pixels thick where it runs straight and covers its end pixel with
// a round cap reaching about w / 2 beyond it.
TEST(LineTo, WideStrokesAreWPixelsThickWithRoundEnds) {
    for (int w = 2; w <= 50; ++w) {
        TBitmap bitmap(300, 300);
        TCanvas& canvas = bitmap.Canvas();
        canvas.Pen.SetWidth(w);
        canvas.MoveTo(100, 150);
        canvas.LineTo(200, 150);
        int rows = 0;
        for (int y = 0; y < 300; ++y)
            rows += bitmap.Pixel(150, y) == clBlack;
        ASSERT_EQ(rows, w) << w;
        ASSERT_EQ(bitmap.Pixel(200, 150), clBlack);
        const Box box = BoxOf(bitmap, clBlack);
        ASSERT_NEAR(box.right - 200, w / 2.0, 1.0) << w;
        ASSERT_NEAR(100 - box.left, w / 2.0, 1.0) << w;
        // The cap is round: the corner of the w × w square around the end stays clear.
        if (w >= 6) {
            ASSERT_EQ(bitmap.Pixel(200 + w / 2 - 1, 150 - w / 2), clWhite) << w;
        }

        TBitmap upright(300, 300);
        upright.Canvas().Pen.SetWidth(w);
        upright.Canvas().MoveTo(150, 100);
        upright.Canvas().LineTo(150, 200);
        int columns = 0;
        for (int x = 0; x < 300; ++x)
            columns += upright.Pixel(x, 150) == clBlack;
        ASSERT_EQ(columns, w) << w;
    }
}

// On a black-and-white picture a coloured brush is drawn as white, not as the nearer black
// of the outline, which would merge the inside into it; a black brush stays black.
TEST(Ellipse, InsideOfAFewColourPictureNeverTakesTheOutlineColourUnasked) {
    TBitmapFormat blackAndWhite;
    blackAndWhite.BitsPerPixel = 1;
    blackAndWhite.ColorTable = {clBlack, clWhite};
    for (const auto& [brush, inside] : {std::pair{clNavy, clWhite}, std::pair{clBlack, clBlack}}) {
        TBitmap bitmap(40, 40);
        bitmap.SetFormat(blackAndWhite);
        TCanvas& canvas = bitmap.Canvas();
        canvas.Brush.Color = brush;
        canvas.Ellipse(0, 0, 40, 40);
        EXPECT_EQ(bitmap.Pixel(20, 0), clBlack);
        EXPECT_EQ(bitmap.Pixel(20, 20), inside);
    }
}

// On a 5-6-5 picture each channel is drawn at its nearest level, rounded up past the half as
// well as down below it: 0xBD is 22.98 of 31, so 23, which widens to 0xBD again.
TEST(NearestPixel, MaskedChannelsRoundToTheNearestLevel) {
    TBitmapFormat format;
    format.BitsPerPixel = 16;
    format.RedMask = 0xF800;
    format.GreenMask = 0x07E0;
    format.BlueMask = 0x001F;
    TBitmap bitmap(1, 1);
    bitmap.SetFormat(format);
    const std::pair<TColor, TColor> cases[] = {
        {RgbColor(0xBD, 0x1C, 0x05), RgbColor(0xBD, 0x1C, 0x08)}, // 22.98, 6.92, 0.61: up
        {RgbColor(0xB9, 0x1A, 0x04), RgbColor(0xB5, 0x18, 0x00)}, // 22.49, 6.42, 0.49: down
        {clWhite, clWhite},
    };
    for (const auto& [drawn, shown] : cases)
        EXPECT_EQ(TBitmap::ToColor(bitmap.NearestPixel(drawn)), shown) << std::hex << drawn;
}

TEST(Pen, NegativeWidthIsIgnored) {
    TPen pen;
    pen.SetWidth(5);
    pen.SetWidth(-3);
    EXPECT_EQ(pen.Width(), 5);
    pen.SetWidth(0);
    EXPECT_EQ(pen.Width(), 0);
}

TEST(FillRect, CoversExactlyItsHalfOpenBox) {
    TBitmap bitmap(500, 500);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush.Color = clBlue;
    canvas.FillRect(0, 0, 500, 500);
    EXPECT_EQ(CountOf(bitmap, clBlue), 500 * 500);
    canvas.Brush.Color = clRed;
    canvas.FillRect(10, 20, 13, 24);
    EXPECT_EQ(CountOf(bitmap, clRed), 12);
    EXPECT_EQ(BoxOf(bitmap, clRed).right, 12);
    canvas.FillRect(-100, -100, 1, 1000);
    EXPECT_EQ(BoxOf(bitmap, clRed).left, 0);
}

class FloodFillTest : public ::testing::Test {
protected:
    // A white 64 × 48 picture with a black circle, cut by a one-pixel diagonal line.
    FloodFillTest() : bitmap(64, 48) {
        TCanvas& canvas = bitmap.Canvas();
        canvas.Ellipse(2, 2, 46, 46);
        canvas.MoveTo(8, 8);
        canvas.LineTo(40, 40);
    }
    TBitmap bitmap;
};

TEST_F(FloodFillTest, StopsAtEightConnectedOutlines) {
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush.Color = clRed;
    canvas.FloodFill(35, 12, clBlack); // above the diagonal
    EXPECT_EQ(bitmap.Pixel(12, 35), clWhite);
    EXPECT_EQ(bitmap.Pixel(60, 5), clWhite);
    EXPECT_EQ(bitmap.Pixel(35, 12), clRed);
    const int red = CountOf(bitmap, clRed);
    EXPECT_GT(red, 500);
    canvas.Brush.Color = clGreen;
    canvas.FloodFill(63, 47, clBlack); // the outside, bounded by the bitmap's edges
    EXPECT_EQ(bitmap.Pixel(0, 0), clGreen);
    EXPECT_EQ(bitmap.Pixel(63, 0), clGreen);
    EXPECT_EQ(CountOf(bitmap, clRed), red);
}

TEST_F(FloodFillTest, DoesNothingOnTheBorderColourOrOutside) {
    const TBitmap before(bitmap);
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush.Color = clRed;
    canvas.FloodFill(2, 24, clBlack);
    canvas.FloodFill(-1, 10, clBlack);
    canvas.FloodFill(64, 10, clBlack);
    canvas.FloodFill(10, 48, clBlack);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(bitmap.Pixel(x, y), before.Pixel(x, y));
}

// Hatches are fixed to the bitmap: the same style puts its lines on the same pixels from any
// start, a backward hatch over a forward one crosses it, and a solid fill afterwards covers
// the whole region again, earlier hatch lines included.
TEST_F(FloodFillTest, HatchesLieOverWhatIsThereOnFixedLines) {
    TCanvas& canvas = bitmap.Canvas();
    canvas.Brush.Color = clRed;
    canvas.FloodFill(35, 12, clBlack);
    canvas.Brush.Color = clBlue;
    canvas.Brush.Style = TBrushStyle::bsFDiagonal;
    canvas.FloodFill(35, 12, clBlack);
    TBitmap other(64, 48);
    other.Canvas().Brush = canvas.Brush;
    other.Canvas().FloodFill(7, 40, clBlack);

    // Forward lines run down to the right (x - y fixed), backward ones up to the right
    // (x + y fixed); both repeat every 8 pixels and leave the red between them.
    std::set<int> forward;
    int blue = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            if (bitmap.Pixel(x, y) == clBlue) {
                ++blue;
                forward.insert(((x - y) % 8 + 8) % 8);
                ASSERT_EQ(other.Pixel(x, y), clBlue) << x << "," << y;
            }
    EXPECT_EQ(forward.size(), 1u);
    EXPECT_GT(blue, 50);
    EXPECT_GT(CountOf(bitmap, clRed), 5 * blue);

    canvas.Brush.Color = clYellow;
    canvas.Brush.Style = TBrushStyle::bsBDiagonal;
    canvas.FloodFill(35, 12, clBlack);
    std::set<int> backward;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            if (bitmap.Pixel(x, y) == clYellow)
                backward.insert((x + y) % 8);
    EXPECT_EQ(backward.size(), 1u);
    EXPECT_GT(CountOf(bitmap, clBlue), blue / 2); // crossed, not covered
    EXPECT_GT(CountOf(bitmap, clRed), 4 * blue);

    canvas.Brush.Color = clGreen;
    canvas.Brush.Style = TBrushStyle::bsSolid;
    canvas.FloodFill(35, 12, clBlack);
    EXPECT_EQ(CountOf(bitmap, clRed) + CountOf(bitmap, clBlue) + CountOf(bitmap, clYellow), 0);
}

// The fill against a plain search on random pictures with many small regions, and with
// border colours other than black: the same pixels, each painted once.
TEST(FloodFill, MatchesAPlainSearchOnRandomPictures) {
    std::mt19937 random(2024);
    for (int round = 0; round < 40; ++round) {
        const int w = 1 + static_cast<int>(random() % 70);
        const int h = 1 + static_cast<int>(random() % 50);
        const TColor border = round % 3 == 0 ? clNavy : clBlack;
        TBitmap bitmap(w, h);
        const int percent = 20 + static_cast<int>(random() % 40);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const unsigned roll = random() % 100;
                if (roll < static_cast<unsigned>(percent))
                    bitmap.SetPixel(x, y, border);
                else if (roll % 7 == 0)
                    bitmap.SetPixel(x, y, clRed);
            }
        const std::vector<int> labels = LabelRegions(bitmap, border);
        FloodFill fill;
        for (int seed = 0; seed < 20; ++seed) {
            const int x = static_cast<int>(random() % w);
            const int y = static_cast<int>(random() % h);
            const std::vector<PixelRun>& runs = fill.FindRegion(bitmap, x, y, border);
            const int label = labels[y * w + x];
            std::vector<int> hits(static_cast<std::size_t>(w) * h, 0);
            for (const PixelRun& run : runs)
                for (int px = run.x1; px <= run.x2; ++px)
                    ++hits[run.y * w + px];
            for (int i = 0; i < w * h; ++i)
                ASSERT_EQ(hits[i], label >= 0 && labels[i] == label ? 1 : 0)
                    << "round " << round << " seed " << x << "," << y << " pixel " << i;
        }
    }
}

TEST(FloodFill, WholeBitmapRegionAndReuseAcrossSizes) {
    FloodFill fill;
    TBitmap big(500, 500);
    EXPECT_EQ(fill.FindRegion(big, 499, 499, clBlack).size(), 500u);
    TBitmap small(3, 2);
    small.SetPixel(1, 0, clBlack);
    small.SetPixel(1, 1, clBlack);
    const std::vector<PixelRun>& runs = fill.FindRegion(small, 0, 1, clBlack);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(fill.FindRegion(big, 0, 0, clBlack).size(), 500u);
}

TEST(Picture, CanvasAccessMakesAWhiteSurfaceWithAFreshCanvas) {
    TPicture picture;
    EXPECT_TRUE(picture.Empty());
    int changes = 0;
    picture.OnChange = [&] { ++changes; };
    TCanvas& canvas = picture.Canvas();
    ASSERT_FALSE(picture.Empty());
    EXPECT_EQ(picture.Bitmap().Width(), 500);
    EXPECT_EQ(picture.Bitmap().Height(), 500);
    EXPECT_EQ(CountOf(picture.Bitmap(), clWhite), 500 * 500);
    EXPECT_EQ(canvas.Pen.Color, clBlack);
    EXPECT_EQ(canvas.Pen.Width(), 1);
    EXPECT_EQ(canvas.Brush.Color, clWhite);
    EXPECT_EQ(canvas.Brush.Style, TBrushStyle::bsSolid);
    const int before = changes;
    canvas.MoveTo(1, 1);
    EXPECT_EQ(changes, before);
    canvas.LineTo(5, 1);
    EXPECT_EQ(changes, before + 1);
    EXPECT_EQ(&picture.Canvas(), &canvas);
}

TEST(Picture, BitmapAccessMakesAnEmptyBitmap) {
    TPicture picture;
    EXPECT_EQ(picture.Bitmap().Width(), 0);
    EXPECT_EQ(picture.Bitmap().Height(), 0);
    // Drawing then starts on the blank picture of the control's size, in the same object.
    TBitmap* bitmap = &picture.Bitmap();
    picture.Canvas().Brush.Color = clRed;
    picture.Canvas().FillRect(0, 0, 2, 2);
    EXPECT_EQ(&picture.Bitmap(), bitmap);
    EXPECT_EQ(picture.Bitmap().Width(), 500);
    EXPECT_EQ(picture.Bitmap().Pixel(1, 1), clRed);
    EXPECT_EQ(picture.Bitmap().Pixel(2, 2), clWhite);
}

TEST(Picture, InstallPutsANewObjectWithAFreshCanvas) {
    TPicture picture;
    TCanvas& old = picture.Canvas();
    old.Pen.Color = clRed;
    old.Pen.SetWidth(9);
    old.Brush.Color = clBlue;
    old.Brush.Style = TBrushStyle::bsBDiagonal;
    TBitmap snapshot(500, 500, clYellow);
    snapshot.Canvas().Pen.Color = clGreen;
    int changes = 0;
    picture.OnChange = [&] { ++changes; };
    picture.Install(snapshot);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(picture.Bitmap().Pixel(250, 250), clYellow);
    TCanvas& fresh = picture.Canvas();
    EXPECT_EQ(fresh.Pen.Color, clBlack);
    EXPECT_EQ(fresh.Pen.Width(), 1);
    EXPECT_EQ(fresh.Brush.Color, clWhite);
    EXPECT_EQ(fresh.Brush.Style, TBrushStyle::bsSolid);
    // A bitmap refilled in place keeps its canvas state.
    fresh.Brush.Color = clRed;
    picture.Bitmap().Assign(TBitmap(800, 600, clGreen));
    EXPECT_EQ(picture.Canvas().Brush.Color, clRed);
    EXPECT_EQ(picture.Bitmap().Width(), 800);
}

} // namespace
} // namespace kvarnet

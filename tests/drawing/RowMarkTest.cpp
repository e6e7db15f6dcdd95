// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "drawing/TBitmap.h"
#include "drawing/TCanvas.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>
#include <utility>

namespace kvarnet {
namespace {

using Span = std::optional<std::pair<int, int>>;

// Something done to a 600 × 520 bitmap after it was marked, and what the mark then says: the
// rows written since, first and last (first > last for none), or nothing for a count that is
// over. `after` gets the bitmap and the mark and answers for whichever bitmap it asks.
struct AfterMark {
    // The name also becomes the test's name.
    const char* name;
    // This receives the marked bitmap and the mark. Some steps ask a copy, a move or a new bitmap
    // instead of the given one.
    std::function<std::optional<TBitmap::RowSpan>(TBitmap&, TBitmap::RowMark)> after;
    // A pair gives the first and last rows written, with {1, 0} meaning none. nullopt means the
    // mark no longer gives an answer.
    Span expected;
};

// Failure messages then show the step's name instead of the std::function.
void PrintTo(const AfterMark& step, std::ostream* out) {
    *out << step.name;
}

class RowMark : public ::testing::TestWithParam<AfterMark> {};

TEST_P(RowMark, TellsTheRowsWrittenSince) {
    TBitmap bitmap(600, 520);
    // Rows written before the mark do not count.
    bitmap.ScanLine(100)[0] = 0;
    bitmap.ScanLine(510)[0] = 0;
    const TBitmap::RowMark mark = bitmap.MarkRows();
    const std::optional<TBitmap::RowSpan> rows = GetParam().after(bitmap, mark);
    Span span;
    // Any empty span (first > last) becomes {1, 0}, so the expectations need not know which empty
    // pair RowsWrittenSince returns.
    if (rows)
        span = rows->first <= rows->last ? std::pair{rows->first, rows->last} : std::pair{1, 0};
    EXPECT_EQ(span, GetParam().expected);
}

// This 500 × 500 source differs in size from the 600 × 520 bitmap it is assigned to.
const TBitmap kOther(500, 500);

INSTANTIATE_TEST_SUITE_P(
    Steps, RowMark,
    ::testing::Values(
        AfterMark{"NothingDone", [](TBitmap& b, auto mark) { return b.RowsWrittenSince(mark); },
                  std::pair{1, 0}},
        AfterMark{"OnlyRead",
                  [](TBitmap& b, auto mark) {
                      // Reads through a const reference do not count as writes, so the span stays
                      // empty.
                      const TBitmap& read = b;
                      EXPECT_EQ(read.ScanLine(7)[0], TBitmap::ToPixel(clWhite));
                      EXPECT_EQ(read.Pixel(3, 9), clWhite);
                      return b.RowsWrittenSince(mark);
                  },
                  std::pair{1, 0}},
        AfterMark{"ScanLinesTakenForWriting",
                  [](TBitmap& b, auto mark) {
                      // Taking a row through the non-const ScanLine counts as writing it even when
                      // nothing is stored. The span runs from the lowest row to the highest, 7 to
                      // 40, whatever the order.
                      b.ScanLine(40);
                      b.ScanLine(7);
                      return b.RowsWrittenSince(mark);
                  },
                  std::pair{7, 40}},
        AfterMark{"RunOfRowsTakenForWriting",
                  [](TBitmap& b, auto mark) {
                      // Both ends of the run are included: 200 to 230.
                      b.ScanLines(200, 230);
                      return b.RowsWrittenSince(mark);
                  },
                  std::pair{200, 230}},
        AfterMark{"PixelSetInTheLastRow",
                  [](TBitmap& b, auto mark) {
                      // The very last row, 519, is counted like any other.
                      b.SetPixel(599, 519, clRed);
                      return b.RowsWrittenSince(mark);
                  },
                  std::pair{519, 519}},
        AfterMark{"RectangleDrawnOnTheCanvas",
                  [](TBitmap& b, auto mark) {
                      // A rectangle from row 5 up to 41 writes rows 5 to 40, since its bottom edge
                      // is excluded.
                      b.Canvas().FillRect(10, 5, 300, 41);
                      return b.RowsWrittenSince(mark);
                  },
                  std::pair{5, 40}},
        AfterMark{"MarkedAgain",
                  [](TBitmap& b, auto mark) {
                      // A new mark on the same bitmap makes the earlier mark unanswerable.
                      b.MarkRows();
                      return b.RowsWrittenSince(mark);
                  },
                  std::nullopt},
        AfterMark{"Resized",
                  [](TBitmap& b, auto mark) {
                      // Resizing, even to the same 600 × 520, ends the mark.
                      b.Resize(600, 520);
                      return b.RowsWrittenSince(mark);
                  },
                  std::nullopt},
        AfterMark{"GivenNewPixelsToWrite",
                  [](TBitmap& b, auto mark) {
                      // New pixel memory of the same size ends the mark too.
                      b.Allocate(600, 520);
                      return b.RowsWrittenSince(mark);
                  },
                  std::nullopt},
        AfterMark{"AssignedACopy",
                  [](TBitmap& b, auto mark) {
                      // Assigning a copy ends the mark.
                      b.Assign(kOther);
                      return b.RowsWrittenSince(mark);
                  },
                  std::nullopt},
        AfterMark{"AssignedByMove",
                  [](TBitmap& b, auto mark) {
                      // Assigning from a temporary, so moved in, ends the mark as well.
                      b.Assign(TBitmap(kOther));
                      return b.RowsWrittenSince(mark);
                  },
                  std::nullopt},
        AfterMark{"MovedAway",
                  [](TBitmap& b, auto mark) {
                      // The moved-from bitmap no longer answers for its mark.
                      const TBitmap moved(std::move(b));
                      // What the moved-from bitmap tells is the point.
                      return b.RowsWrittenSince(mark); // NOLINT(bugprone-use-after-move)
                  },
                  std::nullopt},
        AfterMark{"AskedOfItsMove",
                  [](TBitmap& b, auto mark) {
                      // The mark does not move with the pixels: the new owner gives no answer
                      // either.
                      const TBitmap moved(std::move(b));
                      return moved.RowsWrittenSince(mark);
                  },
                  std::nullopt},
        AfterMark{"AskedOfACopy",
                  [](TBitmap& b, auto mark) {
                      // The copy is what is asked.
                      const TBitmap copy(b); // NOLINT(performance-unnecessary-copy-initialization)
                      // A copy does not answer for a mark taken on its source.
                      return copy.RowsWrittenSince(mark);
                  },
                  std::nullopt},
        AfterMark{"AskedWithNoMark",
                  [](TBitmap&, auto) {
                      const TBitmap fresh(600, 520);
                      // A mark built directly, not taken from MarkRows, gives no answer.
                      return fresh.RowsWrittenSince(TBitmap::RowMark{0});
                  },
                  std::nullopt},
        AfterMark{"AskedOfABitmapMarkedLater",
                  [](TBitmap&, auto mark) {
                      // Another bitmap gives no answer for this bitmap's mark, even after being
                      // marked itself.
                      TBitmap other(600, 520);
                      other.MarkRows();
                      return other.RowsWrittenSince(mark);
                  },
                  std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kvarnet

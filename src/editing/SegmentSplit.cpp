// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "editing/SegmentSplit.h"

#include "drawing/Diagram.h"
#include "drawing/TCanvas.h"

#include <cmath>
#include <cstdlib>

namespace kvarnet {

namespace {

constexpr long double kTwoPi = diagram::kPi * 2;

// The ring test: the press, (dx, dy) from the centre, lies on or within the circle that the
// ray through it meets at `meeting`, also relative to the centre.
bool WithinCircle(long long dx, long long dy, TPoint meeting) {
    return std::llabs(dx) <= std::abs(meeting.X) && std::llabs(dy) <= std::abs(meeting.Y);
}

int Coordinate(int centre, long double offset) {
    return centre + static_cast<int>(diagram::RoundHalfEven(offset));
}

} // namespace

std::optional<SplitLine> SplitLineAt(int centre, int circles, int x, int y) {
    // Widened before subtracting, so the squares summed below cannot overflow int.
    const long long dx = static_cast<long long>(x) - centre;
    const long long dy = static_cast<long long>(y) - centre;
    if ((dx == 0 && dy == 0) || circles <= 0)
        return std::nullopt;

    const long double r = std::sqrt(static_cast<long double>(dx * dx + dy * dy));
    const long double a = static_cast<long double>(dx) / r;
    const long double arccos = std::atan2(std::sqrt(1 - a * a), a);
    // arccos(a) lies in 0 .. π; presses on or above the centre row take 2π − arccos, so a press
    // straight above the centre gets θ = 3π/2 and sine −1.
    const double theta = static_cast<double>(y > centre ? arccos : kTwoPi - arccos);
    const long double cosine = std::cos(static_cast<long double>(theta));
    const long double sine = std::sin(static_cast<long double>(theta));

    const long double n = circles;
    const auto radius = [&](long long i) {
        // With 500 and n = 5, circle i has radius 50·i.
        return static_cast<long double>(diagram::kSize * i) / (2 * n);
    };
    // Where the ray through the press meets circle i, relative to the centre.
    const auto meeting = [&](long long i) {
        const long double t = radius(i);
        return TPoint{static_cast<int>(diagram::RoundHalfEven(t * cosine)),
                      static_cast<int>(diagram::RoundHalfEven(t * sine))};
    };
    const auto within = [&](long long i) { return WithinCircle(dx, dy, meeting(i)); };

    // Presses beyond the outer circle get no line.
    if (!within(circles))
        return std::nullopt;
    long long low = 1;
    long long high = circles;
    // Halving finds the first ring whose meeting reaches the press: with n = 5 and the press 120
    // pixels right of the centre, meeting(2) = (100, 0) fails and meeting(3) = (150, 0) holds, so
    // low = 3.
    while (low < high) {
        const long long middle = low + (high - low) / 2;
        if (within(middle))
            high = middle;
        else
            low = middle + 1;
    }

    const TPoint p = meeting(low);
    SplitLine line{{centre + p.X, centre + p.Y}, {centre, centre}};
    if (low >= 2) {
        // For centre 250 and that press, q = 150 − 50 − 2.5 = 97.5, which rounds half to even to
        // 98, so the line runs from (400, 250) to (348, 250).
        const long double q = radius(low) - centre / n - n / 2;
        line.end = {Coordinate(centre, q * cosine), Coordinate(centre, q * sine)};
    }
    return line;
}

void DrawSplitLine(TCanvas& canvas, int centre, int circles, int x, int y) {
    const std::optional<SplitLine> line = SplitLineAt(centre, circles, x, y);
    if (!line)
        return;
    // A one-pixel pen leaves out the end pixel, and the current position becomes the line's end.
    canvas.MoveTo(line->start.X, line->start.Y);
    canvas.LineTo(line->end.X, line->end.Y);
}

} // namespace kvarnet

// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "drawing/Diagram.h"

#include "drawing/TCanvas.h"

#include <algorithm>
#include <cmath>

namespace kvarnet::diagram {
namespace {

// Exactly half and twice the extended π.
constexpr long double kHalfPi = kPi / 2;
constexpr long double kTwoPi = kPi * 2;

// How close to a half the double value of an end coordinate's offset may come before the
// extended computation decides its rounding. The double sine and cosine are off by at most
// an ulp or two, 250 times that is below 1e-13, and the extended values differ from the
// true ones by less still, so beyond this margin both round to the same integer.
constexpr double kTieMargin = 1e-9;

// One coordinate of a ray's end: the centre plus the rounded offset c·value. `fast` is the
// value in double precision; `exact` yields it the way the ray loop defines it, in extended
// precision, and is called only for offsets within kTieMargin of a half.
template <class Exact>
int EndCoordinate(double fast, Exact exact) {
    const double offset = fast * kCentre;
    const double fraction = offset - std::floor(offset);
    if (std::abs(fraction - 0.5) > kTieMargin)
        return kCentre + static_cast<int>(RoundHalfEven(offset));
    return kCentre + static_cast<int>(RoundHalfEven(exact() * static_cast<long double>(kCentre)));
}

} // namespace

long long RoundHalfEven(long double value) {
    const long double below = std::floor(value);
    const long double fraction = value - below;
    long double result = below;
    if (fraction > 0.5L || (fraction == 0.5L && std::fmod(below, 2.0L) != 0))
        result = below + 1;
    return static_cast<long long>(result);
}

int RingStep(int circles) {
    return circles < 2 ? 0 : static_cast<int>(kSize / (2LL * circles));
}

std::vector<TPoint> RayEnds(int sectors, Orientation orientation) {
    std::vector<TPoint> ends;
    if (sectors <= 0)
        return ends;
    const long double count = std::min(sectors, kMaxRays);
    // The step and the running sum are kept as doubles, while every operation on them is
    // carried out in extended precision; the loop runs until the double sum reaches the
    // extended 2π, which takes N or N + 1 passes depending on how the sums round.
    const double step = static_cast<double>(kTwoPi / count);
    double sum = 0;
    ends.reserve(static_cast<std::size_t>(count) + 1);
    do {
        sum = static_cast<double>(static_cast<long double>(sum) + static_cast<long double>(step));
        // cos(π - a) = -cos a, sin(π + a) = -sin a, cos(π/2 - a) = sin a and
        // sin(π/2 + a) = cos a: one double sine and cosine of the sum serve both
        // orientations, and the extended functions are needed only near a tie.
        const double cosine = std::cos(sum);
        const double sine = std::sin(sum);
        const long double angle = sum;
        TPoint end;
        if (orientation == Orientation::Horizontal) {
            end.X = EndCoordinate(-cosine, [&] { return std::cos(kPi - angle); });
            end.Y = EndCoordinate(-sine, [&] { return std::sin(kPi + angle); });
        } else {
            end.X = EndCoordinate(sine, [&] { return std::cos(kHalfPi - angle); });
            end.Y = EndCoordinate(cosine, [&] { return std::sin(kHalfPi + angle); });
        }
        ends.push_back(end);
    } while (kTwoPi > static_cast<long double>(sum));
    return ends;
}

void Clear(TCanvas& canvas, int height) {
    canvas.Pen.Color = clWhite;
    canvas.Brush.Color = clWhite;
    canvas.FillRect(0, 0, height, height);
}

void DrawCircles(TCanvas& canvas, int circles) {
    canvas.Pen.Color = clBlack;
    canvas.Ellipse(0, 0, kSize, kSize);
    // With more than 250 circles the step is 0 and every inner circle would be the outer
    // one again.
    const int step = RingStep(circles);
    if (step == 0)
        return;
    for (int k = 2; k <= circles; ++k) {
        const int d = step * (k - 1);
        canvas.Ellipse(d, d, kSize - d, kSize - d);
    }
}

void RestoreRays(TCanvas& canvas, int sectors, int rayWidth, Orientation orientation) {
    const std::vector<TPoint> ends = RayEnds(sectors, orientation);
    canvas.Pen.SetWidth(rayWidth);
    for (std::size_t i = 0; i < ends.size(); ++i) {
        const TPoint end = ends[i];
        // A ray to the same end as the one before covers the same pixels again; with many
        // thousands of sectors most of them do.
        if (i > 0 && end == ends[i - 1]) {
            canvas.MoveTo(end.X, end.Y);
            continue;
        }
        canvas.MoveTo(kCentre, kCentre);
        canvas.LineTo(end.X, end.Y);
    }
    canvas.Pen.SetWidth(1);
}

void Create(TCanvas& canvas, const Parameters& parameters, int height) {
    Clear(canvas, height);
    canvas.Brush.Color = clWhite;
    DrawCircles(canvas, parameters.Circles);
    RestoreRays(canvas, parameters.Sectors, parameters.RayWidth, parameters.Direction);
}

} // namespace kvarnet::diagram

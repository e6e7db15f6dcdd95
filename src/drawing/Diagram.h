// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "drawing/TPoint.h"

#include <vector>

namespace kvarnet {

class TCanvas;

// The blank diagram on the 500 × 500 surface: n concentric circles around the centre, the
// outer one touching the four edges, and N rays from the centre to the outer circle.
namespace diagram {

// Side of the drawing surface; the radii follow from it.
inline constexpr int kSize = 500;
// Centre coordinate of the diagram: half the surface's height.
inline constexpr int kCentre = kSize / 2;

// π rounded to the 64-bit significand of the extended format (just above the true value):
// the π of every angle of the diagram and of the segment split.
inline constexpr long double kPi = 0xc.90fdaa22168c235p-2L;

// Above this many sectors the rays already reach every pixel of the outer circle, so more
// passes could add nothing; values beyond it are drawn as this many.
inline constexpr int kMaxRays = 100000;

enum class Orientation { Horizontal, Vertical };

// What the blank diagram is built from: the values of the window's parameter fields, their
// start values by default.
struct Parameters {
    int Circles = 5;
    int Sectors = 2;
    int RayWidth = 2;
    Orientation Direction = Orientation::Horizontal;
};

// Ring step s = 500 div 2n of a diagram of n >= 2 circles; circle k (k = 2 .. n) has the
// box (d, d, 500 - d, 500 - d) with d = s·(k - 1). 0 for n < 2, where there are no rings.
int RingStep(int circles);

// Rounds to the nearest integer, an exact half to the even neighbour.
long long RoundHalfEven(long double value);

// The end points of the rays in the order they are drawn, one per pass of the ray loop, the
// way "Restore rays" computes them. A last pass that repeats the first ray is included.
// Empty for sectors <= 0; sectors above kMaxRays count as kMaxRays.
std::vector<TPoint> RayEnds(int sectors, Orientation orientation);

// "Clear": pen and brush white, then the height × height square at the top-left whitened.
void Clear(TCanvas& canvas, int height = kSize);
// The circles of "Restore diagram": pen black, then the outer circle and the n - 1 inner
// ones, each painting its inside with the current brush. The rays follow separately.
void DrawCircles(TCanvas& canvas, int circles);
// "Restore rays": the rays in the current pen colour, rayWidth pixels wide; the pen width
// is 1 afterwards.
void RestoreRays(TCanvas& canvas, int sectors, int rayWidth, Orientation orientation);
// The blank diagram as "Create" draws it: "Clear" on the height × height square, the brush
// white, the circles, then the rays.
void Create(TCanvas& canvas, const Parameters& parameters, int height = kSize);

} // namespace diagram
} // namespace kvarnet

// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "drawing/TColor.h"

namespace kvarnet {

enum class TBrushStyle { bsSolid, bsFDiagonal, bsBDiagonal };

// The brush of a canvas: the colour and pattern of ellipse interiors, rectangle fills and
// flood fills. A hatched brush paints only the pixels on its hatch lines.
struct TBrush {
    TColor Color = clWhite;
    TBrushStyle Style = TBrushStyle::bsSolid;
};

} // namespace kvarnet

// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "drawing/TColor.h"

namespace kvarnet {

// The pen of a canvas: outlines and lines are solid and drawn in copy mode, so a drawn
// pixel simply takes the pen colour.
class TPen {
public:
    TColor Color = clBlack;

    int Width() const { return width_; }
    // A negative width is ignored and the pen keeps its width; 0 draws as 1.
    void SetWidth(int width) {
        if (width >= 0)
            width_ = width;
    }

private:
    int width_ = 1;
};

} // namespace kvarnet

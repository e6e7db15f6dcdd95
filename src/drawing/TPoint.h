// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace kvarnet {

// A pixel position: X to the right, Y downwards, (0, 0) at the top-left corner.
struct TPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

} // namespace kvarnet

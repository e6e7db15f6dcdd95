// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QCursor>

namespace kvarnet {

// The pointer over the drawing surface outside split mode: an arrow pointing to the upper
// left with a stack of three sheets of paper below it to the right, the hot spot at the
// arrow's tip. It is drawn for the given device pixel ratio, so it is as sharp on a scaled
// screen as on a plain one; 32 × 32 logical pixels.
QCursor MultiDragCursor(qreal devicePixelRatio);

} // namespace kvarnet

// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "controls/PixelExactControl.h"
#include "drawing/TColor.h"

namespace kvarnet {

// The 16-colour palette grid: 8 columns × 2 rows of cells, cell index row × 8 + column, cell i
// showing kPaletteColors[i]. ForegroundIndex is the current cell, marked "FG".
//
// The left button picks the cell under the pointer, and while it stays down every move picks
// the cell under the pointer again; the grid keeps the mouse meanwhile, so a drag past an edge
// ends on the nearest cell of that edge. The other buttons pick nothing; the selection cell
// follows a press and a drag of any button. Change is raised once for every new current index
// and never for the index it already has.
//
// The grid is no tab stop and a press does not focus it; the window moves the focus onto it by
// arrow keys. With the focus, a dotted frame marks the selection cell, which the arrow keys,
// Space, Home and End move and F makes current. The selection also follows the mouse.
// Assistive technology sees a list of the 16 cells named by their colours; the selection cell
// has the focus while the grid has it, and every move of it is announced as a move of focus.
class TColorGrid : public PixelExactControl {
    Q_OBJECT

public:
    static constexpr int kColumns = 8;
    static constexpr int kRows = 2;
    static constexpr int kCells = kColumns * kRows;
    static constexpr int kCellWidth = 22;
    static constexpr int kCellHeight = 24;

    explicit TColorGrid(QWidget* parent = nullptr);

    int ForegroundIndex() const { return foregroundIndex_; }
    // Raises Change when the index takes a new value; setting the current one raises nothing.
    void SetForegroundIndex(int index);
    TColor ForegroundColor() const { return kPaletteColors[foregroundIndex_]; }
    // The cell the dotted frame marks while the grid has the focus.
    int SelectionIndex() const { return selectionIndex_; }

    // The Russian name of a cell's colour, which assistive technology reads out.
    static QString ColorName(int index);
    // The cell rectangle of a palette index.
    static QRect CellRect(int index);
    // The index of the cell under a point in grid pixels, the point first clamped into the
    // grid's 176 × 48 pixels.
    static int IndexAt(QPoint position);

signals:
    void Change();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Pick(int index);
    void SetSelectionIndex(int index);

    int foregroundIndex_ = 0;
    int selectionIndex_ = 0;
    bool dragging_ = false;
};

} // namespace kvarnet

#pragma once

#include "drawing/TColor.h"

#include <QWidget>

namespace kvarnet {

// The 16-colour palette grid: 8 columns × 2 rows of cells, cell index row × 8 + column, cell i
// showing kPaletteColors[i]. ForegroundIndex is the current cell, marked "FG". The grid is no
// tab stop and a click does not focus it; the window moves the focus onto it by arrow keys.
class TColorGrid : public QWidget {
    Q_OBJECT

public:
    static constexpr int kColumns = 8;
    static constexpr int kRows = 2;
    static constexpr int kCellWidth = 22;
    static constexpr int kCellHeight = 24;

    explicit TColorGrid(QWidget* parent = nullptr);

    int ForegroundIndex() const { return foregroundIndex_; }
    // Raises Change when the index takes a new value; setting the current one raises nothing.
    void SetForegroundIndex(int index);
    TColor ForegroundColor() const { return kPaletteColors[foregroundIndex_]; }

    // The cell rectangle of a palette index.
    static QRect CellRect(int index);

signals:
    void Change();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int foregroundIndex_ = 0;
};

} // namespace kvarnet

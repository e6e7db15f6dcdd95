/*
 * Draws the 16-colour palette as sunken cells, marks the foreground cell with "FG" and, while
 * focused, the selection cell with a dotted frame. A mouse press or drag picks a cell as both
 * selection and foreground; keys move the selection alone, and F makes the selection the
 * foreground. Only a change of the foreground index raises Change.
 */
#include "app/TColorGrid.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <qdrawutil.h>

namespace kvarnet {

namespace {

QColor ToQColor(TColor color) {
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

// Black or white, whichever stands out against the cell colour.
QColor ContrastingColor(TColor color) {
    // The weights sum to 1000, so 128 × 1000 is mid-grey: red (255, 0, 0) gives 76245 and gets
    // white, yellow (255, 255, 0) gives 225930 and gets black.
    const int luminance = 299 * RedOf(color) + 587 * GreenOf(color) + 114 * BlueOf(color);
    return luminance >= 128 * 1000 ? Qt::black : Qt::white;
}

// The key F, also where a Russian layout puts "А" on it.
bool IsKeyF(const QKeyEvent* event) {
    return event->key() == Qt::Key_F || event->key() == 0x0410;
}

} // namespace

TColorGrid::TColorGrid(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void TColorGrid::SetForegroundIndex(int index) {
    // Out-of-range indexes and the current index are ignored, so neither a repaint nor Change
    // follows them.
    if (index < 0 || index >= kCells || index == foregroundIndex_)
        return;
    foregroundIndex_ = index;
    update();
    emit Change();
}

QRect TColorGrid::CellRect(int index) {
    // Index 11 is column 3, row 1: x 66, y 24, size 22 × 24.
    return {index % kColumns * kCellWidth, index / kColumns * kCellHeight, kCellWidth, kCellHeight};
}

int TColorGrid::IndexAt(QPoint position) {
    // Points outside the grid clamp to the nearest edge cell: (200, -5) becomes (175, 0), which is
    // index 7.
    const int x = std::clamp(position.x(), 0, kColumns * kCellWidth - 1);
    const int y = std::clamp(position.y(), 0, kRows * kCellHeight - 1);
    return y / kCellHeight * kColumns + x / kCellWidth;
}

void TColorGrid::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (int index = 0; index < kCells; ++index) {
        const QBrush fill(ToQColor(kPaletteColors[index]));
        qDrawShadePanel(&painter, CellRect(index), palette(), true, 1, &fill);
    }
    painter.setPen(ContrastingColor(ForegroundColor()));
    painter.drawText(CellRect(foregroundIndex_), Qt::AlignCenter, QStringLiteral("FG"));
    if (hasFocus()) {
        const TColor under = kPaletteColors[selectionIndex_];
        painter.setPen(QPen(ContrastingColor(under), 1, Qt::DotLine));
        // The inset keeps the dotted frame inside the cell's shaded border.
        painter.drawRect(CellRect(selectionIndex_).adjusted(3, 3, -4, -4));
    }
}

// A position between pixels (on a scaled screen) belongs to the pixel it lies in.
void TColorGrid::Pick(QPointF position) {
    const int index = IndexAt(
        {static_cast<int>(std::floor(position.x())), static_cast<int>(std::floor(position.y()))});
    SetSelectionIndex(index);
    SetForegroundIndex(index);
}

void TColorGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    dragging_ = true;
    Pick(event->position());
}

void TColorGrid::mouseMoveEvent(QMouseEvent* event) {
    // A move picks a cell only while the drag that began with a left press still holds the left
    // button.
    if (!dragging_ || !(event->buttons() & Qt::LeftButton))
        return;
    Pick(event->position());
}

void TColorGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        dragging_ = false;
}

void TColorGrid::keyPressEvent(QKeyEvent* event) {
    // Shortcut combinations go to the base class, which ignores them and so lets the parent handle
    // them.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Left and Right step through the 16 cells, Up and Down change the row; all wrap round.
    const int column = selectionIndex_ % kColumns;
    switch (event->key()) {
    case Qt::Key_Left:
        // Adding kCells before subtracting keeps the value non-negative: from cell 0, Left goes to
        // the last cell.
        SetSelectionIndex((selectionIndex_ + kCells - 1) % kCells);
        break;
    case Qt::Key_Right:
    case Qt::Key_Space:
        SetSelectionIndex((selectionIndex_ + 1) % kCells);
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // With two rows, Up and Down both swap the row: index 11 (column 3, row 1) goes to 3.
        SetSelectionIndex((selectionIndex_ / kColumns + 1) % kRows * kColumns + column);
        break;
    case Qt::Key_Home:
        SetSelectionIndex(0);
        break;
    case Qt::Key_End:
        SetSelectionIndex(kCells - 1);
        break;
    default:
        if (IsKeyF(event)) {
            SetForegroundIndex(selectionIndex_);
            break;
        }
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TColorGrid::SetSelectionIndex(int index) {
    if (index == selectionIndex_)
        return;
    selectionIndex_ = index;
    update();
}

void TColorGrid::focusInEvent(QFocusEvent* event) {
    // The dotted selection frame is drawn only with the focus, so gaining or losing it needs a
    // repaint.
    update();
    QWidget::focusInEvent(event);
}

void TColorGrid::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

} // namespace kvarnet

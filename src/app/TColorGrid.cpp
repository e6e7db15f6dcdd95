#include "app/TColorGrid.h"

#include <QPainter>
#include <qdrawutil.h>

namespace kvarnet {

namespace {

QColor ToQColor(TColor color) {
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

// Black or white, whichever stands out against the cell colour.
QColor ContrastingColor(TColor color) {
    const int luminance = 299 * RedOf(color) + 587 * GreenOf(color) + 114 * BlueOf(color);
    return luminance >= 128 * 1000 ? Qt::black : Qt::white;
}

} // namespace

TColorGrid::TColorGrid(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
}

void TColorGrid::SetForegroundIndex(int index) {
    if (index < 0 || index >= kColumns * kRows || index == foregroundIndex_)
        return;
    foregroundIndex_ = index;
    update();
    emit Change();
}

QRect TColorGrid::CellRect(int index) {
    return {index % kColumns * kCellWidth, index / kColumns * kCellHeight, kCellWidth, kCellHeight};
}

void TColorGrid::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (int index = 0; index < kColumns * kRows; ++index) {
        const QBrush fill(ToQColor(kPaletteColors[index]));
        qDrawShadePanel(&painter, CellRect(index), palette(), true, 1, &fill);
    }
    const QRect current = CellRect(foregroundIndex_);
    painter.setPen(ContrastingColor(ForegroundColor()));
    painter.drawText(current, Qt::AlignCenter, QStringLiteral("FG"));
    if (hasFocus()) {
        painter.setPen(QPen(ContrastingColor(ForegroundColor()), 1, Qt::DotLine));
        painter.drawRect(current.adjusted(3, 3, -4, -4));
    }
}

} // namespace kvarnet

// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/TColorGrid.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <qdrawutil.h>

namespace kvarnet {

namespace {

QColor ToQColor(TColor color) {
    return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

// Black or white, whichever stands out against the cell colour.
QColor ContrastingColor(TColor color) {
    // The weights sum to 1000, so 128 * 1000 is the midpoint of 0 to 255 scaled alike. Pure green
    // (0, 255, 0) gives 149685, which takes black; pure blue gives 29070, which takes white.
    const int luminance = 299 * RedOf(color) + 587 * GreenOf(color) + 114 * BlueOf(color);
    return luminance >= 128 * 1000 ? Qt::black : Qt::white;
}

// The key F, also where a Russian layout puts "А" on it.
bool IsKeyF(const QKeyEvent* event) {
    return event->key() == Qt::Key_F || event->key() == 0x0410;
}

// What a screen reader says for each cell: the colour's Russian name.
const char16_t* const kColourNames[TColorGrid::kCells] = {
    u"черный",       u"бордовый",    u"зеленый", u"оливковый", u"темно-синий",  u"фиолетовый",
    u"сине-зеленый", u"серебристый", u"серый",   u"красный",   u"ярко-зеленый", u"желтый",
    u"синий",        u"фуксия",      u"голубой", u"белый",
};

// One cell of the grid for assistive technology: its colour's name, checked and selected while
// it is the current cell, focused while the grid has the focus and marks it.
class ColorCellAccessible : public QAccessibleInterface {
public:
    // The grid is held through a QPointer, so once the grid is destroyed the cell reports itself
    // invalid and every query returns empty values.
    ColorCellAccessible(TColorGrid* grid, int index) : grid_(grid), index_(index) {}

    bool isValid() const override { return !grid_.isNull(); }
    // A cell has no QObject of its own; it is known only through the grid's list interface, which
    // hands out its registered id.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return grid_ ? grid_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(grid_.data());
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text type) const override {
        if (!grid_)
            return {};
        if (type == QAccessible::Name)
            return TColorGrid::ColorName(index_);
        if (type == QAccessible::Description && grid_->ForegroundIndex() == index_)
            return QStringLiteral("текущий цвет");
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!grid_)
            return {};
        const QRect cell = TColorGrid::CellRect(index_);
        // Assistive technology expects screen coordinates, so the cell's rectangle in the grid is
        // moved to global position with its size kept.
        return {grid_->mapToGlobal(cell.topLeft()), cell.size()};
    }
    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override {
        QAccessible::State state;
        if (!grid_)
            return state;
        const bool current = grid_->ForegroundIndex() == index_;
        state.selectable = true;
        state.selected = current;
        state.checkable = true;
        state.checked = current;
        state.focusable = true;
        // Checked and selected follow the foreground cell, while focused follows the selection
        // cell, which the keys and the other buttons move on their own.
        state.focused = grid_->hasFocus() && grid_->SelectionIndex() == index_;
        return state;
    }

private:
    QPointer<TColorGrid> grid_;
    int index_;
};

// The grid as a list of its 16 cells.
class ColorGridAccessible : public QAccessibleWidget {
public:
    explicit ColorGridAccessible(TColorGrid* grid)
        : QAccessibleWidget(grid, QAccessible::List, QStringLiteral("Основная палитра")) {}
    // The cell interfaces were registered by child(), so they are deleted together with the list
    // that made them.
    ~ColorGridAccessible() override {
        for (const QAccessible::Id id : cells_)
            if (id)
                QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return TColorGrid::kCells; }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= TColorGrid::kCells)
            return nullptr;
        // Each cell interface is made and registered on its first request; later requests reuse
        // the same id, so a screen reader keeps seeing the same object.
        if (!cells_[index])
            cells_[index] = QAccessible::registerAccessibleInterface(
                new ColorCellAccessible(static_cast<TColorGrid*>(widget()), index));
        return QAccessible::accessibleInterface(cells_[index]);
    }
    int indexOfChild(const QAccessibleInterface* cell) const override {
        for (int index = 0; index < TColorGrid::kCells; ++index)
            if (cells_[index] && QAccessible::accessibleInterface(cells_[index]) == cell)
                return index;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint at = widget()->mapFromGlobal(QPoint(x, y));
        // IndexAt clamps to the grid, so any point inside the widget's rectangle gives one of the
        // 16 cells.
        return widget()->rect().contains(at) ? child(TColorGrid::IndexAt(at)) : nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        const auto* grid = static_cast<const TColorGrid*>(widget());
        return grid->hasFocus() ? child(grid->SelectionIndex()) : nullptr;
    }

private:
    // Filled lazily from the const child(), hence mutable. Zero marks a cell not yet registered.
    mutable QAccessible::Id cells_[TColorGrid::kCells] = {};
};

QAccessibleInterface* ColorGridFactory(const QString& className, QObject* object) {
    // Only this class name gets the list interface; the factory returns nullptr for every other
    // object, so the toolkit uses its own interface for them.
    if (className == QLatin1String("kvarnet::TColorGrid") && object && object->isWidgetType())
        return new ColorGridAccessible(static_cast<TColorGrid*>(object));
    return nullptr;
}

// Tells assistive technology that a cell was checked or unchecked.
void AnnounceCell(TColorGrid* grid, int index) {
    if (!QAccessible::isActive())
        return;
    // queryAccessibleInterface goes through the installed factory, so child(index) here is a cell
    // of ColorGridAccessible.
    QAccessibleInterface* cell = QAccessible::queryAccessibleInterface(grid)->child(index);
    QAccessible::State changed;
    changed.checked = true;
    changed.selected = true;
    QAccessibleStateChangeEvent event(cell, changed);
    QAccessible::updateAccessibility(&event);
}

// Tells assistive technology that the focus is on a cell, as the toolkit's lists do for their
// current item.
void AnnounceFocus(TColorGrid* grid, int index) {
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent event(grid, QAccessible::Focus);
    event.setChild(index);
    QAccessible::updateAccessibility(&event);
}

} // namespace

TColorGrid::TColorGrid(QWidget* parent) : PixelExactControl(parent) {
    // The grid takes the focus neither by click nor by Tab.
    setFocusPolicy(Qt::NoFocus);
    // The static local runs its initialiser once, when the first grid is built, so the factory is
    // installed only once however many grids exist.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(ColorGridFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
}

QString TColorGrid::ColorName(int index) {
    return index >= 0 && index < kCells ? QString::fromUtf16(kColourNames[index]) : QString();
}

void TColorGrid::SetForegroundIndex(int index) {
    // Out-of-range and unchanged indices do nothing, so Change is emitted only when the foreground
    // cell really moves.
    if (index < 0 || index >= kCells || index == foregroundIndex_)
        return;
    const int previous = foregroundIndex_;
    foregroundIndex_ = index;
    update();
    // Both cells are announced, the old one as losing its checked state and the new one as gaining
    // it.
    AnnounceCell(this, previous);
    AnnounceCell(this, index);
    emit Change();
}

QRect TColorGrid::CellRect(int index) {
    // Cells run row by row: index / kColumns is the row and index % kColumns the column, each
    // scaled by the cell size.
    return {index % kColumns * kCellWidth, index / kColumns * kCellHeight, kCellWidth, kCellHeight};
}

int TColorGrid::IndexAt(QPoint position) {
    // Clamping means a point outside the grid, such as a drag past its edge, maps to the nearest
    // edge cell and never to an index outside 0 to kCells - 1.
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
        // The dotted focus frame is drawn inside the selection cell in the colour that contrasts
        // with that cell.
        painter.setPen(QPen(ContrastingColor(under), 1, Qt::DotLine));
        painter.drawRect(CellRect(selectionIndex_).adjusted(3, 3, -4, -4));
    }
}

void TColorGrid::Pick(int index) {
    // The selection moves first, so a handler of Change already sees the selection on the picked
    // cell.
    SetSelectionIndex(index);
    SetForegroundIndex(index);
}

// Every button moves the selection cell; only the left one picks the current cell.
void TColorGrid::mousePressEvent(QMouseEvent* event) {
    if (HandedFromBeside(event)) {
        event->ignore();
        return;
    }
    const QPoint pixel = PixelAt(event);
    // Buttons other than the left one only move the selection and start no drag.
    if (event->button() != Qt::LeftButton) {
        SetSelectionIndex(IndexAt(pixel));
        return;
    }
    dragging_ = true;
    Pick(IndexAt(pixel));
}

void TColorGrid::mouseMoveEvent(QMouseEvent* event) {
    // While the left button that began the drag is held, the current cell follows the pointer;
    // with any other button held, only the selection follows.
    if (dragging_ && (event->buttons() & Qt::LeftButton))
        Pick(IndexAt(PixelAt(event)));
    else if (event->buttons() != Qt::NoButton)
        SetSelectionIndex(IndexAt(PixelAt(event)));
}

void TColorGrid::mouseReleaseEvent(QMouseEvent* event) {
    // Only the release of the left button ends a drag.
    if (event->button() == Qt::LeftButton)
        dragging_ = false;
}

void TColorGrid::keyPressEvent(QKeyEvent* event) {
    // Keys with Ctrl, Alt or Meta go to the base class untouched, so shortcuts keep working over
    // the grid.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        PixelExactControl::keyPressEvent(event);
        return;
    }
    // Left and Right step through the 16 cells, Up and Down change the row; all wrap round.
    const int column = selectionIndex_ % kColumns;
    switch (event->key()) {
    case Qt::Key_Left:
        // Adding kCells before the modulo keeps the result non-negative: Left from cell 0 goes to
        // cell kCells - 1.
        SetSelectionIndex((selectionIndex_ + kCells - 1) % kCells);
        break;
    case Qt::Key_Right:
    case Qt::Key_Space:
        SetSelectionIndex((selectionIndex_ + 1) % kCells);
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Up and Down both step to the next row in the same column, wrapping from the last row to
        // the first.
        SetSelectionIndex((selectionIndex_ / kColumns + 1) % kRows * kColumns + column);
        break;
    case Qt::Key_Home:
        SetSelectionIndex(0);
        break;
    case Qt::Key_End:
        SetSelectionIndex(kCells - 1);
        break;
    default:
        // F makes the selection cell the current colour; pressing it on the current cell changes
        // nothing and emits no Change.
        if (IsKeyF(event)) {
            SetForegroundIndex(selectionIndex_);
            break;
        }
        // Other keys go to the base class and are not accepted here, so they travel on to the
        // parent.
        PixelExactControl::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TColorGrid::SetSelectionIndex(int index) {
    if (index == selectionIndex_)
        return;
    selectionIndex_ = index;
    update();
    // A moved selection is announced as the focused cell only while the grid has the focus.
    if (hasFocus())
        AnnounceFocus(this, index);
}

// The toolkit announces the grid itself as taking the focus once this event has been handled;
// the selection cell is announced after that, so that it is what a screen reader reads last.
void TColorGrid::focusInEvent(QFocusEvent* event) {
    update();
    PixelExactControl::focusInEvent(event);
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Focus is checked again because it may have moved on before the queued call runs.
            if (hasFocus())
                AnnounceFocus(this, selectionIndex_);
        },
        Qt::QueuedConnection);
}

void TColorGrid::focusOutEvent(QFocusEvent* event) {
    // Repainting removes the focus frame, which paintEvent draws only while the grid has the
    // focus.
    update();
    PixelExactControl::focusOutEvent(event);
}

} // namespace kvarnet

// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/MessageBox.h"

#include "shell/CentreOnScreen.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QShowEvent>
#include <QSpacerItem>
#include <algorithm>

namespace kvarnet {

int MessageBoxWidth(int boxWidth, int titleWidth, int titleBarHeight) {
    if (titleBarHeight <= 0)
        return boxWidth;
    return std::max(boxWidth, titleWidth + 5 * titleBarHeight);
}

QFont TitleBarFont(const QFont& boxFont, int titleBarHeight) {
    QFont font = boxFont;
    font.setBold(true);
    font.setPixelSize(std::max(1, titleBarHeight * 9 / 10));
    return font;
}

bool MessageBoxTitles::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Show)
        return false;
    auto* box = qobject_cast<QMessageBox*>(watched);
    auto* grid = box ? qobject_cast<QGridLayout*>(box->layout()) : nullptr;
    if (!grid || box->property("kvarnetTitleRoom").isValid())
        return false;
    const int titleBar = FrameOf(box).top();
    const int titleWidth =
        QFontMetrics(TitleBarFont(box->font(), titleBar)).horizontalAdvance(box->windowTitle());
    const QMargins margins = grid->contentsMargins();
    const int room = MessageBoxWidth(0, titleWidth, titleBar) - margins.left() - margins.right();
    if (room <= 0)
        return false;
    box->setProperty("kvarnetTitleRoom", room);
    grid->addItem(new QSpacerItem(room, 0), grid->rowCount(), 0, 1, grid->columnCount());
    return false;
}

MessageBox::MessageBox(Icon icon, const QString& title, const QString& text,
                       StandardButtons buttons, QWidget* parent)
    : QMessageBox(icon, title, text, buttons, parent,
                  Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                      Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {}

void MessageBox::showEvent(QShowEvent* event) {
    // Qt gives the box its size here.
    QMessageBox::showEvent(event);
    if (centred_)
        CentreOnScreen(this);
}

} // namespace kvarnet

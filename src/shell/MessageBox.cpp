// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/MessageBox.h"

#include "shell/CentreOnScreen.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QShowEvent>
#include <QSpacerItem>

namespace kvarnet {

namespace {

// Makes room for a box's title before Qt sizes the box for its text, which it does when the box
// is shown: a row of the box's layout as wide as the title needs.
void MakeRoomForTitle(QMessageBox* box) {
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    if (!grid || box->property("kvarnetTitleRoom").isValid())
        return;
    const QMargins margins = grid->contentsMargins();
    const int room = WidthForTitle(box, FrameOf(box).top()) - margins.left() - margins.right();
    if (room <= 0)
        return;
    box->setProperty("kvarnetTitleRoom", room);
    grid->addItem(new QSpacerItem(room, 0), grid->rowCount(), 0, 1, grid->columnCount());
}

class TitleFitting : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(watched))
                MakeRoomForTitle(box);
        return false;
    }
};

} // namespace

int WidthForTitle(const QMessageBox* box, int titleBarHeight) {
    if (titleBarHeight <= 0)
        return 0;
    QFont titleFont = box->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(titleBarHeight * 9 / 10);
    return QFontMetrics(titleFont).horizontalAdvance(box->windowTitle()) + 5 * titleBarHeight;
}

void FitMessageBoxTitles(QApplication* application) {
    auto* fitting = new TitleFitting;
    fitting->setParent(application);
    application->installEventFilter(fitting);
}

MessageBox::MessageBox(Icon icon, const QString& title, const QString& text,
                       StandardButtons buttons, QWidget* parent)
    : QMessageBox(icon, title, text, buttons, parent,
                  Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                      Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {}

void MessageBox::showEvent(QShowEvent* event) {
    MakeRoomForTitle(this);
    // Qt gives the box its size here.
    QMessageBox::showEvent(event);
    if (centred_)
        CentreOnScreen(this);
}

} // namespace kvarnet

// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMessageBox>

namespace kvarnet {

// The width of a message box that shows its whole title: Qt makes a box only as wide as its
// text and buttons (`boxWidth`), and a window manager cuts a title that does not fit its title
// bar ("kvarnet" became "k… t"). With a title bar of `titleBarHeight` pixels, the bar holds the
// title, `titleWidth` pixels in the bar's font, beside four buttons as wide as the bar is high
// (the icon, minimise, maximise and close, which some window managers draw whatever a window
// asks for) and the title's margins, as wide as one more. A box without a title bar (height 0)
// keeps its width, and so does one wide enough already.
int MessageBoxWidth(int boxWidth, int titleWidth, int titleBarHeight);

// The font a title bar of the given height is taken to show its title in: the window manager's
// own cannot be asked for, so the box's face, bold, at nine tenths of the bar's height stands
// for it, which is as large as a title bar's font is drawn.
QFont TitleBarFont(const QFont& boxFont, int titleBarHeight);

// The application-wide event filter that widens every message box, Qt's own too, as far as its
// title needs (MessageBoxWidth): Qt sizes a box for its text and buttons in the box's show
// event, which this filter sees first, and gives the box's layout a row as wide as the title
// needs, so that Qt's sizing makes room for it. The application installs one where it starts.
class MessageBoxTitles : public QObject {
public:
    explicit MessageBoxTitles(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// A message box of the program: a dialog whose caption bar holds the system menu and the close
// button only.
class MessageBox : public QMessageBox {
public:
    MessageBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons,
               QWidget* parent = nullptr);

    // Centres the box on the screen, frame included, rather than over its window.
    void SetCentredOnScreen(bool centred) { centred_ = centred; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool centred_ = false;
};

} // namespace kvarnet

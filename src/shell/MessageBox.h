// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMessageBox>

class QApplication;

namespace kvarnet {

// The width a message box needs for the window manager to show its whole title, with a title
// bar of the given height; 0 without a title bar. Qt makes a box only as wide as its text and
// buttons, and a window manager cuts a title that does not fit: "kvarnet" became "k… t". The
// title bar's font is the window manager's own; it is taken to be a bold font of 0.9 times the
// height of the title bar, beside four buttons as wide as the bar is high (the icon, minimise,
// maximise and close, which some window managers draw whatever a window asks for) and the
// title's margins, as wide as one more.
int WidthForTitle(const QMessageBox* box, int titleBarHeight);

// Widens every message box shown from now on, Qt's own too, as far as its title needs.
void FitMessageBoxTitles(QApplication* application);

// A message box of the program: a dialog whose caption bar holds the system menu and the close
// button only, as wide as its title needs.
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

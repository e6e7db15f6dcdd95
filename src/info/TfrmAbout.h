// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "controls/CentredWindow.h"

#include <QImage>

class QLabel;
class QTextEdit;

namespace kvarnet {

// The About window: the picture and the program's name, version and credit lines. A small
// fixed window with a caption bar but no buttons on it, kept above the other windows and
// never modal. Hidden until the menu shows it; a click anywhere inside hides it again (the
// caption bar belongs to the window manager and only moves it), and so does Escape. It is
// centred the first time and afterwards comes back where it was left; it never keeps the
// program running once the main window has closed. The picture and the text are made when the
// window first shows; until then imgAuthor and memAbout are null.
class TfrmAbout : public CentredWindow {
    Q_OBJECT

public:
    explicit TfrmAbout(QWidget* parent = nullptr);

    // Hides the window; it keeps its place for the next showing.
    void FormClick(QObject* sender);

    QLabel* imgAuthor = nullptr;
    QTextEdit* memAbout = nullptr;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void FillContents() override;

private:
    // Gives imgAuthor the picture drawn for the window's device pixel ratio.
    void ShowPicture();

    QImage picture_;
    qreal pictureRatio_ = 0;
};

} // namespace kvarnet

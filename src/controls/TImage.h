// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "controls/PixelExactControl.h"
#include "drawing/TPicture.h"

namespace kvarnet {

// The drawing surface control. It shows its picture unscaled from the top-left corner, the
// window background where the picture has no pixels, and reports mouse presses and moves in
// picture pixels while it is enabled. Every change of the picture schedules one repaint, so a
// command that draws many times is shown once, after it has finished.
class TImage : public PixelExactControl {
    Q_OBJECT

public:
    explicit TImage(QWidget* parent = nullptr);

    TPicture& Picture() { return picture_; }
    const TPicture& Picture() const { return picture_; }

    QSize sizeHint() const override;

signals:
    void MouseMove(Qt::KeyboardModifiers shift, int x, int y);

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // The second press of a double click is reported as a press of its own.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    TPicture picture_;
};

} // namespace kvarnet

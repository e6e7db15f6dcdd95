// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QGroupBox>

namespace kvarnet {

// A group box drawn as on the classic desktop: an etched frame whose top line runs through
// the middle of the caption, the caption at its left end. Its controls keep the places they
// are given, measured from the box's top-left corner. When the box itself holds the focus,
// a dotted frame marks its caption. A left click (press and release) on the box where none
// of its controls lies raises Click.
class TGroupBox : public QGroupBox {
    Q_OBJECT

public:
    explicit TGroupBox(const QString& title, QWidget* parent = nullptr);

signals:
    void Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

} // namespace kvarnet

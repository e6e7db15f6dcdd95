// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

class QMainWindow;

namespace kvarnet {

// F10 and a lone Alt, pressed and released with no other key or button between, open the first
// menu of the window's menu bar, which the arrow keys then go on from, as on other desktop
// programs. Watches the window's key events before any control gets them.
class MenuKeys : public QObject {
public:
    explicit MenuKeys(QMainWindow* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OpenMenuBar();

    QMainWindow* window_;
    bool altAlone_ = false;
};

} // namespace kvarnet

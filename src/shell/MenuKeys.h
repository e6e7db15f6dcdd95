// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QPointer>

class QMainWindow;

namespace kvarnet {

// F10 and a lone Alt, pressed and released with no other key or button between, open the first
// menu of the menu bar of the main window they are pressed in, which the arrow keys then go on
// from, as on other desktop programs. An application-wide event filter, which sees the key
// events before any control gets them; the application installs one where it starts.
class MenuKeys : public QObject {
public:
    explicit MenuKeys(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The main window in which Alt went down with no other key or button since.
    QPointer<QMainWindow> altAlone_;
};

} // namespace kvarnet

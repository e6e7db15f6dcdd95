// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAbstractNativeEventFilter>

namespace kvarnet {

// Brings a minimised modal window back when the user turns to a window it blocks. Some window
// managers offer minimise on every window, a modal one too, whatever it asks for; once it is
// minimised, the windows it blocks take no click and show nothing that says why. Under X11 a
// press of a pointer button on them reaches the program all the same, while no window of it is
// active: that press restores and activates the modal window. The application installs one.
class ModalComeback : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
};

} // namespace kvarnet

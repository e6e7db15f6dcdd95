// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "shell/ModalComeback.h"

#include <QApplication>
#include <QWidget>
#include <cstdint>
#include <cstring>

namespace kvarnet {

namespace {

// An X event's code is its first byte, whose top bit marks an event that another client sent.
// A press comes as the core protocol's ButtonPress, or, where Qt reads the pointer through the
// input extension (XInput 2), as a GenericEvent whose 16-bit type at byte 8 is XI_ButtonPress.
// The only other extension whose generic events reach the program, Present, has no type
// beyond 3.
constexpr unsigned char kButtonPress = 4;
constexpr unsigned char kGenericEvent = 35;
constexpr std::uint16_t kXIButtonPress = 4;
constexpr unsigned char kSentEvent = 0x80;

bool IsButtonPress(const unsigned char* event) {
    const unsigned char code = event[0] & ~kSentEvent;
    if (code == kButtonPress)
        return true;
    if (code != kGenericEvent)
        return false;
    std::uint16_t type = 0;
    std::memcpy(&type, event + 8, sizeof type);
    return type == kXIButtonPress;
}

} // namespace

bool ModalComeback::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    if (!IsButtonPress(static_cast<const unsigned char*>(message)))
        return false;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->isMinimized()) {
        modal->showNormal();
        modal->raise();
        modal->activateWindow();
    }
    return false;
}

} // namespace kvarnet

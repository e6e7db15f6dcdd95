// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "shell/ModalComeback.h"

#include <QApplication>
#include <QByteArray>
#include <functional>

class QProcessEnvironment;

namespace kvarnet {

// The application object. An exception that escapes an event handler ends that handler and is
// shown here in the error box; the event loop then goes on, and whatever the handler did
// before the exception stays done. A minimised modal window comes back when the user presses on
// a window it blocks.
class TApplication : public QApplication {
    Q_OBJECT

public:
    TApplication(int& argc, char** argv);

    // The window system the program runs on, chosen before the application object is made.
    // In a Wayland session that has an X display too, the program runs through XWayland: there
    // it can place its windows and ask for the frames it was designed with, both of which
    // Wayland leaves to the compositor. Without an X display it runs as a native Wayland
    // window, where the compositor places it. A platform the user names in QT_QPA_PLATFORM is
    // kept.
    static void ChooseWindowSystem();
    // The value for QT_QPA_PLATFORM in a session with this environment, or an empty one to
    // leave the choice to Qt.
    static QByteArray WindowSystemFor(const QProcessEnvironment& environment);

    // Runs one event handler of the program. An exception that escapes it is shown in the
    // error box; what the handler did before stays done.
    static void RunHandler(const std::function<void()>& handler);

    // The last resort for an exception that escapes an event not run through RunHandler.
    bool notify(QObject* receiver, QEvent* event) override;

    // The error box: the message by the full-stop rule, a stop icon, one OK button and the
    // application title.
    static void ShowException(const QString& message);

private:
    ModalComeback modalComeback_;
};

} // namespace kvarnet

// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QApplication>
#include <functional>

namespace kvarnet {

// The application object. An exception that escapes an event handler ends that handler and is
// shown here in the error box; the event loop then goes on, and whatever the handler did
// before the exception stays done.
class TApplication : public QApplication {
    Q_OBJECT

public:
    TApplication(int& argc, char** argv);

    // Runs one event handler of the program. An exception that escapes it is shown in the
    // error box; what the handler did before stays done.
    static void RunHandler(const std::function<void()>& handler);

    // The last resort for an exception that escapes an event not run through RunHandler.
    bool notify(QObject* receiver, QEvent* event) override;

    // The error box: the message by the full-stop rule, a stop icon, one OK button and the
    // application title.
    static void ShowException(const QString& message);
};

} // namespace kvarnet

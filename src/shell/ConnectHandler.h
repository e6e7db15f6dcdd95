// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "shell/TApplication.h"

#include <QObject>

namespace kvarnet {

// Connects a signal to an event handler of the program. The handler runs under the event
// loop's error guard (TApplication::RunHandler): an exception that escapes it ends it and is
// shown in the error box, and the loop goes on, without the exception ever unwinding through
// the toolkit's own code.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection ConnectHandler(Sender* sender, Signal signal, QObject* context,
                                       Handler handler) {
    return QObject::connect(sender, signal, context,
                            [handler] { TApplication::RunHandler(handler); });
}

// Connects a signal to a handler of the form that is given the object which raised it.
template <typename Form, typename Source, typename Signal>
void Wire(Form* form, Source* source, Signal signal, void (Form::*handler)(QObject*)) {
    ConnectHandler(source, signal, form, [form, source, handler] { (form->*handler)(source); });
}

// Connects a mouse signal to a handler of the form that is given the object which raised it and
// the signal's arguments, under the event loop's error guard.
template <typename Form, typename Source, typename... Signal, typename... Args>
void WireMouse(Form* form, Source* source, void (Source::*signal)(Signal...),
               void (Form::*handler)(QObject*, Args...)) {
    QObject::connect(source, signal, form, [form, source, handler](Args... args) {
        TApplication::RunHandler([&] { (form->*handler)(source, args...); });
    });
}

} // namespace kvarnet

#pragma once

#include "controls/TApplication.h"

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

} // namespace kvarnet

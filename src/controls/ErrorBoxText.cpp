/*
 * Appends a full stop to messages ending in a character after ".".
 */
#include "controls/ErrorBoxText.h"

namespace kvarnet {

QString ErrorBoxText(const QString& message) {
    if (!message.isEmpty() && message.back() > u'.')
        return message + u'.';
    return message;
}

} // namespace kvarnet

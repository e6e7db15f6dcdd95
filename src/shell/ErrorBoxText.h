// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

namespace kvarnet {

// The text of the error box for an error message: a full stop is appended when the message's
// last character comes after "." in character order, so "Нет файла" becomes "Нет файла." while
// "Готово!" and "(1)" stay as they are.
QString ErrorBoxText(const QString& message);

} // namespace kvarnet

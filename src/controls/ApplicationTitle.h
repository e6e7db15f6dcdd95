#pragma once

#include <QString>

namespace kvarnet {

// The program's title outside its windows: the program file's name without its folder, cut
// before its first ".", with every character after the first in lower case
// ("/usr/bin/KVARNET.bin" gives "Kvarnet").
QString ApplicationTitleFrom(const QString& filePath);

// The title of the running program, from its own file name.
QString ApplicationTitle();

// The text of the error box for an error message: a full stop is appended when the message's
// last character comes after "." in character order, so "Нет файла" becomes "Нет файла." while
// "Готово!" and "(1)" stay as they are.
QString ErrorBoxText(const QString& message);

} // namespace kvarnet

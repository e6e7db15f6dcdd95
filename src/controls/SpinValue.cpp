// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/SpinValue.h"

#include <algorithm>
#include <limits>

namespace kvarnet {

namespace {

// Gives the value of one digit character: 0 to 9, then a to f or A to F as 10 to 15, and -1 for
// anything else. A letter that is not below the base is refused too, so "a" gives -1 in base 10
// but 10 in base 16.
int DigitValue(QChar c, int base) {
    const char16_t u = c.unicode();
    int digit = -1;
    if (u >= u'0' && u <= u'9') {
        digit = u - u'0';
    } else if (u >= u'a' && u <= u'f') {
        digit = u - u'a' + 10;
    } else if (u >= u'A' && u <= u'F') {
        digit = u - u'A' + 10;
    }
    return digit < base ? digit : -1;
}

bool ParseSpinText(QStringView text, int& result) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ') {
        ++i;
    }
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    int base = 10;
    // A single "$", "x" or "X" makes the number hexadecimal. "0x" needs a second character after
    // the "0", so a lone "0" stays the decimal zero.
    if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // Nothing left after the blanks, sign and prefix, as in "-", "$" or "0x", is not a number.
    if (i == n) {
        return false;
    }
    // One past the largest magnitude a negative number may have; reaching it means overflow.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<int>::max()} + 2;
    std::int64_t magnitude = 0;
    // Every remaining character must be a digit, so a trailing blank or letter rejects the whole
    // text.
    for (; i < n; ++i) {
        const int digit = DigitValue(text[i], base);
        if (digit < 0) {
            return false;
        }
        // Capping at kLimit keeps the 64-bit sum from overflowing on any number of digits. A
        // capped value lies outside int either way: "-2147483648" reads as int's minimum, while
        // "2147483648" and longer strings are rejected below.
        magnitude = std::min(magnitude * base + digit, kLimit);
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        return false;
    }
    result = static_cast<int>(value);
    return true;
}

} // namespace

// The value starts at minValue, and minValue is returned whenever the text does not read.
int ReadSpinValue(QStringView text, int minValue, bool* ok) {
    int value = minValue;
    const bool read = ParseSpinText(text, value);
    if (ok) {
        *ok = read;
    }
    return read ? value : minValue;
}

// Comparing in 64 bits means that, for example, INT_MAX + 1 from a step up clamps to maxValue
// instead of wrapping negative.
int ClampSpinValue(std::int64_t value, int minValue, int maxValue) {
    if (value < minValue) {
        return minValue;
    }
    if (value > maxValue) {
        return maxValue;
    }
    return static_cast<int>(value);
}

} // namespace kvarnet

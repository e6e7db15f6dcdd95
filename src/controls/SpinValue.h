// SPDX-FileCopyrightText: 2026 The Kvarnet team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringView>
#include <cstdint>

namespace kvarnet {

// The value of a numeric field's text: blanks, an optional "+" or "-", an optional hex
// prefix ("$", "x", "X", "0x", "0X"), then digits and nothing else, within the signed 32-bit
// range. Text that does not read so gives minValue and *ok = false. A number that reads is
// returned as it is, inside the field's range or not.
int ReadSpinValue(QStringView text, int minValue, bool* ok = nullptr);

// value moved into [minValue, maxValue]; wide enough that a step past either end of int
// cannot wrap.
int ClampSpinValue(std::int64_t value, int minValue, int maxValue);

} // namespace kvarnet

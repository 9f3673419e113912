// SPDX-License-Identifier: GPL-3.0-or-later
// Number text in the C conventions that stored values use (point as decimal
// separator whatever the user's locale): reading like atof/atol, which stop
// at the first character that cannot belong to the number and give 0 when
// nothing converts, and fixed-point printing like printf's "%.Nf", which
// rounds the exact binary value (ties to even).
#pragma once

#include <QString>

double CAtof(const QString &text);
long CAtol(const QString &text);
// printf("%0*.*f") of value: decimals after the point (with point), padded
// with leading zeros after the sign to width characters when zeroPad is set.
QString FormatFixed(double value, int decimals, int width = 0, bool zeroPad = false);
// printf("%0*d").
QString FormatInt(long value, int width = 0);

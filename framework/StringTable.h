// SPDX-License-Identifier: GPL-3.0-or-later
// The program's numbered strings: window title, screen titles (the part
// after the first "\n" names a screen), tool tips and fixed messages.
#pragma once

#include <QString>

// The string with the given number; empty when there is none.
QString LoadString(int id);
// The part after the first "\n" (the whole string when it has none).
QString StringTitlePart(int id);

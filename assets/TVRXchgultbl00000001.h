// SPDX-License-Identifier: GPL-3.0-or-later
// Conversion of useful-life table version 0 codes into version 1 (平成20年度 改正).
#pragma once

#include "assets/TVRXchgultbl.h"

class CTVRXchgultbl00000001 : public CTVRXchgultbl {
public:
    int GetVersion() const override { return 1; }
    QString GetFileName() const override { return QStringLiteral("xchgultbl00000001.bin"); }
};

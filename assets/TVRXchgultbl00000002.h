// SPDX-License-Identifier: GPL-3.0-or-later
// Conversion of useful-life table version 1 codes into version 2.
#pragma once

#include "assets/TVRXchgultbl.h"

class CTVRXchgultbl00000002 : public CTVRXchgultbl {
public:
    int GetVersion() const override { return 2; }
    QString GetFileName() const override { return QStringLiteral("xchgultbl00000002.bin"); }
};

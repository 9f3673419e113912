// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ImmLib.h"

#include "controls/KanaConversions.h"
#include "platform/sjis/Sjis.h"

namespace
{
// The conversion buffer of the Windows mapping held 2,048 bytes.
constexpr int OutputBytes = 2048;
} // namespace

CImmLib::CImmLib(QObject *pOwner) : m_pOwner(pOwner) {}

CImmLib::~CImmLib() = default;

QString CImmLib::ToFullWidth(const QString &text) const
{
    if (text.isEmpty())
        return text;
    // Every UTF-16 unit takes at most two bytes: a short text always fits.
    const QString full = ToFullWidthText(text);
    return full.size() * 2 <= OutputBytes ? full : sjis::truncate(full, OutputBytes);
}

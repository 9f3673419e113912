// SPDX-License-Identifier: GPL-3.0-or-later
// Input-method helper bound to a window, used around the reading look-up:
// converts text to full width the way the system locale's mapping does.
#pragma once

#include <QString>

class QObject;

class CImmLib
{
public:
    // pOwner may be null (then the helper serves the whole desktop).
    explicit CImmLib(QObject *pOwner = nullptr);
    virtual ~CImmLib();

    // The whole text mapped to full width (ASCII included, half-width kana
    // with their sound marks joined), at most 2,048 CP932 bytes.
    QString ToFullWidth(const QString &text) const;

private:
    QObject *m_pOwner = nullptr;
};

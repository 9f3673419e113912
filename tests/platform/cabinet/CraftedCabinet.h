// SPDX-License-Identifier: GPL-3.0-or-later
// Cabinets written directly with libgcab, with any member names and
// contents, as a hostile or foreign file could hold them.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

void WriteCraftedCabinet(const QString &path, const QList<QPair<QString, QByteArray>> &members);

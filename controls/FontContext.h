// SPDX-License-Identifier: GPL-3.0-or-later
// Remembers the font of a painter and puts it back when it goes out of
// scope, so that a drawing routine can select its own font freely.
#pragma once

#include <QFont>
#include <QString>

class QPainter;

class CFontContext
{
public:
    explicit CFontContext(QPainter *dc);
    ~CFontContext();
    CFontContext(const CFontContext &) = delete;
    CFontContext &operator=(const CFontContext &) = delete;

    // Selects a font of that face and pixel height into the painter.
    void SelectFont(const QString &face, int pixelHeight, int weight = 400);

private:
    QPainter *m_pDC;
    QFont m_previous;
    bool m_bSelected = false;
    QString m_strFace;
    int m_nHeight = 0;
    int m_nWeight = 400;
};

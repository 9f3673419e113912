// SPDX-License-Identifier: GPL-3.0-or-later
// One printout on the application's printer defaults, without a system
// print dialog: the printer (or the PDF file it asks for) gets the pages,
// and the copies the printer cannot make itself are drawn again, as whole
// sets when collating.
#pragma once

#include <functional>

#include <QString>

class CPrintDCEX;
class QPainter;

// Draws pages 1..pageCount through drawPage, the context prepared on each
// page; false when cancelled (no PDF file chosen) or the printer would not
// start.
bool PrintPages(CPrintDCEX &dc, const QString &docName, int pageCount,
                const std::function<void(QPainter &, int page)> &drawPage);

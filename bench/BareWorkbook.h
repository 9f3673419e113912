// SPDX-License-Identifier: GPL-3.0-or-later
// What the bare libxlsxwriter side of the statement export benchmarks
// shares: a sheet begun as the statements begin theirs.
#pragma once

#include <vector>

#include <xlsxwriter.h>

#include <QByteArray>

// A sheet named name: column A 40 wide holding the title block (A1 down),
// the statement's columns from B with the given widths.
inline lxw_worksheet *AddBareStatementSheet(lxw_workbook *wb, const QByteArray &name,
                                            const std::vector<QByteArray> &block, const std::vector<double> &widths)
{
    lxw_worksheet *ws = workbook_add_worksheet(wb, name.constData());
    worksheet_set_column(ws, 0, 0, 40, nullptr);
    for (size_t r = 0; r < block.size(); ++r)
        worksheet_write_string(ws, lxw_row_t(r), 0, block[r].constData(), nullptr);
    for (size_t c = 0; c < widths.size(); ++c)
        worksheet_set_column(ws, lxw_col_t(c + 1), lxw_col_t(c + 1), widths[c], nullptr);
    return ws;
}

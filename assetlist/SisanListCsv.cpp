// SPDX-License-Identifier: GPL-3.0-or-later
#include "assetlist/SisanListCsv.h"

#include "assetlist/SisanListColumns.h"

#include "platform/sjis/Sjis.h"
#include "session/DateHelpers.h"

namespace {

// Writes the asset list as Shift-JIS CSV bytes, taking cells from a callback or from the assets
// themselves. The asset version wraps the callback version and builds the shown texts one row at a
// time. The file name is assembled from company and fiscal end, then cleaned of characters a name
// must not hold.
void appendField(QByteArray &out, const QString &text)
{
    out += '"';
    QByteArray bytes = sjis::encode(text);
    bytes.replace("\"", "\"\"");
    out += bytes;
    out += "\",";
}

} // namespace

QByteArray BuildSisanListCsv(const QStringList &headers, int rowCount,
                             const std::function<QString(int, int)> &cell)
{
    QByteArray out;
    for (const QString &h : headers) {
        // Header texts go out as they are.
        out += '"';
        out += sjis::encode(h);
        out += "\",";
    }
    out += "\r\n";
    for (int r = 0; r < rowCount; ++r) {
        for (int c = 0; c < headers.size(); ++c)
            appendField(out, cell(r, c));
        out += "\r\n";
    }
    return out;
}

QByteArray BuildSisanListCsv(const QStringList &headers, const std::vector<const CSisanData *> &assets,
                             const std::vector<int> &columns, const SisanListContext &ctx)
{
    // Row whose texts are held at present. The writer asks for cells row by row, so an asset's
    // texts are built once and not for each cell.
    int made = -1;
    QStringList texts;
    return BuildSisanListCsv(headers, int(assets.size()), [&](int row, int column) {
        if (row != made) {
            texts = SisanShownTexts(*assets[size_t(row)], columns, ctx);
            made = row;
        }
        // value gives an empty text if there are more headers than shown columns.
        return texts.value(column);
    });
}

QString SanitizeFileName(const QString &name)
{
    QString out;
    out.reserve(name.size());
    for (QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c == u'/' || c == u'\\')
            out += u'_';
        else
            out += c;
    }
    while (out.contains(QStringLiteral("..")))
        out.replace(QStringLiteral(".."), QStringLiteral("_"));
    // Runs after the replacement above, so "...a" becomes "_.a" and keeps its inner dot.
    while (out.startsWith(u'.'))
        out.remove(0, 1);
    return out;
}

QString DefaultSisanCsvFileName(const QString &companyName, int fiscalEnd)
{
    // The month comes from the yyyymmdd date: 20250331 / 100 is 202503, and % 100 leaves 3.
    const QString name = QStringLiteral("%1%2%3年%4月期資産リスト.csv")
                             .arg(companyName, GetEraNameOfDate(fiscalEnd))
                             .arg(GetEraYearOfDate(fiscalEnd))
                             .arg((fiscalEnd / 100) % 100);
    return SanitizeFileName(name);
}

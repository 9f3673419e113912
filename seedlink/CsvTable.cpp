// SPDX-License-Identifier: GPL-3.0-or-later
#include "seedlink/CsvTable.h"

#include <stdexcept>

#include <QFile>

namespace {

// Takes the next field off the front of line (with its comma).
QString takeField(QString &line)
{
    // Quoted field: for "a,b"x,c the closing quote is at 4 and the next comma at 6, so the value
    // is a,bx and c remains in line.
    if (line.startsWith(u'"')) {
        QString value;
        qsizetype i = 1;
        for (; i < line.size(); ++i) {
            if (line[i] != u'"') {
                value += line[i];
                continue;
            }
            if (i + 1 < line.size() && line[i + 1] == u'"') {
                value += u'"';
                ++i;
                continue;
            }
            break; // the closing quote
        }
        // Text between the closing quote and the next comma stays.
        const qsizetype comma = i < line.size() ? line.indexOf(u',', i + 1) : -1;
        // Without a closing quote i equals the line's size; the limit keeps the tail start at the
        // end, and the tail is empty.
        const qsizetype tailStart = std::min(i + 1, line.size());
        if (comma < 0) {
            value += line.mid(tailStart);
            line.clear();
        } else {
            value += line.mid(tailStart, comma - tailStart);
            line.remove(0, comma + 1);
        }
        return value;
    }
    const qsizetype comma = line.indexOf(u',');
    if (comma < 0) {
        QString value = line;
        line.clear();
        return value;
    }
    QString value = line.left(comma);
    line.remove(0, comma + 1);
    return value;
}

} // namespace

CCsvTable::CCsvTable() = default;
CCsvTable::~CCsvTable() = default;

int CCsvTable::Load(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = f.readAll();
    // A read that broke off would otherwise be parsed as a shorter list.
    if (f.error() != QFileDevice::NoError) {
        Clear();
        return 0;
    }
    return Parse(QString::fromUtf8(bytes));
}

int CCsvTable::Parse(const QString &input)
{
    Clear();
    QString text = input;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    qsizetype pos = 0;
    while (pos < text.size()) {
        const qsizetype lf = text.indexOf(u'\n', pos);
        QString line = lf < 0 ? text.mid(pos) : text.mid(pos, lf - pos);
        // Stepping past the line feed means that one at the end of the text starts no extra row.
        pos = lf < 0 ? text.size() : lf + 1;
        m_lines << line;
        auto row = std::make_unique<QStringList>();
        // takeField shortens line on each call, which ends the loop. "a,," gives "a" and an empty
        // field. A blank line gives an empty row that is still stored, so rows and raw lines keep
        // the same index.
        while (!line.isEmpty())
            *row << takeField(line);
        m_rows.push_back(std::move(row));
    }
    return 1;
}

const QStringList *CCsvTable::GetRow(int index) const
{
    // The pointer belongs to the table and is valid until the next Clear, Parse or successful open
    // in Load.
    return index >= 0 && size_t(index) < m_rows.size() ? m_rows[size_t(index)].get() : nullptr;
}

QString CCsvTable::GetLine(int index) const
{
    if (index < 0 || index >= m_lines.size())
        throw std::out_of_range("CCsvTable::GetLine");
    return m_lines[index];
}

int CCsvTable::GetRowCount() const
{
    return int(m_rows.size());
}

void CCsvTable::Clear()
{
    m_rows.clear();
    m_lines.clear();
}

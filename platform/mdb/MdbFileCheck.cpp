// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/mdb/MdbFileCheck.h"

#include <QByteArray>
#include <QFile>

namespace {

// Where the two page formats keep what the checks read.
struct PageFormat {
    int size;
    int rowCount;  // data page: number of rows, then a 16-bit offset per row
    int usageMaps; // table definition: the pages-used map, then the free-space map
};

constexpr int kHeaderPage = 0;
constexpr int kCatalogPage = 2;
constexpr char kDataPage = 0x01;
constexpr char kDefinitionPage = 0x02;
constexpr int kOffsetMask = 0x1fff;

int get16(const QByteArray &b, int at)
{
    return quint8(b[at]) | quint8(b[at + 1]) << 8;
}

quint32 get32(const QByteArray &b, int at)
{
    return quint32(get16(b, at)) | quint32(get16(b, at + 2)) << 16;
}

class PageFile
{
public:
    explicit PageFile(const QString &path) : m_file(path) {}
    bool open() { return m_file.open(QIODevice::ReadOnly); }
    qint64 size() const { return m_file.size(); }
    QByteArray page(qint64 number, int size)
    {
        if (!m_file.seek(number * size))
            return QByteArray();
        QByteArray b = m_file.read(size);
        return b.size() == size ? b : QByteArray();
    }

private:
    QFile m_file;
};

// A usage map is a row of a data page: (page << 8) | row. The row must be
// one the page holds, lie inside the page after its row offsets, and be
// long enough for a map's type byte and first page.
bool mapIsThere(PageFile &file, const PageFormat &f, qint64 pages, quint32 pointer)
{
    const qint64 number = pointer >> 8;
    const int row = int(pointer & 0xff);
    if (number == kHeaderPage || number >= pages)
        return false;
    const QByteArray p = file.page(number, f.size);
    if (p.isEmpty() || p[0] != kDataPage)
        return false;
    const int rows = get16(p, f.rowCount);
    const int offsetsEnd = f.rowCount + 2 + 2 * rows;
    if (row >= rows || offsetsEnd > f.size)
        return false;
    const int start = get16(p, f.rowCount + 2 + 2 * row) & kOffsetMask;
    const int end = row == 0 ? f.size : get16(p, f.rowCount + 2 * row) & kOffsetMask;
    return start >= offsetsEnd && end <= f.size && end - start >= 5 && (p[start] == 0 || p[start] == 1);
}

} // namespace

bool MdbFileLooksWhole(const QString &path)
{
    PageFile file(path);
    if (!file.open())
        return false;
    // The header page: its signature, then the format (0 the older 2 KB
    // pages, 1 to 6 the 4 KB pages of the later versions).
    const QByteArray head = file.page(kHeaderPage, 2048);
    if (head.isEmpty() || get32(head, 0) != 0x100)
        return false;
    const QByteArray signature = head.mid(4, 15);
    if (signature != "Standard Jet DB" && signature != "Standard ACE DB")
        return false;
    const quint32 version = get32(head, 0x14);
    if (version > 6)
        return false;
    const PageFormat f = version == 0 ? PageFormat{2048, 8, 35} : PageFormat{4096, 12, 55};
    // Whole pages only, and at least the header, the first page map and
    // the catalog's definition.
    const qint64 pages = file.size() / f.size;
    if (file.size() % f.size != 0 || pages <= kCatalogPage)
        return false;
    const QByteArray catalog = file.page(kCatalogPage, f.size);
    if (catalog.isEmpty() || catalog[0] != kDefinitionPage)
        return false;
    return mapIsThere(file, f, pages, get32(catalog, f.usageMaps)) &&
           mapIsThere(file, f, pages, get32(catalog, f.usageMaps + 4));
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "assets/TaiyounensuuData.h"

#include <QFile>

#include "session/AppData.h"
#include "platform/sjis/Sjis.h"

namespace
{

// The largest life or name file the program ships is well under 1 MB.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;
constexpr int kLifeRecordHeader = 20; // parent, code, attribute, life, name length
constexpr int kNameRecordHeader = 8;  // code, text length

// Keeps a reference to the array, so the array must outlive the reader. int32() checks no bounds:
// callers compare remaining() with what they are about to read.
class ByteReader
{
public:
    explicit ByteReader(const QByteArray &bytes) : m_bytes(bytes) {}
    qsizetype remaining() const { return m_bytes.size() - m_pos; }
    void skip(qsizetype n) { m_pos += n; }
    int32_t int32()
    {
        const auto *p = reinterpret_cast<const unsigned char *>(m_bytes.constData()) + m_pos;
        m_pos += 4;
        // Built byte by byte, so the result is little-endian on every host: 01 02 00 00 gives 1 +
        // 2 × 256 = 513.
        return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    }
    QByteArray bytes(qsizetype n)
    {
        const QByteArray out = m_bytes.mid(m_pos, n);
        m_pos += n;
        return out;
    }

private:
    const QByteArray &m_bytes;
    qsizetype m_pos = 0;
};

bool readWholeFile(const QString &path, QByteArray *out)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileSize)
        return false;
    *out = file.readAll();
    // A read that stops early gives fewer bytes than the file's size and counts as a failure.
    return out->size() == file.size();
}

// Misprints of the names the tables carry for these codes.
QString correctName(int code, QString name)
{
    if (code == 160)
        name.replace(QStringLiteral("証"), QStringLiteral("照"));
    if (code == 555 || code == 1529 || code == 101080400)
        name.replace(QStringLiteral("工"), QStringLiteral("光"));
    return name;
}

} // namespace

CTaiyounensuuData::~CTaiyounensuuData()
{
    Clear();
}

// Destroys the items, so pointers obtained from FindByCode, GetAt or AddItem dangle afterwards.
// The fiscal start and the flag must be set again before GetCurrentVersion.
void CTaiyounensuuData::Clear()
{
    for (int v = 0; v < kVersionCount; ++v) {
        m_items[size_t(v)].clear();
        m_firstByCode[size_t(v)].clear();
    }
    m_nFiscalStart = -1;
    m_nKojin = -1;
}

bool CTaiyounensuuData::Load()
{
    return LoadFrom(AppData().m_strProgramDataDir);
}

bool CTaiyounensuuData::LoadFrom(const QString &folder)
{
    // AddItem only appends, so a second load without this would double the rows. The fiscal start
    // and flag are kept: callers may set them before loading.
    for (int v = 0; v < kVersionCount; ++v) {
        m_items[size_t(v)].clear();
        m_firstByCode[size_t(v)].clear();
    }
    for (int v = 0; v < kVersionCount; ++v) {
        if (!readLifeTable(v, folder + QStringLiteral("ultbl%1.bin").arg(v, 5, 10, QLatin1Char('0'))))
            return false;
    }
    // Reached only once all life tables are read. The names of the three files then go into one
    // list, version 0 first.
    m_displayCodes.clear();
    m_displayNames.clear();
    for (int v = 0; v < kVersionCount; ++v) {
        if (!readDisplayNames(folder + QStringLiteral("sntbl%1.bin").arg(v, 5, 10, QLatin1Char('0'))))
            return false;
    }
    return true;
}

bool CTaiyounensuuData::readLifeTable(int version, const QString &path)
{
    QByteArray bytes;
    if (!readWholeFile(path, &bytes))
        return false;
    // Every useful life of a version comes from its table: one without its
    // count, without rows, or with fewer rows than it counts is refused, so
    // that no asset is recalculated with a life of 0.
    ByteReader in(bytes);
    if (in.remaining() < 4)
        return false;
    const int32_t count = in.int32();
    // Dividing keeps a huge count from overflowing a product. A 100-byte file has 96 left after
    // the count, room for 4 records at most.
    if (count <= 0 || count > in.remaining() / kLifeRecordHeader)
        return false;
    for (int32_t i = 0; i < count; ++i) {
        // The check on the count allowed for headers only; the names read so far have used up
        // bytes too.
        if (in.remaining() < kLifeRecordHeader)
            return false;
        const int32_t parent = in.int32();
        const int32_t code = in.int32();
        const int32_t attribute = in.int32();
        const int32_t life = in.int32();
        const int32_t length = in.int32();
        if (length < 0 || length > in.remaining())
            return false;
        AddItem(version, parent, code, attribute, life, sjis::decode(in.bytes(length), false));
    }
    return true;
}

bool CTaiyounensuuData::readDisplayNames(const QString &path)
{
    QByteArray bytes;
    if (!readWholeFile(path, &bytes))
        return false;
    ByteReader in(bytes);
    // A file this short is accepted as holding no names; items then show their own.
    if (in.remaining() < 4)
        return true;
    // The leading four bytes are not used: the loop runs for as long as a whole header remains.
    in.skip(4);
    while (in.remaining() >= kNameRecordHeader) {
        const int32_t code = in.int32();
        const int32_t length = in.int32();
        if (length < 0 || length > in.remaining())
            break;
        // The two lists run in parallel: a code and its name share one index.
        m_displayCodes.push_back(code);
        m_displayNames.append(sjis::decode(in.bytes(length), false).trimmed());
    }
    return true;
}

CTaiyounensuuItem *CTaiyounensuuData::AddItem(int version, int parentCode, int code, int attribute, int life,
                                              const QString &name)
{
    if (version < 0 || version >= kVersionCount)
        return nullptr;
    // Finds only items already added, so a parent's row must precede its children's. Otherwise the
    // item keeps its parent code but has a null parent and is in no child list.
    CTaiyounensuuItem *parent = FindByCode(version, parentCode);
    auto item = std::make_unique<CTaiyounensuuItem>(this, parent, parentCode, code, attribute, life,
                                                    correctName(code, name));
    // Taken before the move empties item. The object stays at its address when the vector grows,
    // so the links in the hash and child lists remain valid.
    CTaiyounensuuItem *raw = item.get();
    m_items[size_t(version)].push_back(std::move(item));
    // Of rows with the same code the first is the one looked up; later ones are still counted and
    // reached through GetAt.
    if (!m_firstByCode[size_t(version)].contains(code))
        m_firstByCode[size_t(version)].insert(code, raw);
    if (parent)
        parent->AddChild(raw);
    return raw;
}

CTaiyounensuuItem *CTaiyounensuuData::FindByCode(int version, int code) const
{
    if (version < 0 || version >= kVersionCount)
        return nullptr;
    return m_firstByCode[size_t(version)].value(code, nullptr);
}

int CTaiyounensuuData::GetCount(int version) const
{
    if (version < 0 || version >= kVersionCount)
        return 0;
    return int(m_items[size_t(version)].size());
}

CTaiyounensuuItem *CTaiyounensuuData::GetAt(int version, int index) const
{
    // GetCount gives 0 for a version out of range, so this test refuses that as well.
    if (index < 0 || index >= GetCount(version))
        return nullptr;
    return m_items[size_t(version)][size_t(index)].get();
}

int CTaiyounensuuData::VersionForFiscalStart(int fiscalStart, bool kojin)
{
    // Dates as yyyymmdd compare as plain numbers: for a corporation 20130331 gives 1 and 20130401
    // gives 2. An unset start of -1 gives 0.
    if (kojin)
        return fiscalStart >= 20140101 ? 2 : fiscalStart >= 20090101 ? 1 : 0;
    return fiscalStart >= 20130401 ? 2 : fiscalStart >= 20080401 ? 1 : 0;
}

int CTaiyounensuuData::GetCurrentVersion() const
{
    return VersionForFiscalStart(m_nFiscalStart, m_nKojin != 0);
}

QString CTaiyounensuuData::GetDisplayName(const CTaiyounensuuItem *item) const
{
    if (!item)
        return QString();
    // The first match wins, whichever version's file it came from.
    for (size_t i = 0; i < m_displayCodes.size(); ++i) {
        if (m_displayCodes[i] == item->GetCode())
            return m_displayNames.at(qsizetype(i));
    }
    return item->GetName();
}

QString CTaiyounensuuItem::GetDisplayName() const
{
    // Without an owner the result is empty, not the item's own name.
    return m_pOwner ? m_pOwner->GetDisplayName(this) : QString();
}

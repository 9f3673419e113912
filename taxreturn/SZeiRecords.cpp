// SPDX-License-Identifier: GPL-3.0-or-later
#include "taxreturn/SZeiRecords.h"

#include <algorithm>
#include <cstring>

#include "platform/dao/DaoErrorBox.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTransaction.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"
#include "session/ByteBuffer.h"
#include "session/TVRDatabase.h"
#include "taxreturn/BlobReader.h"

namespace {

// Each threshold is the first stored version that holds its field, and readReturn tests them with
// >=, so they add up. A value of version 201711140 has both later header segments, but neither
// kyouyouDate nor ownCost.
constexpr int kSegment2From = 201708310; // header bytes 2497-2508
constexpr int kSegment3From = 201711140; // header bytes 2509-2823
constexpr int kServiceDateFrom = 201711290;
constexpr int kOwnCostFrom = 201712130;

void showDaoError(int code, const DaoException &e)
{
    // The code is padded to three digits, so 20 gives "DAO Error 020 ".
    const QString text =
        DaoErrorHeading(e, QStringLiteral("DAO Error %1 ").arg(code, 3, 10, QLatin1Char('0'))) + e.description();
    TvrMessageBox(sjis::truncate(text, 400), QString(), MB_OK);
}

// The binary value of the only row of table (empty when none); false after
// a database error, which is shown and noted in load.
bool readValue(const char *table, const QString &path, QByteArray *out, DaoLoadCheck &load, bool showError = true)
{
    out->clear();
    load.Begin();
    try {
        CCompanyConnection connection(path, false);
        DaoRecordset rs(&connection.db());
        rs.Open(dbOpenSnapshot, QStringLiteral("select * from [%1]").arg(QString::fromUtf8(table)));
        // A table without rows is no failure: out stays empty, the result is true, and the
        // FromBlob that gets the empty value leaves its object in the reset state.
        if (!rs.IsEOF())
            *out = rs.GetFieldValue(0).toByteArray();
    } catch (const DaoException &e) {
        load.Failed(CompanyFileName(path), e);
        if (showError)
            load.Tell();
        // Callers pass out on to FromBlob without testing the result first, so it has to be empty
        // after a failure.
        out->clear();
        return false;
    }
    return true;
}

// Replaces the rows of table by one row holding value, in one transaction:
// a failure leaves the table as it was. Refused after a failed read.
bool writeValue(const char *table, const QString &path, const QByteArray &value, const DaoLoadCheck &load)
{
    // After a failed read the object in memory holds only its reset state; saving it would replace
    // the stored value with an empty one.
    if (!load.MaySave())
        return false;
    try {
        CCompanyConnection connection(path, true);
        // Delete and insert belong to one transaction, and commit is reached only after both
        // succeeded. An exception on the way leaves the block without it.
        DaoTransaction transaction(connection.db());
        const QString name = QString::fromUtf8(table);
        connection.db().Execute(QStringLiteral("DELETE FROM [%1]").arg(name));
        DaoRecordset rs(&connection.db());
        rs.Open(dbOpenDynaset, name, dbAppendOnly);
        rs.AddNew();
        rs.SetFieldValue(0, value);
        rs.Update();
        rs.Close();
        transaction.commit();
    } catch (const DaoException &e) {
        showDaoError(20, e);
        return false;
    }
    return true;
}

// A text as stored: its CP932 byte count, then the bytes (zero bytes kept).
void writeText(CByteBuffer &b, const QString &text)
{
    // The count is of encoded bytes, not characters: 東京 is stored as 4 and four bytes, an empty
    // text as 0 and nothing more.
    const QByteArray bytes = sjis::encode(text);
    const int n = int(bytes.size());
    b.WriteInt(&n);
    b.Append(bytes.constData(), uint32_t(n));
}

void writeInt(CByteBuffer &b, int v)
{
    b.WriteInt(&v);
}

void writeDouble(CByteBuffer &b, double v)
{
    b.WriteDouble(&v);
}

// Sets the fields both row kinds share; each Reset adds its own and clears the owner. Unset
// integers are -1 and the cost is 0.5, so a test for a fresh row must not compare with 0.
void resetRowBase(CSZeiRowBase &r)
{
    r.rowKind = r.page = r.line = r.assetKind = -1;
    r.codeText.clear();
    r.name.clear();
    r.quantity = r.kyouyouDate = r.era = r.eraYear = r.month = -1;
    r.cost = 0.5;
    r.life = -1;
}

// The order here is the stored format and must match readRowStart field by field. kyouyouDate is
// shared by both row kinds too, but is left out because older versions lack it; it is stored near
// the row's end, where readReturn can test the version.
void writeRowStart(CByteBuffer &b, const CSZeiRowBase &r)
{
    writeInt(b, r.page);
    writeInt(b, r.rowKind);
    writeInt(b, r.line);
    writeInt(b, r.assetKind);
    writeText(b, r.codeText);
    writeText(b, r.name);
    writeInt(b, r.quantity);
    writeInt(b, r.era);
    writeInt(b, r.eraYear);
    writeInt(b, r.month);
    writeDouble(b, r.cost);
    writeInt(b, r.life);
}

// The && chain reads from left to right and stops at the first field that fails, so the fields
// after it keep their earlier values.
bool readRowStart(CBlobReader &in, CSZeiRowBase &r)
{
    return in.readInt(&r.page) && in.readInt(&r.rowKind) && in.readInt(&r.line) && in.readInt(&r.assetKind) &&
           in.readText(&r.codeText) && in.readText(&r.name) && in.readInt(&r.quantity) && in.readInt(&r.era) &&
           in.readInt(&r.eraYear) && in.readInt(&r.month) && in.readDouble(&r.cost) && in.readInt(&r.life);
}

// One return record of version v; false when the value ends early (the
// return keeps what was read).
bool readReturn(CBlobReader &in, int v, CSZeiShinkokusyoData &r)
{
    // The header is read in runs of 2497, 12 and 315 bytes, 2824 in all. ToBlob writes the array
    // in one piece, so its size must stay equal to that sum.
    if (!in.readInt(&r.shiTyouSonId) || !in.readBytes(r.header.data(), 2497))
        return false;
    // For an older version the bytes of a skipped run stay zero, as Reset filled them.
    if (v >= kSegment2From && !in.readBytes(r.header.data() + 2497, 12))
        return false;
    if (v >= kSegment3From && !in.readBytes(r.header.data() + 2509, 315))
        return false;
    if (!in.readInt(&r.shinkokuKubun) || !in.readInt(&r.zoukaPageBreak) || !in.readInt(&r.zoukaTotalQty) ||
        !in.readInt(&r.gensyouPageBreak) || !in.readInt(&r.gensyouTotalQty))
        return false;
    int n = 0;
    if (!in.readInt(&n))
        return false;
    // A count of zero or less reads no rows. The row is added before its fields are read, so a
    // value that ends inside a row leaves that row in the list, partly filled.
    for (int i = 0; i < n; ++i) {
        CSZeiZoukaRow &z = *r.zoukaRows.AddRow(0);
        if (!readRowStart(in, z) || !in.readInt(&z.zanzonRitsu) || !in.readDouble(&z.hyoukagaku) ||
            !in.readText(&z.tokureiText) || !in.readText(&z.spareText) || !in.readDouble(&z.kazeiHyoujun) ||
            !in.readInt(&z.reason) || !in.readText(&z.tekiyou))
            return false;
        if (v >= kServiceDateFrom && !in.readInt(&z.kyouyouDate))
            return false;
    }
    if (!in.readInt(&n))
        return false;
    for (int i = 0; i < n; ++i) {
        CSZeiGensyouRow &g = *r.gensyouRows.AddRow(0);
        if (!readRowStart(in, g) || !in.readInt(&g.shinkokuNendo) || !in.readInt(&g.reason) ||
            !in.readInt(&g.kubun) || !in.readText(&g.tekiyou))
            return false;
        // Both tests are needed for each row: version 201711290 has the date but no ownCost.
        // Reading a field the version lacks would take the bytes of the next row and shift
        // everything after it.
        if (v >= kServiceDateFrom && !in.readInt(&g.kyouyouDate))
            return false;
        if (v >= kOwnCostFrom && !in.readDouble(&g.ownCost))
            return false;
    }
    return true;
}

} // namespace

// ---- settings ---------------------------------------------------------------

void CSZeiSetteiData::Reset()
{
    for (QString &t : texts)
        t.clear();
    texts[kanaAutoConvert] = QStringLiteral("1");
}

// The texts follow the tag in array order, without a count. A new text may therefore only go at
// the end of the array; older values then end early and FromBlob keeps the default for it.
QByteArray CSZeiSetteiData::ToBlob() const
{
    CByteBuffer b;
    writeInt(b, kSZeiTag);
    for (const QString &t : texts)
        writeText(b, t);
    return b.ToByteArray();
}

void CSZeiSetteiData::FromBlob(const QByteArray &blob)
{
    Reset();
    CBlobReader in(blob);
    int tag = 0;
    if (!in.readInt(&tag) || tag != kSZeiTag)
        return;
    for (QString &t : texts) {
        // Read into a local first, so that a failed read cannot disturb the default already in t.
        QString read;
        if (!in.readText(&read))
            return;
        t = read;
    }
}

// Returns true even when the read failed. The settings then stand at their defaults, and m_load
// carries the failure on to Save.
bool CSZeiSetteiData::Load(const QString &path)
{
    Reset();
    QByteArray blob;
    readValue("資産税設定", path, &blob, m_load);
    FromBlob(blob);
    return true;
}

bool CSZeiSetteiData::Save(const QString &path) const
{
    return writeValue("資産税設定", path, ToBlob(), m_load);
}

// ---- municipalities -----------------------------------------------------------

void CShiTyouSonData::Reset()
{
    owner = nullptr;
    for (int *v : values())
        *v = -1;
}

// This order is the stored order: ToBlob writes by it, and AddEntry fills places 5 to 14 from its
// last argument. Moving a member here changes the meaning of values already saved.
std::array<int *, 15> CShiTyouSonData::values()
{
    return {&id,          &code,           &prefNodeId,  &cityNodeId,  &officeNodeId,
            &assetCodeMode, &cancelCodeMode, &partialMode, &nameMode,    &reserved[0],
            &reserved[1], &reserved[2],    &reserved[3], &reserved[4], &reserved[5]};
}

void CShiTyouSonList::RemoveAll()
{
    entries.clear();
    lastId = 0;
}

// Three integers, then fifteen for each entry: two entries make 33. lastId is stored so that the
// id of a deleted entry is not given out again after a reload.
QByteArray CShiTyouSonList::ToBlob() const
{
    CByteBuffer b;
    writeInt(b, kSZeiTag);
    writeInt(b, lastId);
    writeInt(b, GetCount());
    for (const auto &e : entries)
        for (int *v : e->values())
            writeInt(b, *v);
    return b.ToByteArray();
}

void CShiTyouSonList::FromBlob(const QByteArray &blob)
{
    RemoveAll();
    CBlobReader in(blob);
    int tag = 0, last = 0, n = 0;
    if (!in.readInt(&tag) || tag != kSZeiTag || !in.readInt(&last))
        return;
    // Taken over before the count is read, so a value that ends here still continues the
    // numbering, with no entries.
    lastId = last;
    if (!in.readInt(&n))
        return;
    for (int i = 0; i < n; ++i) {
        int v[15];
        for (int &x : v)
            if (!in.readInt(&x))
                return; // a short value keeps the entries read whole
        AddEntry(v[0], v[1], v[2], v[3], v[4], v + 5);
    }
}

// Unlike the settings' Load, the result tells whether the read succeeded. Without showError a
// failure is still noted in m_load and the list is empty.
bool CShiTyouSonList::Load(const QString &path, bool showError)
{
    RemoveAll();
    QByteArray blob;
    const bool read = readValue("地方税市町村", path, &blob, m_load, showError);
    FromBlob(blob);
    return read;
}

bool CShiTyouSonList::Save(const QString &path) const
{
    return writeValue("地方税市町村", path, ToBlob(), m_load);
}

CShiTyouSonData *CShiTyouSonList::Find(int wanted) const
{
    for (const auto &e : entries)
        if (e->id == wanted)
            return e.get();
    return nullptr;
}

// Compares addresses, not ids: a copy of an entry is not found.
int CShiTyouSonList::IndexOf(const CShiTyouSonData *entry) const
{
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].get() == entry)
            return int(i);
    return -1;
}

CShiTyouSonData *CShiTyouSonList::CreateEntry()
{
    const int n = GetCount();
    // Finds the smallest free code from 1 up. The n entries cannot fill all of 1 to n + 1, so the
    // search always ends within the vector: codes 1, 2 and 4 give 3, and 1, 2 and 3 give 4.
    // Negative and larger codes do not matter.
    std::vector<bool> used(size_t(n) + 2, false);
    for (const auto &e : entries)
        if (e->code >= 0 && e->code <= n + 1)
            used[size_t(e->code)] = true;
    int code = 1;
    while (code <= n + 1 && used[size_t(code)])
        ++code;
    // The next id wraps to 0 after 2147483647 (31 bits); counted unsigned,
    // as a signed int may not overflow.
    lastId = int((unsigned(lastId) + 1u) & 0x7FFFFFFFu);
    // After a wrap the id may still be in use. Nothing is added then, but lastId has moved on, so
    // another call tries the following id.
    if (Find(lastId))
        return nullptr;
    return AddEntry(lastId, code, -1, -1, -1);
}

// Takes id and code as given, without looking for duplicates or touching lastId. more, when not
// null, must point to ten integers.
CShiTyouSonData *CShiTyouSonList::AddEntry(int id, int code, int prefNodeId, int cityNodeId, int officeNodeId,
                                           const int *more)
{
    auto e = std::make_unique<CShiTyouSonData>();
    e->owner = this;
    e->id = id;
    e->code = code;
    e->prefNodeId = prefNodeId;
    e->cityNodeId = cityNodeId;
    e->officeNodeId = officeNodeId;
    if (more) {
        const auto v = e->values();
        for (int i = 0; i < 10; ++i)
            *v[size_t(5 + i)] = more[i];
    }
    entries.push_back(std::move(e));
    return entries.back().get();
}

// An index outside the list, such as the -1 of IndexOf, is ignored. The entry is destroyed, so
// pointers to it end here; returns refer to it by id and GetShiTyouSon then finds nothing for
// them.
void CShiTyouSonList::DeleteAt(int index)
{
    if (index >= 0 && index < GetCount())
        entries.erase(entries.begin() + index);
}

// ---- header items -------------------------------------------------------------

void CopyTextToItem(const QString &text, char *destination, int size)
{
    if (!destination || size <= 0)
        return;
    const QByteArray bytes = sjis::encode(text);
    int n = int(bytes.size());
    if (n > size - 1) {
        n = size - 1;
        // Never split a character: cut before a lead byte left alone.
        if (size >= 2 && sjis::isLeadByte(uchar(bytes[size - 2])))
            n = size - 2;
    }
    std::memcpy(destination, bytes.constData(), size_t(n));
    // n is at most size - 1, so at least one zero byte ends the text, and nothing remains of a
    // longer text stored before.
    std::memset(destination + n, 0, size_t(size - n));
}

// ---- rows --------------------------------------------------------------------------

void CSZeiZoukaRow::Reset()
{
    resetRowBase(*this);
    owner = nullptr;
    zanzonRitsu = -1;
    hyoukagaku = 0.5;
    tokureiText.clear();
    spareText.clear();
    kazeiHyoujun = 0.5;
    atMinimum = reason = -1;
    tekiyou.clear();
    // These three and atMinimum are not part of the stored value, so a loaded row does not get
    // them back from it.
    idouDate = shinkokuShiTyouSonId = idouShiTyouSonId = -1;
}

void CSZeiGensyouRow::Reset()
{
    resetRowBase(*this);
    owner = nullptr;
    ownCost = 0.5;
    shinkokuNendo = reason = kubun = -1;
    tekiyou.clear();
}

// ---- returns -----------------------------------------------------------------------

CSZeiShinkokusyoData::CSZeiShinkokusyoData()
{
    Reset();
}

void CSZeiShinkokusyoData::Reset()
{
    owner = nullptr;
    shiTyouSonId = -1;
    header.fill(0);
    shinkokuKubun = 1;
    zoukaPageBreak = zoukaTotalQty = gensyouPageBreak = gensyouTotalQty = 0;
    zoukaRows.RemoveAll();
    gensyouRows.RemoveAll();
    // The row lists point back to this object, so it has to stay at its address; the list of
    // returns holds each one through a unique_ptr for that reason to hold while it grows.
    zoukaRows.owner = this;
    gensyouRows.owner = this;
}

bool CSZeiShinkokusyoData::Attach(CSZeiShinkokusyoList *list, const CShiTyouSonData *entry)
{
    if (!list)
        return false;
    // Reset clears owner and id, so it must run before they are set. With a null entry the id
    // stays -1 until readReturn fills it in.
    Reset();
    owner = list;
    shiTyouSonId = entry ? entry->id : -1;
    return true;
}

CShiTyouSonData *CSZeiShinkokusyoData::GetShiTyouSon() const
{
    return owner && owner->municipalities ? owner->municipalities->Find(shiTyouSonId) : nullptr;
}

QString CSZeiShinkokusyoData::ItemText(SZeiItem item) const
{
    return sjis::decode(header.data() + item.offset + 1, item.size);
}

// The text starts one byte after the item's offset, as in ItemText, and the byte at the offset
// itself is left alone. The size includes the ending zero, so at most size - 1 bytes of text fit.
void CSZeiShinkokusyoData::SetItemText(SZeiItem item, const QString &text)
{
    CopyTextToItem(text, header.data() + item.offset + 1, item.size);
}

// Also drops the pointers to the other lists. Load calls this, so they must be set again after
// loading; until then GetShiTyouSon returns null.
void CSZeiShinkokusyoList::RemoveAll()
{
    returns.clear();
    scsRoots = nullptr;
    municipalities = nullptr;
    assets = nullptr;
    attributes = nullptr;
}

CSZeiShinkokusyoData *CSZeiShinkokusyoList::AddReturn(const CShiTyouSonData *entry)
{
    auto r = std::make_unique<CSZeiShinkokusyoData>();
    if (!r->Attach(this, entry))
        return nullptr;
    returns.push_back(std::move(r));
    return returns.back().get();
}

CSZeiShinkokusyoData *CSZeiShinkokusyoList::FindReturn(const CShiTyouSonData *entry) const
{
    // Without this test a null entry would be dereferenced below; returns attached without a
    // municipality, with id -1, are not found this way.
    if (!entry)
        return nullptr;
    for (const auto &r : returns)
        if (r->shiTyouSonId == entry->id)
            return r.get();
    return nullptr;
}

// Writes the current version with all its fields, so an older value is brought up to date by
// loading and saving it. The order must mirror readReturn, and a new field needs a version
// threshold there.
QByteArray CSZeiShinkokusyoList::ToBlob() const
{
    CByteBuffer b;
    writeInt(b, kSZeiReturnsVersion);
    writeInt(b, GetCount());
    for (const auto &r : returns) {
        writeInt(b, r->shiTyouSonId);
        b.Append(r->header.data(), uint32_t(r->header.size()));
        for (int v : {r->shinkokuKubun, r->zoukaPageBreak, r->zoukaTotalQty, r->gensyouPageBreak, r->gensyouTotalQty})
            writeInt(b, v);
        writeInt(b, r->zoukaRows.GetCount());
        for (const auto &z : r->zoukaRows.rows) {
            writeRowStart(b, *z);
            writeInt(b, z->zanzonRitsu);
            writeDouble(b, z->hyoukagaku);
            writeText(b, z->tokureiText);
            writeText(b, z->spareText);
            writeDouble(b, z->kazeiHyoujun);
            writeInt(b, z->reason);
            writeText(b, z->tekiyou);
            writeInt(b, z->kyouyouDate);
        }
        writeInt(b, r->gensyouRows.GetCount());
        for (const auto &g : r->gensyouRows.rows) {
            writeRowStart(b, *g);
            writeInt(b, g->shinkokuNendo);
            writeInt(b, g->reason);
            writeInt(b, g->kubun);
            writeText(b, g->tekiyou);
            writeInt(b, g->kyouyouDate);
            writeDouble(b, g->ownCost);
        }
    }
    return b.ToByteArray();
}

void CSZeiShinkokusyoList::FromBlob(const QByteArray &blob)
{
    // Clears only the returns, unlike RemoveAll, so the pointers to the other lists survive.
    returns.clear();
    CBlobReader in(blob);
    int version = 0, n = 0;
    // A newer version is not ours to read: no return.
    if (!in.readInt(&version) || version > kSZeiReturnsVersion || !in.readInt(&n))
        return;
    for (int i = 0; i < n; ++i) {
        // Added without a municipality, since readReturn reads the id first. The return is in the
        // list before it is read, which is how a short value keeps its last, incomplete one.
        CSZeiShinkokusyoData *r = AddReturn(nullptr);
        // A value shorter than it announces keeps what was read.
        if (!r || !readReturn(in, version, *r))
            return;
    }
}

bool CSZeiShinkokusyoList::Load(const QString &path)
{
    RemoveAll();
    QByteArray blob;
    readValue("資産税申告書", path, &blob, m_load);
    FromBlob(blob);
    return true;
}

bool CSZeiShinkokusyoList::Save(const QString &path) const
{
    return writeValue("資産税申告書", path, ToBlob(), m_load);
}

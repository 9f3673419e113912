// SPDX-License-Identifier: GPL-3.0-or-later
#include "convert/TVRConvert.h"

#include <QSet>

#include <vector>

#include "assets/AssetEnums.h"
#include "assets/SisanDataList.h"
#include "assets/SisanLog.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoErrorBox.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoTransaction.h"
#include "platform/mdb/MdbReader.h"
#include "session/AppData.h"
#include "session/TVRDatabase.h"

namespace {

const QString kSeparator = QStringLiteral("  ");

// The numbers CSisanDataList::GetFreeSeq gives, one after another as
// assets are added, without its pass over the list for each: the highest
// number from 1 to count + 1 that no asset holds. Each number taken points
// on to the one below it (path-halving), so a run of additions costs a
// near-constant time each, whatever numbers the list started with.
class FreeSeqs
{
public:
    FreeSeqs(const CSisanDataList &list, int adding) : m_count(list.GetCount())
    {
        // Only numbers up to count + 1 can be given while the list grows.
        m_below.resize(size_t(m_count) + size_t(adding) + 2);
        for (size_t n = 0; n < m_below.size(); ++n)
            m_below[n] = int(n);
        for (int i = 0; i < m_count; ++i) {
            const int seq = list.GetAt(i)->GetSeq();
            if (seq >= 1 && size_t(seq) < m_below.size())
                m_below[size_t(seq)] = seq - 1;
        }
    }

    // The free number for the next asset, counted as taken.
    int Take()
    {
        const int top = m_count + 1;
        int n = top;
        while (m_below[size_t(n)] != n) {
            m_below[size_t(n)] = m_below[size_t(m_below[size_t(n)])];
            n = m_below[size_t(n)];
        }
        // 0: every number up to count + 1 held, which count assets cannot do.
        const int seq = n >= 1 ? n : top;
        m_below[size_t(seq)] = seq - 1;
        ++m_count;
        return seq;
    }

private:
    int m_count;
    std::vector<int> m_below; // n itself while free, else a number below it
};

QString dateText(int yyyymmdd)
{
    return QStringLiteral("%1/%2/%3").arg(yyyymmdd / 10000).arg(yyyymmdd / 100 % 100).arg(yyyymmdd % 100);
}

} // namespace

int LookupPairIndex(const QStringList &pairs, const QString &key)
{
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
        if (pairs[i] == key)
            return int(i / 2);
    return -1;
}

QString GetPairValueText(const QStringList &pairs, int index)
{
    if (index < 0 || 2 * qsizetype(index) + 1 >= pairs.size())
        return QString();
    return pairs[2 * qsizetype(index) + 1];
}

int GetPairValueInt(const QStringList &pairs, int index)
{
    const QString value = GetPairValueText(pairs, index);
    const qsizetype at = value.indexOf(kSeparator);
    return at < 0 ? -1 : value.left(at).trimmed().toInt();
}

int ConvertOldMethod(int oldMethod)
{
    using H = SyoukyakuHouhou;
    static const H table[] = {H::Teigaku,         H::Teiritsu,    H::KurinobeKintou,      H::EigyoukenTeigaku,
                              H::Nini,            H::LeaseTeigaku, H::Hisyoukyaku,        H::Ikkatsu,
                              H::Teiritsu,        H::TeigakuKaraTeiritsu, H::Hisyoukyaku, H::SyougakuTokurei};
    if (oldMethod < 0 || oldMethod >= int(std::size(table)))
        return int(H::Hisyoukyaku);
    return int(table[oldMethod]);
}

int OldAssetCode(const QString &first, const QString &second)
{
    const int s = second.trimmed().toInt();
    const int f = first.trimmed().toInt();
    return s != 0 ? 10000000 + f * 100 + s : f;
}

double OldAmount(const QString &text)
{
    return QString(text).remove(u',').trimmed().toDouble();
}

namespace {

// The asset table's columns the import reads, in the order it reads them.
constexpr const char *kAssetColumns[] = {
    "m_getCodeF",   "m_getCodeS",      "m_getName",       "m_getPropertyItem", "m_getGdate",   "m_getCdate",
    "m_getCost",    "m_getBCost",      "m_getCnt",        "m_getMethod",       "m_getYyear",   "m_getKeihi1",
    "m_getKeihi2",  "m_getKeihi3",     "m_getKishuBook",  "m_getBcontOver",    "m_getBcontLack", "m_gSisanKi",
    "m_gDecRange",  "m_gDecReason",    "m_gDecDate",      "m_gDisposalCost",   "m_gtSellCost", "m_gtPropertyFlag"};
constexpr int kAccountItemColumn = 3;

} // namespace

OldRegister ReadOldRegister(const QString &path)
{
    QStringList columns;
    for (const char *c : kAssetColumns)
        columns << QString::fromLatin1(c);
    const MdbTableRequest items{QStringLiteral("GPropertyData"), {columns[kAccountItemColumn]}};
    OldRegister old;
    try {
        QList<MdbAnswer> answers = ReadMdbTables(
            path, {{QStringLiteral("BasicInformationTable"),
                    {QStringLiteral("BaseKaishaName"), QStringLiteral("KaikeiKisyu"), QStringLiteral("Kaikeikimatsu")}},
                   {QStringLiteral("GPropertyData"), columns}});
        old.company = std::move(answers[0]);
        old.assets = std::move(answers[1]);
        if (old.assets.error == 0) {
            // The account items are a column of the rows: read once.
            old.items.rows.reserve(old.assets.rows.size());
            for (const QStringList &row : std::as_const(old.assets.rows))
                old.items.rows << QStringList{row[kAccountItemColumn]};
        } else {
            // The account items on their own, as the matching always read
            // them: a file that lacks one of the other columns still shows
            // its items, and is refused when its rows are read.
            try {
                old.items = ReadMdbTables(path, {items}).first();
            } catch (const DaoException &e) {
                old.items = MdbAnswer{e.code(), e.description(), {}};
            }
        }
    } catch (const DaoException &e) {
        old.company = old.items = old.assets = MdbAnswer{e.code(), e.description(), {}};
    }
    return old;
}

QString OldCompanyNotice(const OldRegister &old, const QString &companyName, int periodStart, int periodEnd)
{
    const QList<QStringList> &rows = MdbAnswerRows(old.company);
    const QStringList last = rows.isEmpty() ? QStringList() : rows.last();
    if (last.isEmpty())
        return QString();
    QString notice;
    if (last[0] != companyName)
        notice += QStringLiteral("会社名が違います\r\n    ") + last[0] + QStringLiteral(" : ") + companyName + QStringLiteral("\r\n");
    const QString start = dateText(periodStart);
    if (last[1] != start)
        notice += QStringLiteral("期首が違います\r\n    ") + last[1] + QStringLiteral(" : ") + start + QStringLiteral("\r\n");
    const QString end = dateText(periodEnd);
    if (last[2] != end)
        notice += QStringLiteral("期末が違います\r\n    ") + last[2] + QStringLiteral(" : ") + end + QStringLiteral("\r\n");
    return notice;
}

QStringList CollectOldAccountItems(const OldRegister &old)
{
    QStringList items;
    QSet<QString> seen;
    for (const QStringList &row : MdbAnswerRows(old.items)) {
        const QString &item = row[0];
        if (!seen.contains(item)) {
            seen.insert(item);
            items << item;
        }
    }
    return items;
}

QList<OldAssetRecord> ReadOldAssets(const OldRegister &old, const QStringList &pairs)
{
    const QList<QStringList> &rows = MdbAnswerRows(old.assets);
    QList<OldAssetRecord> out;
    out.reserve(rows.size());
    for (const QStringList &row : rows) {
        auto number = [&](int column) { return row[column].trimmed().toInt(); };
        OldAssetRecord r;
        r.code = OldAssetCode(row[0], row[1]);
        r.name = row[2];
        r.account = GetPairValueInt(pairs, LookupPairIndex(pairs, row[kAccountItemColumn]));
        r.acquired = number(4);
        r.inUse = number(5);
        r.cost = OldAmount(row[6]);
        r.costBeforeCompression = OldAmount(row[7]);
        r.quantity = number(8);
        r.method = ConvertOldMethod(number(9));
        r.life = number(10);
        for (int i = 0; i < 3; ++i)
            r.shares[i] = number(11 + i);
        r.openingBook = OldAmount(row[14]);
        r.excessCarried = OldAmount(row[15]);
        r.shortfallCarried = OldAmount(row[16]);
        out << r;
    }
    return out;
}

std::vector<MethodFamilyChange> ConvertOldAssets(const QList<OldAssetRecord> &records, CSisanDataList *list,
                                                 CKamokuAttributeList *attributes, CTaiyounensuuData *lifeData)
{
    FreeSeqs seqs(*list, int(records.size()));
    for (const OldAssetRecord &r : records) {
        CSisanData *a = list->AddNew(seqs.Take());
        auto setInt = [&](int field, int value) {
            a->SetInt(field, value);
            a->RecalcAfterChange(field, attributes, lifeData);
        };
        auto setAmount = [&](int field, double value) {
            a->SetAmount(field, value);
            a->RecalcAfterChange(field, attributes, lifeData);
        };
        a->SetInt(SF_SISAN_CODE, r.code);
        a->SetText(SF_SISAN_MEI, r.name);
        a->RecalcAfterChange(SF_SISAN_MEI, attributes, lifeData);
        setInt(SF_KANJOU_KAMOKU, r.account);
        setInt(SF_SYUTOKU_DATE, r.acquired);
        setInt(SF_KYOUYOU_DATE, r.inUse);
        setInt(SF_SUURYOU, r.quantity);
        setAmount(SF_SYUTOKU_KAGAKU, r.cost);
        setAmount(SF_ASSYUKUMAE_SYUTOKU_KAGAKU, r.costBeforeCompression);
        setInt(SF_SYOUKYAKU_HOUHOU, r.method);
        setInt(SF_TAIYOUNENSUU, r.life);
        a->SetFieldFlag(SF_TAIYOUNENSUU, 1);
        a->RecalcAfterChange(SF_TAIYOUNENSUU, attributes, lifeData);
        setInt(SF_HANKANHI, r.shares[0]);
        setInt(SF_SEIZOU_KEIHI, r.shares[1]);
        setInt(SF_EIGYOUGAI_HIYOU, r.shares[2]);
        setAmount(SF_KISYU_BOKA, r.openingBook);
        setAmount(SF_ZENKI_KURIKOSI_TYOUKAGAKU, r.excessCarried);
        setAmount(SF_ZENKI_KURIKOSI_FUSOKUGAKU, r.shortfallCarried);
    }
    // The old program stored what its own time allowed; the register keeps
    // only what the statute allows, so no later print works another method.
    std::vector<MethodFamilyChange> changes = FindMethodFamilyChanges(*list, attributes, lifeData);
    RecalcMethodFamilyChanges(*list, changes, attributes, lifeData);
    return changes;
}

bool SaveImportedRegister(CSisanDataList &list)
{
    try {
        // The log rows and the register on one connection of the file,
        // inside one transaction.
        DaoDatabase db;
        db.Open(AppData().m_strDataPath + QStringLiteral(".ma1"), false, false, CompanyConnectString(), DaoPath::Chosen);
        DaoTransaction transaction(db);
        {
            CSisanLogWriter log;
            for (int i = 0; i < list.GetCount(); ++i)
                if (!log.Write(int(SisanLogAction::Added), *list.GetAt(i)))
                    return false;
        }
        if (!list.Save())
            return false;
        transaction.commit();
    } catch (const DaoException &e) {
        ShowDaoErrorCode(e);
        return false;
    }
    return true;
}

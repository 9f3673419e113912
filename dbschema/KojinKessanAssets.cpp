// SPDX-License-Identifier: GPL-3.0-or-later
#include "dbschema/KojinKessanAssets.h"

#include <vector>

#include <QStringList>

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTransaction.h"
#include "platform/prompt/MessageBox.h"
#include "platform/dao/DaoErrorBox.h"

#include "session/AppData.h"
#include "session/DateHelpers.h"
#include "session/TVRDatabase.h"
#include "assets/KamokuAttributeList.h"
#include "assets/SisanData.h"
#include "assets/SisanDataList.h"
#include "assets/SisanLog.h"
#include "assets/TaiyounensuuData.h"
#include "dbschema/FieldAdder.h"

namespace
{

// The settings table whose column flag_kkconvert01 marks a file as already converted.
const QString kKakusyu = QStringLiteral("各種設定_v0");
// The position matters: FillAsset takes index 0 as the table whose share goes to SF_WARIAI_EIGYOU,
// and index 1 as the one for SF_WARIAI_FUDOUSAN.
const char *const kSources[2] = {"KOJIN_KESSAN_IPPAN_GENKA2", "KOJIN_KESSAN_FUDOUSAN_GENKA2"};

// One source row: KESSAN_KOJIN_ID and KESSAN_KOJIN_FIELD_1 to 18 as texts.
using SourceRow = QStringList;

// The whole text must be a number: " 12 " gives 12, while an empty text or "12.5" gives 0.
int IntOf(const QString &text)
{
    return text.trimmed().toInt();
}

// The settlement function's method numbers to the register's method codes.
int MethodCode(int settlementMethod)
{
    // Indexed by the old number: 3 gives 10 and 6 gives 2. Numbers outside 0 to 6 fall back to the
    // code for 0, and so does an unreadable text, which IntOf turns into 0.
    static const int table[7] = {1, 2, 6, 10, 1, 1, 2};
    return settlementMethod >= 0 && settlementMethod <= 6 ? table[settlementMethod] : table[0];
}

// Reads both tables; a database error is shown and ends the reading of that
// table, keeping what was read.
void ReadSources(DaoDatabase &db, QList<SourceRow> rows[2])
{
    for (int t = 0; t < 2; ++t) {
        const QString table = QString::fromUtf8(kSources[t]);
        // A file may lack either table; its row list then stays empty.
        if (!db.TableExists(table))
            continue;
        try {
            DaoRecordset rs(&db);
            rs.Open(dbOpenSnapshot, QStringLiteral("select * from [%1]").arg(table), dbReadOnly);
            for (; !rs.IsEOF(); rs.MoveNext()) {
                SourceRow row;
                // The ID takes index 0, so FIELD_n is found at index n of the row.
                row << rs.GetFieldValue(QStringLiteral("KESSAN_KOJIN_ID")).toString();
                for (int f = 1; f <= 18; ++f)
                    row << rs.GetFieldValue(QStringLiteral("KESSAN_KOJIN_FIELD_%1").arg(f)).toString();
                // Appended only after all its columns were read, so a failing row is not kept in
                // part.
                rows[t].append(row);
            }
        } catch (const DaoException &e) {
            ShowDaoErrorCode(e);
        }
    }
}

// Sets the fields the settlement row gives, each followed by the
// recalculation from that field, in field order.
void FillAsset(CSisanData &a, const SourceRow &row, int table, int index, CKamokuAttributeList *attributes,
               CTaiyounensuuData *life)
{
    // value() gives an empty text for an index the row does not have.
    auto field = [&row](int n) { return row.value(n); };
    const bool four = AppData().m_companyInfo.fourDigitCodes != 0;
    // Goes through every field number, also those without a case, because the recalculation at the
    // end runs for each. A value set by a later case replaces what an earlier recalculation put
    // there.
    for (int n = 0; n <= SF_JOUTO_SYOTOKU; ++n) {
        switch (n) {
        case SF_SISAN_CODE:
            // Codes go in steps of 10 within each source table: its first row gets 10, its fifth
            // 50.
            a.SetInt(SF_SISAN_CODE, 10 * index + 10);
            break;
        case SF_SISAN_MEI:
            a.SetText(SF_SISAN_MEI, field(1));
            break;
        case SF_KANJOU_KAMOKU:
            // All converted assets get one fixed account, whose code depends on the company's code
            // length.
            a.SetInt(SF_KANJOU_KAMOKU, four ? 2174 : 208);
            break;
        // FIELD_3 is a 平成 year and FIELD_4 a month; the day is the 1st.
        case SF_SYUTOKU_DATE:
            // Heisei year 15, month 4: (1500 + 4) * 100 + 19880001 = 20030401. The constant holds
            // 1988, the year before Heisei 1, and the day.
            a.SetInt(SF_SYUTOKU_DATE, (IntOf(field(3)) * 100 + IntOf(field(4))) * 100 + 19880001);
            break;
        case SF_SUURYOU:
        case SF_TANI: {
            // Quantity and unit share one text, so it is split for both fields and each case
            // stores its own half. Starting from the asset's present values keeps its unit when
            // the text has none.
            int quantity = a.GetInt(SF_SUURYOU);
            QString unit = a.GetText(SF_TANI);
            SplitQuantityText(field(2), &quantity, &unit);
            if (n == SF_SUURYOU)
                a.SetInt(SF_SUURYOU, quantity);
            else
                a.SetText(SF_TANI, unit);
            break;
        }
        case SF_SYUTOKU_KAGAKU:
            a.SetAmount(SF_SYUTOKU_KAGAKU, ParseAmountText(field(5)));
            break;
        case SF_BUMON:
            a.SetInt(SF_BUMON, -1);
            break;
        case SF_SYOUKYAKU_HOUHOU:
            a.SetInt(SF_SYOUKYAKU_HOUHOU, MethodCode(IntOf(field(7))));
            break;
        case SF_TAIYOUNENSUU:
            a.SetInt(SF_TAIYOUNENSUU, IntOf(field(8)));
            a.SetFieldFlag(SF_TAIYOUNENSUU, 1);
            break;
        case SF_TOUKI_SYOUKYAKU_TSUKISUU:
            a.SetInt(SF_TOUKI_SYOUKYAKU_TSUKISUU, IntOf(field(10)));
            a.SetFieldFlag(SF_TOUKI_SYOUKYAKU_TSUKISUU, 1);
            break;
        case SF_TOUKI_TSUKISUU:
            // Fixed at 12 for every asset; only the month count of the case above comes from the
            // row.
            a.SetInt(SF_TOUKI_TSUKISUU, 12);
            a.SetFieldFlag(SF_TOUKI_TSUKISUU, 1);
            break;
        case SF_KISYU_BOKA:
            // The sum of two row amounts: 300000 in FIELD_16 and 100000 in FIELD_13 give 400000.
            a.SetAmount(SF_KISYU_BOKA, ParseAmountText(field(16)) + ParseAmountText(field(13)));
            break;
        // Only the share belonging to the row's source table is set; for the other field nothing
        // is assigned. FIELD_14 of 80 is stored as 800.
        case SF_WARIAI_EIGYOU:
        case SF_WARIAI_FUDOUSAN:
            // The business share is a percentage; the register keeps tenths.
            if (n == (table == 0 ? SF_WARIAI_EIGYOU : SF_WARIAI_FUDOUSAN))
                a.SetInt(n, IntOf(field(14)) * 10);
            break;
        default:
            break;
        }
        // Must follow the assignment, since it works from the field just set. The attribute and
        // life tables have to be loaded by then.
        a.RecalcAfterChange(n, attributes, life);
    }
}

} // namespace

// Splits a text into its leading number and the rest: "１２台" gives 12 and "台", and "一式" gives 1 and
// "一式".
void SplitQuantityText(const QString &text, int *quantity, QString *unit)
{
    QString plain = text;
    // Full-width digits become ASCII so that the count below sees them; this also changes digits
    // inside the unit.
    for (QChar &c : plain)
        if (c >= QChar(0xFF10) && c <= QChar(0xFF19))
            c = QChar(u'0' + (c.unicode() - 0xFF10));
    qsizetype digits = 0;
    while (digits < plain.size() && plain[digits] >= u'0' && plain[digits] <= u'9')
        ++digits;
    // A number too large for int makes toInt return 0, which then counts as 1, as do a plain 0 and
    // a missing number.
    const int value = digits > 0 ? plain.left(digits).toInt() : 0;
    *quantity = value == 0 ? 1 : value;
    // With nothing after the digits the caller's unit is left unchanged, so it must be set
    // beforehand.
    if (digits < plain.size())
        *unit = plain.mid(digits);
}

// Runs in three stages: read the old rows, build the assets in memory, then write them with the
// mark in one transaction. Does nothing unless the open company is a sole proprietor. basePath
// comes without its extension, and the company information must already be loaded.
void MigrateKojinKessanAssets(const QString &basePath)
{
    CTavroAppData &app = AppData();
    if (!app.m_companyInfo.isKojin())
        return;
    const QString file = basePath + QStringLiteral(".ma1");
    static const DaoFieldDef flag[] = {{"flag_kkconvert01", dbBoolean, 1}, {"", 0, 0}};
    try {
        // Plain connections: the register and the rules open their own.
        QList<SourceRow> rows[2];
        {
            DaoDatabase db;
            db.Open(file, false, true, CompanyConnectString(true), DaoPath::Chosen);
            DaoFieldInfo present;
            // Stops when there is no settings table to carry the mark, or when the mark is there.
            // The column's existence is the mark; its value is not read.
            if (!db.TableExists(kKakusyu) ||
                db.GetFieldInfo(kKakusyu, QStringLiteral("flag_kkconvert01"), &present))
                return;
            ReadSources(db, rows);
        }

        CSisanDataList list;
        CKamokuAttributeList attributes;
        CTaiyounensuuData life;
        life.m_nFiscalStart = app.m_companyInfo.periodStart;
        life.m_nKojin = 1;
        // With no old rows the loads are skipped and the run goes on to set the mark, so the old
        // tables are not read again at the next open.
        if ((!rows[0].isEmpty() || !rows[1].isEmpty()) &&
            (!list.Load(file) || !attributes.Load(nullptr, file) || !life.Load())) {
            // Without the register or its rules nothing can be added; the
            // file stays unmarked and the next open tries again.
            return;
        }
        // Remembers only the new assets, so the register's existing rows are not written again.
        // The pointers come from list, which must live until the log is written.
        std::vector<CSisanData *> added;
        for (int t = 0; t < 2; ++t) {
            for (int i = 0; i < rows[t].size(); ++i) {
                CSisanData *a = list.AddNew(list.GetFreeSeq());
                FillAsset(*a, rows[t][i], t, i, &attributes, &life);
                added.push_back(a);
            }
        }
        // The new assets and the mark are one change of the file.
        {
            DaoDatabase db;
            db.Open(file, false, false, CompanyConnectString(true), DaoPath::Chosen);
            DaoTransaction tx(db);
            DaoRecordset rs(&db);
            rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM [%1]").arg(CSisanDataList::kTableSisan));
            // Column positions are resolved once for the open recordset and reused for every row.
            const QList<int> columns = CSisanData::ResolveColumns(rs);
            for (const CSisanData *a : added) {
                QString error;
                rs.AddNew();
                a->WriteRow(error, rs, &columns);
                // WriteRow reports a failure as text; throwing turns it into an abandoned
                // transaction, so no part of the assets is kept.
                if (!error.isEmpty())
                    throw DaoException(0, error);
                rs.Update();
            }
            rs.Close();
            AddMissingFieldsToTable(db, kKakusyu, flag);
            DaoFieldInfo marked;
            // AddMissingFieldsToTable returns 0 without an error when it cannot open the table, so
            // the column is looked up again. Assets committed without the mark would be added a
            // second time at the next open.
            if (!db.GetFieldInfo(kKakusyu, QStringLiteral("flag_kkconvert01"), &marked))
                throw DaoException(0, QStringLiteral("flag_kkconvert01 を追加できません。"));
            tx.commit();
        }
        // Logged only after the commit, so a transaction that was given up leaves no log entries.
        for (const CSisanData *a : added)
            CSisanLog::Write(0, *a);
    } catch (const DaoException &e) {
        ShowDaoErrorCode(e);
    }
}

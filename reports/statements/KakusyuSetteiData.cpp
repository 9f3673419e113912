// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/statements/KakusyuSetteiData.h"

#include "dbschema/DaoFieldDef.h"
#include "dbschema/FieldAdder.h"
#include "platform/dao/DaoErrorBox.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTransaction.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "session/TVRDatabase.h"

// Moves one row of integer options between a company file's table and memory. A single slot table
// drives it all: the column names, the defaults for Null, the field list that adds missing
// columns, and the loops of Load and Save. Slot s sits at m_nValue[s + 1], so the two loops must
// keep the same offset. Load records a failure in m_load, and Save asks m_load before it opens the
// file.
const QString CKakusyuSetteiData::kTable = QStringLiteral("各種設定_v0");

namespace {

// A null column marks a slot that is neither read nor written. nullDefault applies when the row
// exists but the column is Null or absent; a table without a row leaves the slots at -1 instead.
struct SlotDef {
    const char *column;
    int nullDefault;
};

// In the order of the table's columns; slot 14 has none.
constexpr SlotDef kSlots[CKakusyuSetteiData::kSlotCount] = {
    {"zougen_chk0", 0},        {"zougen_chk1", 0},         {"zougen_rad0", 0},         {"zougen_cmb0", 0},
    {"zougen_edt0", 0},        {"zougen_edt1", 0},         {"zougen_edt2", 0},         {"zougen_edt3", 0},
    {"zougen_edt4", 0},        {"zougen_edt5", 0},         {"zougen_chk2", 0},         {"zougen_chk3", 0},
    {"zougen_chk4", 0},        {"flag_kojin_zokusei", 0},  {nullptr, 0},               {"kakunin_0dsp", 0},
    {"OutputMeisaiCheck1", 1}, {"OutputMeisaiCheck2", 1},  {"OutputMeisaiCheck3", 0},  {"OutputMeisaiCheck4", 0},
    {"OutputMeisaiCheck5", 0}, {"OutputMeisaiCheck6", 0},  {"OutputMeisaiYousiki", 1}, {"OutputMeisaiSyuukei", 1},
    {"OutputMeisaiJunjo", 1},  {"OutputMeisaiKikan", 0},   {"OutputMeisaiSyubetsu", 0}, {"OutputMeisaiBumon", -1},
    {"OutputMeisaiHouhou", 0}, {"SZeiShinSeleSTSUID", 0},  {"SZeiPrintCheck0", 0},     {"SZeiPrintCheck00", 0},
    {"SZeiPrintCheck01", 0},   {"SZeiPrintCheck02", 0},    {"SZeiPrintCheck1", 0},     {"SZeiPrintCheck10", 0},
    {"SZeiPrintCheck11", 0},   {"SZeiPrintCheck12", 0},    {"SZeiPrintCheck2", 0},     {"SZeiPrintCheck20", 0},
    {"SZeiPrintCheck21", 0},   {"SZeiPrintCheck22", 0},    {"TVRSiwakeradio", -1},     {"TVRSiwakesmon", -1},
    {"TVRSiwakeemon", -1},     {"TVRSiwakeyear", -1},      {"TVRSiwakemonth", -1},     {"TVRSiwakeday", -1},
};

// The 48 slots hold 47 columns, so the array has exactly one entry left for the closing empty
// name. If slot 14 ever gets a column, the array must grow by one.
const DaoFieldDef *fieldList()
{
    // Built once and kept static, so the returned pointer stays valid after the call.
    static const auto list = [] {
        std::array<DaoFieldDef, CKakusyuSetteiData::kSlotCount> defs{};
        int n = 0;
        for (const SlotDef &slot : kSlots) {
            if (slot.column)
                defs[size_t(n++)] = DaoFieldDef{slot.column, dbLong, 1};
        }
        defs[size_t(n)] = DaoFieldDef{"", 0, 0};
        return defs;
    }();
    return list.data();
}

bool sessionIsReadOnly()
{
    return AppData().m_bReadOnly != 0;
}

} // namespace

QString CKakusyuSetteiData::ColumnName(int slot)
{
    // The cast turns a negative slot into a huge number, so one comparison covers both ends of the
    // range.
    if (unsigned(slot) >= unsigned(kSlotCount) || !kSlots[slot].column)
        return QString();
    return QString::fromLatin1(kSlots[slot].column);
}

int CKakusyuSetteiData::NullDefault(int slot)
{
    return unsigned(slot) < unsigned(kSlotCount) ? kSlots[slot].nullDefault : -1;
}

void CKakusyuSetteiData::Reset()
{
    m_nValue.fill(-1);
}

void CKakusyuSetteiData::EnsureFields(const QString &path)
{
    if (sessionIsReadOnly())
        return;
    const QString file = path.isEmpty() ? AppData().m_strDataPath : path;
    // The extension is compared without regard to case, so "A.MA1" is left alone while "A" becomes
    // "A.ma1".
    const QString withExt = file.endsWith(QStringLiteral(".ma1"), Qt::CaseInsensitive) ? file : file + QStringLiteral(".ma1");
    AddMissingFieldsInFile(kTable, fieldList(), withExt);
}

bool CKakusyuSetteiData::Load()
{
    // Only reads: the open completes the table, and a file this reads
    // for another (the year an update leaves) is not to be altered.
    m_load.Begin();
    try {
        // Clearing first means that an empty table and a failed read both end with every slot at
        // -1, not with values of an earlier load.
        Reset();
        CCompanyConnection connection(QString(), false);
        DaoRecordset rs(&connection.db());
        rs.Open(dbOpenSnapshot, QStringLiteral("select * from [%1]").arg(kTable));
        if (!rs.IsEOF()) {
            // Every column is read before any slot is filled: a failure half
            // way leaves the whole record unset.
            std::array<int, kSlotCount> read{};
            for (int slot = 0; slot < kSlotCount; ++slot) {
                // Slot 14 becomes 0 once a row has been read, though it is -1 when the table is
                // empty.
                if (!kSlots[slot].column) {
                    read[size_t(slot)] = 0;
                    continue;
                }
                const int index = rs.GetFieldIndex(ColumnName(slot));
                qint64 value = 0;
                // A column the file lacks reads as Null.
                read[size_t(slot)] = index >= 0 && rs.ReadFieldInt(index, &value) ? int(value) : kSlots[slot].nullDefault;
            }
            for (int slot = 0; slot < kSlotCount; ++slot)
                m_nValue[size_t(slot) + 1] = read[size_t(slot)];
        }
        rs.Close();
    } catch (const DaoException &e) {
        m_load.Failed(CompanyFileName(QString()), e);
        m_load.Tell();
        return false;
    }
    return true;
}

bool CKakusyuSetteiData::Save(const QString &path)
{
    if (path.isEmpty() && sessionIsReadOnly()) {
        TvrMessageBox(QStringLiteral("読み込み専用でオープンしているため、設定は保存されません。"));
        return false;
    }
    // After a failed Load the slots are all -1; saving them would replace the stored options, so
    // this check must come before the DELETE.
    if (!m_load.MaySave())
        return false;
    try {
        CCompanyConnection connection(path, true);
        DaoTransaction transaction(connection.db());
        // The columns the file lacks come in the same transaction: a save
        // that fails leaves the file as it was.
        AddMissingFieldsToTable(connection.db(), kTable, fieldList());
        // Deleting and then adding keeps the table at one row. Both steps lie before the commit,
        // so neither takes effect alone.
        connection.db().Execute(QStringLiteral("DELETE FROM [%1]").arg(kTable));
        DaoRecordset rs(&connection.db());
        rs.Open(dbOpenDynaset, kTable);
        rs.AddNew();
        for (int slot = 0; slot < kSlotCount; ++slot) {
            if (!kSlots[slot].column)
                continue;
            // The field is looked up by name, so the order of the columns in the file does not
            // matter.
            rs.SetFieldValue(rs.GetFieldIndex(ColumnName(slot)), m_nValue[size_t(slot) + 1]);
        }
        rs.Update();
        rs.Close();
        transaction.commit();
    } catch (const DaoException &e) {
        ShowDaoErrorCode(e);
        return false;
    }
    return true;
}

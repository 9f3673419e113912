// SPDX-License-Identifier: GPL-3.0-or-later
#include "reports/beppyou16/Beppyou16SettingData.h"

#include <array>

#include "dbschema/DaoFieldDef.h"
#include "dbschema/FieldAdder.h"
#include "platform/dao/DaoErrorBox.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTransaction.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "session/TVRDatabase.h"

const QString CBeppyou16SettingData::kTable = QStringLiteral("別表十六_v2");
const QString CBeppyou16SettingData::kNullText = QStringLiteral("$NULLSTRING$");

namespace {

// Ten checks, five radios, three edits and ten radiobs make 28; the array below holds one entry
// more for its end mark.
constexpr int kColumnCount = 28;

// The table's columns in their order: check0-9, radio0-4, edit0-2, radiob0-9.
const DaoFieldDef *fieldList()
{
    // The list is handed on as a bare pointer without a count, so the entry with the empty name
    // must stay last to end it. Save writes each of the 28 names, so a column added here needs its
    // own write there and its own read in Load.
    static const std::array<DaoFieldDef, kColumnCount + 1> list = {{
        {"check0", dbLong, 1},  {"check1", dbLong, 1},  {"check2", dbLong, 1},  {"check3", dbLong, 1},
        {"check4", dbLong, 1},  {"check5", dbLong, 1},  {"check6", dbLong, 1},  {"check7", dbLong, 1},
        {"check8", dbLong, 1},  {"check9", dbLong, 1},  {"radio0", dbLong, 1},  {"radio1", dbLong, 1},
        {"radio2", dbLong, 1},  {"radio3", dbLong, 1},  {"radio4", dbLong, 1},  {"edit0", dbText, 200},
        {"edit1", dbText, 200}, {"edit2", dbText, 200}, {"radiob0", dbLong, 1}, {"radiob1", dbLong, 1},
        {"radiob2", dbLong, 1}, {"radiob3", dbLong, 1}, {"radiob4", dbLong, 1}, {"radiob5", dbLong, 1},
        {"radiob6", dbLong, 1}, {"radiob7", dbLong, 1}, {"radiob8", dbLong, 1}, {"radiob9", dbLong, 1},
        {"", 0, 0},
    }};
    return list.data();
}

// Turns the path convention of this class into a file name: a given path is taken as UTF-8, null
// means the open company's file.
QString companyFile(const char *path)
{
    if (path)
        return QString::fromUtf8(path);
    return AppData().companyDbFile();
}

bool sessionIsReadOnly()
{
    return AppData().m_bReadOnly != 0;
}

} // namespace

// A form outside 0 to 5 yields check0, so the returned reference is valid for any argument. Save
// goes through here for the six stored checks.
int &CBeppyou16SettingData::Check(int form)
{
    int *checks[6] = {&check0, &check1, &check2, &check3, &check4, &check5};
    return *checks[form < 0 || form > 5 ? 0 : form];
}

// Sets radiob to 0, not to the -1 that means never stored. Load puts -1 there only when a row
// exists whose radiob columns were never written, so a table without a row keeps the zeros.
void CBeppyou16SettingData::Clear()
{
    check0 = check1 = check2 = check3 = check4 = check5 = 0;
    radio0 = radio1 = radio2 = radio3 = radio4 = 0;
    edit0.clear();
    edit1.clear();
    edit2.clear();
    for (int &r : radiob)
        r = 0;
}

QString CBeppyou16SettingData::GetText(int index) const
{
    switch (index) {
    case 0:
        return edit0;
    case 1:
        return edit1;
    case 2:
        return edit2;
    default:
        return QString();
    }
}

void CBeppyou16SettingData::EnsureFields(const char *path)
{
    // The open company's file is not altered while it is open read-only.
    if (!path && sessionIsReadOnly())
        return;
    QString file = companyFile(path);
    // The extension is compared without regard to case: a name ending in .MA1 stays as it is,
    // while a bare "abc" becomes "abc.ma1".
    if (!file.endsWith(QStringLiteral(".ma1"), Qt::CaseInsensitive))
        file += QStringLiteral(".ma1");
    AddMissingFieldsInFile(kTable, fieldList(), file);
}

// Clears first, so a failure cannot leave values of an earlier load behind. m_load carries the
// outcome to Save, which refuses to write after a failed load.
bool CBeppyou16SettingData::Load(const char *path)
{
    Clear();
    m_load.Begin();
    // Comes before the select so that an older table already has the newer columns. On a read-only
    // session nothing is added, which is why the readers below accept a missing column.
    EnsureFields(path);
    try {
        CCompanyConnection connection(path ? QString::fromUtf8(path) : QString(), false);
        DaoRecordset rs(&connection.db());
        rs.Open(dbOpenSnapshot, QStringLiteral("select * from [%1]").arg(kTable));
        if (!rs.IsEOF()) {
            rs.MoveFirst();
            auto column = [&](const char *name) { return rs.GetFieldIndex(QString::fromLatin1(name)); };
            auto readInt = [&](const char *name) {
                // A column the table lacks, or a value that cannot be read as a number, counts as
                // 0.
                const int index = column(name);
                qint64 value = 0;
                return index >= 0 && rs.ReadFieldInt(index, &value) ? int(value) : 0;
            };
            auto readText = [&](const char *name) {
                const int index = column(name);
                QString text;
                if (index < 0 || !rs.ReadFieldText(index, &text))
                    return QString();
                // Turns the stored marker back into an empty remark, the reverse of what Save
                // does.
                return text == kNullText ? QString() : text;
            };
            int *checks[6] = {&check0, &check1, &check2, &check3, &check4, &check5};
            for (int i = 0; i < 6; ++i)
                *checks[i] = readInt(QStringLiteral("check%1").arg(i).toLatin1().constData());
            int *radios[5] = {&radio0, &radio1, &radio2, &radio3, &radio4};
            for (int i = 0; i < 5; ++i)
                *radios[i] = readInt(QStringLiteral("radio%1").arg(i).toLatin1().constData());
            edit0 = readText("edit0");
            edit1 = readText("edit1");
            edit2 = readText("edit2");
            for (int i = 0; i < 10; ++i)
                radiob[i] = readInt(QStringLiteral("radiob%1").arg(i).toLatin1().constData());
            // Columns added to an older row and never written: not stored.
            const int first = column("radiob0");
            // Save writes all ten radiob columns together, so radiob0 speaks for the whole set.
            // The index is negative when the column is missing, and the field is null when the
            // column was added after the row was written.
            if (first < 0 || rs.IsFieldNull(first)) {
                for (int &r : radiob)
                    r = -1;
            }
        }
        rs.Close();
    } catch (const DaoException &e) {
        // Has to be recorded before returning: MaySave depends on it to keep the cleared record
        // from replacing the stored row.
        m_load.Failed(CompanyFileName(path ? QString::fromUtf8(path) : QString()), e);
        m_load.Tell();
        return false;
    }
    return true;
}

bool CBeppyou16SettingData::Save(const char *path)
{
    // The read-only check applies to the open company only; a call with an explicit path goes on
    // to write that file.
    if (!path && sessionIsReadOnly()) {
        TvrMessageBox(QStringLiteral("読み込み専用でオープンしているため、設定は保存されません。"));
        return false;
    }
    if (!m_load.MaySave())
        return false;
    EnsureFields(path);
    try {
        CCompanyConnection connection(path ? QString::fromUtf8(path) : QString(), true);
        // The delete and the new row belong to one transaction. An exception before commit leaves
        // this block with nothing committed, so the old row stays.
        DaoTransaction transaction(connection.db());
        // Removes every row, which keeps the table at a single row; Load reads just the first one.
        connection.db().Execute(QStringLiteral("DELETE FROM [%1]").arg(kTable));
        DaoRecordset rs(&connection.db());
        rs.Open(dbOpenDynaset, kTable);
        rs.AddNew();
        auto set = [&](const QString &name, const QVariant &value) { rs.SetFieldValue(name, value); };
        // The table has ten check columns but the record holds six, so check6 to check9 are
        // written as 0.
        for (int i = 0; i < 10; ++i)
            set(QStringLiteral("check%1").arg(i), i < 6 ? Check(i) : 0);
        const int radios[5] = {radio0, radio1, radio2, radio3, radio4};
        for (int i = 0; i < 5; ++i)
            set(QStringLiteral("radio%1").arg(i), radios[i]);
        for (int i = 0; i < 3; ++i) {
            // An empty remark goes in as the marker text, which Load maps back to empty.
            const QString text = GetText(i);
            set(QStringLiteral("edit%1").arg(i), text.isEmpty() ? kNullText : text);
        }
        // A -1 is written as it stands. The column is then no longer null, but Load reads the same
        // -1 back, so the never-stored state survives a save.
        for (int i = 0; i < 10; ++i)
            set(QStringLiteral("radiob%1").arg(i), radiob[i]);
        rs.Update();
        rs.Close();
        transaction.commit();
    } catch (const DaoException &e) {
        ShowDaoErrorCode(e);
        return false;
    }
    return true;
}

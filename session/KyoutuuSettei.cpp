// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/KyoutuuSettei.h"

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTransaction.h"
#include "platform/sjis/Sjis.h"

#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "session/SyouhizeiSettei.h"
#include "session/TVRDatabase.h"

namespace {

// Fills the common settings texts at company open and writes groups 0-4 back to their table.
// CKyoutuuSetteiH reads its rows, then fills gaps from the tax settings and the company record, so
// the tax settings have to be loaded before it. CKyoutuuSetteiD falls back on the H texts and the
// same record, so it comes last. H opens a connection of its own for each read and save, while D
// uses the shared g_pDaoDatabase. The size tables decide which group and slot pairs exist: others
// read as empty and are ignored when set.
constexpr int kSizesH[5] = {14, 8, 11, 16, 18};
constexpr int kSizesD[3] = {7, 244, 2};

bool allEmpty(const std::vector<QString> &texts)
{
    for (const QString &t : texts)
        if (!t.isEmpty())
            return false;
    return true;
}

QString recordText(const char *field, int width)
{
    return sjis::decode(field, width);
}

// The table 共通設定H as a new company file gets it.
void createSettingsTable(DaoDatabase &db)
{
    QList<DaoFieldInfo> fields;
    const char *names[4] = {"ID", "nFlag", "Pos", "Name"};
    const int16_t types[4] = {dbLong, dbInteger, dbInteger, dbText};
    for (int i = 0; i < 4; ++i) {
        DaoFieldInfo f;
        f.name = QString::fromUtf8(names[i]);
        f.type = types[i];
        f.size = DaoTypeSize(types[i], i == 3 ? 100 : 0);
        f.attributes = i == 0 ? (dbFixedField | dbAutoIncrField) : (i == 3 ? dbVariableField : dbFixedField);
        fields << f;
    }
    db.CreateTable(QStringLiteral("共通設定H"), fields);
}

} // namespace

CKyoutuuSetteiH::CKyoutuuSetteiH()
{
    for (int size : kSizesH)
        m_groups.emplace_back(size);
}

int CKyoutuuSetteiH::groupSize(int group)
{
    // Size 0 for an unknown group makes every slot fail the range test in get and set, so a bad
    // group never indexes m_groups.
    return group >= 0 && group < 5 ? kSizesH[group] : 0;
}

QString CKyoutuuSetteiH::get(int group, int slot) const
{
    if (slot < 0 || slot >= groupSize(group))
        return QString();
    return m_groups[group][slot];
}

void CKyoutuuSetteiH::set(int group, int slot, const QString &text)
{
    if (slot >= 0 && slot < groupSize(group))
        m_groups[group][slot] = text;
}

void CKyoutuuSetteiH::Clear()
{
    for (auto &g : m_groups)
        for (QString &t : g)
            t.clear();
}

QString CKyoutuuSetteiH::ToHalfWidth() const
{
    return sjis::toHalfWidth(get(0, 1));
}

// Reads the rows; false when the table is missing (3078).
bool CKyoutuuSetteiH::read()
{
    m_load.Begin();
    try {
        DaoDatabase db;
        db.Open(AppData().companyDbFile(), false, false, CompanyConnectString(), DaoPath::Chosen);
        DaoRecordset rs(&db);
        rs.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM 共通設定H"));
        for (; !rs.IsEOF(); rs.MoveNext())
            set(rs.GetFieldValue(1).toInt(), rs.GetFieldValue(2).toInt(), rs.GetFieldValue(3).toString());
    } catch (const DaoException &e) {
        // A missing table is not reported to m_load, because Load creates it and reads again.
        // Other errors are reported, which blocks Save from replacing rows that were not read;
        // they return true so that Load does not try to create the table.
        if (e.code() == DaoError::TableNotFound)
            return false;
        m_load.Failed(AppData().companyDbFile(), e);
        return true;
    }
    return true;
}

void CKyoutuuSetteiH::fillFromTaxSettings()
{
    const CSyouhizeiSettei &tax = AppData().syouhizeiSettei();
    struct Fill {
        int group;
        std::vector<int> slotList;
        std::vector<int> columns;
    };
    // Entry i of slotList takes entry i of columns: in group 1, slot 3 takes column 20.
    // CSyouhizeiSettei::Load maps some of these pairs back the other way, so both tables must
    // agree.
    const Fill fills[] = {
        {0, {1, 4, 5, 6, 7}, {55, 56, 57, 58, 59}},
        {1, {0, 1, 2, 3, 4, 5}, {52, 18, 19, 20, 21, 22}},
        {2, {0, 1, 2, 3, 5, 6, 7, 8, 9}, {23, 24, 40, 53, 41, 54, 42, 43, 44}},
        {3, {0, 4, 5, 6}, {25, 26, 27, 28}},
    };
    for (const Fill &f : fills) {
        for (size_t i = 0; i < f.slotList.size(); ++i)
            set(f.group, f.slotList[i], tax.text(f.columns[i]));
    }
}

void CKyoutuuSetteiH::convertFromRecord(int mode)
{
    // Slot 12 of group 0 marks the conversion as done; once it is nonzero, the record no longer
    // replaces slots 2 and 10.
    if (get(0, 12).toInt() != 0)
        return;
    CompanyInfo &rec = AppData().m_companyInfo;
    if (mode == 0) {
        set(0, 10, recordText(rec.address, 41));
        set(0, 2, recordText(rec.postalCode, 9));
        // The reading goes the other way, from slot 1 into the record, so slot 1 has to be filled
        // before this point.
        sjis::toFixedField(ToHalfWidth(), rec.reading, 41);
        if (!g_szCompanyBasePath.isEmpty())
            WriteCompanyInfoH(&rec);
    }
    set(0, 12, QString::number(1));
    // What Load fills in after this call (group 4 and the copies of group 0) reaches the table
    // only with a later Save.
    Save();
}

void CKyoutuuSetteiH::completeFromGroup0()
{
    // Only empty slots are filled, so a text the user has stored for group 1 or 2 is kept.
    auto fill = [this](int group, int slot, const QString &value) {
        if (get(group, slot).isEmpty())
            set(group, slot, value);
    };
    fill(1, 0, get(0, 2));
    fill(1, 1, address());
    fill(1, 2, addressReading());
    fill(1, 3, get(0, 5));
    fill(1, 4, get(0, 6));
    fill(1, 5, get(0, 7));
    fill(2, 5, address());
    fill(2, 4, get(0, 2));
}

void CKyoutuuSetteiH::Load(int mode)
{
    CTavroAppData &app = AppData();
    if (!app.isCompanyOpen())
        return;
    if (!read()) {
        // Restored once, as a new company file gets it; then read again.
        try {
            DaoDatabase db;
            db.Open(app.companyDbFile(), false, false, CompanyConnectString(), DaoPath::Chosen);
            createSettingsTable(db);
        } catch (const DaoException &) {
        }
        read();
    }
    // This test must come before slot 0 gets the company name, which would make the group count as
    // filled.
    if (allEmpty(m_groups[0]))
        fillFromTaxSettings();
    set(0, 0, recordText(app.m_companyInfo.companyName, 41));
    convertFromRecord(mode);
    if (allEmpty(m_groups[4])) {
        const CSyouhizeiSettei &tax = app.syouhizeiSettei();
        const int columns[10] = {17, 29, 32, 33, 34, 35, 36, 38, 39, 37};
        for (int i = 0; i < 10; ++i)
            set(4, i, tax.text(columns[i]));
        set(4, 10, QString::number(tax.number(50)));
        set(4, 11, QString::number(tax.number(51)));
    }
    completeFromGroup0();
}

void CKyoutuuSetteiH::Save()
{
    if (!AppData().isCompanyOpen() || !m_load.MaySave())
        return;
    try {
        DaoDatabase db;
        db.Open(AppData().companyDbFile(), false, false, CompanyConnectString(), DaoPath::Chosen);
        DaoTransaction trans(db);
        DaoRecordset rs(&db);
        rs.Open(dbOpenDynaset, QStringLiteral("SELECT * FROM 共通設定H"));
        if (!rs.IsEOF())
            rs.MoveFirst();
        for (int group = 0; group < 5; ++group) {
            for (int slot = 0; slot < groupSize(group); ++slot) {
                // Existing rows are reused in table order, whatever slot they held before, and
                // rows are added once they run out. The groups need 67 rows in all: a table of 60
                // gets 60 edits and 7 additions, one of 70 gets 67 edits and loses its last 3.
                const bool adding = rs.IsEOF();
                if (adding)
                    rs.AddNew();
                else
                    rs.Edit();
                rs.SetFieldValue(1, group);
                rs.SetFieldValue(2, slot);
                const QString &text = m_groups[group][slot];
                // An empty text is stored as null, which read turns back into an empty text.
                rs.SetFieldValue(3, text.isEmpty() ? QVariant() : QVariant(text));
                rs.Update();
                if (!adding)
                    rs.MoveNext();
            }
        }
        while (!rs.IsEOF()) {
            rs.Delete();
            // A deleted row stays current until the recordset moves, so each Delete needs this
            // step.
            rs.MoveNext();
        }
        rs.Close();
        trans.commit();
    } catch (const DaoException &) {
        // The rewrite is one transaction: a failure leaves the table as it was.
    }
}

CKyoutuuSetteiD::CKyoutuuSetteiD()
{
    for (int size : kSizesD)
        m_groups.emplace_back(size);
}

int CKyoutuuSetteiD::groupSize(int group)
{
    // Groups count from 5 here while kSizesD and m_groups count from 0, hence the shift by 5.
    return group >= 5 && group <= 7 ? kSizesD[group - 5] : 0;
}

QString CKyoutuuSetteiD::get(int group, int slot) const
{
    if (slot < 0 || slot >= groupSize(group))
        return QString();
    return m_groups[group - 5][slot];
}

void CKyoutuuSetteiD::set(int group, int slot, const QString &text)
{
    if (slot >= 0 && slot < groupSize(group))
        m_groups[group - 5][slot] = text;
}

void CKyoutuuSetteiD::Clear()
{
    for (auto &g : m_groups)
        for (QString &t : g)
            t.clear();
}

void CKyoutuuSetteiD::Load()
{
    CTavroAppData &app = AppData();
    if (g_pDaoDatabase && g_pDaoDatabase->IsOpen()) {
        try {
            DaoRecordset rs(g_pDaoDatabase);
            rs.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM 共通設定D"));
            for (; !rs.IsEOF(); rs.MoveNext())
                set(rs.GetFieldValue(1).toInt(), rs.GetFieldValue(2).toInt(), rs.GetFieldValue(3).toString());
        } catch (const DaoException &) {
        }
    }
    // m_groups[0] is group 5. It is filled as a whole or not at all: one stored text is enough to
    // keep the tax settings out.
    if (allEmpty(m_groups[0])) {
        const CSyouhizeiSettei &tax = app.syouhizeiSettei();
        set(5, 0, tax.text(30));
        set(5, 1, tax.text(31));
        for (int i = 0; i < 5; ++i)
            set(5, 2 + i, QString::number(tax.number(45 + i)));
    }
    if (get(6, 201).isEmpty())
        set(6, 201, app.kyoutuuSetteiH().ToHalfWidth());
    if (get(6, 0).isEmpty())
        set(6, 0, recordText(app.m_companyInfo.companyName, 41));
    // With kojinFlag 0 the record's reading replaces slot 201 even when the table held a text.
    // This has to stay after the fallback above, which fills only an empty slot.
    if (app.m_companyInfo.kojinFlag == 0)
        set(6, 201, recordText(app.m_companyInfo.reading, 41));
}

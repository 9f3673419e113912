// SPDX-License-Identifier: GPL-3.0-or-later
#include "NextYearFixture.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QWizard>

#include "assets/BaseSettingData.h"
#include "assets/KamokuAttributeData.h"
#include "assets/KamokuAttributeList.h"
#include "assets/SisanData.h"
#include "assets/SisanDataList.h"
#include "assets/TaiyounensuuData.h"
#include "dbschema/ModuleData.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"
#include "session/AppData.h"
#include "support/CompanyFixture.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "platform/profile/Profile.h"
#include "taxreturn/SZeiRecords.h"
#include "taxreturn/ScsTree.h"
#include "../../appui/AppUiTestSupport.h"

namespace {

// Used both to write the cached file and to fill the session's record in the constructor, so the
// two agree field for field. kojin sets kojinFlag and accountSystem together: true gives 1 and 13,
// false gives 0 and 10.
CompanyInfo periodRecord(int start, int end, bool kojin, bool western)
{
    CompanyInfo rec = FixtureRecord(QStringLiteral("株式会社テスト"));
    rec.periodStart = start;
    rec.periodEnd = end;
    rec.kojinFlag = kojin ? 1 : 0;
    rec.westernCalendar = western ? 1 : 0;
    rec.accountSystem = kojin ? 13 : 10;
    return rec;
}

// The company file of a period with its record and fresh module tables:
// built once per program for each period and kind of company, and copied
// for each test. None of it depends on the file's name or folder.
QString periodCompanyFile(int start, int end, bool kojin, bool western)
{
    // Both are static so that a file built for one test is still there to be copied by later ones.
    static TestDir built;
    static QMap<QString, QString> files;
    // Every argument that shapes the file must be part of the key, or a test would get another
    // kind of company. The period 20240401 to 20250331 with kojin false and western true gives
    // "20240401-20250331-0-1".
    const QString key = QStringLiteral("%1-%2-%3-%4").arg(start).arg(end).arg(kojin).arg(western);
    if (!files.contains(key)) {
        // The map grows by one after each build, so the names run y0, y1, y2 and never collide in
        // the shared folder.
        const QString base = MakeCurrentCompanyFile(built.path(), QStringLiteral("y%1").arg(files.size()));
        const QString file = base + QStringLiteral(".ma1");
        const CompanyInfo rec = periodRecord(start, end, kojin, western);
        WriteCompanyPart(file, &rec, 0);
        WriteCompanyPart(file, &rec, 1);
        RecreateModuleTables(start, end, base, 0, kojin ? 1 : 0);
        files.insert(key, file);
    }
    return files.value(key);
}

} // namespace

NextYearCompany::NextYearCompany(const QString &title, int start, int end, bool kojin, bool western)
{
    // The path, base path and company record set below are session globals. Two of these objects
    // alive at once would overwrite each other's, so a test keeps one at a time.
    ResetSession();
    // A file the session has opened before, as every company file the
    // update meets: the schema upgrade of an open is not what these tests
    // are about, and each program start would pay for it again.
    const QString built = periodCompanyFile(start, end, kojin, western);
    // base carries no extension and file() appends ".ma1" to it, so it must be set before the
    // copy. QFile::copy does not overwrite and returns false if the target exists.
    base = QDir(dir.path()).filePath(title);
    EXPECT_TRUE(QFile::copy(built, file())) << file().toStdString();
    rec = periodRecord(start, end, kojin, western);
    CTavroAppData &app = AppData();
    app.m_strDataPath = base;
    g_szCompanyBasePath = base;
    app.m_companyInfo = rec;
    app.kihonSettei().Read(file());
}

NextYearCompany::~NextYearCompany()
{
    ResetSession();
}

// A failed ASSERT returns from this function only; the caller's ASSERT_NO_FATAL_FAILURE is what
// keeps it from going on with half-loaded tables. The period start and kojin flag are set on life
// before its Load.
void NextYearCompany::loadTables(CKamokuAttributeList &attrs, CTaiyounensuuData &life) const
{
    ASSERT_TRUE(attrs.Load(nullptr, file()));
    life.m_nFiscalStart = rec.periodStart;
    life.m_nKojin = rec.kojinFlag;
    ASSERT_TRUE(life.Load());
}

// Works in two passes over the same rows: the basic fields are set and recalculated, then the
// overrides of each FixtureAsset are written on top and saved without another recalculation. An
// overridden method or kind therefore sits beside amounts worked out from the attribute's own.
void NextYearCompany::addAssets(const QList<FixtureAsset> &assets)
{
    CKamokuAttributeList attrs;
    CTaiyounensuuData life;
    ASSERT_NO_FATAL_FAILURE(loadTables(attrs, life));
    ASSERT_GT(attrs.GetCount(), 0);
    // An attribute whose kind the life tables know.
    const CKamokuAttributeData *attr = nullptr;
    for (int i = 0; i < attrs.GetCount() && !attr; ++i) {
        const CKamokuAttributeData *a = attrs.GetAt(i);
        if (a->Kamoku > 0 && a->Syurui > 0 && life.FindByCode(life.GetCurrentVersion(), a->Syurui) &&
            (a->Houhou == 1 || a->Houhou == 2))
            attr = a;
    }
    ASSERT_NE(attr, nullptr);
    CSisanDataList list;
    list.SetTableName(CSisanDataList::kTableSisan);
    ASSERT_TRUE(list.Load(file()));
    // The row count before adding. The second pass finds asset i at first + i, so it relies on new
    // rows standing at the end in the order given: in an empty register, {10}, {20} puts code 20
    // at index 1.
    const int first = list.GetCount();
    for (const FixtureAsset &f : assets) {
        CSisanData *a = list.AddNewWithFreeSeq();
        a->SetInt(SF_SISAN_CODE, f.code);
        a->SetText(SF_SISAN_MEI, QStringLiteral("資産%1").arg(f.code));
        a->SetInt(SF_KANJOU_KAMOKU, attr->Kamoku);
        a->SetInt(SF_SYUTOKU_DATE, f.acquired != -1 ? f.acquired : rec.periodStart);
        a->SetInt(SF_SUURYOU, 1);
        a->SetAmount(SF_SYUTOKU_KAGAKU, 1000000);
        a->SetInt(SF_SYURUI, attr->Syurui);
    }
    ASSERT_TRUE(list.RecalcAll(&attrs, &life, SF_SISAN_CODE));
    for (int i = 0; i < assets.size(); ++i) {
        const FixtureAsset &f = assets[i];
        CSisanData *a = list.GetAt(first + i);
        // disposed is stored only together with a reason; without one it is ignored, and a reason
        // with no date given stores -1.
        if (f.reason) {
            a->SetInt(SF_GENSYOU_RIYUU, f.reason);
            a->SetInt(SF_GENSYOU_DATE, f.disposed);
        }
        if (f.method != -1)
            a->SetInt(SF_SYOUKYAKU_HOUHOU, f.method);
        if (f.kind != -1)
            a->SetInt(SF_SYURUI, f.kind);
        // Cleared after RecalcAll, which would otherwise be free to fill them again.
        if (f.zeroAmounts)
            for (int field : {75, 78, 79})
                a->SetAmount(field, 0);
        if (f.municipality != -1) {
            // Declared for the asset tax as a machine of its cost.
            const int inService = a->GetInt(SF_SYUTOKU_DATE);
            a->SetInt(SF_SHINKOKU_SHITYOUSON, f.municipality);
            a->SetInt(SF_SZEI_SISAN_SYURUI, 2);
            a->SetInt(SF_KYOUYOU_KANOU_DATE, inService);
            a->SetText(SF_SZEI_SISAN_MEI, QStringLiteral("資産%1").arg(f.code));
            a->SetAmount(SF_SZEI_SYUTOKU_KAGAKU, 1000000);
            a->SetInt(SF_SZEI_TAIYOUNENSUU, 5);
            a->SetInt(SF_ZOUKA_JIYUU, 1);
            a->SetInt(SF_GENSYOU_JIYUU, 0);
            a->SetInt(SF_IDOU_SHITYOUSON, f.movedTo);
            a->SetInt(SF_IDOU_DATE, f.moveDate);
        }
    }
    ASSERT_TRUE(list.Save(file()));
}

// Loads and saves its own copy of the list, so a list loaded before this call does not hold the
// new row.
void NextYearCompany::addAttribute(int kamoku, int syurui)
{
    CKamokuAttributeList attrs;
    ASSERT_TRUE(attrs.Load(nullptr, file()));
    attrs.AddNew(kamoku, 1, syurui, 1, 10, 5, 1);
    ASSERT_TRUE(attrs.Save(file()));
}

QList<int> NextYearCompany::addMunicipalities(int n)
{
    QList<int> ids;
    CScsNodeArray roots;
    EXPECT_TRUE(ScsTreeLoad(&roots));
    CShiTyouSonList municipalities;
    municipalities.Load(file());
    CSZeiShinkokusyoList returns;
    returns.Load(file());
    // The first tax office of each of the first municipalities of the first
    // prefecture that has enough of them.
    for (const auto &pref : roots) {
        int added = 0;
        for (const auto &city : pref->children) {
            // Cities without a tax office are passed over, since front() below needs at least one
            // child.
            if (added == n || city->children.empty())
                continue;
            CShiTyouSonData *e = municipalities.CreateEntry();
            e->prefNodeId = pref->id;
            e->cityNodeId = city->id;
            e->officeNodeId = city->children.front()->id;
            e->assetCodeMode = e->cancelCodeMode = e->partialMode = e->nameMode = 0;
            returns.AddReturn(e);
            ids << e->id;
            ++added;
        }
        if (added == n)
            break;
    }
    EXPECT_EQ(ids.size(), n);
    EXPECT_TRUE(municipalities.Save(file()));
    EXPECT_TRUE(returns.Save(file()));
    // The entries took only node ids from the tree, so it can be freed once they are saved.
    ScsTreeFree(&roots);
    return ids;
}

QList<int> RegisterCodes(const QString &file)
{
    CSisanDataList list;
    list.SetTableName(CSisanDataList::kTableSisan);
    EXPECT_TRUE(list.Load(file));
    QList<int> codes;
    for (int i = 0; i < list.GetCount(); ++i)
        codes << list.GetAt(i)->GetInt(SF_SISAN_CODE);
    return codes;
}

// Expects to be handed the wizard itself; any other dialog fails the test. The start page is
// recorded before any click, then one entry follows each click.
void WizardWalk::operator()(QDialog *dlg)
{
    auto *w = qobject_cast<QWizard *>(dlg);
    ASSERT_NE(w, nullptr);
    pages << w->currentId();
    if (auto *g = w->findChild<QLabel *>(QStringLiteral("1549")))
        greeting = g->text();
    if (!screenshot.isEmpty())
        w->grab().save(screenshot);
    // Leaves before the end page, so endText keeps the value it had.
    if (cancel) {
        w->findChild<QAbstractButton *>(QStringLiteral("2"))->click();
        return;
    }
    // At most four clicks, so a wizard that refuses to move on ends the loop instead of hanging
    // the test; its page id then repeats in pages. A commit page offers Commit in place of Next.
    for (int guard = 0; guard < 4 && w->currentId() != 3; ++guard) {
        w->button(w->currentPage()->isCommitPage() ? QWizard::CommitButton : QWizard::NextButton)->click();
        pages << w->currentId();
    }
    if (auto *t = w->currentPage()->findChild<QLabel *>(QStringLiteral("2894")))
        endText = t->text();
    EXPECT_FALSE(w->button(QWizard::CancelButton)->isVisible());
    // Back may still be shown on the last page, as long as it is disabled.
    EXPECT_FALSE(w->button(QWizard::BackButton)->isVisible() && w->button(QWizard::BackButton)->isEnabled());
    if (closeAtEnd)
        w->close();
    else
        w->button(QWizard::FinishButton)->click();
}

int StartWithUpdate(const TestDir &profileDir, const QStringList &args)
{
    CTavroApp &app = TestApp();
    CProfile::SetProfileFile(profileDir.file(QStringLiteral("profile.ini")));
    app.options().programDir = QDir(TestDataDir()).absoluteFilePath(QStringLiteral(".."));
    // Taken from the profile folder's name, so runs with different folders get different instance
    // names.
    app.options().instanceName = QStringLiteral("tavro-test-") + QDir(profileDir.path()).dirName();
    app.options().runUpdater = false;
    // InitInstance has to return false here, and the exit code is then read from ExitInstance.
    EXPECT_FALSE(app.InitInstance(QStringList{QStringLiteral("tavro")} + args));
    const int code = app.ExitInstance();
    CProfile::SetProfileFile(QString());
    return code;
}

// True means the item was found and triggered, not that a wizard appeared; callers check walk for
// what happened.
bool RunMenuUpdate(WizardWalk &walk)
{
    CMainFrame *frame = TestApp().mainFrame();
    if (!frame)
        return false;
    QAction *item = nullptr;
    for (QAction *top : frame->menuBar()->actions()) {
        if (!top->menu() || !top->text().contains(QStringLiteral("ﾌｧｲﾙ")))
            continue;
        for (QAction *a : top->menu()->actions())
            if (a->text().contains(QStringLiteral("次年度更新")))
                item = a;
    }
    if (!item)
        return false;
    // Set up before trigger(), which a modal wizard would hold until it is answered. The lambda
    // passes on wizards only, as walk fails on other dialogs, and captures walk by reference so
    // the caller sees the results.
    DialogAnswerer answer([&](QDialog *d) {
        if (qobject_cast<QWizard *>(d))
            walk(d);
    });
    item->trigger();
    return true;
}

// order is put into the SQL as it stands, so the caller brackets names itself: column x of T
// ordered by "[x]" gives "SELECT [x] FROM [T] ORDER BY [x]". When empty, the database decides the
// row order.
QStringList ColumnValues(const QString &file, const QString &table, const QString &column, const QString &order)
{
    QStringList out;
    DaoDatabase db;
    db.Open(file, false, true);
    DaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, QStringLiteral("SELECT [%1] FROM [%2]%3")
                                .arg(column, table, order.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + order));
    for (; !rs.IsEOF(); rs.MoveNext())
        out << rs.GetFieldValue(0).toString();
    return out;
}

long RowCount(const QString &file, const QString &table)
{
    DaoDatabase db;
    db.Open(file, false, true);
    return long(db.QueryValue(QStringLiteral("SELECT COUNT(*) FROM [%1]").arg(table)).toLongLong());
}

// Each value is followed by a bar and each row by a newline, so a row of 1 and a reads "1|a|".
// There is no ORDER BY: the same rows returned in another order compare as different. An empty
// table gives an empty string.
QString TableDump(const QString &file, const QString &table)
{
    QString out;
    DaoDatabase db;
    db.Open(file, false, true);
    DaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, QStringLiteral("SELECT * FROM [%1]").arg(table));
    const int n = rs.GetFieldCount();
    for (; !rs.IsEOF(); rs.MoveNext()) {
        for (int i = 0; i < n; ++i)
            out += rs.GetFieldValue(i).toString() + QLatin1Char('|');
        out += QLatin1Char('\n');
    }
    return out;
}

QStringList FolderFiles(const QString &folder)
{
    // Hidden and system files are listed too, so a leftover working file shows up in a comparison;
    // subfolders are not.
    return Sorted(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System));
}

QStringList Sorted(QStringList names)
{
    names.sort();
    return names;
}

CompanyInfo ReadRecord(const QString &file)
{
    CompanyInfo rec;
    // Cleared first, so a field the read does not set has a defined value.
    rec.clear();
    ReadCompanyInfo(file, &rec);
    return rec;
}

// A substring match on any box shown so far; false when none was shown, even for an empty text.
bool ShownText(const ScriptedMessageBoxes &boxes, const QString &text)
{
    for (const auto &s : boxes.shown())
        if (s.text.contains(text))
            return true;
    return false;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "framework/TVRBaseFrm.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "assets/KamokuAttributeList.h"
#include "assets/SisanDataList.h"
#include "assets/TaiyounensuuData.h"
#include "session/AppData.h"
#include "session/TVRDatabase.h"
#include "support/CompanyFixture.h"

// Supports screen tests that run against a started program. ScreenCompany writes a company file,
// opens it through the main frame and then triggers menu commands to bring up screens. The free
// functions work beside it: TableDump and QueryValue read the open company's file over connections
// of their own, and SaveAttributesAndAssets fills it through the engine classes. These take the
// path or the fiscal start from AppData, so a company must be open first, whereas AddDepartments
// takes a path.
void Settle()
{
    // Handling one event can post further ones, which a single pass could leave waiting.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

QString CompanyDbFile()
{
    return AppData().m_strDataPath + QStringLiteral(".ma1");
}

QByteArray TableDump(const QString &table)
{
    DaoDatabase db;
    db.Open(CompanyDbFile(), false, true, CompanyConnectString());
    DaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, table);
    QByteArray rows;
    // Each field ends with the byte 0x1f, the last one included, and each row with a newline, so
    // the values 1 and 23 cannot dump the same as 12 and 3.
    for (; !rs.IsEOF(); rs.MoveNext()) {
        for (int i = 0; i < rs.GetFieldCount(); ++i)
            rows += rs.GetFieldValue(i).toString().toUtf8() + '\x1f';
        rows += '\n';
    }
    return rows;
}

QVariant QueryValue(const QString &sql)
{
    DaoDatabase db;
    db.Open(CompanyDbFile(), false, true, CompanyConnectString());
    return db.QueryValue(sql);
}

QString ShotPath(const QString &name)
{
    const QString dir = qEnvironmentVariable("TAVRO_SCREENSHOT_DIR");
    return dir.isEmpty() ? QString() : QDir(dir).filePath(name);
}

ScreenCompany::ScreenCompany(bool departments)
{
    frame = TestApp().mainFrame();
    frame->resize(1280, 800);
    FixtureOptions options;
    options.companyName = QStringLiteral("テスト商事");
    const QString base = MakeCurrentCompanyFile(dir.path(), QStringLiteral("テスト商事"), options);
    {
        // The block destroys this connection before the frame opens the same file.
        DaoDatabase db;
        db.Open(base + QStringLiteral(".ma1"));
        AddAccount(db, 160, QStringLiteral("工具器具備品"));
        AddAccount(db, 170, QStringLiteral("ソフトウェア"));
        AddAccount(db, 180, QStringLiteral("車両運搬具"));
    }
    if (departments)
        AddDepartments(base + QStringLiteral(".ma1"));
    frame->OpenCompanyPath(base);
    EXPECT_TRUE(AppData().isCompanyOpen());
}

ScreenCompany::~ScreenCompany()
{
    for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
        w->close();
    // Closed windows that delete themselves do so through deferred events, which are flushed here
    // while the program member still exists; members are destroyed only after this body.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

CTVRBaseFrm *ScreenCompany::open(int command)
{
    QAction *action = frame->CommandAction(command);
    EXPECT_NE(action, nullptr);
    // EXPECT_NE records a failure but does not return, so the null action has to be caught here.
    if (!action)
        return nullptr;
    EXPECT_TRUE(action->isEnabled());
    action->trigger();
    Settle();
    // The screen is found as the active subwindow, hence the Settle before it; a window of another
    // type gives null.
    auto *frm = qobject_cast<CTVRBaseFrm *>(frame->mdiArea()->activeSubWindow());
    if (frm) {
        frm->showMaximized();
        Settle();
    }
    return frm;
}

void AddDepartments(const QString &dbPath)
{
    DaoDatabase db;
    db.Open(dbPath);
    db.Execute(QStringLiteral("INSERT INTO [部門名] VALUES (1, '本社', 0, 0, 1)"));
    db.Execute(QStringLiteral("INSERT INTO [部門名] VALUES (2, '営業部', 0, 0, 0)"));
    db.Execute(QStringLiteral("INSERT INTO [部門名] VALUES (3, '工場', 0, 0, 0)"));
}

void LoadCompanyEngine(CKamokuAttributeList *attrs, CTaiyounensuuData *life)
{
    attrs->Load(nullptr);
    life->m_nFiscalStart = AppData().m_companyInfo.periodStart;
    life->m_nKojin = 0;
    life->Load();
}

void SaveAttributesAndAssets(std::initializer_list<AssetDef> defs)
{
    CKamokuAttributeList attrs;
    attrs.Load(nullptr);
    // Empties the loaded list so that only the two attributes added below are saved.
    while (attrs.GetCount() > 0)
        attrs.RemoveAt(0);
    attrs.AddNew(160, 1, -1, 1, 10, 5, 1);
    attrs.AddNew(170, 0, -1, 1, 0, 0, 0);
    EXPECT_TRUE(attrs.Save());
    CTaiyounensuuData life;
    // Loads attrs again, so the calculation runs on the attributes as stored.
    LoadCompanyEngine(&attrs, &life);
    CSisanDataList list;
    list.SetTableName(CSisanDataList::kTableSisan);
    for (const AssetDef &d : defs) {
        CSisanData *a = list.AddNew(d.code);
        a->SetInt(SF_SISAN_CODE, d.code);
        a->SetText(SF_SISAN_MEI, QString::fromUtf16(d.name));
        a->SetInt(SF_KANJOU_KAMOKU, d.account);
        a->SetInt(SF_SYUTOKU_DATE, d.acquired);
        a->SetInt(SF_KYOUYOU_DATE, d.acquired);
        a->SetInt(SF_SUURYOU, 1);
        a->SetAmount(SF_SYUTOKU_KAGAKU, d.cost);
        a->SetInt(SF_BUMON, d.bumon);
        // For method 2 the date, a yyyymmdd integer, picks the rate: 20120331 gives 250, 20120401
        // gives 200.
        a->SetInt(SF_SYOUKYAKU_HOUHOU, d.method);
        a->SetFieldFlag(SF_SYOUKYAKU_HOUHOU, 1);
        // 定率法 as chosen in the dialog: 200 % for what was acquired from
        // 2012-04-01 on.
        if (d.method == 2)
            a->SetTeiritsuSyubetsu(d.acquired >= 20120401 ? 200 : 250);
        a->SetInt(SF_TAIYOUNENSUU, d.years);
        a->SetFieldFlag(SF_TAIYOUNENSUU, 1);
    }
    // Runs before Save so that the computed figures are stored along with the inputs.
    list.RecalcAll(&attrs, &life, SF_SISAN_CODE);
    EXPECT_TRUE(list.Save());
}

// SPDX-License-Identifier: GPL-3.0-or-later
// 次年度更新 of a register holding each row of the method sweep
// (KindMethodRows.h), through ﾌｧｲﾙ > 次年度更新 of the started program, and
// the asset list opened in the new year: a row the statute does not allow
// rolls over as held (nothing changes it silently) and is named as the
// list opens, as in the year before; a row it allows is not. With them a
// corporation's 建物 acquired 2007-03-20 and first used 2007-04-10, worked
// by 旧定額法 as its acquisition date gives: after the update its
// 処分帳簿価額 is 0 until a recalculation fills it, which no method decides,
// and it is not named either.
#include <gtest/gtest.h>

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "assetlist/TVRSisanPropertyDoc.h"
#include "assetlist/TVRSisanPropertyFrm.h"
#include "assets/KamokuAttributeList.h"
#include "assets/SisanData.h"
#include "assets/SisanDataList.h"
#include "assets/TaiyounensuuData.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "support/CompanyFixture.h"
#include "../lawdates/KindMethodRows.h"
#include "AppUiTestSupport.h"
#include "NextYearFixture.h"

namespace kind_nextyear {

using kind_methods::KindRow;

constexpr int kHeadOffice = 100;

// Account 160 under 建物, and the rows' assets (code = index + 1) held as
// each row holds its method, worked by the engine; for a corporation also
// 本社ビル.
void addRegister(const NextYearCompany &co, const std::vector<KindRow> &rows, bool corporation)
{
    {
        DaoDatabase db;
        db.Open(co.file());
        AddAccount(db, 160, QStringLiteral("建物"));
    }
    CKamokuAttributeList attrs;
    CTaiyounensuuData life;
    ASSERT_NO_FATAL_FAILURE(co.loadTables(attrs, life));
    attrs.AddNew(160, 1, kind_methods::kBuilding, 1, 10, 5, 1);
    ASSERT_TRUE(attrs.Save(co.file()));
    CSisanDataList list;
    list.SetTableName(CSisanDataList::kTableSisan);
    ASSERT_TRUE(list.Load(co.file()));
    auto add = [&](int code, const QString &name, int acquired, int firstUse, int kind, int life, int method,
                   int teiritsuKind, double cost, double opening) {
        CSisanData *a = list.AddNewWithFreeSeq();
        a->SetInt(SF_SISAN_CODE, code);
        a->SetText(SF_SISAN_MEI, name);
        a->SetInt(SF_KANJOU_KAMOKU, 160);
        a->SetInt(SF_SYUTOKU_DATE, acquired);
        a->SetInt(SF_KYOUYOU_DATE, firstUse);
        a->SetFieldFlag(SF_KYOUYOU_DATE, 1);
        a->SetInt(SF_SUURYOU, 1);
        a->SetAmount(SF_SYUTOKU_KAGAKU, cost);
        a->SetAmount(SF_ASSYUKUMAE_SYUTOKU_KAGAKU, cost);
        a->SetInt(SF_SYURUI, kind);
        a->SetFieldFlag(SF_SYURUI, 1);
        a->SetInt(SF_SYOUKYAKU_HOUHOU, method);
        a->SetFieldFlag(SF_SYOUKYAKU_HOUHOU, 1);
        a->SetTeiritsuSyubetsu(teiritsuKind);
        a->SetInt(SF_TAIYOUNENSUU, life);
        a->SetFieldFlag(SF_TAIYOUNENSUU, 1);
        a->SetAmount(SF_KISYU_BOKA, opening);
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        const KindRow &r = rows[i];
        add(int(i) + 1, QStringLiteral("資産%1").arg(i + 1), r.acquired, r.acquired, r.kind, r.life, r.method,
            r.teiritsuKind, r.cost, r.opening);
    }
    if (corporation)
        add(kHeadOffice, QStringLiteral("本社ビル"), 20070320, 20070410, kind_methods::kBuilding, 38, 1, 250,
            50000000, 26915000);
    ASSERT_TRUE(list.RecalcAll(&attrs, &life, SF_SISAN_CODE));
    ASSERT_TRUE(list.Save(co.file()));
}

inline void settleEvents()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

void closeListScreens()
{
    for (QMdiSubWindow *w : TestApp().mainFrame()->mdiArea()->subWindowList())
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// 減価償却 > 償却資産リスト through its menu action; the texts of the
// messages it showed as it opened.
QStringList openListMessages(CTVRSisanPropertyFrm **frm)
{
    ScriptedMessageBoxes boxes;
    TestApp().mainFrame()->CommandAction(35009)->trigger();
    settleEvents();
    *frm = nullptr;
    for (QMdiSubWindow *w : TestApp().mainFrame()->mdiArea()->subWindowList())
        if (auto *f = qobject_cast<CTVRSisanPropertyFrm *>(w))
            *frm = f;
    QStringList out;
    for (const ScriptedMessageBoxes::Shown &b : boxes.shown())
        out << b.text;
    return out;
}

// The rows named in the list's opening message (none shown: none named),
// each with what it holds and what the statute gives.
void expectNamed(const QStringList &messages, const std::vector<KindRow> &rows)
{
    ASSERT_LE(messages.size(), 1);
    const QString text = messages.value(0);
    for (size_t i = 0; i < rows.size(); ++i) {
        const KindRow &r = rows[i];
        SCOPED_TRACE(r.name);
        const QString line = QStringLiteral("\n%1 資産%1：").arg(i + 1);
        if (r.allowed) {
            EXPECT_FALSE(text.contains(line)) << text.toStdString();
        } else {
            EXPECT_TRUE(text.contains(line + QStringLiteral("%1 → %2").arg(QString::fromUtf8(r.held),
                                                                         QString::fromUtf8(r.statute))))
                << text.toStdString();
        }
    }
    EXPECT_FALSE(text.contains(QStringLiteral("本社ビル"))) << text.toStdString();
}

} // namespace kind_nextyear

TEST(NextYearKindMethods, TheUpdateRollsEachMethodOverAndTheListNamesOnlyWhatTheStatuteDoesNotAllow)
{
    using namespace kind_nextyear;
    TestApp();
    for (bool sole : {false, true}) {
        SCOPED_TRACE(sole ? "sole proprietor" : "corporation");
        std::vector<KindRow> rows;
        for (const KindRow &r : kind_methods::kKindRows)
            if (r.sole == sole)
                rows.push_back(r);
        const int start = sole ? 20260101 : 20260401;
        const int end = sole ? 20261231 : 20270331;
        NextYearCompany co(QStringLiteral("種類と償却方法"), start, end, sole);
        ASSERT_NO_FATAL_FAILURE(addRegister(co, rows, !sole));
        TestDir profile;
        CProfile::SetProfileFile(profile.file(QStringLiteral("profile.ini")));
        CProfile().WriteProfileString(QStringLiteral("DATA"), QStringLiteral("DataOldFile"), co.base);
        {
            StartedProgram program(profile);
            ASSERT_EQ(AppData().m_strDataPath, co.base);
            CTVRSisanPropertyFrm *frm = nullptr;
            // The year as stored: the same rows are named.
            expectNamed(openListMessages(&frm), rows);
            ASSERT_NE(frm, nullptr);
            closeListScreens();

            ScriptedMessageBoxes boxes;
            WizardWalk walk;
            ASSERT_TRUE(RunMenuUpdate(walk));
            EXPECT_EQ(walk.endText, QStringLiteral("更新処理が終了しました。"));
            ASSERT_EQ(AppData().m_companyInfo.periodStart, start + 10000);

            const QStringList messages = openListMessages(&frm);
            ASSERT_NE(frm, nullptr);
            expectNamed(messages, rows);
            const CSisanDataList &list = frm->Doc()->CurrentList();
            for (size_t i = 0; i < rows.size(); ++i) {
                const KindRow &r = rows[i];
                SCOPED_TRACE(r.name);
                const CSisanData *a = list.FindByCode(int(i) + 1);
                ASSERT_NE(a, nullptr);
                EXPECT_EQ(a->GetInt(SF_SYOUKYAKU_HOUHOU), r.method);
                EXPECT_EQ(a->GetCheckCode() == 0, r.allowed) << a->GetCheckCode();
            }
            closeListScreens();
        }
        CProfile::SetProfileFile(QString());
    }
}

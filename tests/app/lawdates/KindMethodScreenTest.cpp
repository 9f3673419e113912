// SPDX-License-Identifier: GPL-3.0-or-later
// The kinds the statute leaves to 定額法 from a date on, and 250 % after
// its period (KindMethodRows.h), asked by each path of the started program
// that decides or uses a method: the asset dialog's method list, F12 on a
// stored asset, a sale and its cancellation through the dialog, the
// register's check as the list opens, the list's 再計算 and 減価償却基本設定
// → 再計算を行う. 次年度更新 is swept in the next-year tests, through the
// wizard.
#include <gtest/gtest.h>

#include <functional>

#include <QStringList>

#include "../assetdialog/ListCompany.h"
#include "assetdialog/TVRSisanPropertyJobaikyakuDlg.h"
#include "assetlist/TVRSisanPropertyDoc.h"
#include "assetlist/TVRSisanPropertyListCtrl.h"
#include "assetlist/TVRSisanPropertyView.h"
#include "assets/AssetEnums.h"
#include "assets/KamokuAttributeData.h"
#include "assets/MethodFamily.h"
#include "assetscreens/BaseSettingCommand.h"
#include "assetscreens/TVRAlertDlg.h"
#include "assetscreens/TVRBaseSettingDlg.h"
#include "controls/TVRSyuruiCombo.h"
#include "platform/prompt/MessageBox.h"
#include "assets/SyoukyakuRitsu.h"
#include "KindMethodRows.h"

namespace kind_screen {

using kind_methods::KindRow;

std::vector<KindRow> rowsOf(bool sole)
{
    std::vector<KindRow> out;
    for (const KindRow &r : kind_methods::kKindRows)
        if (r.sole == sole)
            out.push_back(r);
    return out;
}

// The 定率法 entries of the method list, in their order.
QString decliningEntries(CTVRSisanPropertyDlg *record)
{
    QStringList out;
    QComboBox *method = record->Cell(SF_SYOUKYAKU_HOUHOU).Combo();
    for (int i = 0; i < method->count(); ++i)
        if (method->itemData(i).toInt() == 2)
            out << method->itemText(i);
    return out.join(QLatin1Char(','));
}

// 種類 picked as the user commits it in its picker.
void chooseKind(CTVRSisanPropertyDlg *record, int kind)
{
    CTVRSyuruiCombo *picker = record->Cell(SF_SYURUI).KindPicker();
    ASSERT_NE(picker, nullptr);
    picker->SelectCode(kind);
    emit picker->committed(kind);
    settle();
}

// The message the dialog gives a held method the row does not allow.
QString refusal(const KindRow &r)
{
    return IsDecliningAllowed(r.kind, r.acquired) ? MethodNotAllowedText() : DecliningNotAllowedText(r.kind, r.acquired);
}

// Account 160's assets, one a row (code = index + 1), stored as the row
// holds its method: chosen by the user or brought from an earlier program.
std::vector<FixtureAsset> assetsOf(const std::vector<KindRow> &rows)
{
    std::vector<FixtureAsset> out;
    for (size_t i = 0; i < rows.size(); ++i)
        out.push_back({int(i) + 1, QStringLiteral("資産%1").arg(i + 1), rows[i].cost});
    return out;
}

std::function<void(CSisanData &, int)> holding(const std::vector<KindRow> &rows)
{
    return [rows](CSisanData &a, int i) {
        const KindRow &r = rows[size_t(i)];
        a.SetInt(SF_SYUTOKU_DATE, r.acquired);
        a.SetInt(SF_KYOUYOU_DATE, r.acquired);
        a.SetInt(SF_SYURUI, r.kind);
        a.SetFieldFlag(SF_SYURUI, 1);
        a.SetInt(SF_SYOUKYAKU_HOUHOU, r.method);
        a.SetTeiritsuSyubetsu(r.teiritsuKind);
        a.SetInt(SF_TAIYOUNENSUU, r.life);
        a.SetAmount(SF_KISYU_BOKA, r.opening);
    };
}

// The method's name as the register's messages give it.
QString label(const CSisanData &a)
{
    return GetSyoukyakuHouhouName(a.GetInt(SF_SYOUKYAKU_HOUHOU), a.GetInt(SF_SYUTOKU_DATE), a.GetTeiritsuSyubetsu());
}

// The one message of the list's opening (or of a recalculation) names
// exactly the rows the statute does not allow, each with what it holds and
// what the statute gives.
void expectNamed(const QString &text, const std::vector<KindRow> &rows)
{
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
}

// Each row after a recalculation: the statute's method and figure, drawn
// passing.
void expectRecalculated(const CSisanDataList &list, const std::vector<KindRow> &rows)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        const KindRow &r = rows[i];
        SCOPED_TRACE(r.name);
        const CSisanData *a = list.FindByCode(int(i) + 1);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(label(*a), QString::fromUtf8(r.statute));
        EXPECT_EQ(a->GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU), r.limit);
    }
}

// Account 160's attributes changed by change and saved.
void changeAccount160(const std::function<void(CKamokuAttributeData &)> &change)
{
    CKamokuAttributeList attrs;
    ASSERT_TRUE(attrs.Load(nullptr));
    CKamokuAttributeData *account = attrs.FindByKamoku(160);
    ASSERT_NE(account, nullptr);
    change(*account);
    ASSERT_TRUE(attrs.Save());
}

// An account of 構築物 whose assets take 定率法 unless told otherwise.
void decliningStructure(CKamokuAttributeData &account)
{
    account.Syurui = kind_methods::kStructure;
    account.Houhou = int(SyoukyakuHouhou::Teiritsu);
}

// The stored register worked with the saved attributes, then touched by
// adjust (when given) and stored.
void workRegister(bool sole, const std::function<void(CSisanDataList &)> &adjust = {})
{
    CKamokuAttributeList attrs;
    ASSERT_TRUE(attrs.Load(nullptr));
    CTaiyounensuuData life;
    life.m_nFiscalStart = AppData().m_companyInfo.periodStart;
    life.m_nKojin = sole ? 1 : 0;
    life.Load();
    std::unique_ptr<CSisanDataList> list = StoredAssets();
    ASSERT_TRUE(list->RecalcAll(&attrs, &life, SF_SISAN_CODE));
    if (adjust)
        adjust(*list);
    ASSERT_TRUE(list->Save());
}

// The company with the rows' register, account 160's attributes (残存率
// 10 %, 償却可能限度 5 %) those of 建物, the kind the old rules work with
// here; the register worked with them.
std::unique_ptr<ListCompany> companyOf(bool sole, const std::vector<KindRow> &rows)
{
    auto company = sole ? std::make_unique<ListCompany>(SoleProprietor{}, assetsOf(rows), holding(rows))
                        : std::make_unique<ListCompany>(QStringLiteral("種類と償却方法"), assetsOf(rows), holding(rows));
    changeAccount160([](CKamokuAttributeData &account) { account.Syurui = kind_methods::kBuilding; });
    workRegister(sole);
    return company;
}

// F8 on the row of code: act run in the asset dialog it opens, which is
// then left without saving where act leaves it open; any other dialog
// given to other.
void onAsset(CTVRSisanPropertyFrm *frm, int code, const std::function<void(QDialog *, CTVRSisanPropertyDlg *)> &act,
             const std::function<void(QDialog *)> &other = {})
{
    frm->View()->SelectAsset(frm->Doc()->CurrentList().FindByCode(code));
    settle();
    EXPECT_TRUE(OnRecordDialog(frm, Qt::Key_F8, act, other));
}

// In the sale dialog: 全部, 売却, the date and OK.
void sellWhole(QDialog *dlg, int date)
{
    using D = CTVRSisanProperty_JobaikyakuDlg;
    auto *sale = static_cast<D *>(dlg);
    sale->Control<QRadioButton>(D::kIdZenbu)->click();
    auto *reason = sale->Control<QComboBox>(D::kIdReason);
    reason->setCurrentIndex(reason->findText(QStringLiteral("売却")));
    sale->DateCtrl()->SetDate(date);
    sale->Control<QPushButton>(D::kIdOk)->click();
}

} // namespace kind_screen

// A new asset of account 160: for each row its kind picked and its dates
// typed, the 定率法 entries the method list then offers.
TEST(KindMethodScreen, TheMethodListOffersWhatTheKindAndTheDateAllow)
{
    using namespace kind_screen;
    ListCompany company(QStringLiteral("種類の償却方法"));
    CTVRSisanPropertyFrm *frm = company.openList();
    ASSERT_NE(frm, nullptr);
    EXPECT_TRUE(OnNewAssetDialog(frm, [](QDialog *dlg, CTVRSisanPropertyDlg *record) {
        chooseAccount(dlg, QStringLiteral("160"));
        for (const KindRow &r : kind_methods::kKindRows) {
            SCOPED_TRACE(r.name);
            chooseKind(record, r.kind);
            setAcquiredAndInUse(record, r.acquired);
            EXPECT_EQ(decliningEntries(record), QString::fromUtf8(r.offered));
        }
    }));
}

// A register holding each row's method, for a corporation and a sole
// proprietor: the list's opening names the rows the statute does not allow
// and draws them failing; the dialog shows what each holds, and F12 after
// an edit, or after a sale, names the method and writes nothing, where a
// row that is allowed is written, sold and its sale cancelled.
TEST(KindMethodScreen, TheListTheDialogAndTheSaleNameWhatTheStatuteDoesNotAllow)
{
    using namespace kind_screen;
    for (bool sole : {false, true}) {
        SCOPED_TRACE(sole ? "sole proprietor" : "corporation");
        const std::vector<KindRow> rows = rowsOf(sole);
        std::unique_ptr<ListCompany> company = companyOf(sole, rows);
        CTVRSisanPropertyFrm *frm = nullptr;
        {
            ScriptedMessageBoxes boxes;
            frm = company->openList();
            ASSERT_NE(frm, nullptr);
            ASSERT_EQ(boxes.count(), 1);
            expectNamed(boxes.shown().at(0).text, rows);
        }
        const int saleDate = AppData().m_companyInfo.periodEnd;
        for (size_t i = 0; i < rows.size(); ++i) {
            const KindRow &r = rows[i];
            SCOPED_TRACE(r.name);
            const int code = int(i) + 1;
            const CSisanData *shown = frm->Doc()->CurrentList().FindByCode(code);
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->GetCheckCode() == 0, r.allowed) << shown->GetCheckCode();

            // F12 after an edit.
            const QString renamed = QStringLiteral("改名%1").arg(code);
            onAsset(frm, code, [&](QDialog *dlg, CTVRSisanPropertyDlg *record) {
                EXPECT_EQ(record->Cell(SF_SYOUKYAKU_HOUHOU).Combo()->currentText(), QString::fromUtf8(r.held));
                typeInto(dlg, 21020, renamed);
                ScriptedMessageBoxes boxes({IDOK, IDOK});
                press(dlg, Qt::Key_F12);
                if (r.allowed) {
                    EXPECT_EQ(boxes.count(), 0) << boxes.shown().at(0).text.toStdString();
                } else {
                    ASSERT_GE(boxes.count(), 1);
                    EXPECT_EQ(boxes.shown().at(0).text, refusal(r));
                    EXPECT_TRUE(dlg->isVisible());
                }
            });
            EXPECT_EQ(StoredAssets()->FindByCode(code)->GetText(SF_SISAN_MEI) == renamed, r.allowed);

            // F6 全部 売却 and F12; then F6 除売却取消 and F12.
            bool saleShown = false;
            onAsset(
                frm, code,
                [&](QDialog *dlg, CTVRSisanPropertyDlg *) {
                    press(dlg, Qt::Key_F6);
                    ScriptedMessageBoxes boxes({IDOK, IDOK});
                    press(dlg, Qt::Key_F12);
                    if (r.allowed) {
                        EXPECT_EQ(boxes.count(), 0) << boxes.shown().at(0).text.toStdString();
                    } else {
                        ASSERT_GE(boxes.count(), 1);
                        EXPECT_EQ(boxes.shown().at(0).text, refusal(r));
                    }
                },
                [&](QDialog *d) {
                    if (d->objectName() == QStringLiteral("506")) {
                        saleShown = true;
                        sellWhole(d, saleDate);
                    }
                });
            EXPECT_TRUE(saleShown);
            EXPECT_EQ(StoredAssets()->FindByCode(code)->GetInt(SF_GENSYOU_RIYUU), r.allowed ? 2 : 0);
            if (!r.allowed)
                continue;
            onAsset(frm, code, [&](QDialog *dlg, CTVRSisanPropertyDlg *) {
                ScriptedMessageBoxes boxes({IDOK, IDOK, IDOK});
                press(dlg, Qt::Key_F6);
                ASSERT_GE(boxes.count(), 1);
                EXPECT_EQ(boxes.shown().at(0).text, QStringLiteral("除売却の取り消しを実行します"));
                press(dlg, Qt::Key_F12);
                EXPECT_EQ(boxes.count(), 1) << boxes.shown().at(1).text.toStdString();
            });
            EXPECT_EQ(StoredAssets()->FindByCode(code)->GetInt(SF_GENSYOU_RIYUU), 0);
            EXPECT_EQ(StoredAssets()->FindByCode(code)->GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU), r.limit);
        }
    }
}

// The list's 再計算 of a register holding each row's method: it names the
// rows the statute does not allow with the method it computes them by,
// computes that method (a 構築物 of 35 years acquired 2012-07-01 holding
// 250 %: 0.057, 501,266 rather than 0.071, 624,384), and draws them
// passing.
TEST(KindMethodScreen, TheListsRecalculationComputesTheMethodItNames)
{
    using namespace kind_screen;
    for (bool sole : {false, true}) {
        SCOPED_TRACE(sole ? "sole proprietor" : "corporation");
        const std::vector<KindRow> rows = rowsOf(sole);
        std::unique_ptr<ListCompany> company = companyOf(sole, rows);
        CTVRSisanPropertyFrm *frm = nullptr;
        {
            ScriptedMessageBoxes opening;
            frm = company->openList();
            ASSERT_NE(frm, nullptr);
        }
        ScriptedMessageBoxes boxes;
        frm->View()->list()->findChild<QAction *>(QStringLiteral("32939"))->trigger();
        settle();
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_TRUE(boxes.shown().at(0).text.startsWith(QStringLiteral("次の資産は、取得年月日による法令の償却方法で再計算しました。")));
        expectNamed(boxes.shown().at(0).text, rows);
        const CSisanDataList &list = frm->Doc()->CurrentList();
        expectRecalculated(list, rows);
        for (int i = 0; i < list.GetCount(); ++i)
            EXPECT_EQ(list.GetAt(i)->GetCheckCode(), 0) << list.GetAt(i)->GetInt(SF_SISAN_CODE);
        // A second 再計算 has nothing left to name and keeps the figures.
        boxes.clear();
        frm->View()->list()->findChild<QAction *>(QStringLiteral("32939"))->trigger();
        settle();
        EXPECT_EQ(boxes.count(), 0);
        expectRecalculated(list, rows);
    }
}

// 減価償却基本設定 saved with 再計算を行う (amounts rounded half up, which
// changes none of the rows' figures): the same names and figures, saved.
TEST(KindMethodScreen, TheBasicSettingsRecalculationComputesAndSavesTheMethodItNames)
{
    using namespace kind_screen;
    for (bool sole : {false, true}) {
        SCOPED_TRACE(sole ? "sole proprietor" : "corporation");
        const std::vector<KindRow> rows = rowsOf(sole);
        std::unique_ptr<ListCompany> company = companyOf(sole, rows);
        BaseSettingCommandHooks hooks;
        hooks.runSettings = [](CTVRBaseSettingDlg &dlg) {
            dlg.Control<QRadioButton>(6003)->click(); // 四捨五入
            dlg.OnOK();
            return dlg.result();
        };
        hooks.runAlert = [](CTVRAlertDlg &dlg) {
            dlg.Control<QPushButton>(CTVRAlertDlg::kIdRecalc)->click();
            return dlg.result();
        };
        ScriptedMessageBoxes boxes;
        ASSERT_TRUE(RunBaseSettingCommand(company->frame, hooks));
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_TRUE(boxes.shown().at(0).text.startsWith(QStringLiteral("次の資産は、取得年月日による法令の償却方法で再計算しました。")));
        expectNamed(boxes.shown().at(0).text, rows);
        expectRecalculated(*StoredAssets(), rows);
        // The list opens on it without a word, every row passing.
        boxes.clear();
        CTVRSisanPropertyFrm *frm = company->openList();
        ASSERT_NE(frm, nullptr);
        EXPECT_EQ(boxes.count(), 0);
        const CSisanDataList &list = frm->Doc()->CurrentList();
        for (int i = 0; i < list.GetCount(); ++i)
            EXPECT_EQ(list.GetAt(i)->GetCheckCode(), 0) << list.GetAt(i)->GetInt(SF_SISAN_CODE);
    }
}

// Account 160 under 構築物 whose attributes give 定率法 (as the tables
// before 2016 had it), and 「平成28年4月1日以降に取得した建物付属設備及び
// 構築物の初期表示される償却方法を定額法にする」 turned off: the option
// decides what is shown first, never a method the statute forbids. A
// 構築物 of 35 years acquired 2016-04-01 (cost 10,000,000, opening
// 8,000,000) whose method was left to the program: 減価償却基本設定 → 再計算
// を行う (amounts rounded half up, which changes no figure here, so that
// the settings differ) keeps it at 定額法, 10,000,000 × 0.029 = 290,000,
// and the asset dialog shows a new one of that date 定額法 first, with no
// 定率法 in its list (before, the recalculation took it to 200定率法's
// 8,000,000 × 0.057 = 456,000 without a word, named only at the list's
// next opening, and the dialog showed 200定率法 first, which F12 refused).
TEST(KindMethodScreen, AnAccountsDecliningDefaultGivesWayToTheStatute)
{
    using namespace kind_screen;
    auto stored = [](CSisanData &a, int) {
        a.SetInt(SF_SYUTOKU_DATE, 20160401);
        a.SetInt(SF_KYOUYOU_DATE, 20160401);
        a.SetInt(SF_TAIYOUNENSUU, 35);
        a.SetFieldFlag(SF_TAIYOUNENSUU, 1);
        a.SetAmount(SF_KISYU_BOKA, 8000000);
        a.SetFieldFlag(SF_SYOUKYAKU_HOUHOU, 0); // left to the program
    };
    ListCompany company(QStringLiteral("科目の定率法"), {{1, QStringLiteral("構築物A"), 10000000.0}}, stored);
    changeAccount160(decliningStructure);
    workRegister(false);
    auto expectStraightLine = [](const char *when) {
        const std::unique_ptr<CSisanDataList> list = StoredAssets();
        const CSisanData *a = list->FindByCode(1);
        ASSERT_NE(a, nullptr) << when;
        EXPECT_EQ(a->GetInt(SF_SYURUI), kind_methods::kStructure) << when;
        EXPECT_EQ(a->GetInt(SF_SYOUKYAKU_HOUHOU), int(SyoukyakuHouhou::Teigaku)) << when;
        EXPECT_EQ(a->GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU), 290000) << when;
    };
    expectStraightLine("the option on");

    AppData().kihonSettei().TeigakuForceSet = 0;
    BaseSettingCommandHooks hooks;
    hooks.runSettings = [](CTVRBaseSettingDlg &dlg) {
        dlg.Control<QRadioButton>(6003)->click(); // 四捨五入, which changes no figure here
        dlg.OnOK();
        return dlg.result();
    };
    hooks.runAlert = [](CTVRAlertDlg &dlg) {
        dlg.Control<QPushButton>(CTVRAlertDlg::kIdRecalc)->click();
        return dlg.result();
    };
    {
        ScriptedMessageBoxes boxes;
        ASSERT_TRUE(RunBaseSettingCommand(company.frame, hooks));
        for (const ScriptedMessageBoxes::Shown &b : boxes.shown())
            ADD_FAILURE() << "unexpected message: " << b.text.toStdString();
    }
    ASSERT_EQ(AppData().kihonSettei().TeigakuForceSet, 0);
    expectStraightLine("recalculated with the option off");

    CTVRSisanPropertyFrm *frm = nullptr;
    {
        ScriptedMessageBoxes opening;
        frm = company.openList();
        ASSERT_NE(frm, nullptr);
        EXPECT_EQ(opening.count(), 0);
    }
    EXPECT_TRUE(OnNewAssetDialog(frm, [](QDialog *dlg, CTVRSisanPropertyDlg *record) {
        chooseAccount(dlg, QStringLiteral("160"));
        setAcquiredAndInUse(record, 20160401);
        EXPECT_EQ(record->Cell(SF_SYOUKYAKU_HOUHOU).Combo()->currentText(), QStringLiteral("定額法"));
        EXPECT_EQ(decliningEntries(record), QString());
    }));
}

// A corporation's 構築物 of 35 years (cost 10,000,000, opening 8,000,000)
// acquired 2007-03-20 and first used 2007-04-10, stored as worked by its
// first use under the method its account gave then (250定率法), its method
// left to the account, whose attributes have since turned to 定額法. The
// list's opening names it with the method a recalculation gives, and the
// list's 再計算 says that method and computes it: 旧定額法 (別表第七 0.029),
// (10,000,000 − 10 % residual) × 0.029 = 261,000 (before, both messages
// said 旧定率法 and the recalculation computed 旧定額法).
TEST(KindMethodScreen, TheRecalculationNamesTheMethodItComputesForAnAssetWorkedByItsFirstUse)
{
    using namespace kind_screen;
    auto stored = [](CSisanData &a, int) {
        a.SetInt(SF_SYUTOKU_DATE, 20070410);
        a.SetInt(SF_KYOUYOU_DATE, 20070410);
        a.SetFieldFlag(SF_KYOUYOU_DATE, 1);
        a.SetInt(SF_TAIYOUNENSUU, 35);
        a.SetFieldFlag(SF_TAIYOUNENSUU, 1);
        a.SetAmount(SF_KISYU_BOKA, 8000000);
        a.SetFieldFlag(SF_SYOUKYAKU_HOUHOU, 0); // left to the account
    };
    ListCompany company(QStringLiteral("供用日で計算"), {{1, QStringLiteral("本社"), 10000000.0}}, stored);
    changeAccount160(decliningStructure);
    // Worked by its first use, then its acquisition date as it is.
    workRegister(false, [](CSisanDataList &list) {
        CSisanData *a = list.FindByCode(1);
        ASSERT_NE(a, nullptr);
        ASSERT_EQ(label(*a), QStringLiteral("250定率法"));
        ASSERT_EQ(a->GetFieldFlag(SF_SYOUKYAKU_HOUHOU), 0);
        a->SetInt(SF_SYUTOKU_DATE, 20070320);
    });
    changeAccount160([](CKamokuAttributeData &account) { account.Houhou = int(SyoukyakuHouhou::Teigaku); });

    CTVRSisanPropertyFrm *frm = nullptr;
    {
        ScriptedMessageBoxes boxes;
        frm = company.openList();
        ASSERT_NE(frm, nullptr);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_TRUE(boxes.shown().at(0).text.contains(QStringLiteral("\n1 本社：250定率法 → 旧定額法")))
            << boxes.shown().at(0).text.toStdString();
    }
    ScriptedMessageBoxes boxes;
    frm->View()->list()->findChild<QAction *>(QStringLiteral("32939"))->trigger();
    settle();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.shown().at(0).text.contains(QStringLiteral("\n1 本社：250定率法 → 旧定額法")))
        << boxes.shown().at(0).text.toStdString();
    const CSisanData *a = frm->Doc()->CurrentList().FindByCode(1);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(label(*a), QStringLiteral("旧定額法"));
    EXPECT_EQ(a->GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU), 261000);
}

// A year of the useful-life tables before the 平成20年 revision (a
// corporation's year from 2007-04-01, a sole proprietor's 2008), whose kind
// codes are not those of the later tables: the statute's 建物 rule holds
// there all the same. A 建物 (that version's code 2) of 38 years, cost
// 50,000,000, opening 30,000,000, acquired 2000-01-01 holding 旧定率法:
// the list's opening names it, a new 建物 of that date is offered no
// 定率法 (one of 1998-03-31 still is), and 再計算 computes 旧定額法 (別表第七
// 0.027): (50,000,000 − 10 % residual) × 0.027 = 1,215,000, where 旧定率法
// (0.059) gave 30,000,000 × 0.059 = 1,770,000.
TEST(KindMethodScreen, TheTablesBeforeTheRevisionKeepTheBuildingRule)
{
    using namespace kind_screen;
    constexpr int kOldTablesBuilding = 2;
    for (bool sole : {false, true}) {
        SCOPED_TRACE(sole ? "sole proprietor" : "corporation");
        TestDir dir;
        StartedProgram program{dir};
        CMainFrame *frame = TestApp().mainFrame();
        const QString base = MakeCurrentCompanyFile(dir.path(), QStringLiteral("旧耐用年数表"));
        EditCompanyInfo(base, [sole](CompanyInfo &rec) {
            rec.kojinFlag = sole ? 1 : 0;
            rec.periodStart = sole ? 20080101 : 20070401;
            rec.periodEnd = sole ? 20081231 : 20080331;
        });
        {
            DaoDatabase db;
            db.Open(base + QStringLiteral(".ma1"));
            AddAccount(db, 160, QStringLiteral("建物"));
        }
        frame->OpenCompanyPath(base);
        ASSERT_TRUE(AppData().isCompanyOpen());
        AddFixtureAssets({{1, QStringLiteral("本社"), 50000000.0}}, [](CSisanData &a, int) {
            a.SetInt(SF_SYUTOKU_DATE, 20000101);
            a.SetInt(SF_KYOUYOU_DATE, 20000101);
            a.SetInt(SF_SYURUI, kOldTablesBuilding);
            a.SetFieldFlag(SF_SYURUI, 1);
            a.SetInt(SF_SYOUKYAKU_HOUHOU, int(SyoukyakuHouhou::Teiritsu));
            a.SetTeiritsuSyubetsu(250);
            a.SetInt(SF_TAIYOUNENSUU, 38);
            a.SetAmount(SF_KISYU_BOKA, 30000000);
        });
        {
            // Account 160 is the 建物 account (残存率 10 %), as a company
            // made from the template has it.
            changeAccount160([](CKamokuAttributeData &account) { account.Syurui = kOldTablesBuilding; });
            workRegister(sole);
        }
        CTVRSisanPropertyFrm *frm = nullptr;
        {
            ScriptedMessageBoxes opening;
            frm = OpenAssetList(frame);
            ASSERT_NE(frm, nullptr);
            ASSERT_EQ(opening.count(), 1);
            EXPECT_TRUE(opening.shown().at(0).text.endsWith(QStringLiteral("\n1 本社：旧定率法 → 旧定額法")))
                << opening.shown().at(0).text.toStdString();
        }
        EXPECT_NE(frm->Doc()->CurrentList().FindByCode(1)->GetCheckCode(), 0);

        EXPECT_TRUE(OnNewAssetDialog(frm, [](QDialog *dlg, CTVRSisanPropertyDlg *record) {
            chooseAccount(dlg, QStringLiteral("160"));
            chooseKind(record, kOldTablesBuilding);
            setAcquiredAndInUse(record, 20000101);
            EXPECT_EQ(decliningEntries(record), QString());
            setAcquiredAndInUse(record, 19980331);
            EXPECT_EQ(decliningEntries(record), QStringLiteral("旧定率法"));
        }));

        ScriptedMessageBoxes boxes;
        frm->View()->list()->findChild<QAction *>(QStringLiteral("32939"))->trigger();
        settle();
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_TRUE(boxes.shown().at(0).text.endsWith(QStringLiteral("\n1 本社：旧定率法 → 旧定額法")));
        const CSisanData *a = frm->Doc()->CurrentList().FindByCode(1);
        EXPECT_EQ(label(*a), QStringLiteral("旧定額法"));
        EXPECT_EQ(a->GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU), 1215000);
        EXPECT_EQ(a->GetCheckCode(), 0);
        CloseScreens(frame);
    }
}

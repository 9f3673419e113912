// SPDX-License-Identifier: GPL-3.0-or-later
// The methods the asset dialog offers by the acquisition date, in the
// started program, as the asset list opens the dialog: 旧定率法 up to
// 2007-03-31; 250 % from 2007-04-01 to 2012-03-31 (減価償却資産の耐用年数等
// に関する省令 別表第九) and, with the transition of 平成23年政令第379号
// 附則, to the end of the year that spans 2012-04-01; 200 % from
// 2007-04-01 on (別表第十, and for an earlier asset by notice under the
// same 附則). A stored 250 % its date does not allow is named when the
// register opens, at F12 and by the register's check.
#include <gtest/gtest.h>

#include <QStringList>

#include "../assetdialog/ListCompany.h"
#include "assetlist/TVRSisanPropertyListCtrl.h"
#include "assetlist/TVRSisanPropertyView.h"
#include "assets/BaseSettingData.h"
#include "assets/MethodFamily.h"
#include "platform/prompt/MessageBox.h"

namespace lawdates_dialog {

// The 定率法 entries of the method list, in their order.
QStringList decliningEntries(CTVRSisanPropertyDlg *record)
{
    QStringList out;
    QComboBox *method = record->Cell(SF_SYOUKYAKU_HOUHOU).Combo();
    for (int i = 0; i < method->count(); ++i)
        if (method->itemData(i).toInt() == 2)
            out << method->itemText(i);
    return out;
}

struct SettingsGuard {
    CBaseSettingData &s = AppData().kihonSettei();
    int tekiyou = s.TeiritsuTekiyou;
    int start = s.TeiritsuKaishibi;
    ~SettingsGuard()
    {
        s.TeiritsuTekiyou = tekiyou;
        s.TeiritsuKaishibi = start;
    }
};

} // namespace lawdates_dialog

// A corporation. With the transition for a year from 2011-10-01 (200 %
// from 2012-10-01) and without it (200 % from 2012-04-01).
TEST(LawDatesDialog, TheMethodListOffersWhatTheAcquisitionDateAllows)
{
    using lawdates_dialog::decliningEntries;
    struct Case {
        int tekiyou;
        int start200;
        int acquired;
        QStringList offered;
    };
    const QString r250 = QStringLiteral("250定率法");
    const QString r200 = QStringLiteral("200定率法");
    const Case cases[] = {
        {1, 20121001, 20070331, {QStringLiteral("旧定率法")}},
        {1, 20121001, 20070401, {r250, r200}},
        {1, 20121001, 20120331, {r250, r200}},
        {1, 20121001, 20120401, {r250, r200}},
        {1, 20121001, 20120930, {r250, r200}},
        {1, 20121001, 20121001, {r200}},
        {1, 20121001, 20271101, {r200}},
        // An adoption date kept past what the transition reaches.
        {1, 20150401, 20140501, {r200}},
        {1, 20150401, 20130330, {r250, r200}},
        {0, -1, 20120331, {r250, r200}},
        {0, -1, 20120401, {r200}},
        {0, -1, 20120930, {r200}},
    };
    lawdates_dialog::SettingsGuard guard;
    ListCompany company(QStringLiteral("償却方法の日付"));
    CTVRSisanPropertyFrm *frm = company.openList();
    ASSERT_NE(frm, nullptr);
    bool seen = false;
    DialogAnswerer answer([&](QDialog *dlg) {
        CTVRSisanPropertyDlg *record = activeRecordDialog(dlg, &seen);
        if (!record)
            return;
        chooseAccount(dlg, QStringLiteral("160"));
        for (const Case &c : cases) {
            SCOPED_TRACE(c.acquired);
            guard.s.TeiritsuTekiyou = c.tekiyou;
            guard.s.TeiritsuKaishibi = c.start200;
            setAcquiredAndInUse(record, c.acquired);
            EXPECT_EQ(decliningEntries(record), c.offered);
        }
        ScriptedMessageBoxes discard({IDYES});
        dlg->reject();
    });
    QTest::keyClick(frm->View()->list(), Qt::Key_F9);
    settle();
    EXPECT_TRUE(seen);
}

// Asset 2 stored with 250 % and acquired on the period's start, long after
// 250 % ended: the list names it as it opens, draws it failing, and F12 on
// it in the dialog after an edit names the method and writes nothing.
TEST(LawDatesDialog, AStoredMethodTheDateDoesNotAllowIsNamed)
{
    lawdates_dialog::SettingsGuard guard;
    guard.s.TeiritsuTekiyou = 0;
    ListCompany company(QStringLiteral("250の資産"), {{1, QStringLiteral("備品1"), 100000.0},
                                                      {2, QStringLiteral("備品2"), 550000.0}},
                        [](CSisanData &a, int i) {
                            if (i != 1)
                                return;
                            a.SetInt(SF_SYOUKYAKU_HOUHOU, 2);
                            a.SetTeiritsuSyubetsu(250);
                            a.SetInt(SF_TAIYOUNENSUU, 4);
                        });
    ASSERT_GE(AppData().m_companyInfo.periodStart, 20120401);
    CTVRSisanPropertyFrm *frm = nullptr;
    {
        ScriptedMessageBoxes boxes;
        frm = company.openList();
        ASSERT_NE(frm, nullptr);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_TRUE(boxes.shown().at(0).text.contains(QStringLiteral("2 備品2：250定率法 → 200定率法")))
            << boxes.shown().at(0).text.toStdString();
    }
    CSisanData *stored = frm->Doc()->CurrentList().FindByCode(2);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->GetCheckCode(), -10160);
    const double storedRate = stored->GetInt(SF_SYOUKYAKU_RITSU);
    bool seen = false;
    DialogAnswerer answer([&](QDialog *dlg) {
        CTVRSisanPropertyDlg *record = activeRecordDialog(dlg, &seen);
        if (!record)
            return;
        press(dlg, Qt::Key_F2); // the asset entered last, 2
        ASSERT_EQ(shownCode(dlg), 2);
        // An edit to register: F12 checks the whole record.
        typeInto(dlg, 21020, QStringLiteral("Lathe"));
        {
            ScriptedMessageBoxes boxes;
            press(dlg, Qt::Key_F12);
            ASSERT_GE(boxes.count(), 1);
            EXPECT_EQ(boxes.shown().at(0).text, MethodNotAllowedText());
        }
        EXPECT_TRUE(dlg->isVisible());
        ScriptedMessageBoxes discard({IDYES});
        dlg->reject();
    });
    QTest::keyClick(frm->View()->list(), Qt::Key_F9);
    settle();
    EXPECT_TRUE(seen);
    EXPECT_EQ(stored->GetInt(SF_SYOUKYAKU_RITSU), storedRate);
    EXPECT_EQ(stored->GetText(SF_SISAN_MEI), QStringLiteral("備品2"));
}

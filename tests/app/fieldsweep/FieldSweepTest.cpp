// SPDX-License-Identifier: GPL-3.0-or-later
// The sweep of every editable field × every way text gets in, screen by
// screen through the started program: the fields come from each screen's
// own list (the return form's field table, the child edits of a dialog),
// so a field added later is swept as well. The table of results is
// written to field-sweep.tsv and printed once every screen is swept.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <cmath>

#include "../../appui/AppUiTestSupport.h"
#include "../FixturesCompany.h"
#include "FieldSweep.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "forms/GraphicDrawInput.h"
#include "forms/InputField.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "support/CompanyFixture.h"
#include "assetdialog/SisanFieldVisibility.h"
#include "assetdialog/TVRSisanPropertyDlg.h"
#include "assetlist/TVRSisanPropertyFrm.h"
#include "assetlist/TVRSisanPropertyListCtrl.h"
#include "assetlist/TVRSisanPropertyView.h"
#include "assets/BaseSettingData.h"
#include "assets/SisanDataList.h"
#include "assets/SisanFieldDefs.h"
#include "controls/DateCtrl.h"
#include "controls/TVREditEx.h"
#include "session/CompanyInfo.h"
#include "support/ChildRun.h"
#include "support/ScreenWindows.h"
#include "support/VirtualDisplay.h"
#include "assetscreens/TVRAlertDlg.h"
#include "assetscreens/TVRBaseSettingDlg.h"
#include "newcompany/SinkiDialog.h"
#include "taxreturn/SZeiFormFields.h"
#include "reports/statements/KakusyuSetteiData.h"
#include "reports/statements/StatementScreen.h"
#include "reports/statements/TVROutputZoukaGensyouMeisai.h"
#include "taxreturn/SZeiShinkokusyo.h"
#include "taxreturn/ScsTree.h"

namespace {

using namespace fieldsweep;

class FieldSweepTest : public ::testing::Test {
protected:
    static void TearDownTestSuite() { WriteTable(); }
    void SetUp() override
    {
        m_program = std::make_unique<StartedProgram>(m_dir);
        frame = TestApp().mainFrame();
        frame->OpenCompanyPath(MakeCurrentCompanyFile(m_dir.path(), QStringLiteral("一巡")));
        ASSERT_TRUE(AppData().isCompanyOpen());
    }
    void TearDown() override
    {
        ScriptedMessageBoxes yes({IDYES, IDYES, IDYES});
        for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TestDir m_dir;
    std::unique_ptr<StartedProgram> m_program;
    CMainFrame *frame = nullptr;
};

} // namespace

// 償却資産申告書: every field of the return form's table the user may edit
// and that is an edit, 登録 (F12) as the save, the stored return read back
// from the company file and its printed texts.
TEST_F(FieldSweepTest, ReturnForm)
{
    CShiTyouSonList munis;
    ASSERT_TRUE(munis.Load());
    CShiTyouSonData *e = munis.CreateEntry();
    ASSERT_NE(e, nullptr);
    e->prefNodeId = 13;
    e->cityNodeId = 113101;
    e->officeNodeId = 213101;
    const int muniId = e->id;
    ASSERT_TRUE(munis.Save());

    QAction *action = frame->CommandAction(35084);
    ASSERT_NE(action, nullptr);
    action->trigger();
    auto *frm = qobject_cast<CTVRSZeiShinkokusyoFrm *>(frame->mdiArea()->activeSubWindow());
    ASSERT_NE(frm, nullptr);
    frm->resize(1100, 720);
    ProcessPostedEvents(5);
    CTVRSZeiShinkokusyoView *view = frm->returnView();
    view->MunicipalityCombo()->setCurrentIndex(1);
    emit view->MunicipalityCombo()->activated(1);
    ProcessPostedEvents(5);
    view->ClickOption(2484); // all assets
    CGraphicDrawInput *canvas = view->Canvas(0);
    CGraphicDrawInputSub *sub = canvas->Sub();

    // The stored return, read again after each save.
    bool stale = true;
    auto stored = std::make_unique<CSZeiShinkokusyoList>();
    std::vector<QString> printed;
    auto storedReturn = [&]() -> const CSZeiShinkokusyoData * {
        if (stale) {
            stored = std::make_unique<CSZeiShinkokusyoList>();
            stored->Load();
            CShiTyouSonData entry;
            entry.id = muniId;
            const CSZeiShinkokusyoData *r = stored->FindReturn(&entry);
            printed = r ? szeiform::ReturnFormTexts(*r) : std::vector<QString>();
            stale = false;
        }
        CShiTyouSonData entry;
        entry.id = muniId;
        return stored->FindReturn(&entry);
    };

    Screen s;
    s.name = QStringLiteral("償却資産申告書");
    // Every field the user may edit whose control is an edit: a line edit,
    // or the multi-line edit of a kanji or kana text (its width in bytes).
    s.fields = [&] {
        std::vector<Field> fields;
        for (int i = 0; i < sub->FieldCount(); ++i) {
            const szeiform::ReturnFieldDef *def = szeiform::ReturnField(i);
            QWidget *edit = canvas->GetFieldWnd(i);
            if (!def || !def->editable || def->item.offset < 0 || !edit ||
                !(qobject_cast<QLineEdit *>(edit) || qobject_cast<QPlainTextEdit *>(edit)) ||
                def->style.paint == szeiform::Paint::PersonalNumber)
                continue;
            const Holds holds = def->kind == kFieldKanji      ? Holds::Kanji
                                : def->kind == kFieldKatakana ? Holds::Kana
                                                              : Holds::Digits;
            fields.push_back({QStringLiteral("欄%1").arg(i), edit, def->width, i, holds});
        }
        return fields;
    };
    // As a click into the field: only the active field shows its edit, so
    // the field is made active from another one where it is not yet.
    s.enter = [&](const Field &f) {
        QApplication::setActiveWindow(frame);
        sub->ActivateField(f.index);
        Settle();
        if (!HasFocus(f.widget)) {
            sub->ActivateField(f.index == 5 ? 6 : 5);
            Settle();
            sub->ActivateField(f.index);
            Settle();
        }
        EXPECT_TRUE(HasFocus(f.widget)) << f.name.toStdString();
    };
    s.leave = [&](const Field &f) {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : f.widget, Qt::Key_Tab);
        ProcessPostedEvents(5);
    };
    s.save = [&](QString *message) {
        stale = true;
        ScriptedMessageBoxes boxes({IDYES, IDYES, IDYES});
        frm->SendCommand(32837);
        ProcessPostedEvents(5);
        for (const auto &b : boxes.shown())
            if (!(b.flags & MB_YESNO))
                *message = b.text;
        return frm->GetFunctionKeyMode() == 0;
    };
    s.discard = [&] {
        stale = true;
        ScriptedMessageBoxes yes({IDYES});
        frm->SendCommand(32835);
        ProcessPostedEvents(5);
    };
    s.stored = [&](const Field &f) {
        const CSZeiShinkokusyoData *r = storedReturn();
        return r ? r->ItemText(szeiform::ReturnField(f.index)->item) : QStringLiteral("(no return)");
    };
    s.shown = [&](const Field &f) { return TextOf(f.widget); };
    s.printed = [&](const Field &f) {
        storedReturn();
        return size_t(f.index) < printed.size() ? printed[size_t(f.index)] : QString();
    };
    Sweep(s);
}

// 償却資産申告資料's 計算期間: the screen's own edits (walked from its widget
// tree); its save is the one of closing the screen, read back by opening it
// again.
TEST_F(FieldSweepTest, IncreaseDecreasePeriod)
{
    CStatementFrm *frm = nullptr;
    CTVROutputZoukaGensyouMeisaiView *view = nullptr;
    auto open = [&] {
        QAction *action = frame->CommandAction(33010);
        ASSERT_NE(action, nullptr);
        action->trigger();
        frm = qobject_cast<CStatementFrm *>(frame->mdiArea()->activeSubWindow());
        ASSERT_NE(frm, nullptr);
        view = qobject_cast<CTVROutputZoukaGensyouMeisaiView *>(frm->statementView());
        ASSERT_NE(view, nullptr);
        ProcessPostedEvents(5);
    };
    ASSERT_NO_FATAL_FAILURE(open());
    Screen s;
    s.name = QStringLiteral("償却資産申告資料");
    s.fields = [&] {
        std::vector<Field> fields;
        for (QLineEdit *edit : view->findChildren<QLineEdit *>()) {
            bool number = false;
            const int id = edit->objectName().toInt(&number);
            if (!number || !edit->isVisibleTo(view) || !edit->isEnabled() || edit->isReadOnly())
                continue;
            fields.push_back({edit->objectName(), edit, edit->maxLength(), id, Holds::Digits});
        }
        return fields;
    };
    s.locate = [&](const Field &f) { return view->edit(f.index); };
    s.enter = [&](const Field &f) {
        QApplication::setActiveWindow(frame);
        QTest::mouseClick(view->edit(f.index), Qt::LeftButton);
        Settle();
    };
    s.leave = [&](const Field &f) {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : view->edit(f.index), Qt::Key_Tab);
        Settle();
    };
    // A period that is no day the screen names before it prints and does
    // not keep: the save is refused then, as its printing is.
    s.save = [&](QString *message) {
        {
            ScriptedMessageBoxes boxes;
            if (!view->ReadyToPrint()) {
                if (boxes.count())
                    *message = boxes.shown()[0].text;
                return false;
            }
        }
        frm->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        open();
        return true;
    };
    // The period as kept, put back by the screen's own setters.
    s.discard = [&] {
        using Slot = CKakusyuSetteiData::Slot;
        CKakusyuSetteiData kept;
        kept.Load();
        auto date = [&](int y, int m, int d) { return kept.Get(y) * 10000 + kept.Get(m) * 100 + kept.Get(d); };
        view->SetStartDate(date(Slot::ZougenEdt0, Slot::ZougenEdt1, Slot::ZougenEdt2));
        view->SetEndDate(date(Slot::ZougenEdt3, Slot::ZougenEdt4, Slot::ZougenEdt5));
    };
    s.stored = [&](const Field &f) { return view->edit(f.index)->text(); };
    s.shown = [&](const Field &f) { return view->edit(f.index)->text(); };
    Sweep(s);
}

// 基本情報 (the company dialog, the new-company dialog on an open company)
// and 減価償却設定: every edit of the dialog as its widget tree holds it,
// saved by 登録 / OK and read back by opening the dialog again from its menu
// item.
TEST_F(FieldSweepTest, SettingsDialogs)
{
    struct Case {
        const char *name;
        int command;
        std::function<bool(QDialog *)> isIt;
        int okId;
    };
    const Case cases[] = {
        {"基本情報", 32813, [](QDialog *d) { return qobject_cast<CSinkiDialog *>(d) != nullptr; }, 1},
        {"減価償却設定", 35007, [](QDialog *d) { return qobject_cast<CTVRBaseSettingDlg *>(d) != nullptr; }, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Dialog d;
        d.name = QString::fromUtf8(c.name);
        d.okId = c.okId;
        d.run = [&](const std::function<void(QDialog *)> &body) {
            QAction *action = frame->CommandAction(c.command);
            ASSERT_NE(action, nullptr);
            ASSERT_TRUE(action->isEnabled());
            ScriptedMessageBoxes boxes;
            DialogAnswerer answer([&](QDialog *dlg) {
                if (c.isIt(dlg)) {
                    body(dlg);
                } else if (auto *alert = qobject_cast<CTVRAlertDlg *>(dlg)) {
                    // The register figured again after a change of the settings.
                    if (auto *b = alert->findChild<QPushButton *>(QString::number(CTVRAlertDlg::kIdRecalc)))
                        b->click();
                }
            });
            action->trigger();
            ProcessPostedEvents(5);
        };
        SweepDialog(d);
    }
}

// 減価償却設定's 当期の月数 emptied (cleared by keys, or an input method's
// commit of no number, which the field does not take) or past the 12 months
// a business year may last (the field holds three digits), then 登録終了:
// the dialog names the field and stays open, and neither the session nor
// the company file takes such a period.
TEST_F(FieldSweepTest, BaseSettingsRefuseEmptyMonths)
{
    struct Case {
        const char *name;
        bool inputMethod; // else typed
        const char *text;
    };
    const Case cases[] = {
        {"cleared", false, ""},
        {"input method 1e5", true, "1e5"},
        {"zero", false, "0"},
        {"thirteen", false, "13"},
        {"a hundred and twelve", false, "112"},
    };
    const int monthsBefore = AppData().kihonSettei().Kaikeikikan;
    ASSERT_GT(monthsBefore, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QAction *action = frame->CommandAction(35007);
        ASSERT_NE(action, nullptr);
        bool opened = false, stayedOpen = false;
        QString shownText;
        std::vector<QString> messages;
        DialogAnswerer answer([&](QDialog *dlg) {
            if (!qobject_cast<CTVRBaseSettingDlg *>(dlg)) {
                if (auto *alert = qobject_cast<CTVRAlertDlg *>(dlg))
                    if (auto *b = alert->findChild<QPushButton *>(QString::number(CTVRAlertDlg::kIdRecalc)))
                        b->click();
                return;
            }
            opened = true;
            dlg->activateWindow();
            Settle();
            auto *months = dlg->findChild<QLineEdit *>(QStringLiteral("9255"));
            ASSERT_NE(months, nullptr);
            months->setFocus(Qt::MouseFocusReason);
            months->selectAll();
            QTest::keyClick(months, Qt::Key_Backspace);
            if (c.inputMethod)
                EnterText(months, TextEntry::InputMethod, QString::fromUtf8(c.text));
            else
                QTest::keyClicks(months, QString::fromUtf8(c.text));
            Settle();
            shownText = months->text();
            ScriptedMessageBoxes boxes;
            auto *ok = dlg->findChild<QPushButton *>(QStringLiteral("3"));
            ASSERT_NE(ok, nullptr);
            ok->click();
            Settle();
            for (const auto &b : boxes.shown())
                messages.push_back(b.text);
            stayedOpen = dlg->isVisible();
            dlg->reject();
        });
        action->trigger();
        ProcessPostedEvents(5);
        ASSERT_TRUE(opened);
        EXPECT_NE(Normalised(shownText).toInt(), monthsBefore) << shownText.toStdString();
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], QStringLiteral("当期の月数が不適切です。\n(11630-3)"));
        EXPECT_EQ(AppData().kihonSettei().Kaikeikikan, monthsBefore);
        CBaseSettingData kept;
        ASSERT_TRUE(kept.Read());
        EXPECT_EQ(kept.Kaikeikikan, monthsBefore);
    }
}

namespace {

// The asset record dialog's line edits: a field's edit (text, number,
// amount and the amount cell's edit) or a part of its date. Field::index
// is the field number times 10 plus the part (0 the edit, 1-4 the date's
// parts from the first).
int AssetFieldOf(const Field &f)
{
    return f.index / 10;
}
int AssetPartOf(const Field &f)
{
    return f.index % 10 - 1;
}

QLineEdit *AssetEdit(CTVRSisanPropertyDlg *dlg, int field, int part)
{
    CSisanPropertyCell &cell = dlg->Cell(field);
    if (part < 0)
        return cell.Edit();
    return cell.DateCtrl() ? cell.DateCtrl()->GetPart(part) : nullptr;
}

bool IsNumberKind(SisanValueKind kind)
{
    return kind == SisanValueKind::Rate || kind == SisanValueKind::Amount || kind == SisanValueKind::TwoAmount ||
           kind == SisanValueKind::TaxEval || kind == SisanValueKind::Int;
}

// A number field's text as the sweep compares it: an empty field is 0,
// separators and blanks left out, the figure without its trailing zeros
// (a rate shown 0.200 is 0.2); any other text as Normalised gives it.
QString AssetCanonical(const QString &text, SisanValueKind kind)
{
    QString t = Normalised(text);
    if (!IsNumberKind(kind))
        return t;
    if (t.isEmpty())
        return QStringLiteral("0");
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d) || std::abs(d) >= 1e15 || t.contains(u'e', Qt::CaseInsensitive))
        return t;
    QString n = QString::number(d, 'f', 6);
    while (n.endsWith(u'0'))
        n.chop(1);
    if (n.endsWith(u'.'))
        n.chop(1);
    return n == QLatin1String("-0") ? QStringLiteral("0") : n;
}

// A field's value as the record keeps it, in the form the dialog shows it
// (a date's part as a date control shows the stored date).
QString AssetStoredText(const CSisanData &a, int field, int part, CDateCtrl *scratch)
{
    // Fields that show another field's value store nothing of their own.
    if (field == SF_JOBAIKYAKU_BAIKYAKU_KINGAKU)
        field = SF_BAIKYAKU_KINGAKU;
    else if (field == SF_GENDO_ZENKI_KURIKOSI_FUSOKUGAKU)
        field = SF_ZENKI_KURIKOSI_FUSOKUGAKU;
    const SisanValueKind kind = g_SisanFieldDefs[field].value;
    switch (kind) {
    case SisanValueKind::Text: return a.GetText(field);
    case SisanValueKind::Date:
        scratch->SetDate(a.GetInt(field));
        return scratch->GetPart(part) ? scratch->GetPart(part)->text() : QString();
    case SisanValueKind::Rate: return AssetCanonical(QString::number(a.GetInt(field) / 1000.0, 'f', 3), kind);
    case SisanValueKind::TaxEval:
        // 0.5: not entered, shown empty.
        return a.GetAmount(field) == 0.5 ? QStringLiteral("0")
                                         : AssetCanonical(QString::number(a.GetAmount(field), 'f', 6), kind);
    case SisanValueKind::Amount:
    case SisanValueKind::TwoAmount: return AssetCanonical(QString::number(a.GetAmount(field), 'f', 6), kind);
    case SisanValueKind::Int: {
        // An int shown with decimals keeps them as its last digits (a
        // percentage with one decimal is stored in per mille).
        const int decimals = GetSisanFieldFormat(field).decimals;
        return decimals > 0 ? AssetCanonical(QString::number(a.GetInt(field) / std::pow(10.0, decimals), 'f', decimals),
                                             kind)
                            : QString::number(a.GetInt(field));
    }
    case SisanValueKind::None: break;
    }
    return QStringLiteral("(not stored)");
}

// The method of the fixture's asset that shows the most line edits in
// the dialog for the kind of company: 定額法 (1) or 定率法 (2), ties to 定率法.
int MethodShowingMost(bool sole)
{
    int best = 2, most = -1;
    for (int method : {2, 1}) {
        CSisanDataList scratch;
        CSisanData *a = scratch.AddNew(1);
        a->SetInt(SF_SYOUKYAKU_HOUHOU, method);
        a->SetInt(SF_SYUTOKU_DATE, AppData().m_companyInfo.periodStart);
        const int category = GetFormulaCategory(*a);
        int count = 0;
        for (int field = 0; field < kSisanFieldCount; ++field) {
            const int kind = g_SisanFieldDefs[field].kind;
            if ((kind >= SFK_TEXT && kind <= SFK_AMOUNT_CELL) || kind == SFK_DATE)
                count += (GetSisanFieldVisibility(sole, field, std::max(category, 0)) & kVisibleDetailed) != 0;
        }
        if (count > most) {
            most = count;
            best = method;
        }
    }
    return best;
}

// The asset dialog's sweep is a suite of its own (a company of its own per
// case); the table, written again after it, then holds every screen.
class FieldSweepAssetDialog : public ::testing::Test {
protected:
    static void TearDownTestSuite() { WriteTable(); }
};

} // namespace

// 資産登録修正 (the asset record dialog as the asset list opens it with F8
// on an asset): every line edit of every field the dialog shows and
// enables, on both pages, taken from the dialog's own field order and
// states, for a corporation and for a sole proprietor, the asset under the
// method that shows the most fields. A round puts one way's value into
// every field and registers once with F12; the asset is read back from
// the company file, and at the end the dialog opened again shows what is
// stored.
TEST_F(FieldSweepAssetDialog, EveryLineEditOfTheAssetRecord)
{
    struct Case {
        const char *name;
        bool sole;
    };
    const Case cases[] = {{"資産登録修正 法人", false}, {"資産登録修正 個人", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestDir dir;
        StartedProgram program(dir);
        CMainFrame *frame = TestApp().mainFrame();
        const QString base = MakeCurrentCompanyFile(dir.path(), QStringLiteral("資産一巡"));
        {
            DaoDatabase db;
            db.Open(base + QStringLiteral(".ma1"));
            AddAccount(db, 160, QStringLiteral("工具器具備品"));
        }
        if (c.sole) {
            CompanyInfo rec{};
            ReadCompanyInfo(base + QStringLiteral(".ma1"), &rec);
            rec.kojinFlag = 1;
            ASSERT_EQ(WriteCompanyPart(base + QStringLiteral(".ma1"), &rec, 0), 1);
            ASSERT_EQ(WriteCompanyPart(base + QStringLiteral(".ma1"), &rec, 1), 1);
        }
        frame->OpenCompanyPath(base);
        ASSERT_TRUE(AppData().isCompanyOpen());
        ASSERT_EQ(AppData().m_companyInfo.kojinFlag != 0, c.sole);
        // A municipality the asset is returned to: the return's fields of
        // the tax page show only for an asset that has one.
        CShiTyouSonList munis;
        ASSERT_TRUE(munis.Load());
        CShiTyouSonData *muni = munis.CreateEntry();
        ASSERT_NE(muni, nullptr);
        // The first tax office of the master's first municipality.
        {
            CScsNodeArray roots;
            ASSERT_TRUE(ScsTreeLoad(&roots));
            bool found = false;
            for (const auto &pref : roots)
                for (const auto &city : pref->children)
                    if (!found && !city->children.empty()) {
                        found = true;
                        muni->prefNodeId = pref->id;
                        muni->cityNodeId = city->id;
                        muni->officeNodeId = city->children.front()->id;
                    }
            ScsTreeFree(&roots);
            ASSERT_TRUE(found);
        }
        const int muniId = muni->id;
        ASSERT_TRUE(munis.Save());
        const int method = MethodShowingMost(c.sole);
        AddFixtureAssets({{1, QStringLiteral("備品1"), 100000.0}}, [&](CSisanData &a, int) {
            a.SetInt(SF_SYOUKYAKU_HOUHOU, method);
            a.SetFieldFlag(SF_SYOUKYAKU_HOUHOU, 1);
            a.SetInt(SF_SHINKOKU_SHITYOUSON, muniId);
            // 定率法 of an asset acquired now is the 200 % one.
            if (method == 2)
                a.SetTeiritsuSyubetsu(200);
        });
        const QString name = QString::fromUtf8(c.name) +
                             (method == 2 ? QStringLiteral(" 定率法") : QStringLiteral(" 定額法"));

        frame->CommandAction(35009)->trigger();
        Settle();
        const QList<QMdiSubWindow *> screens = OpenScreens(frame->mdiArea());
        auto *frm = screens.isEmpty() ? nullptr : qobject_cast<CTVRSisanPropertyFrm *>(screens.last());
        ASSERT_NE(frm, nullptr);
        frm->showMaximized();
        Settle();

        // The record as stored, read again after each save.
        bool stale = true;
        int seq = -1;
        auto storedList = std::make_unique<CSisanDataList>();
        auto storedAsset = [&]() -> const CSisanData * {
            if (stale) {
                storedList = std::make_unique<CSisanDataList>();
                storedList->SetTableName(CSisanDataList::kTableSisan);
                EXPECT_TRUE(storedList->Load());
                stale = false;
            }
            for (int i = 0; i < storedList->GetCount(); ++i)
                if (storedList->GetAt(i)->GetSeq() == seq)
                    return storedList->GetAt(i);
            return nullptr;
        };
        QWidget scratchParent;
        std::unique_ptr<CDateCtrl> scratch;

        // Opens the dialog on the asset with F8 from the list and runs body
        // on it.
        auto openDialog = [&](const std::function<void(CTVRSisanPropertyDlg *)> &body) {
            bool seen = false;
            DialogAnswerer answer([&](QDialog *d) {
                auto *dlg = qobject_cast<CTVRSisanPropertyDlg *>(d);
                if (!dlg)
                    return;
                seen = true;
                dlg->activateWindow();
                (void)QTest::qWaitForWindowActive(dlg);
                Settle();
                body(dlg);
                ScriptedMessageBoxes yes({IDYES});
                if (dlg->isVisible())
                    static_cast<QDialog *>(dlg)->reject();
            });
            frm->View()->list()->SelectRow(0);
            Settle();
            QTest::keyClick(frm->View()->list(), Qt::Key_F8);
            Settle();
            EXPECT_TRUE(seen);
        };

        std::vector<Field> swept;
        openDialog([&](CTVRSisanPropertyDlg *dlg) {
            ASSERT_NE(dlg->m_pSisan, nullptr);
            seq = dlg->m_pSisan->GetSeq();
            CDateCtrl *shownDate = dlg->Cell(SF_SYUTOKU_DATE).DateCtrl();
            ASSERT_NE(shownDate, nullptr);
            scratch = std::make_unique<CDateCtrl>(&scratchParent);
            scratch->Create(&scratchParent, 1, Qt::white, 0, 0, shownDate->IsWesternMode());
            auto press = [&](Qt::Key key) {
                QWidget *target = QApplication::focusWidget();
                if (!target || target->window() != dlg)
                    target = dlg->Cell(SF_SISAN_MEI).Edit();
                QTest::keyClick(target, key);
                Settle();
            };
            auto showPage = [&](int page) {
                if (dlg->Page() != page) {
                    QTest::mouseClick(dlg, Qt::LeftButton, {}, QPoint(page == 1 ? 158 : 58, 19));
                    Settle();
                }
            };
            Screen s;
            s.name = name;
            // Every line edit of the fields the dialog shows and enables, in
            // its own order, on both pages.
            s.fields = [&] {
                std::vector<Field> fields;
                const int category = GetFormulaCategory(*dlg->m_pSisan);
                static const char *const eraParts[] = {"元号", "年", "月", "日"};
                static const char *const westernParts[] = {"年", "月", "日"};
                // Page by page, each on top as its fields are asked for (a
                // field of the page behind is hidden).
                for (const int page : {0, 1}) {
                showPage(page);
                for (const int field : SisanFieldOrder(category, dlg->IsSimpleMode())) {
                    if (g_SisanFieldDefs[field].tab != page || !dlg->IsFieldShown(field) || !dlg->Cell(field).enabled)
                        continue;
                    const QString label = QString::fromUtf8(g_SisanFieldDefs[field].label).trimmed();
                    // The tax page's fields named with their page (some
                    // labels are those of the first page's fields).
                    const QString title = (page == 1 ? QStringLiteral("償却資産税 ") : QString()) +
                                          (label.isEmpty() ? QStringLiteral("#%1").arg(field) : label);
                    auto take = [&](QLineEdit *edit, int part, const QString &fieldName) {
                        if (!edit || !edit->isEnabled() || edit->isReadOnly())
                            return;
                        fields.push_back({fieldName, edit, WidthOf(edit),
                                          field * 10 + part + 1, Holds::Digits});
                    };
                    if (CDateCtrl *date = dlg->Cell(field).DateCtrl()) {
                        const bool western = date->IsWesternMode();
                        for (int part = 0; part < (western ? 3 : 4); ++part)
                            take(date->GetPart(part), part,
                                 title + u'.' +
                                     QString::fromUtf8(western ? westernParts[part] : eraParts[part]));
                    } else {
                        take(dlg->Cell(field).Edit(), -1, title);
                    }
                }
                }
                showPage(0);
                return fields;
            };
            s.locate = [&](const Field &f) { return AssetEdit(dlg, AssetFieldOf(f), AssetPartOf(f)); };
            // As a click into the field, on its page.
            s.enter = [&](const Field &f) {
                showPage(g_SisanFieldDefs[AssetFieldOf(f)].tab);
                // The focus moves at once; what it sets going runs with the
                // entry's own settling.
                AssetEdit(dlg, AssetFieldOf(f), AssetPartOf(f))->setFocus(Qt::MouseFocusReason);
            };
            s.leave = [&](const Field &f) {
                QWidget *focus = QApplication::focusWidget();
                QTest::keyClick(focus ? focus : AssetEdit(dlg, AssetFieldOf(f), AssetPartOf(f)), Qt::Key_Tab);
                Settle();
            };
            // 登録 (F12). Nothing taken (every entry refused as typed): F12
            // would only close the dialog, so there is nothing to save.
            s.save = [&](QString *message) {
                if (!dlg->IsModified() && !dlg->AnyEditModified())
                    return true;
                stale = true;
                ScriptedMessageBoxes boxes({IDYES, IDYES, IDYES});
                press(Qt::Key_F12);
                for (const auto &b : boxes.shown())
                    if (!(b.flags & MB_YESNO))
                        *message = b.text;
                EXPECT_TRUE(dlg->isVisible()) << "F12 closed the dialog";
                return dlg->isVisible() && !dlg->IsModified();
            };
            // 取消 (F11): the cells back to the asset as registered.
            s.discard = [&] {
                stale = true;
                ScriptedMessageBoxes yes({IDYES});
                press(Qt::Key_F11);
            };
            s.stored = [&](const Field &f) {
                const CSisanData *a = storedAsset();
                return a ? AssetStoredText(*a, AssetFieldOf(f), AssetPartOf(f), scratch.get())
                         : QStringLiteral("(no asset)");
            };
            s.shown = [&](const Field &f) {
                QLineEdit *e = AssetEdit(dlg, AssetFieldOf(f), AssetPartOf(f));
                const int field = AssetFieldOf(f);
                return e ? (AssetPartOf(f) >= 0 ? Normalised(e->text())
                                                : AssetCanonical(e->text(), g_SisanFieldDefs[field].value))
                         : QStringLiteral("(no edit)");
            };
            s.derived = [](const Field &f) { return GetSisanFieldFormat(AssetFieldOf(f)).computed; };
            // The municipality and the kind of asset of the return chosen
            // from their lists and registered: the return's fields take
            // entries only with a municipality, and no asset that has one is
            // registered without its kind.
            showPage(1);
            bool chose = false;
            for (const int field : {SF_SHINKOKU_SHITYOUSON, SF_SZEI_SISAN_SYURUI}) {
                QComboBox *list = dlg->Cell(field).Combo();
                ASSERT_NE(list, nullptr) << field;
                if (dlg->ShownChoice(field).index > 0)
                    continue;
                ASSERT_GT(list->count(), 1) << field;
                list->setFocus(Qt::MouseFocusReason);
                list->setCurrentIndex(1);
                emit list->activated(1);
                Settle();
                chose = true;
            }
            if (chose) {
                ScriptedMessageBoxes yes({IDYES, IDYES});
                press(Qt::Key_F12);
                for (const auto &b : yes.shown())
                    ADD_FAILURE() << b.text.toStdString();
                ASSERT_TRUE(dlg->isVisible());
                ASSERT_FALSE(dlg->IsModified());
            }
            showPage(0);
            swept = s.fields();
            Sweep(s);
        });
        ASSERT_FALSE(swept.empty());
        // The dialog opened again shows what is stored.
        openDialog([&](CTVRSisanPropertyDlg *dlg) {
            const CSisanData *a = storedAsset();
            ASSERT_NE(a, nullptr);
            for (const Field &f : swept) {
                QLineEdit *e = AssetEdit(dlg, AssetFieldOf(f), AssetPartOf(f));
                ASSERT_NE(e, nullptr) << f.name.toStdString();
                const QString shown = AssetPartOf(f) >= 0
                                          ? Normalised(e->text())
                                          : AssetCanonical(e->text(), g_SisanFieldDefs[AssetFieldOf(f)].value);
                EXPECT_EQ(shown, AssetStoredText(*a, AssetFieldOf(f), AssetPartOf(f), scratch.get()))
                    << f.name.toStdString();
            }
        });
        frm->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

namespace {

// Run after the sweeps, so that the table it writes again holds the middle
// button's results too.
class FieldSweepMiddleButton : public ::testing::Test {
protected:
    static void TearDownTestSuite() { WriteTable(); }
};

} // namespace

// The middle button pastes X11's primary selection, of which Qt's offscreen
// platform keeps none: every sweep above runs once more, the middle button
// its only way, in a child process on a virtual X server of its own, and
// the child's results fill the table's middle columns.
TEST_F(FieldSweepMiddleButton, EverySweepOnAVirtualDisplay)
{
    // A run on a window system that keeps one has swept it with the rest.
    TestApp();
    if (QApplication::clipboard()->supportsSelection())
        return;
    const VirtualDisplay x;
    ASSERT_FALSE(x.Name().isEmpty()) << "no virtual X server (Xvfb): the middle button cannot be swept";
    TestDir dir;
    const QString rows = dir.path() + QStringLiteral("/middle.rows");
    QProcessEnvironment env = x.ClientEnvironment();
    env.insert(QString::fromLatin1(kChildRunVariable), QStringLiteral("1"));
    env.insert(QStringLiteral("TAVRO_FIELD_SWEEP_WAYS"), WayName(Way::MiddleButton));
    env.insert(QStringLiteral("TAVRO_FIELD_SWEEP_TABLE"), dir.path() + QStringLiteral("/middle.tsv"));
    env.insert(QStringLiteral("TAVRO_FIELD_SWEEP_ROWS"), rows);
    // The suites that sweep; the test of one refusal sweeps nothing.
    const QString sweeps =
        QStringLiteral("--gtest_filter=FieldSweepTest.*:FieldSweepAssetDialog.*-FieldSweepTest.BaseSettingsRefuseEmptyMonths");
    const ::testing::AssertionResult child =
        RunTestProgramChild(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(), {sweeps}, env);
    // Merged whatever the child's end, so that the table shows its rows.
    const int merged = MergeRows(rows);
    EXPECT_TRUE(child);
    EXPECT_GT(merged, 0) << "the child swept nothing";
    // Every field swept here has its middle button's results from the child.
    QStringList missing;
    for (const Row &r : Table())
        for (const Kind kind : kKinds) {
            const auto it = r.results.find({int(Way::MiddleButton), int(kind)});
            if (it != r.results.end() && it->second == QStringLiteral("n/a") && !missing.contains(r.screen + u' ' + r.field))
                missing << r.screen + u' ' + r.field;
        }
    EXPECT_TRUE(missing.isEmpty()) << missing.size() << " fields without the middle button: "
                                   << missing.mid(0, 5).join(QStringLiteral(", ")).toStdString();
}

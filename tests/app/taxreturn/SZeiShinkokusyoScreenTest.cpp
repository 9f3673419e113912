// SPDX-License-Identifier: GPL-3.0-or-later
// The return screen reached through its menu command on a company with two
// registered municipalities and a few assets: overriding an amount, 登録,
// reopening (kept, yellow), Delete releasing it, closing in editing mode,
// the choice pairs, the sheets, and pictures of the three tabs.
#include <gtest/gtest.h>

#include <map>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QStyleHints>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include "../../appui/AppUiTestSupport.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "assets/SisanData.h"
#include "assets/SisanDataList.h"
#include "controls/EditEx.h"
#include "controls/MTabCtrl.h"
#include "forms/GraphicDrawInput.h"
#include "framework/FunctionBar.h"
#include "platform/prompt/MessageBox.h"
#include "printing/PreviewViewExORG.h"
#include "printing/PrinterDefaults.h"
#include "printing/RecordingSurface.h"
#include "reports/statements/KakusyuSetteiData.h"
#include "session/AppData.h"
#include "support/CompanyFixture.h"
#include "taxreturn/SZeiFormFields.h"
#include "taxreturn/SZeiPrint.h"
#include "taxreturn/SZeiShinkokusyo.h"
#include "support/ScreenWindows.h"
#include "support/KeyTyping.h"
#include "support/TextEntry.h"
#include "../../printing/PdfTools.h"

namespace {

const QString kAskDiscard = QStringLiteral("作業を中止してもよろしいですか？");

bool isYellow(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) < 60;
}

class ReturnScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_program = std::make_unique<StartedProgram>(m_dir);
        frame = TestApp().mainFrame();
        const QString base = MakeCurrentCompanyFile(m_dir.path(), QStringLiteral("申告"));
        frame->OpenCompanyPath(base);
        ASSERT_TRUE(AppData().isCompanyOpen());
        // 千代田区 (its office the metropolitan tax office) and 鎌倉市.
        CShiTyouSonList munis;
        ASSERT_TRUE(munis.Load());
        const int codes[] = {13101, 14204};
        for (int code : codes) {
            CShiTyouSonData *e = munis.CreateEntry();
            ASSERT_NE(e, nullptr);
            e->prefNodeId = code / 1000;
            e->cityNodeId = 100000 + code;
            e->officeNodeId = 200000 + code;
            e->assetCodeMode = e->cancelCodeMode = e->partialMode = e->nameMode = 0;
            ids.push_back(e->id);
        }
        ASSERT_TRUE(munis.Save());
        // Assets put in service in the year before the assessment date
        // 2025-01-01 of the period 2024-04-01 … 2025-03-31.
        CSisanDataList list;
        list.SetTableName(CSisanDataList::kTableSisan);
        auto add = [&](int code, const QString &name, int muni, int kind, int date, double cost) {
            CSisanData *a = list.AddNewWithFreeSeq();
            a->SetInt(SF_SISAN_CODE, code);
            a->SetText(SF_SISAN_MEI, name);
            a->SetInt(SF_SYUTOKU_DATE, date);
            a->SetInt(SF_KYOUYOU_DATE, date);
            a->SetInt(SF_SUURYOU, 1);
            a->SetAmount(SF_SYUTOKU_KAGAKU, cost);
            a->SetInt(SF_GENSYOU_RIYUU, 0);
            a->SetInt(SF_JOBAIKYAKU_MOTO_CODE, -1);
            a->SetInt(SF_GENSYOU_DATE, -1);
            a->SetInt(SF_SHINKOKU_SHITYOUSON, muni);
            a->SetInt(SF_SZEI_SISAN_SYURUI, kind);
            a->SetText(SF_SZEI_SISAN_CODE_1, QString::number(code));
            a->SetInt(SF_KYOUYOU_KANOU_DATE, date);
            a->SetText(SF_SZEI_SISAN_MEI, name);
            a->SetAmount(SF_SZEI_SYUTOKU_KAGAKU, cost);
            a->SetInt(SF_SZEI_TAIYOUNENSUU, 5);
            a->SetInt(SF_ZOUKA_JIYUU, 1);
            a->SetInt(SF_GENSYOU_JIYUU, 0);
            a->SetInt(SF_IDOU_DATE, -1);
            a->SetInt(SF_IDOU_SHITYOUSON, -1);
        };
        add(101, QStringLiteral("応接セット"), ids[0], 6, 20240601, 480000);
        add(102, QStringLiteral("複合機"), ids[0], 6, 20240701, 1250000);
        add(103, QStringLiteral("フォークリフト"), ids[0], 5, 20241015, 2300000);
        add(201, QStringLiteral("看板"), ids[1], 1, 20240901, 900000);
        ASSERT_TRUE(list.Save());
    }
    void TearDown() override
    {
        ScriptedMessageBoxes yes({IDYES, IDYES});
        for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    CTVRSZeiShinkokusyoFrm *openScreen()
    {
        QAction *action = frame->CommandAction(35084);
        EXPECT_NE(action, nullptr);
        if (!action)
            return nullptr;
        EXPECT_TRUE(action->isEnabled());
        action->trigger();
        auto *frm = qobject_cast<CTVRSZeiShinkokusyoFrm *>(frame->mdiArea()->activeSubWindow());
        if (frm)
            frm->resize(1100, 720);
        ProcessPostedEvents(5);
        return frm;
    }

    static void select(CTVRSZeiShinkokusyoView *view, int index)
    {
        view->MunicipalityCombo()->setCurrentIndex(index);
        emit view->MunicipalityCombo()->activated(index);
        ProcessPostedEvents(5);
    }

    static CEditEx *edit(CTVRSZeiShinkokusyoView *view, int field)
    {
        return qobject_cast<CEditEx *>(view->Canvas(0)->GetFieldWnd(field));
    }

    // The colour of a field's cell in the page picture (a corner, away from
    // the value).
    static QRgb cellColour(CTVRSZeiShinkokusyoView *view, int field)
    {
        CGraphicDrawInputSub *sub = view->Canvas(0)->Sub();
        sub->RefreshAllFields();
        const QRect r = sub->PictureRect(*sub->Field(field));
        return sub->Picture().pixel(r.left() + 2, r.top() + 2);
    }

    // The stored print choices: the return form's first `copies` copies
    // (1-3), no sheet. Call through ASSERT_NO_FATAL_FAILURE.
    static void storeReturnFormCopies(int copies)
    {
        CKakusyuSetteiData choices;
        ASSERT_TRUE(choices.Load());
        using K = CKakusyuSetteiData;
        const int copySlots[3] = {K::SZeiPrintCheck00, K::SZeiPrintCheck01, K::SZeiPrintCheck02};
        choices.Set(K::SZeiPrintCheck0, 1);
        for (int k = 0; k < 3; ++k)
            choices.Set(copySlots[k], k < copies ? 1 : 0);
        for (int slot : {K::SZeiPrintCheck1, K::SZeiPrintCheck2})
            choices.Set(slot, 0);
        ASSERT_TRUE(choices.Save());
    }

    // Makes a cell of the return's dates the active one from another cell,
    // as a click into it.
    void clickIntoDateCell(CTVRSZeiShinkokusyoView *view, int field)
    {
        CGraphicDrawInputSub *sub = view->Canvas(0)->Sub();
        QApplication::setActiveWindow(frame);
        sub->ActivateField(field == 1 ? 22 : 1);
        ProcessPostedEvents(5);
        sub->ActivateField(field);
        ProcessPostedEvents(5);
    }

    // A date typed into its year cell at `pace` (of TypeIntoFocusAtPace),
    // moved on from and registered without a message. Call through
    // ASSERT_NO_FATAL_FAILURE.
    void registerTypedDate(CTVRSZeiShinkokusyoFrm *frm, int field, const char *keys, int pace)
    {
        CTVRSZeiShinkokusyoView *view = frm->returnView();
        clickIntoDateCell(view, field);
        ASSERT_EQ(QApplication::focusWidget(), edit(view, field));
        ASSERT_NO_FATAL_FAILURE(TypeIntoFocusAtPace(keys, pace));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ProcessPostedEvents(5);
        ScriptedMessageBoxes boxes;
        frm->SendCommand(32837);
        EXPECT_EQ(boxes.count(), 0);
    }

    static void closeScreen(CTVRSZeiShinkokusyoFrm *frm)
    {
        frm->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // What the 提出用 copy of the return as stored prints into the cells of
    // the return-form fields, joined by '/' (a recorded printout).
    static QString printedCells(int muniId, CGraphicDrawInputSub *sub, const std::vector<int> &fields)
    {
        CSZeiShinkokusyoList list;
        list.Load();
        CShiTyouSonData entry;
        entry.id = muniId;
        const CSZeiShinkokusyoData *ret = list.FindReturn(&entry);
        if (!ret)
            return QStringLiteral("no return");
        szei::CSZeiReturnPrinter printer(*ret, {szei::kFormReturn * 100000 + szei::kCopySubmit * 10000});
        CRecordingSurface page(2970, 2100);
        QPainter painter(&page);
        printer.DrawPage(painter, 1);
        painter.end();
        QStringList cells;
        for (const int field : fields) {
            const InputField *f = sub->Field(field);
            const QRect cell(QPoint(f->left, f->top), QPoint(f->right, f->bottom));
            QString text;
            for (const CRecordingSurface::Text &t : page.texts())
                if (!t.label && cell.contains(t.rect.center()))
                    text += t.text.trimmed();
            cells << text;
        }
        return cells.join(u'/');
    }

    static int storedOverride(int muniId, SZeiItem item, QString *text = nullptr)
    {
        CSZeiShinkokusyoList list;
        list.Load();
        CShiTyouSonData entry;
        entry.id = muniId;
        const CSZeiShinkokusyoData *ret = list.FindReturn(&entry);
        if (!ret)
            return -1;
        if (text)
            *text = ret->ItemText(item);
        return ret->Override(item);
    }

    TestDir m_dir;
    std::unique_ptr<StartedProgram> m_program;
    CMainFrame *frame = nullptr;
    std::vector<int> ids;
};

} // namespace

TEST_F(ReturnScreenTest, OverrideRegisterReopenKeptAndDeleteReleases)
{
    CTVRSZeiShinkokusyoFrm *frm = openScreen();
    ASSERT_NE(frm, nullptr);
    CTVRSZeiShinkokusyoView *view = frm->returnView();
    // 選択無し and the two municipalities, each named by its tax office.
    QComboBox *combo = view->MunicipalityCombo();
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("選択無し"));
    EXPECT_EQ(combo->itemText(1), QStringLiteral("1 東京都 千代田区 千代田都税事務所"));
    EXPECT_EQ(frm->GetFunctionKeyMode(), 0);
    // Nothing selected: every field read-only.
    CGraphicDrawInputSub *sub = view->Canvas(0)->Sub();
    ASSERT_EQ(sub->FieldCount(), 106);
    for (int i = 0; i < sub->FieldCount(); ++i)
        ASSERT_TRUE(sub->Field(i)->readOnly) << i;

    // A municipality without a stored return: its return is made, an
    // unsaved change.
    select(view, 1);
    EXPECT_EQ(frm->GetFunctionKeyMode(), 1);
    const int keys1[12] = {57670, 33054, -1, -1, 35088, -1, 34000, 34001, -1, -1, 32835, 32837};
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(frm->functionBar()->GetKeyCommand(k), keys1[k]) << "F" << k + 1;
    EXPECT_FALSE(frm->IsCommandEnabled(35088));
    EXPECT_FALSE(sub->Field(55)->readOnly);
    EXPECT_TRUE(sub->Field(61)->readOnly);
    // An empty 事業開始年月 shows empty, not 0; passing through it types
    // nothing.
    ASSERT_NE(edit(view, 22), nullptr);
    EXPECT_EQ(edit(view, 22)->text(), QString());
    EXPECT_EQ(edit(view, 23)->text(), QString());
    sub->ActivateField(22);
    QTest::keyClick(edit(view, 22), Qt::Key_Tab);
    ProcessPostedEvents(5);
    EXPECT_EQ(view->FindCurrentReturn()->Override(szei::kaishiYear), 0);
    EXPECT_EQ(edit(view, 22)->text(), QString());
    // (ハ) 前年中に取得したもの: 工具、器具及び備品 480,000 + 1,250,000, the
    // 車両及び運搬具 2,300,000; 合計 their sum.
    EXPECT_EQ(view->Canvas(0)->GetFieldValue(69 + 5).toDouble(), 1730000);
    EXPECT_EQ(view->Canvas(0)->GetFieldValue(69 + 4).toDouble(), 2300000);
    EXPECT_EQ(view->Canvas(0)->GetFieldValue(75).toDouble(), 4030000);
    EXPECT_EQ(view->Canvas(0)->GetFieldValue(82).toDouble(), 4030000);
    EXPECT_FALSE(isYellow(cellColour(view, 55)));

    // The user types 500,000 into (イ) 構築物 and leaves the field.
    sub->ActivateField(55);
    CEditEx *e55 = edit(view, 55);
    ASSERT_NE(e55, nullptr);
    e55->selectAll();
    QTest::keyClicks(e55, QStringLiteral("500000"));
    QTest::keyClick(e55, Qt::Key_Tab);
    ProcessPostedEvents(5);
    CSZeiShinkokusyoData *ret = view->FindCurrentReturn();
    ASSERT_NE(ret, nullptr);
    EXPECT_EQ(ret->Override(szei::amount(0, 0)), 1);
    EXPECT_EQ(szei::ReadAmountItem(ret->ItemText(szei::amount(0, 0))), 500000);
    // The totals follow it: 合計 (イ) and (ニ) of 構築物 and of 合計.
    EXPECT_EQ(view->Canvas(0)->GetFieldValue(61).toDouble(), 500000);
    EXPECT_EQ(view->Canvas(0)->GetFieldValue(76).toDouble(), 500000);
    EXPECT_EQ(view->Canvas(0)->GetFieldValue(82).toDouble(), 4530000);
    EXPECT_TRUE(isYellow(cellColour(view, 55)));
    EXPECT_FALSE(isYellow(cellColour(view, 56)));
    EXPECT_EQ(frm->GetFunctionKeyMode(), 1);

    // 登録 (F12): an increase/decrease return saves without a question.
    {
        ScriptedMessageBoxes boxes;
        frm->SendCommand(32837);
        EXPECT_EQ(boxes.count(), 0);
    }
    EXPECT_EQ(frm->GetFunctionKeyMode(), 0);
    QString stored;
    EXPECT_EQ(storedOverride(ids[0], szei::amount(0, 0), &stored), 1);
    EXPECT_EQ(szei::ReadAmountItem(stored), 500000);
    closeScreen(frm);

    // Reopened: the municipality last chosen, the value kept and yellow.
    frm = openScreen();
    ASSERT_NE(frm, nullptr);
    view = frm->returnView();
    sub = view->Canvas(0)->Sub();
    EXPECT_EQ(view->MunicipalityCombo()->currentIndex(), 1);
    EXPECT_EQ(frm->GetFunctionKeyMode(), 0);
    EXPECT_EQ(view->Canvas(0)->GetFieldValue(55).toDouble(), 500000);
    EXPECT_TRUE(isYellow(cellColour(view, 55)));

    // Delete in the field releases it: the computed value (nothing carried
    // from last year: 0) comes back, the cell is no longer yellow.
    sub->ActivateField(55);
    e55 = edit(view, 55);
    ASSERT_NE(e55, nullptr);
    QTest::keyClick(e55, Qt::Key_Delete);
    ProcessPostedEvents(5);
    ret = view->FindCurrentReturn();
    EXPECT_EQ(ret->Override(szei::amount(0, 0)), 0);
    EXPECT_EQ(view->Canvas(0)->GetFieldValue(55).toDouble(), 0);
    EXPECT_EQ(view->Canvas(0)->GetFieldValue(82).toDouble(), 4030000);
    EXPECT_FALSE(isYellow(cellColour(view, 55)));
    EXPECT_EQ(frm->GetFunctionKeyMode(), 1);

    // Closing now would drop the release: the screen asks; No keeps it open.
    {
        ScriptedMessageBoxes boxes({IDNO});
        frm->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.shown()[0].text, kAskDiscard);
        EXPECT_EQ(boxes.shown()[0].flags, unsigned(MB_YESNO | MB_ICONINFORMATION));
    }
    ASSERT_EQ(OpenScreens(frame->mdiArea()).size(), 1);
    EXPECT_TRUE(frm->isVisible());
    {
        ScriptedMessageBoxes boxes({IDYES});
        closeScreen(frm);
        EXPECT_EQ(boxes.count(), 1);
    }
    EXPECT_TRUE(OpenScreens(frame->mdiArea()).isEmpty());
    // Nothing was saved: the override is still stored.
    EXPECT_EQ(storedOverride(ids[0], szei::amount(0, 0)), 1);
}

TEST_F(ReturnScreenTest, ChoicesOptionsSheetsAndCancel)
{
    CTVRSZeiShinkokusyoFrm *frm = openScreen();
    ASSERT_NE(frm, nullptr);
    CTVRSZeiShinkokusyoView *view = frm->returnView();
    select(view, 1);
    {
        ScriptedMessageBoxes boxes;
        frm->SendCommand(32837);
    }
    ASSERT_EQ(frm->GetFunctionKeyMode(), 0);
    CGraphicDrawInputSub *sub = view->Canvas(0)->Sub();

    // Checking 33 unchecks 32; 42 and 43 are independent.
    sub->ToggleCheck(*sub->Field(32));
    ProcessPostedEvents(5);
    EXPECT_EQ(view->Canvas(0)->GetFieldValue(32).toInt(), 1);
    sub->ToggleCheck(*sub->Field(33));
    ProcessPostedEvents(5);
    EXPECT_EQ(view->Canvas(0)->GetFieldValue(33).toInt(), 1);
    EXPECT_EQ(view->Canvas(0)->GetFieldValue(32).toInt(), 0);
    sub->ToggleCheck(*sub->Field(42));
    sub->ToggleCheck(*sub->Field(43));
    ProcessPostedEvents(5);
    EXPECT_EQ(view->Canvas(0)->GetFieldValue(42).toInt(), 1);
    EXPECT_EQ(view->Canvas(0)->GetFieldValue(43).toInt(), 1);
    CSZeiShinkokusyoData *ret = view->FindCurrentReturn();
    EXPECT_EQ(ret->ItemText(szei::question(8, false)), QStringLiteral("0"));
    EXPECT_EQ(ret->ItemText(szei::question(8, true)), QStringLiteral("1"));
    EXPECT_EQ(ret->Override(szei::question(8, true)), 1);
    EXPECT_EQ(frm->GetFunctionKeyMode(), 1);

    // All-asset return: 評価額 … now print, and an overridden (イ) asks
    // before 登録; No saves nothing.
    view->ClickOption(2484);
    EXPECT_EQ(view->FindCurrentReturn()->shinkokuKubun, 0);
    sub->ActivateField(56);
    CEditEx *e = edit(view, 56);
    ASSERT_NE(e, nullptr);
    e->selectAll();
    QTest::keyClicks(e, QStringLiteral("1000"));
    QTest::keyClick(e, Qt::Key_Tab);
    ProcessPostedEvents(5);
    {
        ScriptedMessageBoxes boxes({IDNO});
        frm->SendCommand(32837);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("全資産申告で上書きされている項目があります。")));
    }
    EXPECT_EQ(frm->GetFunctionKeyMode(), 1);
    EXPECT_EQ(storedOverride(ids[0], szei::amount(1, 0)), 0);

    // The increase sheet: the three assets, kind totals, its own options.
    view->SelectTab(1);
    ProcessPostedEvents(5);
    EXPECT_TRUE(view->findChild<QCheckBox *>(QStringLiteral("1175"))->isVisible());
    EXPECT_FALSE(view->findChild<QRadioButton *>(QStringLiteral("2484"))->isVisible());
    EXPECT_EQ(view->SheetText(1, 2), QStringLiteral("1"));  // one page
    EXPECT_EQ(view->SheetText(1, 4 + 2), QStringLiteral("フォークリフト")); // kind 5 first
    EXPECT_EQ(view->SheetText(1, 4 + 16 + 2), QStringLiteral("　種　類　計　"));
    EXPECT_EQ(view->SheetText(1, 4 + 32 + 2), QStringLiteral("応接セット"));
    EXPECT_EQ(view->SheetText(1, 325), QStringLiteral("4030000")); // asset rows only
    EXPECT_EQ(view->SheetText(1, 324), QString());                 // 数量の小計 表示しない
    view->ClickOption(2487);
    EXPECT_EQ(view->FindCurrentReturn()->zoukaTotalQty, 1);
    EXPECT_EQ(view->SheetText(1, 324), QStringLiteral("3"));
    // With the page break each kind starts a page: two pages; F8 and F7.
    view->ClickOption(1175);
    EXPECT_EQ(view->SheetPageCount(1), 2);
    frm->SendCommand(34001);
    EXPECT_EQ(view->SheetPage(1), 1);
    EXPECT_EQ(view->SheetText(1, 3), QStringLiteral("2"));
    frm->SendCommand(34001); // the last page: nothing
    EXPECT_EQ(view->SheetPage(1), 1);
    frm->SendCommand(34000);
    EXPECT_EQ(view->SheetPage(1), 0);
    // The decrease sheet keeps its own 数量の小計.
    view->SelectTab(2);
    ProcessPostedEvents(5);
    EXPECT_TRUE(view->findChild<QRadioButton *>(QStringLiteral("2486"))->isChecked());

    // 取り消し: everything since the last 登録 is dropped.
    {
        ScriptedMessageBoxes boxes({IDYES});
        frm->SendCommand(32835);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.shown()[0].text, kAskDiscard);
    }
    EXPECT_EQ(frm->GetFunctionKeyMode(), 0);
    ret = view->FindCurrentReturn();
    ASSERT_NE(ret, nullptr);
    EXPECT_EQ(ret->shinkokuKubun, 1);
    EXPECT_EQ(ret->zoukaTotalQty, 0);
    EXPECT_EQ(ret->Override(szei::question(8, true)), 0);
    EXPECT_EQ(view->Canvas(0)->GetFieldValue(33).toInt(), 0);
}

// A first return kept as an increase/decrease return, with nothing carried
// into (イ): before it is registered or printed the user is asked whether an
// all-assets return is meant; いいえ does neither, はい goes on. An
// all-assets return is not asked about.
TEST_F(ReturnScreenTest, NothingCarriedIntoAnIncreaseDecreaseReturnAsksFirst)
{
    CTVRSZeiShinkokusyoFrm *frm = openScreen();
    ASSERT_NE(frm, nullptr);
    CTVRSZeiShinkokusyoView *view = frm->returnView();
    select(view, 1);
    ASSERT_EQ(view->FindCurrentReturn()->shinkokuKubun, 1);
    ASSERT_EQ(view->Canvas(0)->GetFieldValue(61).toDouble(), 0);      // (イ) 合計
    ASSERT_EQ(view->Canvas(0)->GetFieldValue(75).toDouble(), 4030000); // (ハ) 合計
    const auto isQuestion = [](const ScriptedMessageBoxes &boxes) {
        return boxes.count() == 1 && boxes.shown()[0].text.contains(QStringLiteral("全資産申告")) &&
               boxes.shown()[0].text.contains(QStringLiteral("（イ）")) &&
               boxes.shown()[0].flags == unsigned(MB_YESNO | MB_ICONQUESTION);
    };
    // 登録: いいえ saves nothing, はい saves.
    {
        ScriptedMessageBoxes boxes({IDNO});
        frm->SendCommand(32837);
        EXPECT_TRUE(isQuestion(boxes));
    }
    EXPECT_EQ(frm->GetFunctionKeyMode(), 1);
    EXPECT_EQ(storedOverride(ids[0], szei::amount(0, 0)), -1);
    {
        ScriptedMessageBoxes boxes({IDYES});
        frm->SendCommand(32837);
        EXPECT_TRUE(isQuestion(boxes));
    }
    EXPECT_EQ(frm->GetFunctionKeyMode(), 0);
    EXPECT_EQ(storedOverride(ids[0], szei::amount(0, 0)), 0);
    // Print (F2, Ctrl+P and the preview alike): いいえ prints nothing.
    for (int command : {33054, 57607, 57609}) {
        SCOPED_TRACE(command);
        ScriptedMessageBoxes boxes({IDNO});
        DialogAnswerer answer([&](QDialog *dlg) { dlg->done(0); });
        frm->SendCommand(command);
        ProcessPostedEvents(5);
        EXPECT_TRUE(isQuestion(boxes));
        EXPECT_EQ(answer.count(), 0);
        EXPECT_EQ(frm->findChild<CPreviewViewExORG *>(QStringLiteral("SZeiShinkokusyoPreview")), nullptr);
    }
    {
        ScriptedMessageBoxes boxes({IDYES});
        DialogAnswerer answer([&](QDialog *dlg) { dlg->done(0); });
        frm->SendCommand(33054);
        ProcessPostedEvents(5);
        EXPECT_TRUE(isQuestion(boxes));
        EXPECT_EQ(answer.count(), 1); // the print settings
    }
    // An all-assets return goes on without the question.
    view->ClickOption(2484);
    {
        ScriptedMessageBoxes boxes;
        frm->SendCommand(32837);
        EXPECT_EQ(boxes.count(), 0);
    }
    EXPECT_EQ(frm->GetFunctionKeyMode(), 0);
}

// Pictures of the three tabs (written when TAVRO_SCREENSHOT_DIR is set).
TEST_F(ReturnScreenTest, ThreeTabsPictured)
{
    CTVRSZeiShinkokusyoFrm *frm = openScreen();
    ASSERT_NE(frm, nullptr);
    CTVRSZeiShinkokusyoView *view = frm->returnView();
    select(view, 1);
    view->ClickOption(2484); // all assets: every grid of the return filled
    {
        ScriptedMessageBoxes boxes;
        frm->SendCommand(32837);
    }
    // F2 runs the print settings dialog for the selected return.
    {
        QString title;
        DialogAnswerer answer([&](QDialog *dlg) {
            title = dlg->windowTitle();
            dlg->done(0);
        });
        frm->SendCommand(33054);
        EXPECT_EQ(answer.count(), 1);
        EXPECT_EQ(title, QStringLiteral("印刷設定"));
    }
    // Ctrl+P prints at once with the stored choices (here the return form's
    // three copies, no sheet), no dialog.
    {
        ASSERT_NO_FATAL_FAILURE(storeReturnFormCopies(3));
        const QString pdf = m_dir.file(QStringLiteral("return.pdf"));
        GetAppDevMode()->printerName = CPrinterDefaults::PdfPrinterName();
        CPrinterDefaults::SetPdfFileHook([&](const QString &) { return pdf; });
        DialogAnswerer answer([&](QDialog *dlg) { dlg->done(0); });
        // The key goes to the screen that has the focus.
        QApplication::setActiveWindow(frame);
        view->MunicipalityCombo()->setFocus();
        ProcessPostedEvents(5);
        ASSERT_EQ(QApplication::focusWidget(), view->MunicipalityCombo());
        QTest::keyClick(view->MunicipalityCombo(), Qt::Key_P, Qt::ControlModifier);
        ProcessPostedEvents(5);
        CPrinterDefaults::SetPdfFileHook({});
        EXPECT_EQ(answer.count(), 0);
        ASSERT_TRUE(QFile::exists(pdf));
        QFile f(pdf);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromLatin1(f.readAll()).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))), 3);
    }
    // 57609 previews the same pages in the frame.
    frm->SendCommand(57609);
    ProcessPostedEvents(5);
    auto *preview = frm->findChild<CPreviewViewExORG *>(QStringLiteral("SZeiShinkokusyoPreview"));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->pageCount(), 3);
    // Closing it brings the settings dialog back.
    {
        DialogAnswerer answer([&](QDialog *dlg) { dlg->done(0); });
        preview->OnCommand(58112);
        ProcessPostedEvents(5);
        EXPECT_EQ(answer.count(), 1);
    }
    const QString dir = qEnvironmentVariable("TAVRO_SCREENSHOT_DIR");
    const char *const names[3] = {"return-screen-35084-tab0.png", "return-screen-35084-tab1.png",
                                  "return-screen-35084-tab2.png"};
    for (int tab = 0; tab < 3; ++tab) {
        view->SelectTab(tab);
        ProcessPostedEvents(5);
        EXPECT_TRUE(view->Canvas(tab)->isVisible());
        for (int other = 0; other < 3; ++other) {
            if (other == tab)
                continue;
            EXPECT_FALSE(view->Canvas(other)->isVisible());
        }
        const QImage shot = frm->grab().toImage();
        EXPECT_FALSE(shot.isNull());
        if (!dir.isEmpty())
            shot.save(QDir(dir).filePath(QString::fromLatin1(names[tab])));
    }
}

// 作成年月日 and 事業開始年月 typed as keys into the return form, each cell
// moving on at its two digits: a day is registered and printed as typed;
// one that is no day (13月32日, 2月29日 of a common year, era year 0, a
// month outside its era) is named at 登録 and at print, where no page is
// made, and nothing of it is stored.
TEST_F(ReturnScreenTest, ReturnDatesTypedAsKeysMoveOnAndANoDayIsNamed)
{
    CTVRSZeiShinkokusyoFrm *frm = openScreen();
    ASSERT_NE(frm, nullptr);
    CTVRSZeiShinkokusyoView *view = frm->returnView();
    select(view, 1);
    view->ClickOption(2484); // all assets: no question before 登録 or print
    {
        ScriptedMessageBoxes boxes;
        frm->SendCommand(32837);
    }
    ASSERT_NO_FATAL_FAILURE(storeReturnFormCopies(1));
    GetAppDevMode()->printerName = CPrinterDefaults::PdfPrinterName();
    const auto stored = [this](SZeiItem item) {
        QString text;
        storedOverride(ids[0], item, &text);
        return text.trimmed();
    };
    struct Case {
        const char *name;
        int field; // the year cell typed into
        const char *keys;
        const char *message; // null: a day
        const char *printed; // what the printed return reads, spaces dropped
    };
    const Case cases[] = {
        {"作成年月日 070115 in one go", 1, "070115", nullptr, "7年1月15日"},
        {"作成年月日 13月32日", 1, "071332", "作成年月日が不正な値です", nullptr},
        {"作成年月日 29 February of 令和7年", 1, "070229", "作成年月日が不正な値です", nullptr},
        {"作成年月日 era year 0", 1, "000115", "作成年月日が不正な値です", nullptr},
        {"事業開始年月 平成30年13月", 22, "3013", "事業開始年月が不正な値です", nullptr},
        {"事業開始年月 平成31年5月: 令和 began on its first day", 22, "3105", "事業開始年月が不正な値です", nullptr},
        {"事業開始年月 平成31年4月", 22, "3104", nullptr, "平成314"}, // the form prints 年 and 月 apart
    };
    int printed = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = stored(szei::sakuseiYear) + u'/' + stored(szei::sakuseiMonth) + u'/' +
                               stored(szei::sakuseiDay) + u'/' + stored(szei::kaishiYear) + u'/' +
                               stored(szei::kaishiMonth);
        clickIntoDateCell(view, c.field);
        ASSERT_EQ(QApplication::focusWidget(), edit(view, c.field));
        TypeIntoFocus(c.keys, false);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ProcessPostedEvents(5);
        const QString pdf = m_dir.file(QStringLiteral("return-%1.pdf").arg(printed++));
        CPrinterDefaults::SetPdfFileHook([&](const QString &) { return pdf; });
        ScriptedMessageBoxes boxes;
        frm->SendCommand(32837);
        frm->SendCommand(57607);
        CPrinterDefaults::SetPdfFileHook({});
        if (c.message) {
            EXPECT_EQ(boxes.count(), 2);
            for (const auto &box : boxes.shown())
                EXPECT_EQ(box.text, QString::fromUtf8(c.message));
            EXPECT_FALSE(QFile::exists(pdf));
            EXPECT_EQ(stored(szei::sakuseiYear) + u'/' + stored(szei::sakuseiMonth) + u'/' +
                          stored(szei::sakuseiDay) + u'/' + stored(szei::kaishiYear) + u'/' +
                          stored(szei::kaishiMonth),
                      before);
            EXPECT_EQ(QApplication::focusWidget(), edit(view, c.field == 1 ? 1 : 22));
            frm->SendCommand(32835); // the typed date dropped
            ProcessPostedEvents(5);
            continue;
        }
        EXPECT_EQ(boxes.count(), 0);
        if (c.field == 1) {
            EXPECT_EQ(stored(szei::sakuseiYear), QStringLiteral("07"));
            EXPECT_EQ(stored(szei::sakuseiMonth), QStringLiteral("01"));
            EXPECT_EQ(stored(szei::sakuseiDay), QStringLiteral("15"));
        } else {
            EXPECT_EQ(stored(szei::kaishiYear), QStringLiteral("31"));
            EXPECT_EQ(stored(szei::kaishiMonth).toInt(), 4);
        }
        EXPECT_TRUE(QFile::exists(pdf));
        if (QFile::exists(pdf) && HaveTool(QStringLiteral("pdftotext"))) {
            QString text = PdfPageTexts(pdf).join(u'\n');
            text.remove(QRegularExpression(QStringLiteral("[ \t]")));
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.printed))) << text.toStdString();
        }
    }
}

// 作成年月日 and 事業開始年月 typed into the open return at a bookkeeper's
// pace, each key coming while the screen is still at the work the cell
// just left set off (its notices, the recompute they post): every key
// stays in the cell it was typed into and in its order, and 登録 stores and
// the printout prints the date typed. Before each, another date is
// registered, so that no cell shows the date before it is typed.
TEST_F(ReturnScreenTest, ReturnDatesTypedAtPaceKeepEveryKey)
{
    CTVRSZeiShinkokusyoFrm *frm = openScreen();
    ASSERT_NE(frm, nullptr);
    CTVRSZeiShinkokusyoView *view = frm->returnView();
    select(view, 1);
    view->ClickOption(2484); // all assets: no question before 登録
    CGraphicDrawInputSub *sub = view->Canvas(0)->Sub();
    struct Case {
        const char *name;
        int field; // the year cell typed into
        const char *keys;
        const char *other; // registered before, typed in one go
        const char *printed;
    };
    const Case cases[] = {
        {"作成年月日 令和7年1月11日", 1, "070111", "061231", "7/1/11"},
        {"作成年月日 令和7年2月15日", 1, "070215", "061231", "7/2/15"},
        {"事業開始年月 平成31年4月", 22, "3104", "0512", "31/4"},
    };
    for (const Case &c : cases) {
        const std::vector<int> cells = c.field == 1 ? std::vector<int>{1, 2, 3} : std::vector<int>{22, 23};
        for (const int pace : kTypingPaces) {
            SCOPED_TRACE(std::string(c.name) + ", " + TypingPaceName(pace));
            ASSERT_NO_FATAL_FAILURE(registerTypedDate(frm, c.field, c.other, 0));
            ASSERT_NE(printedCells(ids[0], sub, cells), QString::fromUtf8(c.printed));
            ASSERT_NO_FATAL_FAILURE(registerTypedDate(frm, c.field, c.keys, pace));
            EXPECT_EQ(printedCells(ids[0], sub, cells), QString::fromUtf8(c.printed));
        }
    }
}

// A new company's return: nothing was ever asked for or typed into ４
// 資本金等の額 and ５ 事業開始年月, so the printed return leaves them blank (no
// 「0」 before 百万円, no era before 年). Typed on the screen and registered,
// they print as typed, the start month with the era chosen for it.
TEST_F(ReturnScreenTest, CapitalAndStartMonthPrintBlankUntilTyped)
{
    CTVRSZeiShinkokusyoFrm *frm = openScreen();
    ASSERT_NE(frm, nullptr);
    CTVRSZeiShinkokusyoView *view = frm->returnView();
    select(view, 1);
    view->ClickOption(2484); // all assets: no question before 登録
    {
        ScriptedMessageBoxes boxes;
        frm->SendCommand(32837);
        EXPECT_EQ(boxes.count(), 0);
    }
    CGraphicDrawInputSub *sub = view->Canvas(0)->Sub();
    // 資本金等の額, 事業開始年月's era, year and month.
    const std::vector<int> cells = {20, 21, 22, 23};
    EXPECT_EQ(printedCells(ids[0], sub, cells), QStringLiteral("///"));

    QApplication::setActiveWindow(frame);
    sub->ActivateField(20);
    ProcessPostedEvents(5);
    ASSERT_EQ(QApplication::focusWidget(), edit(view, 20));
    TypeIntoFocus("30", false);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ProcessPostedEvents(5);
    sub->ActivateField(21);
    ProcessPostedEvents(5);
    auto *era = qobject_cast<QComboBox *>(view->Canvas(0)->GetFieldWnd(21));
    ASSERT_NE(era, nullptr);
    const int reiwa = era->findData(4);
    ASSERT_GE(reiwa, 0);
    era->setCurrentIndex(reiwa);
    emit era->activated(reiwa);
    ProcessPostedEvents(5);
    sub->ActivateField(22);
    ProcessPostedEvents(5);
    ASSERT_EQ(QApplication::focusWidget(), edit(view, 22));
    TypeIntoFocus("0204", false);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ProcessPostedEvents(5);
    {
        ScriptedMessageBoxes boxes;
        frm->SendCommand(32837);
        EXPECT_EQ(boxes.count(), 0);
    }
    EXPECT_EQ(printedCells(ids[0], sub, cells), QStringLiteral("30/令和/2/4"));
}

// 作成年月日 and 事業開始年月 of the open return, a date registered first,
// then text put in at once into one of the date's cells (the paste keys,
// the context menu, a drop) and 登録: the whole date, its cells' digits in
// a row, fills every cell and is stored as a day, or is named when it is
// none; the cell's own digits go into that cell; anything else (1e5, a
// date with separators) is refused, and the date registered before stays.
TEST_F(ReturnScreenTest, ReturnDatesPastedFillTheWholeDateOrAreRefused)
{
    CTVRSZeiShinkokusyoFrm *frm = openScreen();
    ASSERT_NE(frm, nullptr);
    CTVRSZeiShinkokusyoView *view = frm->returnView();
    select(view, 1);
    view->ClickOption(2484); // all assets: no question before 登録
    CGraphicDrawInputSub *sub = view->Canvas(0)->Sub();
    struct Case {
        const char *name;
        int field; // the cell pasted into
        QString text;
        const char *message; // null: no message at 登録
        const char *printed; // the date's cells as stored and printed
    };
    const Case cases[] = {
        {"作成年月日 into its year", 1, QStringLiteral("070115"), nullptr, "7/1/15"},
        {"作成年月日 into its day", 3, QStringLiteral("070228"), nullptr, "7/2/28"},
        {"事業開始年月 into its month", 23, QStringLiteral("3104"), nullptr, "31/4"},
        {"作成年月日 13月32日: filled and named", 1, QStringLiteral("071332"), "作成年月日が不正な値です", "6/12/31"},
        {"作成年月日, the year alone: into the year", 1, QStringLiteral("07"), nullptr, "7/12/31"},
        {"作成年月日, 1e5: refused", 2, QStringLiteral("1e5"), nullptr, "6/12/31"},
        {"作成年月日 with separators: refused", 1, QStringLiteral("07/01/15"), nullptr, "6/12/31"},
        {"事業開始年月, 1e5: refused", 22, QStringLiteral("1e5"), nullptr, "5/12"},
    };
    for (const Case &c : cases) {
        for (const TextEntry how : kPasteWays) {
            SCOPED_TRACE(std::string(c.name) + ", " + TextEntryName(how));
            const bool made = c.field <= 3;
            const std::vector<int> cells = made ? std::vector<int>{1, 2, 3} : std::vector<int>{22, 23};
            // All in one go (pace 0), as the keys of a date typed before.
            ASSERT_NO_FATAL_FAILURE(registerTypedDate(frm, made ? 1 : 22, made ? "061231" : "0512", 0));
            clickIntoDateCell(view, c.field);
            CEditEx *cell = edit(view, c.field);
            ASSERT_EQ(QApplication::focusWidget(), cell);
            ASSERT_NO_FATAL_FAILURE(EnterText(cell, how, c.text));
            QWidget *focus = QApplication::focusWidget();
            QTest::keyClick(focus ? focus : cell, Qt::Key_Tab);
            ProcessPostedEvents(5);
            ScriptedMessageBoxes boxes;
            frm->SendCommand(32837);
            ProcessPostedEvents(5);
            if (c.message) {
                EXPECT_EQ(boxes.count(), 1);
                for (const auto &box : boxes.shown())
                    EXPECT_EQ(box.text, QString::fromUtf8(c.message));
                frm->SendCommand(32835); // the typed date dropped
                ProcessPostedEvents(5);
            } else {
                EXPECT_EQ(boxes.count(), 0);
            }
            EXPECT_EQ(printedCells(ids[0], sub, cells), QString::fromUtf8(c.printed));
        }
    }
}

// A whole date put at once into a cell of 作成年月日 or 事業開始年月 (the
// paste keys, the context menu, a drop), nothing typed after it: every
// cell shows the new date in the page picture as well as in its edit, the
// open return holds it, the screen holds an unsaved change (F12 is 登録,
// and closing asks), and 登録 stores and prints the date shown. So too
// with a key typed into the cell before the paste.
TEST_F(ReturnScreenTest, AWholeDatePastedIsTheDateShownStoredAndPrinted)
{
    CTVRSZeiShinkokusyoFrm *frm = openScreen();
    ASSERT_NE(frm, nullptr);
    CTVRSZeiShinkokusyoView *view = frm->returnView();
    select(view, 1);
    view->ClickOption(2484); // all assets: no question before 登録
    CGraphicDrawInputSub *sub = view->Canvas(0)->Sub();
    struct Case {
        const char *name;
        int field; // the cell pasted into
        const char *keyFirst; // typed into it before the paste
        QString text;
        const char *shown; // the date's cells afterwards
    };
    const Case cases[] = {
        {"作成年月日 into its year", 1, "", QStringLiteral("080310"), "8/3/10"},
        {"作成年月日 into its day, a key typed first", 3, "9", QStringLiteral("080310"), "8/3/10"},
        {"事業開始年月 into its month, a key typed first", 23, "1", QStringLiteral("3104"), "31/4"},
    };
    const SZeiItem madeItems[] = {szei::sakuseiYear, szei::sakuseiMonth, szei::sakuseiDay};
    const SZeiItem startItems[] = {szei::kaishiYear, szei::kaishiMonth};
    for (const Case &c : cases) {
        for (const TextEntry how : kPasteWays) {
            SCOPED_TRACE(std::string(c.name) + ", " + TextEntryName(how));
            const bool made = c.field <= 3;
            const std::vector<int> cells = made ? std::vector<int>{1, 2, 3} : std::vector<int>{22, 23};
            ASSERT_NO_FATAL_FAILURE(registerTypedDate(frm, made ? 1 : 22, made ? "070215" : "0512", 0));
            ASSERT_EQ(frm->GetFunctionKeyMode(), 0);
            clickIntoDateCell(view, c.field);
            CEditEx *cell = edit(view, c.field);
            ASSERT_EQ(QApplication::focusWidget(), cell);
            if (*c.keyFirst) {
                ASSERT_NO_FATAL_FAILURE(TypeIntoFocus(c.keyFirst, true));
            }
            ASSERT_NO_FATAL_FAILURE(EnterText(QApplication::focusWidget(), how, c.text));
            ProcessPostedEvents(5);

            // Each cell's edit and the open return hold the new date.
            QStringList edits, held;
            for (const int f : cells)
                edits << szeiform::UnpaddedNumber(edit(view, f)->GetValue());
            for (const SZeiItem &item : made ? std::vector<SZeiItem>(std::begin(madeItems), std::end(madeItems))
                                             : std::vector<SZeiItem>(std::begin(startItems), std::end(startItems)))
                held << szeiform::UnpaddedNumber(view->FindCurrentReturn()->ItemText(item));
            EXPECT_EQ(edits.join(u'/'), QString::fromUtf8(c.shown));
            EXPECT_EQ(held.join(u'/'), QString::fromUtf8(c.shown)) << "the open return";
            // The page picture already shows every cell as a full redraw
            // of the form does.
            std::vector<QImage> before;
            for (const int f : cells)
                before.push_back(sub->Picture().copy(sub->PictureRect(*sub->Field(f))));
            sub->RefreshAllFields();
            for (size_t i = 0; i < cells.size(); ++i)
                EXPECT_TRUE(before[i] == sub->Picture().copy(sub->PictureRect(*sub->Field(cells[i]))))
                    << "cell " << cells[i] << " not drawn again";
            // An unsaved change: F12 is 登録.
            EXPECT_EQ(frm->GetFunctionKeyMode(), 1);
            EXPECT_EQ(frm->functionBar()->GetKeyCommand(11), 32837);
            ScriptedMessageBoxes boxes;
            frm->SendCommand(32837);
            ProcessPostedEvents(5);
            EXPECT_EQ(boxes.count(), 0);
            EXPECT_EQ(printedCells(ids[0], sub, cells), QString::fromUtf8(c.shown));
        }
    }
}

// 作成年月日 and 事業開始年月 registered, then text put at once into one of
// their cells each way (the paste keys, the context menu, a drop, the
// middle button where the system keeps a selection), nothing typed after
// it: what typing the same characters into that cell gives (its digits,
// full-width ones too) goes into that cell (the whole date's digits still
// fill every cell, as tested above); anything else (1e5, a sign, more
// digits than the cell takes) is refused and changes nothing. Taken, the
// cell's edit, the open return, the page picture and, after 登録, the
// printout show one date, and the screen holds an unsaved change; refused,
// the screen holds none.
TEST_F(ReturnScreenTest, TextPutIntoADateCellIsTakenAsTypedThere)
{
    CTVRSZeiShinkokusyoFrm *frm = openScreen();
    ASSERT_NE(frm, nullptr);
    CTVRSZeiShinkokusyoView *view = frm->returnView();
    select(view, 1);
    view->ClickOption(2484); // all assets: no question before 登録
    CGraphicDrawInputSub *sub = view->Canvas(0)->Sub();
    struct Case {
        const char *name;
        int field; // the cell put into
        QString text;
        const char *shown; // the date's cells afterwards; null: refused
    };
    const Case cases[] = {
        {"作成年月日's day, its digits", 3, QStringLiteral("12"), "6/12/12"},
        {"作成年月日's day, full-width digits", 3, QStringLiteral("１２"), "6/12/12"},
        {"作成年月日's month, one digit", 2, QStringLiteral("3"), "6/3/31"},
        {"作成年月日's day, 1e5", 3, QStringLiteral("1e5"), nullptr},
        {"作成年月日's day, past its width", 3, QStringLiteral("123"), nullptr},
        {"作成年月日's day, a sign", 3, QStringLiteral("-1"), nullptr},
        {"事業開始年月's month", 23, QStringLiteral("4"), "5/4"},
        {"事業開始年月's year, full-width digits", 22, QStringLiteral("３０"), "30/12"},
    };
    std::vector<TextEntry> ways(std::begin(kPasteWays), std::end(kPasteWays));
    if (QApplication::clipboard()->supportsSelection())
        ways.push_back(TextEntry::MiddleButton);
    const SZeiItem madeItems[] = {szei::sakuseiYear, szei::sakuseiMonth, szei::sakuseiDay};
    const SZeiItem startItems[] = {szei::kaishiYear, szei::kaishiMonth};
    int registeredField = -1; // the date known to hold what registerTypedDate gives
    for (const Case &c : cases) {
        for (const TextEntry how : ways) {
            SCOPED_TRACE(std::string(c.name) + ", " + TextEntryName(how));
            const bool made = c.field <= 3;
            const std::vector<int> cells = made ? std::vector<int>{1, 2, 3} : std::vector<int>{22, 23};
            const QString registered = QString::fromUtf8(made ? "6/12/31" : "5/12");
            const QString expected = c.shown ? QString::fromUtf8(c.shown) : registered;
            // What a refused text left is the date registered already.
            if (registeredField != (made ? 1 : 22)) {
                ASSERT_NO_FATAL_FAILURE(registerTypedDate(frm, made ? 1 : 22, made ? "061231" : "0512", 0));
            }
            registeredField = c.shown ? -1 : (made ? 1 : 22);
            ASSERT_EQ(frm->GetFunctionKeyMode(), 0);
            clickIntoDateCell(view, c.field);
            CEditEx *cell = edit(view, c.field);
            ASSERT_EQ(QApplication::focusWidget(), cell);
            ASSERT_NO_FATAL_FAILURE(EnterText(cell, how, c.text));
            ProcessPostedEvents(5);

            QStringList edits, held;
            for (const int f : cells)
                edits << szeiform::UnpaddedNumber(edit(view, f)->GetValue());
            for (const SZeiItem &item : made ? std::vector<SZeiItem>(std::begin(madeItems), std::end(madeItems))
                                             : std::vector<SZeiItem>(std::begin(startItems), std::end(startItems)))
                held << szeiform::UnpaddedNumber(view->FindCurrentReturn()->ItemText(item));
            EXPECT_EQ(edits.join(u'/'), expected) << "shown";
            EXPECT_EQ(held.join(u'/'), expected) << "the open return";
            std::vector<QImage> before;
            for (const int f : cells)
                before.push_back(sub->Picture().copy(sub->PictureRect(*sub->Field(f))));
            sub->RefreshAllFields();
            for (size_t i = 0; i < cells.size(); ++i)
                EXPECT_TRUE(before[i] == sub->Picture().copy(sub->PictureRect(*sub->Field(cells[i]))))
                    << "cell " << cells[i] << " not drawn again";
            EXPECT_EQ(frm->GetFunctionKeyMode(), c.shown ? 1 : 0) << "an unsaved change";
            if (c.shown) {
                ScriptedMessageBoxes boxes;
                frm->SendCommand(32837);
                ProcessPostedEvents(5);
                EXPECT_EQ(boxes.count(), 0);
            }
            EXPECT_EQ(printedCells(ids[0], sub, cells), expected) << "stored and printed";
        }
    }
}

// The return's one-line text cells (所有者コード, postal code, telephone
// numbers): a text dropped from another window onto the cell is taken
// as the paste keys and the context menu take it (the cell's width in
// bytes, its kind), shown, held by the open return, stored by 登録 and
// printed alike, also where it is cut to the cell's width; a cell given
// something else first by keys, so that each way is seen to change it.
TEST_F(ReturnScreenTest, TextDroppedOntoATextCellIsTakenAsPasted)
{
    CTVRSZeiShinkokusyoFrm *frm = openScreen();
    ASSERT_NE(frm, nullptr);
    CTVRSZeiShinkokusyoView *view = frm->returnView();
    select(view, 1);
    view->ClickOption(2484); // all assets: no question before 登録
    CGraphicDrawInputSub *sub = view->Canvas(0)->Sub();
    struct Case {
        int field;
        QString text;
        QString taken; // as the cell holds it
    };
    const Case cases[] = {
        {5, QStringLiteral("12"), QStringLiteral("12")},
        {6, QStringLiteral("123"), QStringLiteral("123")},
        {12, QStringLiteral("1234567"), QStringLiteral("12345")}, // past its width: cut as a paste is
        {11, QStringLiteral("１２３"), QStringLiteral("１２")}, // two bytes a character: cut
        {25, QStringLiteral("045"), QStringLiteral("045")},
        {31, QStringLiteral("9876"), QStringLiteral("9876")},
    };
    const TextEntry ways[] = {TextEntry::CtrlV, TextEntry::ContextMenu, TextEntry::Drop};
    for (const Case &c : cases) {
        const SZeiItem item = szeiform::ReturnField(c.field)->item;
        for (const TextEntry how : ways) {
            SCOPED_TRACE(testing::Message() << "欄" << c.field << " 「" << c.text.toStdString() << "」 by "
                                            << TextEntryName(how));
            auto enter = [&] {
                QApplication::setActiveWindow(frame);
                sub->ActivateField(c.field == 5 ? 6 : 5);
                ProcessPostedEvents(5);
                sub->ActivateField(c.field);
                ProcessPostedEvents(5);
                ASSERT_EQ(QApplication::focusWidget(), edit(view, c.field));
            };
            auto leaveAndRegister = [&] {
                QWidget *focus = QApplication::focusWidget();
                QTest::keyClick(focus ? focus : edit(view, c.field), Qt::Key_Tab);
                ProcessPostedEvents(5);
                ScriptedMessageBoxes boxes;
                frm->SendCommand(32837);
                ProcessPostedEvents(5);
                EXPECT_EQ(boxes.count(), 0);
            };
            ASSERT_NO_FATAL_FAILURE(enter());
            edit(view, c.field)->selectAll();
            TypeIntoFocus("8", true);
            leaveAndRegister();
            ASSERT_NO_FATAL_FAILURE(enter());
            CEditEx *cell = edit(view, c.field);
            cell->selectAll();
            ASSERT_NO_FATAL_FAILURE(EnterText(cell, how, c.text));
            ProcessPostedEvents(5);
            EXPECT_EQ(cell->GetValue().trimmed(), c.taken) << "shown";
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : cell, Qt::Key_Tab);
            ProcessPostedEvents(5);
            EXPECT_EQ(frm->GetFunctionKeyMode(), 1) << "an unsaved change";
            leaveAndRegister();
            EXPECT_EQ(view->FindCurrentReturn()->ItemText(item).trimmed(), c.taken) << "the open return";
            CSZeiShinkokusyoList list;
            ASSERT_TRUE(list.Load());
            CShiTyouSonData entry;
            entry.id = ids[0];
            const CSZeiShinkokusyoData *stored = list.FindReturn(&entry);
            ASSERT_NE(stored, nullptr);
            EXPECT_EQ(stored->ItemText(item).trimmed(), c.taken) << "stored";
            const std::vector<QString> printed = szeiform::ReturnFormTexts(*stored);
            ASSERT_LT(size_t(c.field), printed.size());
            EXPECT_EQ(printed[size_t(c.field)].trimmed(), c.taken) << "printed";
        }
    }
}

// A new company's return, nothing typed into ４ 資本金等の額 or ５ 事業開始年月:
// the form on the screen shows them blank as the printout does (no 「0」
// before 百万円, no era before 年), opened afresh and after 登録; typed,
// both show what they print.
TEST_F(ReturnScreenTest, CapitalAndStartMonthShowWhatThePrintoutPrints)
{
    CTVRSZeiShinkokusyoFrm *frm = openScreen();
    ASSERT_NE(frm, nullptr);
    CTVRSZeiShinkokusyoView *view = frm->returnView();
    select(view, 1);
    view->ClickOption(2484); // all assets: no question before 登録
    CGraphicDrawInputSub *sub = view->Canvas(0)->Sub();
    const std::vector<int> cells = {20, 21, 22, 23};
    // What each cell's control holds, as the page picture draws it.
    auto shown = [&] {
        QStringList texts;
        for (const int f : cells) {
            QWidget *w = view->Canvas(0)->GetFieldWnd(f);
            if (auto *e = qobject_cast<CEditEx *>(w))
                texts << e->GetValue().trimmed();
            else if (auto *list = qobject_cast<QComboBox *>(w))
                texts << list->currentText();
        }
        return texts.join(u'/');
    };
    EXPECT_EQ(shown(), QStringLiteral("///")) << "before 登録";
    {
        ScriptedMessageBoxes boxes;
        frm->SendCommand(32837);
        EXPECT_EQ(boxes.count(), 0);
    }
    EXPECT_EQ(shown(), QStringLiteral("///")) << "after 登録";
    EXPECT_EQ(printedCells(ids[0], sub, cells), QStringLiteral("///"));
    closeScreen(frm);
    frm = openScreen();
    ASSERT_NE(frm, nullptr);
    view = frm->returnView();
    select(view, 1);
    sub = view->Canvas(0)->Sub();
    EXPECT_EQ(shown(), QStringLiteral("///")) << "opened again";
    if (const QString shots = qEnvironmentVariable("TAVRO_SCREENSHOT_DIR"); !shots.isEmpty())
        frm->grab().save(QDir(shots).filePath(QStringLiteral("tax-return-blank-capital.png")));

    QApplication::setActiveWindow(frame);
    sub->ActivateField(20);
    ProcessPostedEvents(5);
    TypeIntoFocus("30", false);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ProcessPostedEvents(5);
    sub->ActivateField(22);
    ProcessPostedEvents(5);
    TypeIntoFocus("0204", false);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ProcessPostedEvents(5);
    {
        ScriptedMessageBoxes boxes;
        frm->SendCommand(32837);
        EXPECT_EQ(boxes.count(), 0);
    }
    const QString printed = printedCells(ids[0], sub, cells);
    EXPECT_TRUE(printed.startsWith(QStringLiteral("30/"))) << printed.toStdString();
    EXPECT_EQ(shown(), printed);
}

namespace {
// The multi-line edit of a kanji or kana cell of the return form.
QPlainTextEdit *textCell(CTVRSZeiShinkokusyoView *view, int field)
{
    return qobject_cast<QPlainTextEdit *>(view->Canvas(0)->GetFieldWnd(field));
}

// Characters taken in turn for a text of n of them.
QString repeated(const QString &chars, int n)
{
    QString out;
    for (int i = 0; i < n; ++i)
        out += chars[i % chars.size()];
    return out;
}

// The context menu's paste of a multi-line edit: the menu asked for over
// its viewport and its paste chosen, whether the edit runs the menu on its
// own or leaves it shown.
void pasteByMenu(QPlainTextEdit *edit, const QString &text)
{
    QApplication::clipboard()->setText(text);
    QWidget *port = edit->viewport();
    const QPoint at(3, port->height() / 2);
    bool chosen = false;
    QString problem;
    QTimer::singleShot(0, edit, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu) {
            problem = QStringLiteral("no context menu");
            return;
        }
        QAction *paste = nullptr;
        for (QAction *action : menu->actions())
            if (action->text().startsWith(QCoreApplication::translate("QWidgetTextControl", "&Paste")))
                paste = action;
        menu->close();
        if (!paste || !paste->isEnabled()) {
            problem = QStringLiteral("no paste in the context menu");
            return;
        }
        QApplication::setActiveWindow(edit->window());
        edit->setFocus(Qt::PopupFocusReason);
        paste->trigger();
        chosen = true;
    });
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, port->mapToGlobal(at));
    QApplication::sendEvent(port, &menuEvent);
    for (int i = 0; i < 20 && !chosen && problem.isEmpty(); ++i)
        QApplication::processEvents();
    EXPECT_TRUE(chosen) << problem.toStdString();
}
} // namespace

// The kanji and kana cells (a one-line kanji cell, a kana one, 備考) take,
// whatever way text comes in, what typing the same characters could give
// within their width in bytes: a tab or a line break a one-line cell
// cannot print is refused whole, a text past the width cut where typing
// stops; what is shown is what is stored and printed.
TEST_F(ReturnScreenTest, TextCellsTakeWhatTypingCouldGiveEveryWayIn)
{
    CTVRSZeiShinkokusyoFrm *frm = openScreen();
    ASSERT_NE(frm, nullptr);
    CTVRSZeiShinkokusyoView *view = frm->returnView();
    select(view, 1);
    view->ClickOption(2484); // all assets: no question before 登録
    CGraphicDrawInputSub *sub = view->Canvas(0)->Sub();

    struct Cell {
        int field;
        QString a, b;      // valid texts, taken in turn so that each is a change
        QString longChars; // full-width characters of a text past the width
        QString lines;     // a text of two lines
        bool holdsLines;   // 備考 prints its lines
    };
    const Cell cells[] = {
        {24, QStringLiteral("山田太郎"), QStringLiteral("鈴木花子"), QStringLiteral("東京大阪名古屋"),
         QStringLiteral("山田\n太郎"), false},
        {13, QStringLiteral("カブシキガイシャ"), QStringLiteral("ユウゲンガイシャ"),
         QStringLiteral("トウキョウオオサカ"), QStringLiteral("カブシキ\nガイシャ"), false},
        {54, QStringLiteral("特記事項なし"), QStringLiteral("前年と同じ"), QStringLiteral("東京大阪名古屋"),
         QStringLiteral("一行目\n二行目"), true},
    };
    enum class Value { Valid, WithTab, PastWidth, TwoLines, CrLfLines, TrailingBreak };
    const char *valueNames[] = {"valid", "with a tab", "past the width", "two lines", "CR LF lines",
                                "a trailing line break"};
    enum class Way { Keys, Entry };
    struct WayCase {
        Way way;
        TextEntry entry;
        std::string name;
    };
    std::vector<WayCase> ways = {{Way::Keys, TextEntry::CtrlV, "keys"}};
    for (const TextEntry how : kPasteWays)
        ways.push_back({Way::Entry, how, TextEntryName(how)});
    ways.push_back({Way::Entry, TextEntry::InputMethod, TextEntryName(TextEntry::InputMethod)});
    if (QApplication::clipboard()->supportsSelection())
        ways.push_back({Way::Entry, TextEntry::MiddleButton, TextEntryName(TextEntry::MiddleButton)});

    std::map<int, QString> held; // what each cell holds, as stored
    for (const Cell &c : cells)
        held[c.field] = view->FindCurrentReturn()->ItemText(szeiform::ReturnField(c.field)->item).trimmed();

    auto enter = [&](int field) {
        QApplication::setActiveWindow(frame);
        sub->ActivateField(field == 5 ? 6 : 5);
        ProcessPostedEvents(5);
        sub->ActivateField(field);
        ProcessPostedEvents(5);
        QWidget *focus = QApplication::focusWidget();
        ASSERT_TRUE(focus == textCell(view, field) || focus == textCell(view, field)->viewport());
    };
    // A drop and the middle button put the text in where they fall: for
    // those the cell is emptied first, and a text refused leaves it empty.
    auto emptiedFirst = [](const WayCase &w) {
        return w.way == Way::Entry && (w.entry == TextEntry::Drop || w.entry == TextEntry::MiddleButton);
    };
    auto put = [&](QPlainTextEdit *cell, const WayCase &w, const QString &text) {
        cell->selectAll();
        if (emptiedFirst(w)) {
            QTest::keyClick(cell, Qt::Key_Delete);
            ASSERT_TRUE(cell->toPlainText().isEmpty());
        }
        if (w.way == Way::Keys) {
            QTest::keyClick(cell, Qt::Key_Backspace);
            for (const QChar ch : text)
                QTest::sendKeyEvent(QTest::Click, cell, Qt::Key(ch.toUpper().unicode()), QString(ch), Qt::NoModifier);
            ProcessPostedEvents(5);
        } else if (w.entry == TextEntry::ContextMenu) {
            pasteByMenu(cell, text);
            ProcessPostedEvents(5);
        } else if (w.entry == TextEntry::Drop || w.entry == TextEntry::MiddleButton) {
            EnterText(cell->viewport(), w.entry, text);
        } else {
            EnterText(cell, w.entry, text);
        }
    };

    for (const WayCase &w : ways) {
        for (const Value v : {Value::Valid, Value::WithTab, Value::PastWidth, Value::TwoLines, Value::CrLfLines,
                              Value::TrailingBreak}) {
            // Keys type no tab nor line break: Tab and Enter move on.
            if (w.way == Way::Keys && v != Value::Valid && v != Value::PastWidth)
                continue;
            std::map<int, QString> expected;
            for (const Cell &c : cells) {
                const int width = szeiform::ReturnField(c.field)->width;
                QString text, taken;
                const QString next = held[c.field] == c.a ? c.b : c.a;
                const QString before = emptiedFirst(w) ? QString() : held[c.field];
                switch (v) {
                case Value::Valid: text = taken = next; break;
                case Value::WithTab:
                    text = next.left(2) + u'\t' + next.mid(2);
                    taken = before;
                    break;
                case Value::PastWidth:
                    text = repeated(c.longChars, width / 2 + 3);
                    taken = text.left(width / 2); // two bytes a character
                    break;
                case Value::TwoLines:
                    text = c.lines;
                    taken = c.holdsLines ? c.lines : before;
                    break;
                case Value::CrLfLines:
                    text = QString(c.lines).replace(u'\n', QStringLiteral("\r\n"));
                    taken = c.holdsLines ? c.lines : before;
                    break;
                case Value::TrailingBreak:
                    text = next + u'\n';
                    taken = next;
                    break;
                }
                SCOPED_TRACE(testing::Message() << "欄" << c.field << " " << valueNames[int(v)] << " by " << w.name);
                ASSERT_NO_FATAL_FAILURE(enter(c.field));
                QPlainTextEdit *cell = textCell(view, c.field);
                ASSERT_NO_FATAL_FAILURE(put(cell, w, text));
                ProcessPostedEvents(5);
                EXPECT_EQ(cell->toPlainText(), taken) << "shown";
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : cell, Qt::Key_Tab);
                ProcessPostedEvents(5);
                if (taken != held[c.field]) {
                    EXPECT_EQ(frm->GetFunctionKeyMode(), 1) << "an unsaved change";
                }
                expected[c.field] = taken;
            }
            {
                ScriptedMessageBoxes boxes;
                frm->SendCommand(32837);
                ProcessPostedEvents(5);
                EXPECT_EQ(boxes.count(), 0);
            }
            CSZeiShinkokusyoList list;
            ASSERT_TRUE(list.Load());
            CShiTyouSonData entry;
            entry.id = ids[0];
            const CSZeiShinkokusyoData *stored = list.FindReturn(&entry);
            ASSERT_NE(stored, nullptr);
            const std::vector<QString> printed = szeiform::ReturnFormTexts(*stored);
            for (const Cell &c : cells) {
                SCOPED_TRACE(testing::Message() << "欄" << c.field << " " << valueNames[int(v)] << " by " << w.name);
                const SZeiItem item = szeiform::ReturnField(c.field)->item;
                EXPECT_EQ(stored->ItemText(item).trimmed(), expected[c.field]) << "stored";
                ASSERT_LT(size_t(c.field), printed.size());
                EXPECT_EQ(printed[size_t(c.field)].trimmed(), expected[c.field]) << "printed";
                held[c.field] = stored->ItemText(item).trimmed();
            }
        }
    }

    // Ctrl+Enter makes a line break only in 備考; the one-line cell beeps
    // and keeps its text whole.
    for (const Cell &c : cells) {
        SCOPED_TRACE(testing::Message() << "欄" << c.field << " Ctrl+Enter");
        ASSERT_NO_FATAL_FAILURE(enter(c.field));
        QPlainTextEdit *cell = textCell(view, c.field);
        cell->selectAll();
        EnterText(cell, TextEntry::CtrlV, c.a);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
        EnterText(cell, TextEntry::InputMethod, c.b);
        EXPECT_EQ(cell->toPlainText(), c.a + (c.holdsLines ? QStringLiteral("\n") : QString()) + c.b);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ProcessPostedEvents(5);
    }

    // A read-only cell takes nothing, whatever way.
    sub->SetFieldReadOnly(24, true);
    QPlainTextEdit *locked = textCell(view, 24);
    const QString before = locked->toPlainText();
    for (const WayCase &w : ways) {
        if (w.way == Way::Keys || w.entry == TextEntry::ContextMenu)
            continue;
        SCOPED_TRACE(w.name + " into a read-only cell");
        locked->show();
        locked->setFocus();
        if (w.entry == TextEntry::Drop || w.entry == TextEntry::MiddleButton)
            EnterText(locked->viewport(), w.entry, QStringLiteral("東京"));
        else
            EnterText(locked, w.entry, QStringLiteral("東京"));
        EXPECT_EQ(locked->toPlainText(), before);
    }
    sub->SetFieldReadOnly(24, false);
}

// A value typed into one cell of the return and the cell left with Tab:
// the cell is painted again, and so are the cells that follow from it (an
// amount's totals, a choice's partner, the yellow of a value typed over),
// and no other; the page picture and what the window shows are then those
// of the whole form painted again.
TEST_F(ReturnScreenTest, ATypedValuePaintsItsCellAndWhatFollowsAsAFullPaintDoes)
{
    CTVRSZeiShinkokusyoFrm *frm = openScreen();
    ASSERT_NE(frm, nullptr);
    CTVRSZeiShinkokusyoView *view = frm->returnView();
    select(view, 1);
    view->ClickOption(2484); // all assets: every grid of the return filled
    ProcessPostedEvents(5);
    CGraphicDrawInputSub *sub = view->Canvas(0)->Sub();
    // A caret that blinks would make two pictures of one window differ.
    QStyleHints *hints = QGuiApplication::styleHints();
    const int flashTime = hints->cursorFlashTime();
    hints->setCursorFlashTime(0);
    // Which cells the canvas paints, by the cell painter it calls for each.
    std::map<int, int> painted;
    const FieldPainter cellPainter = sub->FieldCellPainter;
    sub->FieldCellPainter = [&](FieldPaintInfo &info) {
        ++painted[info.index];
        cellPainter(info);
    };
    struct Case {
        const char *name;
        int field;
        QString typed;         // empty: a choice made with the space key
        std::vector<int> also; // cells that must change with it
    };
    const Case cases[] = {
        {"住所, a text nothing else shows", 9, QStringLiteral("東京都千代田区"), {}},
        // 構築物 前年前: its kind's total, the row's total and the grand
        // total; yellow, as typed over.
        {"an amount of the grid", 55, QStringLiteral("1200000"), {61, 76, 82}},
        {"a choice, its partner cleared", 33, QString(), {32}},
    };
    // The cells as the page picture holds them.
    auto cells = [&] {
        std::vector<QImage> out;
        for (int i = 0; i < sub->FieldCount(); ++i)
            out.push_back(sub->Picture().copy(sub->PictureRect(*sub->Field(i))));
        return out;
    };
    // What the window shows of the canvas (its backing store, not a fresh
    // paint: a cell painted into the picture but not shown is found).
    auto shown = [&] {
        const QPoint at = sub->mapTo(sub->window(), QPoint(0, 0));
        return sub->screen()->grabWindow(sub->window()->winId(), at.x(), at.y(), sub->width(), sub->height()).toImage();
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QApplication::setActiveWindow(frame);
        if (c.typed.isEmpty()) {
            // Its partner chosen first.
            const int partner = c.also.front();
            sub->ActivateField(partner);
            ProcessPostedEvents(5);
            if (view->Canvas(0)->GetFieldValue(partner).toInt() == 0)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
            ProcessPostedEvents(5);
            ASSERT_EQ(view->Canvas(0)->GetFieldValue(partner).toInt(), 1);
            ASSERT_EQ(view->Canvas(0)->GetFieldValue(c.field).toInt(), 0);
        }
        sub->ActivateField(c.field);
        ProcessPostedEvents(5);
        const std::vector<QImage> before = cells();
        painted.clear();
        if (c.typed.isEmpty()) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        } else {
            QWidget *cell = QApplication::focusWidget();
            ASSERT_EQ(cell, view->Canvas(0)->GetFieldWnd(c.field));
            if (auto *line = qobject_cast<QLineEdit *>(cell))
                line->selectAll();
            else if (auto *text = qobject_cast<QPlainTextEdit *>(cell))
                text->selectAll();
            for (const QChar ch : c.typed)
                QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key(ch.toUpper().unicode()),
                                    QString(ch), Qt::NoModifier);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ProcessPostedEvents(5);
        const std::vector<QImage> after = cells();
        EXPECT_TRUE(before[size_t(c.field)] != after[size_t(c.field)]) << "the cell typed into";
        for (const int also : c.also)
            EXPECT_TRUE(before[size_t(also)] != after[size_t(also)]) << "cell " << also;
        // Painted: the cells that changed, and no other.
        for (const auto &[index, times] : painted)
            EXPECT_TRUE(before[size_t(index)] != after[size_t(index)]) << "cell " << index << " painted, unchanged";
        // The whole form painted again gives the same picture and window.
        const QImage picture = sub->Picture().copy();
        const QImage window = shown();
        sub->RefreshAllFields();
        sub->repaint();
        EXPECT_TRUE(picture == sub->Picture()) << "the picture differs from the whole form painted again";
        EXPECT_TRUE(window == shown()) << "the window differs from the whole form painted again";
    }
    sub->FieldCellPainter = cellPainter;
    hints->setCursorFlashTime(flashTime);
}

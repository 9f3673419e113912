// SPDX-License-Identifier: GPL-3.0-or-later
// The Schedule 16 screen reached from the menu on a company with a small
// register: its options, the preview of the official forms, the printout
// to PDF, the choices kept per company, the short period and the
// read-only file.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include "AppUiTestSupport.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "assets/BaseSettingData.h"
#include "assets/KamokuAttributeList.h"
#include "assets/SisanDataList.h"
#include "assets/TaiyounensuuData.h"
#include "ledger/KanjouMas.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/prompt/MessageBox.h"
#include "printing/DllPrintDialog.h"
#include "printing/PreviewSub.h"
#include "printing/PrinterDefaults.h"
#include "printing/TVROutputBeppyou16PreviewView.h"
#include "reports/beppyou16/TVROutputBeppyou16.h"
#include "session/AppData.h"
#include "support/CompanyFixture.h"

namespace {

// A started program with a company whose register has straight-line,
// declining-balance and lump-sum assets recomputed by the engine.
struct ScreenCompany {
    // Declaration order matters here: program is built from dir and frame is read from the started
    // application. Destruction runs in reverse, so the directory outlives the program that uses
    // it.
    TestDir dir;
    StartedProgram program{dir};
    CMainFrame *frame = TestApp().mainFrame();

    // A constructor cannot use ASSERT_*, so each early return leaves ready false and every test
    // checks ready first. The steps build on one another: accounts in the file, company opened,
    // kinds chosen from the life tables, attribute rows, then assets recomputed and saved.
    ScreenCompany()
    {
        frame->resize(1100, 760);
        const QString base = MakeCompanyFile(dir.path(), QStringLiteral("別表十六"));
        {
            // The inner block closes and destroys this database handle before the frame opens the
            // same company.
            DaoDatabase db;
            db.Open(base + QStringLiteral(".ma1"));
            AddAccount(db, 160, QStringLiteral("工具器具備品"));
            AddAccount(db, 170, QStringLiteral("機械装置"));
            AddAccount(db, 180, QStringLiteral("一括償却資産"));
            db.Close();
        }
        frame->OpenCompanyPath(base);
        if (!AppData().isCompanyOpen())
            return;
        // The accounts of the register are in use in the account master.
        for (int code : {160, 170, 180})
            if (KamokuRecord *k = AppData().kanjouMas().FindKamoku(code))
                k->inUse = 1;
        // The start date and m_nKojin are set before Load, and the same start date picks the table
        // version searched below.
        CTaiyounensuuData life;
        life.m_nFiscalStart = AppData().m_companyInfo.periodStart;
        life.m_nKojin = 0;
        life.Load();
        // Three kinds of the tables in force, with a life of 4 years or more.
        const int version = CTaiyounensuuData::VersionForFiscalStart(life.m_nFiscalStart, false);
        // Takes the first three matching codes in table order instead of fixed ones, so the
        // register uses kinds that exist in the version in force. With fewer than three, kinds[2]
        // would be out of range, hence the return after the loop.
        std::vector<int> kinds;
        for (int i = 0; i < life.GetCount(version) && kinds.size() < 3; ++i) {
            const CTaiyounensuuItem *item = life.GetAt(version, i);
            if (item->GetAttribute() == 1 && item->GetTaiyounensuu() >= 4)
                kinds.push_back(item->GetCode());
        }
        if (kinds.size() < 3)
            return;
        CKamokuAttributeList attrs;
        attrs.Load(nullptr);
        // The fourth argument (1, 2, 6) is the same method that the assets of that account receive
        // below, so attribute rows and assets agree.
        attrs.AddNew(160, 1, kinds[0], 1, 10, 5, 1);
        attrs.AddNew(170, 1, kinds[1], 2, 10, 5, 1);
        attrs.AddNew(180, 1, kinds[2], 6, 10, 5, 1);
        attrs.Save();
        CSisanDataList list;
        list.SetTableName(CSisanDataList::kTableSisan);
        list.Load();
        // Dates are yyyymmdd integers, so adding 100 moves one month on: a start of 20240401 gives
        // 20240501, and + 500 gives 20240901. Nothing carries into the year, so the largest
        // offset, five months, needs a period starting in July or earlier.
        const int start = AppData().m_companyInfo.periodStart;
        const struct {
            int account, kind, method, acquired;
            double cost;
        } assets[] = {
            {160, kinds[0], 1, start + 100, 1200000}, {160, kinds[0], 1, start + 300, 380000},
            {170, kinds[1], 2, start, 2500000},       {170, kinds[1], 2, start + 500, 640000},
            {180, kinds[2], 6, start + 200, 180000},
        };
        for (const auto &a : assets) {
            CSisanData *d = list.AddNewWithFreeSeq();
            d->SetInt(SF_SISAN_CODE, list.GetFreeCode());
            d->SetText(SF_SISAN_MEI, QStringLiteral("資産"));
            d->SetInt(SF_KANJOU_KAMOKU, a.account);
            d->SetInt(SF_SYUTOKU_DATE, a.acquired);
            d->SetInt(SF_KYOUYOU_DATE, a.acquired);
            d->SetInt(SF_SUURYOU, 1);
            d->SetInt(SF_SYURUI, a.kind);
            d->SetInt(SF_SYOUKYAKU_HOUHOU, a.method);
            d->SetAmount(SF_SYUTOKU_KAGAKU, a.cost);
        }
        // Recomputed before saving, so that the stored rows already hold the engine's amounts when
        // a screen is opened on them.
        list.RecalcAll(&attrs, &life, SF_SISAN_CODE);
        list.Save();
        // Reached only when every step above has succeeded.
        ready = true;
    }
    // Closes the screens a failed ASSERT left open while frame and program still exist, since
    // members are destroyed only after this body. The read-only flag sits in the shared AppData
    // and would otherwise carry over into the next test.
    ~ScreenCompany()
    {
        for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
            close(w);
        AppData().m_bReadOnly = 0;
    }
    // Closes a screen and lets it go, as the main loop does.
    static void close(QMdiSubWindow *w)
    {
        w->close();
        // processEvents does not deliver deferred deletions posted outside its own loop, so they
        // are sent explicitly; the null receiver means all objects. After this call a pointer to
        // the closed screen or its controls must not be used.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }

    // Goes through the menu command as a user would, then searches the MDI area for the new
    // window. Returns null when the command does not exist or no window of this class appeared.
    CTVROutputBeppyou16Frm *open()
    {
        QAction *action = frame->CommandAction(35015);
        if (!action)
            return nullptr;
        action->trigger();
        QApplication::processEvents();
        for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
            if (auto *f = qobject_cast<CTVROutputBeppyou16Frm *>(w))
                return f;
        return nullptr;
    }
    // Controls carry their numeric id as object name, so 1175 is looked up as "1175". The result
    // is null if the id is absent or the widget is not a T.
    template <typename T> static T *control(QWidget *view, int id)
    {
        return view->findChild<T *>(QString::number(id));
    }
    bool ready = false;
};

// Counts page objects in the raw bytes. The pattern wants one more character that is not an s,
// which leaves out the /Pages tree node: six pages and their tree node count as 6. Latin-1 maps
// every byte to one character, so binary streams do no harm. A file that cannot be opened gives
// -1, which no expected count equals.
int pdfPages(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = f.readAll();
    return int(QString::fromLatin1(bytes).count(QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]"))));
}

// Does nothing unless TAVRO_SCREENSHOT_DIR is set, so ordinary runs write no pictures.
void saveShot(QWidget *w, const QString &name)
{
    const QString shots = qEnvironmentVariable("TAVRO_SCREENSHOT_DIR");
    if (!shots.isEmpty())
        w->grab().save(QDir(shots).filePath(name));
}

// One pass through the screen's whole life: fresh state, choosing forms, preview, PDF and
// reopening. The steps share state, so the two copies set by the spin account for both the six
// preview pages and the six PDF pages, and the choices made early are the ones looked for at the
// end.
TEST(Beppyou16Screen, FromTheMenuOptionsPreviewPdfAndTheChoicesComeBack)
{
    ScreenCompany company;
    ASSERT_TRUE(company.ready);
    CTVROutputBeppyou16Frm *frm = company.open();
    ASSERT_NE(frm, nullptr);
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("法人税別表十六"));
    QWidget *view = frm->view();
    ASSERT_EQ(view->objectName(), QStringLiteral("518"));
    frm->showMaximized();
    // Both lambdas look in the first screen's view only; after that screen is closed, the reopened
    // one is searched through v2.
    auto check = [&](int id) { return ScreenCompany::control<QCheckBox>(view, id); };
    auto radio = [&](int id) { return ScreenCompany::control<QRadioButton>(view, id); };
    // Fresh company: nothing selected, the options of unselected forms off.
    EXPECT_FALSE(check(1175)->isChecked());
    EXPECT_FALSE(radio(3543)->isEnabled());
    EXPECT_TRUE(radio(2484)->isChecked());
    EXPECT_TRUE(radio(7059)->isChecked());

    // The button picks the forms that have assets: (一)(二)(八).
    ScreenCompany::control<QPushButton>(view, 1095)->click();
    // Indexed by form in the order of ids. The register holds methods 1, 2 and 6 only, which
    // belong to forms (一), (二) and (八), at indices 0, 1 and 5.
    const bool expected[6] = {true, true, false, false, false, true};
    const int ids[6] = {1175, 1200, 1211, 1213, 1214, 1215};
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(check(ids[f])->isChecked(), expected[f]) << f;
    // An option follows its form's check box: 3543 was off on the fresh screen and comes on with
    // the selection, while 3547 stays off.
    EXPECT_TRUE(radio(3543)->isEnabled());
    EXPECT_FALSE(radio(3547)->isEnabled());
    // A radio pair: the click checks one and unchecks its partner.
    QTest::mouseClick(radio(3546), Qt::LeftButton);
    EXPECT_TRUE(radio(3546)->isChecked());
    EXPECT_FALSE(radio(6044)->isChecked());
    ScreenCompany::control<QPlainTextEdit>(view, 9255)->setPlainText(QStringLiteral("期末に一括で取得したもの"));
    // Copies by the spin: two.
    auto *spin = ScreenCompany::control<QWidget>(view, 2869);
    // The spin is a composite widget whose child named "up" takes the click; the number appears in
    // the separate edit 9258.
    QTest::mouseClick(spin->findChild<QWidget *>(QStringLiteral("up")), Qt::LeftButton);
    EXPECT_EQ(ScreenCompany::control<QLineEdit>(view, 9258)->text(), QStringLiteral("2"));
    QApplication::processEvents();
    saveShot(frm, QStringLiteral("beppyou16-screen.png"));

    // F2: the preview of the official forms, two copies of three pages.
    QTest::keyClick(check(1175), Qt::Key_F2);
    QApplication::processEvents();
    auto *preview = frm->findChild<CTVROutputBeppyou16PreviewView *>();
    ASSERT_NE(preview, nullptr);
    auto *bview = frm->beppyouView();
    // The report counts each page once: two, two and one assets fit on one page per form, giving
    // 3. The copies enter only in PreviewMaxPage, 3 × 2 = 6.
    EXPECT_EQ(bview->report().PageCount(), 3);
    EXPECT_EQ(bview->report().Attributes().GetCount(), 3);
    EXPECT_EQ(bview->PreviewMaxPage(), 6);
    preview->OnCommand(58117); // zoom in
    preview->OnCommand(58117);
    QApplication::processEvents();
    saveShot(preview, QStringLiteral("beppyou16-preview-form1.png"));
    preview->OnCommand(58114); // next page: form (二) in totals layout
    // SourcePage gives the page within a single set, so the second preview page is page 2 of 3.
    EXPECT_EQ(preview->SourcePage(), 2);
    QApplication::processEvents();
    saveShot(preview, QStringLiteral("beppyou16-preview-form2.png"));
    preview->OnCommand(58112); // close
    QApplication::processEvents();

    // F4 to PDF: pages × copies as whole sets.
    CPrinterDefaults *defaults = GetAppDevMode();
    // The printer defaults are shared by the whole program, so both the name and the file hook are
    // put back after printing. The hook supplies the PDF path in place of a question to the user.
    const QString savedPrinter = defaults->printerName;
    defaults->printerName = CPrinterDefaults::PdfPrinterName();
    const QString pdf = company.dir.file(QStringLiteral("beppyou16.pdf"));
    auto previous = CPrinterDefaults::SetPdfFileHook([pdf](const QString &) { return pdf; });
    QTest::keyClick(check(1175), Qt::Key_F4);
    QApplication::processEvents();
    CPrinterDefaults::SetPdfFileHook(previous);
    defaults->printerName = savedPrinter;
    EXPECT_EQ(pdfPages(pdf), 6);
    if (const QString shots = qEnvironmentVariable("TAVRO_SCREENSHOT_DIR"); !shots.isEmpty())
        QFile::copy(pdf, QDir(shots).filePath(QStringLiteral("beppyou16.pdf")));

    // Closing keeps the choices; the screen opens with them again.
    ScreenCompany::close(frm);
    // The first frame was deleted by close, so the choices read from here on can only come from
    // what was stored for the company.
    CTVROutputBeppyou16Frm *again = company.open();
    ASSERT_NE(again, nullptr);
    QWidget *v2 = again->view();
    for (int f = 0; f < 6; ++f)
        EXPECT_EQ(ScreenCompany::control<QCheckBox>(v2, ids[f])->isChecked(), expected[f]) << f;
    EXPECT_TRUE(ScreenCompany::control<QRadioButton>(v2, 3546)->isChecked());
    EXPECT_EQ(ScreenCompany::control<QPlainTextEdit>(v2, 9255)->toPlainText(), QStringLiteral("期末に一括で取得したもの"));
    ScreenCompany::close(again);
}

// F10 on the option form opens the print options (the set-up dialog in its
// options mode, with the screen's help topic), though the key bar shows
// nothing on F10.
TEST(Beppyou16Screen, FTenOpensThePrintOptions)
{
    ScreenCompany company;
    ASSERT_TRUE(company.ready);
    CTVROutputBeppyou16Frm *frm = company.open();
    ASSERT_NE(frm, nullptr);
    // Start values that no expectation matches: if another kind of dialog appears, the checks on
    // mode and topic fail.
    int mode = -1, topic = -1;
    // Set up before the key press, because a modal dialog holds up the code that opened it.
    // Rejecting it lets the key click return.
    DialogAnswerer answer([&](QDialog *dlg) {
        if (auto *options = qobject_cast<CDllPrintDialog *>(dlg)) {
            mode = options->m_nMode;
            topic = options->m_nHelpTopic;
        }
        dlg->reject();
    });
    QTest::keyClick(ScreenCompany::control<QCheckBox>(frm->view(), 1175), Qt::Key_F10);
    QApplication::processEvents();
    EXPECT_EQ(answer.count(), 1);
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(topic, 30270);
    ScreenCompany::close(frm);
}

TEST(Beppyou16Screen, ASixMonthPeriodRefusesTheInterimReturn)
{
    ScreenCompany company;
    ASSERT_TRUE(company.ready);
    {
        // Stores the interim return as the company's choice while the period is still twelve
        // months. The reopened screen must then drop a remembered choice, not merely start from
        // its default.
        CTVROutputBeppyou16Frm *frm = company.open();
        ASSERT_NE(frm, nullptr);
        ScreenCompany::control<QRadioButton>(frm->view(), 2486)->click();
        ScreenCompany::close(frm);
    }
    // Changed while no screen is open, so that the next one meets the short period as it is built.
    AppData().kihonSettei().Kaikeikikan = 6;
    CTVROutputBeppyou16Frm *frm = company.open();
    ASSERT_NE(frm, nullptr);
    auto *interim = ScreenCompany::control<QRadioButton>(frm->view(), 2486);
    EXPECT_FALSE(interim->isEnabled());
    EXPECT_FALSE(interim->isChecked());
    EXPECT_TRUE(ScreenCompany::control<QRadioButton>(frm->view(), 2484)->isChecked());
    // Checked in code all the same: preview and print say why not.
    interim->setChecked(true);
    ScriptedMessageBoxes boxes;
    // 57609 is the preview command. The message box replaces the preview, so no preview view may
    // exist under the frame afterwards.
    frm->SendCommand(57609);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.shown().at(0).text, QStringLiteral("会計期間が半年未満なので中間決算は選択できません。\n(11720-1)"));
    EXPECT_EQ(frm->findChild<CTVROutputBeppyou16PreviewView *>(), nullptr);
    // Put back before closing, as the setting belongs to the shared application data and not to
    // this screen.
    AppData().kihonSettei().Kaikeikikan = 12;
    ScreenCompany::close(frm);
}

TEST(Beppyou16Screen, ALumpSumAssetOfNoPeriodAsksBeforePreviewAndPrint)
{
    ScreenCompany company;
    ASSERT_TRUE(company.ready);
    CTVROutputBeppyou16Frm *frm = company.open();
    ASSERT_NE(frm, nullptr);
    // A reference to the open screen's own list, not a copy: the changes below take effect without
    // saving, and the file keeps its original date.
    CSisanDataList &list = frm->beppyouView()->GetDocument()->m_sisanList;
    // The lump-sum asset put to use long before any period of the settings.
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetAt(i)->GetInt(SF_SYOUKYAKU_HOUHOU) == 6)
            list.GetAt(i)->SetInt(SF_KYOUYOU_DATE, 20000101);
    auto *lumpSum = ScreenCompany::control<QCheckBox>(frm->view(), 1215);
    // Nothing is selected for a fresh company, so this click switches form (八) on and makes it the
    // only chosen form.
    lumpSum->click();
    ASSERT_TRUE(lumpSum->isChecked());
    {
        // One No for each command, first preview (57609), then print (57607). Two boxes in all
        // show that each command asks for itself.
        ScriptedMessageBoxes boxes({IDNO, IDNO});
        frm->SendCommand(57609);
        frm->SendCommand(57607);
        ASSERT_EQ(boxes.count(), 2);
        EXPECT_TRUE(boxes.shown().at(0).text.startsWith(QStringLiteral("別表十六(八)でどこの会計期間にも")));
        EXPECT_EQ(frm->findChild<CTVROutputBeppyou16PreviewView *>(), nullptr);
    }
    // The second click takes form (八) out again. The asset still falls in no period, but without
    // its form nobody is asked, and the preview opens even though no form is chosen.
    lumpSum->click();
    {
        ScriptedMessageBoxes boxes;
        frm->SendCommand(57609);
        EXPECT_EQ(boxes.count(), 0);
        EXPECT_NE(frm->findChild<CTVROutputBeppyou16PreviewView *>(), nullptr);
    }
    // Closed while the preview shows: the option form goes with the frame.
    QPointer<QWidget> view = frm->view();
    // The preview is deliberately left open here. The QPointer turns null only when the view is
    // really destroyed, so it shows that the option form is not left behind.
    ScreenCompany::close(frm);
    EXPECT_TRUE(view.isNull());
}

TEST(Beppyou16Screen, AReadOnlyFileKeepsNothingAndSaysSo)
{
    ScreenCompany company;
    ASSERT_TRUE(company.ready);
    CTVROutputBeppyou16Frm *frm = company.open();
    ASSERT_NE(frm, nullptr);
    // Makes a change that closing would normally store; form (二) starts unchecked.
    ScreenCompany::control<QCheckBox>(frm->view(), 1200)->click();
    // Set only after the screen is open, so it is the saving at close that meets the flag.
    AppData().m_bReadOnly = 1;
    {
        ScriptedMessageBoxes boxes;
        // The message appears during the close itself, so the scripted boxes have to be in place
        // beforehand.
        ScreenCompany::close(frm);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.shown().at(0).text, QStringLiteral("読み込み専用でオープンしているため、設定は保存されません。"));
    }
    // Cleared before reopening, so that the last close does not bring up the message again with no
    // scripted answer waiting.
    AppData().m_bReadOnly = 0;
    CTVROutputBeppyou16Frm *again = company.open();
    ASSERT_NE(again, nullptr);
    // Still in the fresh state: the click made before the read-only close was not stored.
    EXPECT_FALSE(ScreenCompany::control<QCheckBox>(again->view(), 1200)->isChecked());
    ScreenCompany::close(again);
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
// The printer defaults and the PDF chooser as a user meets them in the
// running program: ﾌｧｲﾙ > ﾌﾟﾘﾝﾀの設定 from the menu bar, companies made
// through ﾌｧｲﾙ > 新規登録, the asset list printed with its keys (F2, then
// F4 in its print dialog), 法人税別表十六 (F2, F4) and the depreciable-asset
// tax return (Ctrl+P) into a file typed into the real chooser, and the PDF
// read back.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "../../appui/AppUiTestSupport.h"
#include "../taxreturn/FiledAssets.h"
#include "../../printing/PdfTools.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "assetlist/TVRSisanPropertyFrm.h"
#include "assetlist/TVRSisanPropertyListCtrl.h"
#include "assetlist/TVRSisanPropertyPrintDlg.h"
#include "assetlist/TVRSisanPropertyView.h"
#include "assets/SisanData.h"
#include "assets/SisanDataList.h"
#include "controls/EditEx.h"
#include "dbschema/TableCopier.h"
#include "newcompany/SinkiDialog.h"
#include "platform/prompt/MessageBox.h"
#include "printing/DllPrintDialog.h"
#include "printing/PageImageSource.h"
#include "printing/PrinterDefaults.h"
#include "printing/TVROutputBeppyou16PreviewView.h"
#include "reports/beppyou16/TVROutputBeppyou16.h"
#include "reports/statements/KakusyuSetteiData.h"
#include "session/AppData.h"
#include "taxreturn/SZeiRecords.h"
#include "taxreturn/SZeiShinkokusyo.h"
#include "support/WriteFaults.h"

namespace {

// The program started on an empty machine: no company, the PDF printer on
// A4 portrait as the system gives it.
struct Program {
    TestDir dir;
    StartedProgram program{dir};
    CMainFrame *frame = TestApp().mainFrame();

    Program()
    {
        *GetAppDevMode() = CPrinterDefaults();
        GetAppDevMode()->printerName = CPrinterDefaults::PdfPrinterName();
        CTableCopier::SetTemplateFolder(TestApp().m_strProgramDir);
        frame->resize(1280, 800);
    }
    ~Program()
    {
        for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
            w->close();
        SettleAndDeleteClosed();
        CTableCopier::SetTemplateFolder(QString());
        *GetAppDevMode() = CPrinterDefaults();
    }
};

template <class W> W *control(QWidget *dlg, int id)
{
    W *w = dlg->findChild<W *>(QString::number(id));
    EXPECT_NE(w, nullptr) << id;
    return w;
}

// What the set-up dialog shows: paper code and landscape.
struct Paper {
    int paper = 0;
    bool landscape = false;
};

// Picks the paper and orientation in an open set-up dialog and confirms.
void pickInSetUp(QDialog *dlg, Paper want)
{
    auto *paper = control<QComboBox>(dlg, 1137);
    paper->setCurrentIndex(paper->findData(want.paper));
    control<QRadioButton>(dlg, want.landscape ? 1057 : 1056)->click();
    control<QPushButton>(dlg, 1)->click();
}

Paper shownBy(QDialog *dlg)
{
    return {control<QComboBox>(dlg, 1137)->currentData().toInt(), control<QRadioButton>(dlg, 1057)->isChecked()};
}

// ﾌｧｲﾙ > ﾌﾟﾘﾝﾀの設定: with want, picks it and confirms; returns what the
// dialog showed when it opened.
Paper menuSetUp(CMainFrame *frame, const Paper *want = nullptr)
{
    Paper shown;
    QAction *item = MenuBarItem(frame, QStringLiteral("ﾌﾟﾘﾝﾀの設定"));
    EXPECT_NE(item, nullptr);
    if (!item)
        return shown;
    DialogAnswerer answer([&](QDialog *dlg) {
        if (!qobject_cast<CDllPrintDialog *>(dlg))
            return;
        shown = shownBy(dlg);
        if (want)
            pickInSetUp(dlg, *want);
    });
    item->trigger();
    SettleAndDeleteClosed();
    EXPECT_EQ(answer.count(), 1);
    return shown;
}

// ﾌｧｲﾙ > 新規登録: a corporation of that name in folder, which then is the
// open company (the one open before is closed: yes to the question).
void newCompany(CMainFrame *frame, const QString &folder, const QString &name)
{
    const bool closing = AppData().isCompanyOpen();
    ScriptedMessageBoxes boxes({IDYES});
    DialogAnswerer answer([&](QDialog *dlg) {
        if (!qobject_cast<CSinkiDialog *>(dlg))
            return;
        control<QRadioButton>(dlg, 1325)->click();
        control<QRadioButton>(dlg, 2541)->click();
        control<CEditEx>(dlg, 1328)->setText(QStringLiteral("1"));
        control<CEditEx>(dlg, 1327)->setText(name);
        control<QComboBox>(dlg, 1234)->setCurrentIndex(4); // 令和
        control<CEditEx>(dlg, 2547)->setText(QStringLiteral("7"));
        control<CEditEx>(dlg, 2548)->setText(QStringLiteral("4"));
        control<CEditEx>(dlg, 2549)->setText(QStringLiteral("1"));
        control<QRadioButton>(dlg, 2544)->click();
        control<CEditEx>(dlg, 1321)->setText(folder);
        control<QPushButton>(dlg, 1)->click();
    });
    QAction *item = MenuBarItem(frame, QStringLiteral("新規登録"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    SettleAndDeleteClosed();
    ASSERT_EQ(boxes.count(), closing ? 1 : 0) << (boxes.count() ? boxes.shown().last().text.toStdString() : "");
    if (closing) {
        EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("このデータを閉じますか？"));
    }
    ASSERT_TRUE(AppData().isCompanyOpen());
}

// 減価償却 > 償却資産リスト through its menu action.
CTVRSisanPropertyFrm *openAssetList(CMainFrame *frame)
{
    return qobject_cast<CTVRSisanPropertyFrm *>(OpenCommandScreen(frame, 35009));
}

// What one printout of the asset list met: where the chooser started, the
// name it proposed, and the messages shown.
struct Printout {
    QString startedIn;
    QString proposedName;
    QStringList messages;
};

// F2 on the list, F4 in the print dialog; in the PDF chooser the file name
// typed (a whole path, or a name in the folder the chooser starts in) and
// Enter.
Printout printAssetList(CTVRSisanPropertyFrm *frm, const QString &typed)
{
    Printout out;
    ScriptedMessageBoxes boxes;
    {
        DialogAnswerer answer([&](QDialog *dlg) {
            if (auto *print = qobject_cast<CTVRSisanPropertyPrintDlg *>(dlg)) {
                QTest::keyClick(print, Qt::Key_F4);
            } else if (auto *fd = qobject_cast<QFileDialog *>(dlg)) {
                out.startedIn = QDir(fd->directory()).canonicalPath();
                auto *edit = fd->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(edit, nullptr);
                out.proposedName = edit->text();
                edit->setFocus();
                edit->setText(typed);
                QTest::keyClick(edit, Qt::Key_Return);
            }
        });
        QTest::keyClick(frm->View()->list(), Qt::Key_F2);
        SettleAndDeleteClosed();
        SettleAndDeleteClosed();
    }
    for (const auto &b : boxes.shown())
        out.messages << b.text;
    return out;
}

// The company's file name without its extension, as the new-company
// dialog made it.
QString companyFileName()
{
    return QFileInfo(AppData().m_strDataPath).fileName();
}

// The page size of a PDF in whole points.
std::pair<int, int> pdfPoints(const QString &pdf)
{
    const QSizeF size = PdfPageSizePoints(pdf);
    return {qRound(size.width()), qRound(size.height())};
}

const std::pair<int, int> kA3Landscape(1191, 842);
const std::pair<int, int> kA4Portrait(595, 842);

// In the PDF chooser of a printout, the file typed and Enter; the messages
// shown on the way.
QStringList answerPdfChooser(const std::function<void()> &print, const QString &typed)
{
    ScriptedMessageBoxes boxes;
    {
        DialogAnswerer answer([&](QDialog *dlg) {
            if (auto *fd = qobject_cast<QFileDialog *>(dlg)) {
                auto *edit = fd->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                ASSERT_NE(edit, nullptr);
                edit->setFocus();
                edit->setText(typed);
                QTest::keyClick(edit, Qt::Key_Return);
            }
        });
        print();
        SettleAndDeleteClosed();
    }
    QStringList messages;
    for (const auto &b : boxes.shown())
        messages << b.text;
    return messages;
}

} // namespace

// A3 横 set with no company open stays through a new company: the asset
// list, which asks for A4 横 when it opens, prints on A3 landscape, and
// the set-up then still reads A3 横.
TEST(PrinterDefaultsShell, WhatTheUserSetWithNoCompanySurvivesANewCompany)
{
    Program p;
    const Paper a3Landscape{8, true};
    EXPECT_EQ(menuSetUp(p.frame, &a3Landscape).paper, 9);
    QDir(p.dir.path()).mkdir(QStringLiteral("data"));
    newCompany(p.frame, p.dir.file(QStringLiteral("data")), QStringLiteral("新設商事"));
    CTVRSisanPropertyFrm *frm = openAssetList(p.frame);
    ASSERT_NE(frm, nullptr);
    const QString pdf = p.dir.file(QStringLiteral("list.pdf"));
    const Printout printed = printAssetList(frm, pdf);
    EXPECT_TRUE(printed.messages.isEmpty()) << printed.messages.join(u'\n').toStdString();
    ASSERT_TRUE(QFileInfo::exists(pdf));
    EXPECT_EQ(pdfPoints(pdf), kA3Landscape);
    const Paper after = menuSetUp(p.frame);
    EXPECT_EQ(after.paper, 8);
    EXPECT_TRUE(after.landscape);
}

// A3 横 set with the asset list open, a printout that fails (a PDF into a
// folder that refuses new files), the list closed and opened again to try
// once more: the set-up still reads A3 横 and the next printout is on it.
TEST(PrinterDefaultsShell, WhatTheUserSetSurvivesAFailedPrintoutAndTheScreenOpenedAgain)
{
    Program p;
    QDir(p.dir.path()).mkdir(QStringLiteral("data"));
    newCompany(p.frame, p.dir.file(QStringLiteral("data")), QStringLiteral("失敗商事"));
    CTVRSisanPropertyFrm *frm = openAssetList(p.frame);
    ASSERT_NE(frm, nullptr);
    const Paper a3Landscape{8, true};
    menuSetUp(p.frame, &a3Landscape);
    const QString frozen = p.dir.file(QStringLiteral("frozen"));
    ASSERT_TRUE(QDir().mkpath(frozen));
    {
        FrozenFolder freeze(frozen);
        if (!freeze.Frozen())
            GTEST_SKIP() << freeze.WhyNot();
        const QString target = QDir(frozen).filePath(QStringLiteral("list.pdf"));
        const Printout failed = printAssetList(frm, target);
        ASSERT_EQ(failed.messages.size(), 1);
        EXPECT_TRUE(failed.messages[0].contains(target)) << failed.messages[0].toStdString();
        EXPECT_FALSE(QFileInfo::exists(target));
    }
    Paper shown = menuSetUp(p.frame);
    EXPECT_EQ(shown.paper, 8);
    EXPECT_TRUE(shown.landscape);

    frm->close();
    SettleAndDeleteClosed();
    frm = openAssetList(p.frame);
    ASSERT_NE(frm, nullptr);
    const QString pdf = p.dir.file(QStringLiteral("again.pdf"));
    const Printout printed = printAssetList(frm, pdf);
    EXPECT_TRUE(printed.messages.isEmpty()) << printed.messages.join(u'\n').toStdString();
    EXPECT_EQ(pdfPoints(pdf), kA3Landscape);
    shown = menuSetUp(p.frame);
    EXPECT_EQ(shown.paper, 8);
    EXPECT_TRUE(shown.landscape);
}

// Two companies in one run, each printing its asset list to PDF: the
// chooser proposes the open company's own file name, and starts in the
// folder last chosen for PDF files only when that was chosen for this
// company, else in the company's own folder.
TEST(PrinterDefaultsShell, PdfChooserProposesTheOpenCompanysFolderAndName)
{
    Program p;
    QDir top(p.dir.path());
    for (const char *folder : {"会社A", "会社B", "出力A", "出力B"})
        ASSERT_TRUE(top.mkdir(QString::fromUtf8(folder)));
    const QString folderA = QDir(top.filePath(QStringLiteral("会社A"))).canonicalPath();
    const QString folderB = QDir(top.filePath(QStringLiteral("会社B"))).canonicalPath();
    const QString outA = QDir(top.filePath(QStringLiteral("出力A"))).canonicalPath();
    const QString outB = QDir(top.filePath(QStringLiteral("出力B"))).canonicalPath();

    newCompany(p.frame, folderA, QStringLiteral("甲商事"));
    const QString baseA = AppData().m_strDataPath;
    const QString nameA = companyFileName() + QStringLiteral("-資産リスト.pdf");
    CTVRSisanPropertyFrm *frm = openAssetList(p.frame);
    ASSERT_NE(frm, nullptr);
    Printout first = printAssetList(frm, QDir(outA).filePath(QStringLiteral("甲.pdf")));
    EXPECT_EQ(first.startedIn, folderA);
    EXPECT_EQ(first.proposedName, nameA);
    EXPECT_TRUE(QFileInfo::exists(QDir(outA).filePath(QStringLiteral("甲.pdf"))));
    // The same company again: the folder chosen for it.
    Printout again = printAssetList(frm, QStringLiteral("甲2.pdf"));
    EXPECT_EQ(again.startedIn, outA);
    EXPECT_EQ(again.proposedName, nameA);
    EXPECT_TRUE(QFileInfo::exists(QDir(outA).filePath(QStringLiteral("甲2.pdf"))));
    frm->close();
    SettleAndDeleteClosed();

    // A second company: its own folder and its own name.
    newCompany(p.frame, folderB, QStringLiteral("乙商事"));
    const QString nameB = companyFileName() + QStringLiteral("-資産リスト.pdf");
    ASSERT_NE(nameB, nameA);
    frm = openAssetList(p.frame);
    ASSERT_NE(frm, nullptr);
    const Printout second = printAssetList(frm, QDir(outB).filePath(QStringLiteral("乙.pdf")));
    EXPECT_EQ(second.startedIn, folderB);
    EXPECT_EQ(second.proposedName, nameB);
    EXPECT_TRUE(QFileInfo::exists(QDir(outB).filePath(QStringLiteral("乙.pdf"))));
    frm->close();
    SettleAndDeleteClosed();

    // The first company opened again: the folder last chosen was the
    // second's, so its own folder.
    p.frame->OpenCompanyPath(baseA);
    ASSERT_EQ(AppData().m_strDataPath, baseA);
    frm = openAssetList(p.frame);
    ASSERT_NE(frm, nullptr);
    const Printout back = printAssetList(frm, QStringLiteral("甲3.pdf"));
    EXPECT_EQ(back.startedIn, folderA);
    EXPECT_EQ(back.proposedName, nameA);
    EXPECT_TRUE(QFileInfo::exists(QDir(folderA).filePath(QStringLiteral("甲3.pdf"))));
}

// A3 横 picked: 法人税別表十六 (form (二) alone) previews and prints on the
// A4 portrait its form is drawn for; the set-up still reads A3 横, and the
// asset list printed after it is on A3 横.
TEST(PrinterDefaultsShell, ScheduleSixteenKeepsItsA4AndTheAssetListAfterItThePick)
{
    Program p;
    QDir(p.dir.path()).mkdir(QStringLiteral("data"));
    newCompany(p.frame, p.dir.file(QStringLiteral("data")), QStringLiteral("別表商事"));
    const Paper a3Landscape{8, true};
    menuSetUp(p.frame, &a3Landscape);

    QAction *item = MenuBarItem(p.frame, QStringLiteral("法人税別表十六"));
    ASSERT_NE(item, nullptr);
    item->trigger();
    SettleAndDeleteClosed();
    auto *schedule = qobject_cast<CTVROutputBeppyou16Frm *>(p.frame->mdiArea()->activeSubWindow());
    ASSERT_NE(schedule, nullptr);
    QWidget *options = schedule->view();
    const int forms[6] = {1175, 1200, 1211, 1213, 1214, 1215};
    for (int id : forms)
        control<QCheckBox>(options, id)->setChecked(id == 1200); // (二) alone
    QCheckBox *two = control<QCheckBox>(options, 1200);

    QTest::keyClick(two, Qt::Key_F2);
    SettleAndDeleteClosed();
    auto *preview = schedule->findChild<CTVROutputBeppyou16PreviewView *>();
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(preview->source(), nullptr);
    const QSize page = preview->source()->PreviewPageSize();
    EXPECT_EQ(std::make_pair(page.width(), page.height()), std::make_pair(2100, 2970));
    preview->OnCommand(58112); // close
    SettleAndDeleteClosed();

    const QString form = p.dir.file(QStringLiteral("form2.pdf"));
    const QStringList told = answerPdfChooser([two] { QTest::keyClick(two, Qt::Key_F4); }, form);
    EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
    ASSERT_TRUE(QFileInfo::exists(form));
    EXPECT_EQ(pdfPoints(form), kA4Portrait);
    Paper shown = menuSetUp(p.frame);
    EXPECT_EQ(shown.paper, 8);
    EXPECT_TRUE(shown.landscape);

    CTVRSisanPropertyFrm *list = openAssetList(p.frame);
    ASSERT_NE(list, nullptr);
    const QString pdf = p.dir.file(QStringLiteral("list.pdf"));
    const Printout printed = printAssetList(list, pdf);
    EXPECT_TRUE(printed.messages.isEmpty()) << printed.messages.join(u'\n').toStdString();
    EXPECT_EQ(pdfPoints(pdf), kA3Landscape);
    shown = menuSetUp(p.frame);
    EXPECT_EQ(shown.paper, 8);
    EXPECT_TRUE(shown.landscape);
}

// A3 横 picked: the depreciable-asset tax return of a company filing to one
// municipality, printed from its screen with Ctrl+P, is on the A4 landscape
// its sheets are drawn for; the set-up still reads A3 横.
TEST(PrinterDefaultsShell, TheTaxReturnKeepsItsA4Landscape)
{
    Program p;
    QDir(p.dir.path()).mkdir(QStringLiteral("data"));
    newCompany(p.frame, p.dir.file(QStringLiteral("data")), QStringLiteral("申告商事"));
    const Paper a3Landscape{8, true};
    menuSetUp(p.frame, &a3Landscape);
    // 千代田区 registered, an asset put to use there, and the return form
    // alone (提出用) chosen for printing.
    int muniId = -1;
    ASSERT_NO_FATAL_FAILURE(RegisterChiyoda(&muniId));
    CSisanDataList assets;
    assets.SetTableName(CSisanDataList::kTableSisan);
    CSisanData *a = assets.AddNewWithFreeSeq();
    const int used = AppData().m_companyInfo.periodStart + 100;
    a->SetInt(SF_SISAN_CODE, 101);
    a->SetText(SF_SISAN_MEI, QStringLiteral("複合機"));
    a->SetInt(SF_SYUTOKU_DATE, used);
    a->SetInt(SF_KYOUYOU_DATE, used);
    a->SetInt(SF_SUURYOU, 1);
    a->SetAmount(SF_SYUTOKU_KAGAKU, 1250000);
    a->SetInt(SF_GENSYOU_RIYUU, 0);
    a->SetInt(SF_JOBAIKYAKU_MOTO_CODE, -1);
    a->SetInt(SF_GENSYOU_DATE, -1);
    a->SetInt(SF_SHINKOKU_SHITYOUSON, muniId);
    a->SetInt(SF_SZEI_SISAN_SYURUI, 6);
    a->SetInt(SF_KYOUYOU_KANOU_DATE, used);
    a->SetText(SF_SZEI_SISAN_MEI, QStringLiteral("複合機"));
    a->SetAmount(SF_SZEI_SYUTOKU_KAGAKU, 1250000);
    a->SetInt(SF_SZEI_TAIYOUNENSUU, 5);
    a->SetInt(SF_ZOUKA_JIYUU, 1);
    a->SetInt(SF_IDOU_DATE, -1);
    a->SetInt(SF_IDOU_SHITYOUSON, -1);
    ASSERT_TRUE(assets.Save());
    CKakusyuSetteiData choices;
    ASSERT_TRUE(choices.Load());
    using K = CKakusyuSetteiData;
    for (int slot : {K::SZeiPrintCheck0, K::SZeiPrintCheck00})
        choices.Set(slot, 1);
    for (int slot : {K::SZeiPrintCheck01, K::SZeiPrintCheck02, K::SZeiPrintCheck1, K::SZeiPrintCheck2})
        choices.Set(slot, 0);
    ASSERT_TRUE(choices.Save());

    auto *screen = qobject_cast<CTVRSZeiShinkokusyoFrm *>(OpenCommandScreen(p.frame, 35084));
    ASSERT_NE(screen, nullptr);
    QComboBox *municipality = screen->returnView()->MunicipalityCombo();
    ASSERT_GE(municipality->count(), 2);
    municipality->setCurrentIndex(1);
    emit municipality->activated(1);
    SettleAndDeleteClosed();
    // A first return: 全資産申告, registered.
    if (auto *all = screen->findChild<QRadioButton *>(QStringLiteral("2484")))
        all->click();
    {
        ScriptedMessageBoxes boxes;
        screen->SendCommand(32837); // 登録
        SettleAndDeleteClosed();
    }
    QApplication::setActiveWindow(p.frame);
    municipality->setFocus();
    SettleAndDeleteClosed();
    const QString pdf = p.dir.file(QStringLiteral("return.pdf"));
    const QStringList told = answerPdfChooser(
        [municipality] { QTest::keyClick(municipality, Qt::Key_P, Qt::ControlModifier); }, pdf);
    EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
    ASSERT_TRUE(QFileInfo::exists(pdf));
    EXPECT_EQ(pdfPoints(pdf), std::make_pair(842, 595));
    const Paper shown = menuSetUp(p.frame);
    EXPECT_EQ(shown.paper, 8);
    EXPECT_TRUE(shown.landscape);
}

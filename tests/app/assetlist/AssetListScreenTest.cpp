// SPDX-License-Identifier: GPL-3.0-or-later
// The asset list screen reached as a user reaches it: the program started,
// a company opened, 減価償却 > 償却資産リスト through its menu action, then
// keys, clicks and the list's context menu.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "../../appui/AppUiTestSupport.h"
#include "../../printing/PdfTools.h"
#include "../assetdialog/DialogInput.h"
#include "../assetscreens/BulkCorrectionInput.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "assetdialog/SisanFieldVisibility.h"
#include "assetdialog/SisanRegistration.h"
#include "assetdialog/SisanWorkRecord.h"
#include "assetdialog/TVRSisanPropertyDlg.h"
#include "assetdialog/TVRSisanPropertyJobaikyakuDlg.h"
#include "assetlist/SisanListColumns.h"
#include "assetlist/SisanListCsv.h"
#include "assetlist/TVRSisanPropertyFrm.h"
#include "assetlist/TVRSisanPropertyListCtrl.h"
#include "assetlist/TVRSisanPropertyPrintDlg.h"
#include "assetlist/TVRSisanPropertyView.h"
#include "assets/KamokuAttributeList.h"
#include "assets/SisanDataList.h"
#include "assets/SisanPipeList.h"
#include "assets/TaiyounensuuData.h"
#include "assetscreens/BaseSettingCommand.h"
#include "assetscreens/TVRAlertDlg.h"
#include "assetscreens/TVRBaseSettingDlg.h"
#include "assetscreens/TVRMatomete.h"
#include "controls/AssetListColumns.h"
#include "controls/TLCtrlL.h"
#include "controls/TVRMatometeCtrl.h"
#include "controls/DateCtrl.h"
#include "controls/TVRColumnSettingDlg.h"
#include "controls/TVREditEx.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/file/SafeFile.h"
#include "platform/prompt/MessageBox.h"
#include "platform/sjis/Sjis.h"
#include "printing/ParallelPdf.h"
#include "printing/PreviewViewExORG.h"
#include "printing/PrinterDefaults.h"
#include "printing/RecordingSurface.h"
#include "session/AppData.h"
#include "session/TVRDatabase.h"
#include "support/CompanyFixture.h"
#include "support/EnglishLocale.h"
#include "support/OtherUser.h"
#include "support/WriteFaults.h"
#include "taxreturn/SZeiRecords.h"

namespace {

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QApplication::processEvents();
    }
}

// No message was shown.
void expectNoMessages(const ScriptedMessageBoxes &boxes)
{
    for (const ScriptedMessageBoxes::Shown &b : boxes.shown())
        ADD_FAILURE() << "unexpected message: " << b.text.toStdString();
}

QString dbFile()
{
    return AppData().m_strDataPath + QStringLiteral(".ma1");
}

QVariant query(const QString &sql)
{
    DaoDatabase db;
    db.Open(dbFile(), false, true, CompanyConnectString());
    return db.QueryValue(sql);
}

void exec(const QString &sql)
{
    DaoDatabase db;
    db.Open(dbFile(), false, false, CompanyConnectString());
    db.Execute(sql);
}

QByteArray tableDump(const QString &table)
{
    DaoDatabase db;
    db.Open(dbFile(), false, true, CompanyConnectString());
    DaoRecordset rs(&db);
    rs.Open(dbOpenSnapshot, table);
    QByteArray rows;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        for (int i = 0; i < rs.GetFieldCount(); ++i)
            rows += rs.GetFieldValue(i).toString().toUtf8() + '\x1f';
        rows += '\n';
    }
    return rows;
}

// The life tables of the open company's period (a corporation's).
void loadLifeTables(CTaiyounensuuData &life)
{
    life.m_nFiscalStart = AppData().m_companyInfo.periodStart;
    life.m_nKojin = 0;
    life.Load();
}

// An asset in use from its acquisition, one of it, its method and life
// entered by hand.
CSisanData *addAsset(CSisanDataList &list, int code, const QString &name, int account, int acquired, double cost,
                     int method, int years)
{
    CSisanData *a = list.AddNew(code);
    a->SetInt(SF_SISAN_CODE, code);
    a->SetText(SF_SISAN_MEI, name);
    a->SetInt(SF_KANJOU_KAMOKU, account);
    a->SetInt(SF_SYUTOKU_DATE, acquired);
    a->SetInt(SF_KYOUYOU_DATE, acquired);
    a->SetInt(SF_SUURYOU, 1);
    a->SetAmount(SF_SYUTOKU_KAGAKU, cost);
    a->SetInt(SF_SYOUKYAKU_HOUHOU, method);
    a->SetFieldFlag(SF_SYOUKYAKU_HOUHOU, 1);
    a->SetInt(SF_TAIYOUNENSUU, years);
    a->SetFieldFlag(SF_TAIYOUNENSUU, 1);
    return a;
}

// A company with a tangible and an intangible account and five assets:
// 1 bought this period, 2 intangible, 3 disposed of this period, 4 定率法
// without a life (red), 5 on an account without attributes (never listed).
struct ListCompany {
    TestDir dir;
    StartedProgram program{dir};
    CMainFrame *frame = nullptr;

    ListCompany()
    {
        frame = TestApp().mainFrame();
        frame->resize(1280, 800);
        FixtureOptions options;
        options.companyName = QStringLiteral("テスト商事");
        const QString base = MakeCurrentCompanyFile(dir.path(), QStringLiteral("テスト商事"), options);
        {
            DaoDatabase db;
            db.Open(base + QStringLiteral(".ma1"));
            AddAccount(db, 160, QStringLiteral("工具器具備品"));
            AddAccount(db, 170, QStringLiteral("ソフトウェア"));
            AddAccount(db, 180, QStringLiteral("車両運搬具"));
        }
        frame->OpenCompanyPath(base);
        EXPECT_TRUE(AppData().isCompanyOpen());
        AppData().m_companyInfo.westernCalendar = 1;

        CKamokuAttributeList attrs;
        attrs.Load(nullptr);
        while (attrs.GetCount() > 0)
            attrs.RemoveAt(0);
        attrs.AddNew(160, 1, -1, 1, 10, 5, 1);
        attrs.AddNew(170, 0, -1, 1, 0, 0, 0);
        EXPECT_TRUE(attrs.Save());
        attrs.Load(nullptr);

        CTaiyounensuuData life;
        loadLifeTables(life);
        CSisanDataList list;
        list.SetTableName(CSisanDataList::kTableSisan);
        struct Def {
            int code, account, acquired;
            const char16_t *name;
            double cost;
            int method, years;
        };
        const Def defs[] = {
            {1, 160, 20240501, u"机\"A\"", 1234567, 1, 5}, {2, 170, 20220401, u"会計ソフト", 300000, 1, 5},
            {3, 160, 20200401, u"複合機", 800000, 1, 5},   {4, 160, 20230401, u"陳列棚", 500000, 2, 8},
            {5, 180, 20230401, u"社用車", 2000000, 1, 6},
        };
        for (const Def &d : defs) {
            CSisanData *a = addAsset(list, d.code, QString::fromUtf16(d.name), d.account, d.acquired, d.cost, d.method,
                                     d.years);
            a->SetText(SF_BIKOU, d.code == 1 ? QStringLiteral("本社2階") : QString());
            // 定率法 of an asset acquired from 2012-04-01 on is 200 %.
            if (d.method == 2)
                a->SetTeiritsuSyubetsu(200);
        }
        list.RecalcAll(&attrs, &life, SF_SISAN_CODE);
        // 3: disposed of this period; 4: its life lost.
        CSisanData *three = list.FindByCode(3);
        three->m_nPendingReason = 0;
        three->m_nPendingMotoCode = 0;
        three->m_nPendingDate = -1;
        three->SetInt(SF_GENSYOU_RIYUU, 1);
        three->RecalcAfterChange(SF_GENSYOU_RIYUU, &attrs, &life);
        three->SetInt(SF_GENSYOU_DATE, 20240901);
        three->RecalcAfterChange(SF_GENSYOU_DATE, &attrs, &life);
        list.FindByCode(4)->SetInt(SF_TAIYOUNENSUU, 0);
        EXPECT_TRUE(list.Save());
        CSisanPipeList links;
        links.Load();
        links.Add(11, 1);
        EXPECT_TRUE(links.Save());
    }

    ~ListCompany()
    {
        // The screen goes with the company.
        for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The screen opened through its menu action.
    CTVRSisanPropertyFrm *open()
    {
        QAction *action = frame->CommandAction(35009);
        EXPECT_NE(action, nullptr);
        EXPECT_TRUE(action->isEnabled());
        action->trigger();
        settle();
        for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
            if (auto *frm = qobject_cast<CTVRSisanPropertyFrm *>(w)) {
                frm->showMaximized();
                settle();
                return frm;
            }
        return nullptr;
    }
};

std::vector<int> shownCodes(CTVRSisanPropertyView *view)
{
    std::vector<int> codes;
    for (const CSisanData *a : view->ListedAssets())
        codes.push_back(a->GetInt(SF_SISAN_CODE));
    return codes;
}

int rowOfCode(CTVRSisanPropertyView *view, int code)
{
    const std::vector<int> codes = shownCodes(view);
    const auto it = std::find(codes.begin(), codes.end(), code);
    return it == codes.end() ? -1 : int(it - codes.begin());
}

void selectCode(CTVRSisanPropertyView *view, int code)
{
    view->list()->SelectRow(rowOfCode(view, code));
    settle();
}

void pressKey(CTVRSisanPropertyView *view, Qt::Key key)
{
    QTest::keyClick(view->list(), key);
    settle();
}

void clickBox(CTVRSisanPropertyView *view, int id)
{
    auto *box = view->findChild<QAbstractButton *>(QString::number(id));
    ASSERT_NE(box, nullptr);
    box->click();
    settle();
}

QString shotPath(const QString &name)
{
    const QString dir = qEnvironmentVariable("TAVRO_SCREENSHOT_DIR");
    return dir.isEmpty() ? QString() : QDir(dir).filePath(name);
}

} // namespace

TEST(AssetListScreen, FiltersColumnsSortsAndRedRows)
{
    ListCompany company;
    CTVRSisanPropertyFrm *frm = company.open();
    ASSERT_NE(frm, nullptr);
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("償却資産リスト"));
    CTVRSisanPropertyView *view = frm->View();
    ASSERT_EQ(frm->Doc()->m_listSisan.GetCount(), 5);
    ASSERT_EQ(frm->Doc()->m_kamokuAttrs.GetCount(), 2);
    // Code order; 5 has no account attribute.
    EXPECT_EQ(shownCodes(view), (std::vector<int>{1, 2, 3, 4}));
    const CSisanListModel *model = view->list()->listModel();
    EXPECT_EQ(model->columnCount(), 69);
    EXPECT_EQ(model->row(0).texts[2], QStringLiteral("机\"A\""));
    EXPECT_EQ(model->row(0).texts[3], QStringLiteral("工具器具備品"));
    // Red: 4 (定率法 without a life); 1 passes the register's checks.
    EXPECT_TRUE(IsWarningAsset(*model->row(3).asset));
    EXPECT_FALSE(IsWarningAsset(*model->row(0).asset));
    if (const QString shot = shotPath(QStringLiteral("asset-list-screen.png")); !shot.isEmpty()) {
        view->list()->SelectRow(1);
        settle();
        company.frame->grab().save(shot);
    }

    // Period: this period's acquisitions, then with this period's disposals.
    clickBox(view, 1400);
    auto *acquired = view->findChild<QAbstractButton *>(QStringLiteral("1401"));
    EXPECT_TRUE(acquired->isEnabled());
    EXPECT_EQ(shownCodes(view), std::vector<int>{});
    clickBox(view, 1401);
    EXPECT_EQ(shownCodes(view), std::vector<int>{1});
    clickBox(view, 1403);
    EXPECT_EQ(shownCodes(view), (std::vector<int>{1, 3}));
    // 全資産 again: the other boxes are disabled but keep their checks.
    clickBox(view, 1400);
    EXPECT_FALSE(acquired->isEnabled());
    EXPECT_TRUE(acquired->isChecked());
    EXPECT_EQ(shownCodes(view), (std::vector<int>{1, 2, 3, 4}));
    // Class: intangible only.
    clickBox(view, 1300);
    clickBox(view, 1302);
    EXPECT_EQ(shownCodes(view), std::vector<int>{2});
    clickBox(view, 1300);

    // Sort by 取得価額: largest first, then reversed.
    const int costColumn = 7; // all columns shown, 0-6 before it
    ASSERT_EQ(model->headerData(costColumn, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("取得価額"));
    view->list()->horizontalHeader()->sectionClicked(costColumn);
    EXPECT_EQ(shownCodes(view), (std::vector<int>{1, 3, 4, 2}));
    view->list()->horizontalHeader()->sectionClicked(costColumn);
    EXPECT_EQ(shownCodes(view), (std::vector<int>{2, 4, 3, 1}));

    // F10: hide 資産名 and 勘定科目 in the column dialog.
    DialogAnswerer answer([](QDialog *dlg) {
        auto *columns = qobject_cast<CTVRColumnSettingDlg *>(dlg);
        if (!columns)
            return;
        for (int i = 0; i < columns->m_list->count(); ++i) {
            QListWidgetItem *item = columns->m_list->item(i);
            if (item->text() == QStringLiteral("資産名") || item->text() == QStringLiteral("勘定科目"))
                item->setCheckState(Qt::Unchecked);
        }
        columns->accept();
    });
    pressKey(view, Qt::Key_F10);
    EXPECT_EQ(answer.count(), 1);
    EXPECT_EQ(model->columnCount(), 67);
    EXPECT_EQ(model->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("取得年月日"));
    // The rebuild is in code order again.
    EXPECT_EQ(shownCodes(view), (std::vector<int>{1, 2, 3, 4}));
}

TEST(AssetListScreen, DeleteCancelRecalculateAndFailedSave)
{
    ListCompany company;
    CTVRSisanPropertyFrm *frm = company.open();
    ASSERT_NE(frm, nullptr);
    CTVRSisanPropertyView *view = frm->View();
    ScriptedMessageBoxes boxes;

    // F6 only on the disposed asset.
    selectCode(view, 1);
    EXPECT_EQ(frm->GetFunctionKeyCommand(Qt::Key_F6), -1);
    selectCode(view, 3);
    EXPECT_EQ(frm->GetFunctionKeyCommand(Qt::Key_F6), 35005);
    boxes.addReply(IDOK);
    pressKey(view, Qt::Key_F6);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("除売却の取り消しを実行します"));
    {
        CSisanDataList saved;
        saved.SetTableName(CSisanDataList::kTableSisan);
        ASSERT_TRUE(saved.Load());
        EXPECT_EQ(saved.FindByCode(3)->GetInt(SF_GENSYOU_RIYUU), 0);
    }
    EXPECT_EQ(view->GetSelectedAsset()->GetInt(SF_SISAN_CODE), 3);
    EXPECT_EQ(frm->GetFunctionKeyCommand(Qt::Key_F6), -1);

    // 再計算 from the context menu: shown, not saved.
    const QByteArray before = tableDump(QStringLiteral("償却資産"));
    QAction *recalc = view->list()->findChild<QAction *>(QStringLiteral("32939"));
    ASSERT_NE(recalc, nullptr);
    recalc->trigger();
    settle();
    EXPECT_EQ(tableDump(QStringLiteral("償却資産")), before);
    EXPECT_EQ(shownCodes(view), (std::vector<int>{1, 2, 3, 4}));

    // F5 on asset 1: log 5 then 2, its link loses the new code.
    selectCode(view, 1);
    boxes.addReply(IDOK);
    pressKey(view, Qt::Key_F5);
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.shown()[1].text, QStringLiteral("資産データ [1] を削除します。"));
    EXPECT_EQ(boxes.shown()[1].flags & MB_DEFBUTTON2, unsigned(MB_DEFBUTTON2));
    EXPECT_EQ(shownCodes(view), (std::vector<int>{2, 3, 4}));
    {
        CSisanDataList saved;
        saved.SetTableName(CSisanDataList::kTableSisan);
        ASSERT_TRUE(saved.Load());
        EXPECT_EQ(saved.FindByCode(1), nullptr);
        EXPECT_EQ(saved.GetCount(), 4);
    }
    // (the log keeps the 資産コード in data049)
    EXPECT_EQ(query(QStringLiteral("SELECT group_concat(action) FROM (SELECT action FROM [償却資産ログ] WHERE type = 0 AND data049 = 1 ORDER BY rowid)")).toString(),
              QStringLiteral("5,2"));
    EXPECT_EQ(query(QStringLiteral("SELECT new_code FROM [資産パイプ_v0] WHERE old_code = 11")).toInt(), -1);

    // Cancel in the question: nothing.
    selectCode(view, 2);
    boxes.addReply(IDCANCEL);
    pressKey(view, Qt::Key_F5);
    EXPECT_EQ(shownCodes(view), (std::vector<int>{2, 3, 4}));

    // A save that fails: the register, the log and the links stay as they
    // were, and the list shows the file's assets again.
    // A save writes only the rows it changes: every kind of write is refused.
    for (const char *what : {"INSERT", "UPDATE", "DELETE"})
        exec(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE %1 ON [償却資産] BEGIN SELECT RAISE(ABORT, 'refused'); END")
                 .arg(QLatin1String(what)));
    const QByteArray registerRows = tableDump(QStringLiteral("償却資産"));
    const QByteArray logRows = tableDump(QStringLiteral("償却資産ログ"));
    const QByteArray linkRows = tableDump(QStringLiteral("資産パイプ_v0"));
    selectCode(view, 2);
    const int shownBefore = boxes.count();
    boxes.addReply(IDOK);
    pressKey(view, Qt::Key_F5);
    EXPECT_GT(boxes.count(), shownBefore + 1); // the question and the error
    EXPECT_EQ(tableDump(QStringLiteral("償却資産")), registerRows);
    EXPECT_EQ(tableDump(QStringLiteral("償却資産ログ")), logRows);
    EXPECT_EQ(tableDump(QStringLiteral("資産パイプ_v0")), linkRows);
    EXPECT_EQ(shownCodes(view), (std::vector<int>{2, 3, 4}));
    for (const char *what : {"INSERT", "UPDATE", "DELETE"})
        exec(QStringLiteral("DROP TRIGGER refuse_%1").arg(QLatin1String(what)));

    // A split through the sale and disposal dialog's answer: two of two
    // units sold leaves... one of two: a new asset with its own code.
    CTVRSisanPropertyFrm::SetSplitDialogRunner([](const CSisanData &asset, bool yuushi, SisanSplitRequest *r) {
        EXPECT_FALSE(yuushi);
        r->ichibu = true;
        r->genshouDate = 20241001;
        r->genshouRiyuu = 2;
        r->zentaiSuuryou = asset.GetInt(SF_SUURYOU);
        r->suuryou = 1;
        r->kingaku = 1000;
        return true;
    });
    {
        CSisanDataList &list = frm->Doc()->CurrentList();
        list.FindByCode(2)->SetInt(SF_SUURYOU, 2);
    }
    selectCode(view, 2);
    QAction *split = view->list()->findChild<QAction *>(QStringLiteral("35003"));
    ASSERT_NE(split, nullptr);
    split->trigger();
    settle();
    CTVRSisanPropertyFrm::SetSplitDialogRunner(nullptr);
    EXPECT_EQ(query(QStringLiteral("SELECT COUNT(*) FROM [償却資産]")).toInt(), 5);
    EXPECT_EQ(shownCodes(view).size(), 4u); // the part added at the end
    EXPECT_EQ(view->GetSelectedAsset()->GetInt(SF_SISAN_CODE), 2);
}

TEST(AssetListScreen, CsvAndPrintDialog)
{
    ListCompany company;
    CTVRSisanPropertyFrm *frm = company.open();
    ASSERT_NE(frm, nullptr);
    CTVRSisanPropertyView *view = frm->View();
    ScriptedMessageBoxes boxes;
    const QString csv = company.dir.file(QStringLiteral("list.csv"));
    QString proposed;
    CTVRSisanPropertyView::SetCsvPathChooser([&](const QString &name) {
        proposed = name;
        return csv;
    });
    int dialogs = 0;
    CTVRSisanPropertyFrm::SetPrintDialogRunner([&](CTVRSisanPropertyPrintDlg &dlg) {
        ++dialogs;
        if (dialogs == 1) {
            if (const QString shot = shotPath(QStringLiteral("asset-list-print-dialog.png")); !shot.isEmpty()) {
                dlg.show();
                settle();
                dlg.grab().save(shot);
            }
            dlg.show();
            QTest::keyClick(&dlg, Qt::Key_F8); // CSV出力
            dlg.setResult(-1);
            QTest::keyClick(&dlg, Qt::Key_F12); // closes without printing
            EXPECT_EQ(dlg.result(), int(CTVRSisanPropertyPrintDlg::Nothing));
            EXPECT_FALSE(dlg.isVisible());
            return dlg.result();
        }
        return int(CTVRSisanPropertyPrintDlg::Nothing);
    });
    pressKey(view, Qt::Key_F2);
    settle();
    CTVRSisanPropertyFrm::SetPrintDialogRunner(nullptr);
    CTVRSisanPropertyView::SetCsvPathChooser(nullptr);
    EXPECT_EQ(proposed, QStringLiteral("テスト商事令和7年3月期資産リスト.csv"));
    ASSERT_GE(boxes.count(), 1);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("ファイルを出力しました。"));
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_EQ(lines.size(), 6); // header, four rows, the empty rest
    EXPECT_TRUE(lines[0].startsWith(sjis::encode(QStringLiteral("\"登録内容\",\"資産コード\",\"資産名\","))));
    EXPECT_TRUE(lines[1].contains(sjis::encode(QStringLiteral("\"1\",\"机\"\"A\"\"\",\"工具器具備品\","))));
    EXPECT_TRUE(lines[1].contains("\"1,234,567\","));
    EXPECT_TRUE(lines[1].endsWith("\",\r"));
    EXPECT_EQ(bytes, view->CsvBytes());

    // Preview: the printout in the frame; closing it shows the dialog again.
    int reopened = 0;
    CTVRSisanPropertyFrm::SetPrintDialogRunner([&](CTVRSisanPropertyPrintDlg &) {
        ++reopened;
        return int(CTVRSisanPropertyPrintDlg::Nothing);
    });
    // Three assets a page on A4 landscape with header and footer lines.
    EXPECT_EQ(view->PrintPageCount(), 2);
    frm->Doc()->m_bPreview = 1;
    frm->OnPreview();
    settle();
    auto *preview = frm->findChild<CPreviewViewExORG *>();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->pageCount(), 2);
    if (const QString shot = shotPath(QStringLiteral("asset-list-printout.png")); !shot.isEmpty())
        company.frame->grab().save(shot);
    emit preview->closed();
    settle();
    EXPECT_EQ(reopened, 1);
    CTVRSisanPropertyFrm::SetPrintDialogRunner(nullptr);
}

// Printing to a PDF file from the screen as a user does: F2, then F4 in the
// print dialog. A register of some forty pages, just past what one part
// takes, is drawn in two parts at once (on a machine with more than one
// core) and joined: every page holds its own assets in list order, and
// nothing is left beside the file. A file that cannot be written is
// reported.
TEST(AssetListScreen, PrintToPdfFromTheMenu)
{
    ListCompany company;
    {
        CKamokuAttributeList attrs;
        attrs.Load(nullptr);
        CTaiyounensuuData life;
        loadLifeTables(life);
        CSisanDataList list;
        list.SetTableName(CSisanDataList::kTableSisan);
        ASSERT_TRUE(list.Load());
        for (int code = 101; code <= 220; ++code)
            addAsset(list, code, QStringLiteral("備品%1").arg(code), 160, 20230401 + code % 28, 10000 * code, 1,
                     4 + code % 6);
        list.RecalcAll(&attrs, &life, SF_SISAN_CODE);
        ASSERT_TRUE(list.Save());
    }
    CTVRSisanPropertyFrm *frm = company.open();
    ASSERT_NE(frm, nullptr);
    CTVRSisanPropertyView *view = frm->View();
    const std::vector<const CSisanData *> listed = view->ListedAssets();
    ASSERT_EQ(listed.size(), 124u);
    const int pages = view->PrintPageCount();
    ASSERT_EQ(pages, 42);
    EXPECT_EQ(PdfPartCount(pages), std::min(2, QThread::idealThreadCount()));

    const QString folder = company.dir.file(QStringLiteral("printed"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString pdf = QDir(folder).filePath(QStringLiteral("資産リスト.pdf"));
    CPrinterDefaults *defaults = GetAppDevMode();
    const CPrinterDefaults saved = *defaults;
    defaults->printerName = CPrinterDefaults::PdfPrinterName();
    defaults->copies = 1;
    ScriptedMessageBoxes boxes;
    QString asked;
    auto printTo = [&](const QString &file) {
        CPrinterDefaults::SetPdfFileHook([&](const QString &docName) {
            asked = docName;
            return file;
        });
        CTVRSisanPropertyFrm::SetPrintDialogRunner([&](CTVRSisanPropertyPrintDlg &dlg) {
            dlg.show();
            QTest::keyClick(&dlg, Qt::Key_F4); // 印刷
            return dlg.result();
        });
        pressKey(view, Qt::Key_F2);
        settle();
        CTVRSisanPropertyFrm::SetPrintDialogRunner(nullptr);
        CPrinterDefaults::SetPdfFileHook({});
    };
    printTo(pdf);
    EXPECT_EQ(asked, QStringLiteral("資産リスト"));
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({QStringLiteral("資産リスト.pdf")}));

    // A file that cannot be written (a folder of that name): the user is
    // told, and nothing is left behind.
    printTo(folder);
    *defaults = saved;
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(PdfPartCount(pages) > 1 ? QStringLiteral("PDF ファイルを作成できませんでした。")
                                                                          : FileWriteErrorText(folder, EISDIR)))
        << boxes.shown()[0].text.toStdString();
    EXPECT_TRUE(boxes.shown()[0].text.contains(folder)) << "the box names the file";
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({QStringLiteral("資産リスト.pdf")}));
    const int info = PdfInfoPages(pdf);
    if (info >= 0) {
        EXPECT_EQ(info, pages);
    }
    const QStringList texts = PdfPageTexts(pdf);
    if (texts.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    ASSERT_EQ(texts.size(), pages);
    const int perPage = 3;
    for (int page = 1; page <= pages; ++page)
        for (int i = (page - 1) * perPage; i < std::min(int(listed.size()), page * perPage); ++i)
            EXPECT_TRUE(texts[page - 1].contains(listed[size_t(i)]->GetText(SF_SISAN_MEI)))
                << "page " << page << ", asset " << i;
    if (const QString shot = shotPath(QStringLiteral("asset-list-pdf-page-22")); !shot.isEmpty())
        QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                                       QStringLiteral("-f"), QStringLiteral("22"), QStringLiteral("-l"),
                                                       QStringLiteral("22"), QStringLiteral("-singlefile"), pdf, shot});
}

// With a file-size limit in force, F2 opens the print dialog and its F4
// the file chooser as always; the printout that then cannot be written
// says why (too large for the limit), in Japanese with its code, and
// leaves nothing in the folder.
TEST(AssetListScreen, PrintUnderAFileSizeLimitSaysWhy)
{
    EnglishLocale english;
    ListCompany company;
    CTVRSisanPropertyFrm *frm = company.open();
    ASSERT_NE(frm, nullptr);
    CPrinterDefaults *defaults = GetAppDevMode();
    const CPrinterDefaults saved = *defaults;
    defaults->printerName = CPrinterDefaults::PdfPrinterName();
    defaults->copies = 1;
    const QString folder = company.dir.file(QStringLiteral("out"));
    const QString pdf = folder + QStringLiteral("/資産リスト.pdf");
    // The folder holds one file of its own before and nothing more after.
    WriteFaultScope scope(WriteFault::FileSizeLimit, folder + QStringLiteral("/keep.txt"));
    QStringList dialogs;
    DialogAnswerer answer([&](QDialog *d) {
        dialogs << QString::fromLatin1(d->metaObject()->className());
        if (qobject_cast<CTVRSisanPropertyPrintDlg *>(d)) {
            QTest::keyClick(d, Qt::Key_F4); // 印刷
        } else if (auto *chooser = qobject_cast<QFileDialog *>(d)) {
            chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(pdf);
            static_cast<QDialog *>(chooser)->accept();
        }
    });
    ScriptedMessageBoxes boxes;
    ASSERT_TRUE(scope.Arm());
    pressKey(frm->View(), Qt::Key_F2);
    settle();
    scope.Disarm();
    *defaults = saved;
    EXPECT_EQ(dialogs, QStringList({QStringLiteral("CTVRSisanPropertyPrintDlg"), QStringLiteral("QFileDialog")}));
    QString text;
    for (const auto &b : boxes.shown())
        if (b.text.contains(pdf))
            text = b.text;
    ASSERT_FALSE(text.isEmpty()) << "no box names the file";
    EXPECT_TRUE(SaysOsError(text, {EFBIG}));
    EXPECT_TRUE(scope.LeftAsItWas());
}

namespace {

// Types into a cell of the asset dialog as a user does and leaves it.
void typeInto(QDialog *dlg, int id, const QString &value)
{
    TypeIntoAssetCell(dlg, id, value, settle);
}

void pressF12(QDialog *dlg)
{
    QWidget *target = dlg->findChild<QLineEdit *>(QStringLiteral("21020"));
    QTest::keyPress(target, Qt::Key_F12);
    QTest::keyRelease(target, Qt::Key_F12);
    settle();
}

// The list's split answered as its sale dialog would be: that many units
// of the asset sold on 2024-10-01 for 1,000.
void answerSplit(int units)
{
    CTVRSisanPropertyFrm::SetSplitDialogRunner([units](const CSisanData &asset, bool, SisanSplitRequest *r) {
        r->ichibu = true;
        r->genshouDate = 20241001;
        r->genshouRiyuu = 2;
        r->zentaiSuuryou = asset.GetInt(SF_SUURYOU);
        r->suuryou = units;
        r->kingaku = 1000;
        return true;
    });
}

// F8 on the asset's row, a value typed into the dialog's field (its edit's
// id), F12 (登録) and F12 (閉じる).
void editInTheDialog(CTVRSisanPropertyView *view, int code, int id, const QString &value)
{
    selectCode(view, code);
    bool seen = false;
    {
        DialogAnswerer answer([&](QDialog *dlg) {
            if (!ActivateDialogNamed(dlg, QStringLiteral("507")))
                return;
            seen = true;
            typeInto(dlg, id, value);
            pressF12(dlg);
            pressF12(dlg);
            if (dlg->isVisible())
                dlg->reject(); // a registration that was refused keeps the dialog open
        });
        pressKey(view, Qt::Key_F8);
    }
    EXPECT_TRUE(seen);
}


} // namespace

TEST(AssetListScreen, NewAndEditThroughTheAssetDialog)
{
    ListCompany company;
    CTVRSisanPropertyFrm *frm = company.open();
    ASSERT_NE(frm, nullptr);
    CTVRSisanPropertyView *view = frm->View();
    ScriptedMessageBoxes boxes;

    // F9: a new asset with the smallest free code; typed, registered with
    // F12, closed with F12: its row stands at the end of the list.
    bool seen = false;
    {
        DialogAnswerer answer([&](QDialog *dlg) {
            if (!ActivateDialogNamed(dlg, QStringLiteral("507")))
                return;
            seen = true;
            EXPECT_EQ(dlg->findChild<QLineEdit *>(QStringLiteral("21010"))->text(), QStringLiteral("6"));
            typeInto(dlg, 21020, QStringLiteral("応接セット"));
            ASSERT_NO_FATAL_FAILURE(ChooseAccountInAssetDialog(dlg, QStringLiteral("160"), settle));
            typeInto(dlg, 21070, QStringLiteral("450000"));
            // 取得年月日 and 事業供用年月日, committed as their date boxes
            // lose the focus.
            auto *record = static_cast<CTVRSisanPropertyDlg *>(dlg);
            for (int field : {4, 5}) {
                CDateCtrl *date = record->Cell(field).DateCtrl();
                ASSERT_NE(date, nullptr);
                date->SetDate(20240601);
                emit date->dateKillFocus(nullptr);
                settle();
            }
            // 償却方法: 定額法, chosen as the user picks it from the list.
            QComboBox *method = record->Cell(SF_SYOUKYAKU_HOUHOU).Combo();
            ASSERT_NE(method, nullptr);
            const int teigaku = method->findText(QStringLiteral("定額法"));
            ASSERT_GE(teigaku, 0);
            method->setCurrentIndex(teigaku);
            emit method->activated(teigaku);
            settle();
            typeInto(dlg, 21160, QStringLiteral("8")); // 耐用年数
            pressF12(dlg); // registers in the company file
            pressF12(dlg); // nothing changed: closes
        });
        pressKey(view, Qt::Key_F9);
    }
    expectNoMessages(boxes);
    EXPECT_TRUE(seen);
    const CSisanData *added = frm->Doc()->CurrentList().FindByCode(6);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetText(SF_SISAN_MEI), QStringLiteral("応接セット"));
    EXPECT_EQ(added->GetAmount(SF_SYUTOKU_KAGAKU), 450000);
    EXPECT_EQ(added->GetInt(SF_KANJOU_KAMOKU), 160);
    EXPECT_EQ(view->GetSelectedAsset(), added);
    EXPECT_EQ(query(QStringLiteral("SELECT data002 FROM [償却資産] WHERE data049=6")).toString(),
              QStringLiteral("応接セット"));

    // F9 closed at once: nothing stays in the list.
    {
        DialogAnswerer answer([&](QDialog *dlg) {
            if (dlg->objectName() == QStringLiteral("507"))
                pressF12(dlg);
        });
        pressKey(view, Qt::Key_F9);
    }
    EXPECT_EQ(frm->Doc()->CurrentList().GetCount(), 6);

    // F8 on asset 2: the changed cost shows in its row.
    editInTheDialog(view, 2, 21070, QStringLiteral("330000"));
    const int row = rowOfCode(view, 2);
    ASSERT_GE(row, 0);
    EXPECT_EQ(view->list()->listModel()->row(row).texts[7], QStringLiteral("330,000"));
}

// The registered municipalities in the list's 申告市町村 column and in the
// asset dialog's 申告市町村 and 移動市町村 lists; a dialog that cannot read
// them ends at once instead of showing a half-made tax page.
TEST(AssetListScreen, MunicipalitiesInColumnAndDialog)
{
    ListCompany company;
    {
        // Code 3 on 千代田 (id 1), 12 on 横浜市西区 with readings (id 2), 4 on
        // an office no longer in the master (id 3).
        CShiTyouSonList municipalities;
        const int kanji[10] = {0, 0, 0, 0, -1, -1, -1, -1, -1, -1};
        const int kana[10] = {0, 0, 0, 1, -1, -1, -1, -1, -1, -1};
        municipalities.AddEntry(1, 3, 13, 113101, 213101, kanji);
        municipalities.AddEntry(2, 12, 14, 114100, 214103, kana);
        municipalities.AddEntry(3, 4, 13, 113101, 999999, kanji);
        municipalities.lastId = 3;
        ASSERT_TRUE(municipalities.Save());
        CSisanDataList list;
        list.SetTableName(CSisanDataList::kTableSisan);
        ASSERT_TRUE(list.Load());
        const std::pair<int, int> declared[] = {{1, 1}, {2, 2}, {3, 3}, {4, 7}};
        for (const auto &[code, id] : declared)
            list.FindByCode(code)->SetInt(SF_SHINKOKU_SHITYOUSON, id);
        ASSERT_TRUE(list.Save());
    }
    CTVRSisanPropertyFrm *frm = company.open();
    ASSERT_NE(frm, nullptr);
    CTVRSisanPropertyView *view = frm->View();
    const auto &map = view->columnMap();
    const auto at = std::find(map.begin(), map.end(), 69);
    ASSERT_NE(at, map.end());
    const int column = int(at - map.begin());
    const CSisanListModel *model = view->list()->listModel();
    EXPECT_EQ(model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("申告市町村"));
    auto cell = [&](int code) { return model->row(rowOfCode(view, code)).texts[column]; };
    EXPECT_EQ(cell(1), QStringLiteral(" 3 東京都 千代田区 千代田都税事務所"));
    EXPECT_EQ(cell(2), QStringLiteral("12 神奈川県 横浜市 横浜市西区"));
    EXPECT_EQ(cell(3), QString());
    EXPECT_EQ(cell(4), QString());

    // F8 on asset 2: both lists offer the two municipalities in the master,
    // 申告市町村 shows the asset's.
    ScriptedMessageBoxes boxes;
    selectCode(view, 2);
    bool seen = false;
    {
        DialogAnswerer answer([&](QDialog *dlg) {
            if (dlg->objectName() != QStringLiteral("507"))
                return;
            seen = true;
            auto *record = static_cast<CTVRSisanPropertyDlg *>(dlg);
            auto items = [](QComboBox *c) {
                QStringList t;
                for (int i = 0; i < c->count(); ++i)
                    t << c->itemText(i);
                return t;
            };
            QComboBox *declaredTo = record->Cell(SF_SHINKOKU_SHITYOUSON).Combo();
            QComboBox *movedTo = record->Cell(SF_IDOU_SHITYOUSON).Combo();
            EXPECT_EQ(items(declaredTo),
                      (QStringList{"", "3 東京都 千代田区 千代田都税事務所", "12 神奈川県 横浜市 横浜市西区"}));
            EXPECT_EQ(items(movedTo), (QStringList{"", "3 東京都 千代田区", "12 神奈川県 横浜市"}));
            EXPECT_EQ(declaredTo->currentIndex(), 2);
            EXPECT_EQ(declaredTo->currentData().toInt(), 2);
            EXPECT_EQ(movedTo->currentIndex(), 0);
            pressF12(dlg);
        });
        pressKey(view, Qt::Key_F8);
    }
    EXPECT_TRUE(seen);
    EXPECT_EQ(boxes.count(), 0);

    // The municipalities cannot be read: the message, and the dialog ends
    // by itself leaving the asset as it was.
    exec(QStringLiteral("ALTER TABLE [地方税市町村] RENAME TO [gone]"));
    const QByteArray registerRows = tableDump(QStringLiteral("償却資産"));
    selectCode(view, 1);
    {
        DialogAnswerer answer([&](QDialog *dlg) {
            if (dlg->objectName() == QStringLiteral("507"))
                ADD_FAILURE() << "the dialog waited for an answer";
        });
        pressKey(view, Qt::Key_F8);
    }
    ASSERT_GE(boxes.count(), 1);
    // The failed read of the municipalities names the file.
    EXPECT_TRUE(boxes.shown().first().text.startsWith(QStringLiteral("ファイル '")));
    EXPECT_TRUE(boxes.shown().first().text.contains(QStringLiteral("を読み込めませんでした。")));
    EXPECT_EQ(tableDump(QStringLiteral("償却資産")), registerRows);
    exec(QStringLiteral("ALTER TABLE [gone] RENAME TO [地方税市町村]"));
}

// Register edits from the list write register, links and log in one
// transaction or nothing, with one message: a change-log row that cannot be
// written undoes the cancellation or the split. A cancelled disposal leaves
// 元資産コード empty (-1), as before the disposal.
TEST(AssetListScreen, RegisterEditsKeepTheirLogRowOrNothing)
{
    ListCompany company;
    CTVRSisanPropertyFrm *frm = company.open();
    ASSERT_NE(frm, nullptr);
    CTVRSisanPropertyView *view = frm->View();
    ScriptedMessageBoxes boxes;
    exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON [償却資産ログ] BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const QByteArray registerRows = tableDump(QStringLiteral("償却資産"));
    const QByteArray logRows = tableDump(QStringLiteral("償却資産ログ"));
    const QByteArray linkRows = tableDump(QStringLiteral("資産パイプ_v0"));
    auto unchanged = [&] {
        EXPECT_EQ(tableDump(QStringLiteral("償却資産")), registerRows);
        EXPECT_EQ(tableDump(QStringLiteral("償却資産ログ")), logRows);
        EXPECT_EQ(tableDump(QStringLiteral("資産パイプ_v0")), linkRows);
    };
    {
        SCOPED_TRACE("cancel of a disposal");
        selectCode(view, 3);
        boxes.addReply(IDOK);
        pressKey(view, Qt::Key_F6);
        ASSERT_EQ(boxes.count(), 2); // the question, then the one error
        EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("除売却の取り消しを実行します"));
        unchanged();
        ASSERT_NE(frm->Doc()->CurrentList().FindByCode(3), nullptr);
        EXPECT_EQ(frm->Doc()->CurrentList().FindByCode(3)->GetInt(SF_GENSYOU_RIYUU), 1)
            << "the list holds the file's asset again, still disposed";
    }
    {
        SCOPED_TRACE("split");
        boxes.clear();
        {
            CSisanDataList &list = frm->Doc()->CurrentList();
            list.FindByCode(2)->SetInt(SF_SUURYOU, 2);
        }
        answerSplit(1);
        selectCode(view, 2);
        QAction *split = view->list()->findChild<QAction *>(QStringLiteral("35003"));
        ASSERT_NE(split, nullptr);
        split->trigger();
        settle();
        CTVRSisanPropertyFrm::SetSplitDialogRunner(nullptr);
        EXPECT_EQ(boxes.count(), 1); // one error, not one per failed row
        unchanged();
        EXPECT_EQ(shownCodes(view), (std::vector<int>{1, 2, 3, 4}));
    }
    exec(QStringLiteral("DROP TRIGGER refuse"));
    {
        SCOPED_TRACE("cancel that can be kept");
        boxes.clear();
        selectCode(view, 3);
        boxes.addReply(IDOK);
        pressKey(view, Qt::Key_F6);
        EXPECT_EQ(boxes.count(), 1);
        CSisanDataList saved;
        saved.SetTableName(CSisanDataList::kTableSisan);
        ASSERT_TRUE(saved.Load());
        EXPECT_EQ(saved.FindByCode(3)->GetInt(SF_GENSYOU_RIYUU), 0);
        EXPECT_EQ(saved.FindByCode(3)->GetInt(SF_JOBAIKYAKU_MOTO_CODE), -1);
        EXPECT_EQ(view->GetSelectedAsset()->GetInt(SF_JOBAIKYAKU_MOTO_CODE), -1);
        EXPECT_GT(query(QStringLiteral("SELECT COUNT(*) FROM [償却資産ログ] WHERE type = 0 AND data049 = 3")).toInt(), 0);
    }
}

// A CSV export that cannot write: the file that was there stays byte for
// byte, nothing is left beside it, one box names the file, and
// 「ファイルを出力しました。」 is not shown.
TEST(AssetListScreen, CsvExportThatCannotWriteLeavesTheFile)
{
    ListCompany company;
    CTVRSisanPropertyFrm *frm = company.open();
    ASSERT_NE(frm, nullptr);
    CTVRSisanPropertyView *view = frm->View();
    std::string notArmed;
    for (const WriteFault fault : kWriteFaults) {
        SCOPED_TRACE(WriteFaultName(fault));
        const QString csv = company.dir.file(QStringLiteral("out/資産リスト.csv"));
        WriteFaultScope scope(fault, csv);
        CTVRSisanPropertyView::SetCsvPathChooser([&](const QString &) { return csv; });
        CTVRSisanPropertyFrm::SetPrintDialogRunner([&](CTVRSisanPropertyPrintDlg &dlg) {
            dlg.show();
            QTest::keyClick(&dlg, Qt::Key_F8); // CSV出力
            return int(CTVRSisanPropertyPrintDlg::Nothing);
        });
        ScriptedMessageBoxes boxes;
        if (!scope.Arm()) {
            CTVRSisanPropertyFrm::SetPrintDialogRunner(nullptr);
            CTVRSisanPropertyView::SetCsvPathChooser(nullptr);
            notArmed += WriteFaultName(fault) + ": " + scope.WhyNotArmed() + "\n";
            continue;
        }
        pressKey(view, Qt::Key_F2);
        scope.Disarm();
        CTVRSisanPropertyFrm::SetPrintDialogRunner(nullptr);
        CTVRSisanPropertyView::SetCsvPathChooser(nullptr);
        EXPECT_TRUE(scope.LeftAsItWas());
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_TRUE(scope.NamesTheFile(boxes.shown()[0].text));
        EXPECT_NE(boxes.shown()[0].text, QStringLiteral("ファイルを出力しました。"));
    }
    if (!notArmed.empty())
        GTEST_SKIP() << notArmed;
}

// A registered-municipality table that cannot be read: one box for the
// failure, not one per refresh of the list.
TEST(AssetListScreen, AFailedMunicipalityReadIsSaidOnce)
{
    ListCompany company;
    exec(QStringLiteral("ALTER TABLE [地方税市町村] RENAME TO [地方税市町村_gone]"));
    ScriptedMessageBoxes boxes;
    CTVRSisanPropertyFrm *frm = company.open();
    ASSERT_NE(frm, nullptr);
    CTVRSisanPropertyView *view = frm->View();
    clickBox(view, 1401);
    clickBox(view, 1401);
    selectCode(view, 1);
    pressKey(view, Qt::Key_F6);
    view->RefreshList();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("ファイル '"))) << boxes.shown()[0].text.toStdString();
    EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("を読み込めませんでした。"))) << boxes.shown()[0].text.toStdString();
    // Readable again: read quietly, and a later failure is said again.
    exec(QStringLiteral("ALTER TABLE [地方税市町村_gone] RENAME TO [地方税市町村]"));
    view->RefreshList();
    exec(QStringLiteral("ALTER TABLE [地方税市町村] RENAME TO [地方税市町村_gone]"));
    view->RefreshList();
    view->RefreshList();
    EXPECT_EQ(boxes.count(), 2);
}

// The child of tools/killtrial: with TAVRO_KILL_TRIAL set to registration,
// disposal, cancel or split it prepares the register for that edit, copies
// the company file aside as the baseline, says where both are, and then
// repeats the edit through the screen's own document (the session's
// records) until the trial kills it. Without the variable it does nothing.
TEST(AssetListScreen, KillTrialChild)
{
    const QByteArray kind = qgetenv("TAVRO_KILL_TRIAL");
    if (kind.isEmpty())
        GTEST_SKIP() << "run by tools/killtrial";
    const int most = qEnvironmentVariableIsSet("TAVRO_KILL_TRIAL_MAX") ? qEnvironmentVariableIntValue("TAVRO_KILL_TRIAL_MAX") : 100000;
    ListCompany company;
    CTVRSisanPropertyFrm *frm = company.open();
    ASSERT_NE(frm, nullptr);
    CTVRSisanPropertyDoc *doc = frm->Doc();
    CTaiyounensuuData &life = frm->View()->lifeData();
    CSisanDataList &list = doc->CurrentList();
    ScriptedMessageBoxes boxes;
    constexpr int kFirst = 100, kCount = 400;
    if (kind == "disposal" || kind == "cancel" || kind == "bulk") {
        for (int i = 0; i < kCount; ++i) {
            CSisanData *a = addAsset(list, kFirst + i, QStringLiteral("備品%1").arg(i), 160, 20230401, 100000 + i, 1, 5);
            a->m_nPendingReason = 0;
            a->m_nPendingMotoCode = -1;
            a->m_nPendingDate = -1;
            if (kind == "cancel") {
                a->SetInt(SF_GENSYOU_RIYUU, 1);
                a->SetInt(SF_GENSYOU_DATE, 20240901);
            }
        }
    } else if (kind == "split") {
        CSisanData *a = addAsset(list, kFirst, QStringLiteral("パイプ椅子"), 160, 20230401, 100000000, 1, 5);
        a->SetInt(SF_SUURYOU, 100000);
    }
    list.RecalcAll(&doc->m_kamokuAttrs, &life, SF_SISAN_CODE);
    ASSERT_TRUE(list.Save());
    const QString file = dbFile();
    const QString baseline = company.dir.file(QStringLiteral("baseline.ma1"));
    ASSERT_TRUE(QFile::copy(file, baseline));
    std::printf("FILE %s\nBASELINE %s\nREADY\n", QFile::encodeName(file).constData(), QFile::encodeName(baseline).constData());
    std::fflush(stdout);

    CSisanWorkRecord work(&doc->m_kamokuAttrs, &life, &list);
    // 当期償却額まとめて修正 on the account of every asset, at 90 % and 80 %
    // of the limit by turns: each 登録 changes every asset.
    CTVRMatometeDoc bulk;
    MatometeRow *bulkLine = nullptr;
    if (kind == "bulk") {
        ASSERT_TRUE(bulk.OnNewDocument());
        bulkLine = bulk.AddMatometeRow(nullptr);
        bulkLine->attr = bulk.m_kamokuAttributes.FindByKamoku(160);
        ASSERT_NE(bulkLine->attr, nullptr);
    }
    for (int n = 0; n < most; ++n) {
        boxes.clear();
        for (int i = 0; i < 4; ++i)
            boxes.addReply(IDYES);
        bool ok = false;
        if (kind == "registration") {
            CSisanData *p = AddSisanPlaceholder(list);
            ASSERT_NE(p, nullptr);
            work.LoadRecord(*p);
            work.OnFieldChanged(SF_SISAN_MEI, QStringLiteral("複合機%1").arg(n), false);
            work.OnFieldChanged(SF_KANJOU_KAMOKU, QStringLiteral("160"), false);
            work.OnFieldChanged(SF_SYUTOKU_DATE, QStringLiteral("20240601"), false);
            work.OnFieldChanged(SF_KYOUYOU_DATE, QStringLiteral("20240601"), false);
            work.OnFieldChanged(SF_SUURYOU, QStringLiteral("1"), false);
            work.OnFieldChanged(SF_SYUTOKU_KAGAKU, QString::number(300000 + n), false);
            work.OnFieldChanged(SF_ASSYUKUMAE_SYUTOKU_KAGAKU, QString::number(300000 + n), false);
            work.OnFieldChanged(SF_SYOUKYAKU_HOUHOU, QStringLiteral("1"), false);
            work.OnFieldChanged(SF_TAIYOUNENSUU, QStringLiteral("5"), false);
            const CSisanData &r = work.GetWorkRecord();
            SisanLayoutInputs in;
            in.category = GetFormulaCategory(r);
            in.method = r.GetInt(SF_SYOUKYAKU_HOUHOU);
            in.acquired = r.GetInt(SF_SYUTOKU_DATE);
            in.fiscalStart = AppData().m_companyInfo.periodStart;
            in.fiscalEnd = AppData().m_companyInfo.periodEnd;
            const SisanCellSnapshot cells = ReadCellValues(work, ComputeSisanFieldStates(in));
            ok = RegisterSisan(list, *p, work, kSisanEditNewAssets, cells, MakeValidationContext(work, &list, p)).outcome ==
                 SisanRegisterOutcome::Registered;
        } else if (kind == "disposal" || kind == "cancel") {
            if (n >= kCount)
                break;
            CSisanData *a = list.FindByCode(kFirst + n);
            ASSERT_NE(a, nullptr);
            if (kind == "cancel") {
                ok = doc->CancelDisposal(a, &life);
            } else {
                SisanSplitRequest r;
                r.genshouDate = 20241001;
                r.genshouRiyuu = 2;
                r.zentaiSuuryou = 1;
                r.suuryou = 1;
                r.kingaku = 1000;
                ok = doc->SplitAsset(a, r, &life, &ok) != nullptr;
            }
        } else if (kind == "split") {
            CSisanData *a = list.FindByCode(kFirst);
            ASSERT_NE(a, nullptr);
            SisanSplitRequest r;
            r.ichibu = true;
            r.genshouDate = 20241001;
            r.genshouRiyuu = 2;
            r.zentaiSuuryou = a->GetInt(SF_SUURYOU);
            r.suuryou = 1;
            r.kingaku = 10;
            ok = doc->SplitAsset(a, r, &life, &ok) != nullptr;
        } else if (kind == "bulk") {
            bulkLine->ratio = n % 2 ? 8000 : 9000;
            ok = bulk.Register();
        } else {
            FAIL() << "unknown trial " << kind.constData();
        }
        ASSERT_TRUE(ok) << kind.constData() << " " << n << (boxes.count() ? boxes.shown()[0].text.toStdString() : "");
        std::printf("DONE %d\n", n + 1);
        std::fflush(stdout);
    }
}


namespace {

// The register as the file holds it now, read by a list of its own.
struct StoredRegister {
    CSisanDataList list;
    StoredRegister()
    {
        list.SetTableName(CSisanDataList::kTableSisan);
        EXPECT_TRUE(list.Load());
    }
    const CSisanData &code(int c) const
    {
        const CSisanData *a = list.FindByCode(c);
        EXPECT_NE(a, nullptr) << c;
        static CSisanData none;
        return a ? *a : none;
    }
};

// Asset 1 of the company made n units (before any screen reads it).
void makeUnits(int code, int units, double cost)
{
    CKamokuAttributeList attrs;
    attrs.Load(nullptr);
    CTaiyounensuuData life;
    loadLifeTables(life);
    CSisanDataList list;
    list.SetTableName(CSisanDataList::kTableSisan);
    ASSERT_TRUE(list.Load());
    CSisanData *a = list.FindByCode(code);
    a->SetInt(SF_SUURYOU, units);
    a->SetAmount(SF_SYUTOKU_KAGAKU, cost);
    a->RecalcAfterChange(SF_SYUTOKU_KAGAKU, &attrs, &life);
    ASSERT_TRUE(list.Save());
}

// 当期償却額 of the stored asset at 90 % of its limit, as the bulk
// correction writes it (the engine on a copy).
double atNinetyPercent(const CSisanData &stored)
{
    CKamokuAttributeList attrs;
    attrs.Load(nullptr);
    CTaiyounensuuData life;
    loadLifeTables(life);
    CSisanData copy;
    copy.CopyFrom(stored);
    ApplyMatometeRatio(copy, 9000, AppData().kihonSettei(), &attrs, &life);
    return copy.GetAmount(SF_TOUKI_SYOUKYAKUGAKU);
}

using bulk_correction::RegisterRatio;

// The list opened through its menu, 当期償却額まとめて修正 beside it.
struct ListBesideBulk {
    CTVRSisanPropertyFrm *frm = nullptr;
    CTVRSisanPropertyView *view = nullptr;
    CTVRMatometeFrm *bulk = nullptr;

    explicit ListBesideBulk(ListCompany &company)
    {
        frm = company.open();
        view = frm ? frm->View() : nullptr;
        bulk = bulk_correction::Open(company.frame);
    }
    bool open() const { return frm && bulk; }
};

// 2 of asset 1's units sold through the list's split (the sale dialog's
// answer given).
void sellTwoUnits(CTVRSisanPropertyView *view, int code)
{
    answerSplit(2);
    selectCode(view, code);
    view->list()->findChild<QAction *>(QStringLiteral("35003"))->trigger();
    settle();
    CTVRSisanPropertyFrm::SetSplitDialogRunner(nullptr);
}

} // namespace

// 当期償却額まとめて修正 opened beside the list, each with its own copy of
// the register: a partial sale in the list, then 登録 in the bulk
// correction, then F12 on an asset in the still open list. Each save keeps
// what the other screen saved before it.
TEST(AssetListScreen, TwoScreensOpenTogetherKeepEachOthersSaves)
{
    ListCompany company;
    makeUnits(2, 7, 700000);
    ListBesideBulk screens(company);
    ASSERT_TRUE(screens.open());
    CTVRSisanPropertyView *view = screens.view;
    CTVRMatometeFrm *bulk = screens.bulk;
    ScriptedMessageBoxes boxes;

    sellTwoUnits(view, 2);
    const int rowsAfterSale = StoredRegister().list.GetCount();
    ASSERT_EQ(rowsAfterSale, 6);
    ASSERT_EQ(StoredRegister().code(2).GetInt(SF_SUURYOU), 5);

    // 90 % of the limit of 工具器具備品: asset 1 (and 3, 4), not the software.
    const double ninety1 = atNinetyPercent(StoredRegister().code(1));
    ASSERT_NE(ninety1, StoredRegister().code(1).GetAmount(SF_TOUKI_SYOUKYAKUGAKU));
    RegisterRatio(bulk, QStringLiteral("工具器具備品"), QStringLiteral("90.00"));
    EXPECT_EQ(bulk->GetFunctionKeyMode(), 0);
    {
        StoredRegister stored;
        EXPECT_EQ(stored.list.GetCount(), rowsAfterSale) << "the sold part is gone";
        EXPECT_EQ(stored.code(2).GetInt(SF_SUURYOU), 5) << "the sale is undone";
        EXPECT_EQ(stored.code(1).GetAmount(SF_TOUKI_SYOUKYAKUGAKU), ninety1);
        EXPECT_EQ(stored.code(1).GetFieldFlag(SF_TOUKI_SYOUKYAKUGAKU), 1);
    }

    // F12 on asset 2 in the list, which never read the bulk correction.
    editInTheDialog(view, 2, 21020, QStringLiteral("給与ソフト"));
    {
        StoredRegister stored;
        EXPECT_EQ(stored.code(2).GetText(SF_SISAN_MEI), QStringLiteral("給与ソフト"));
        EXPECT_EQ(stored.code(2).GetInt(SF_SUURYOU), 5);
        EXPECT_EQ(stored.list.GetCount(), rowsAfterSale);
        EXPECT_EQ(stored.code(1).GetAmount(SF_TOUKI_SYOUKYAKUGAKU), ninety1) << "the bulk correction is undone";
        EXPECT_EQ(stored.code(1).GetFieldFlag(SF_TOUKI_SYOUKYAKUGAKU), 1);
    }
    expectNoMessages(boxes);
}

// Both screens change the same asset: the later save is refused with a
// word, writes nothing, and its screen reads the register again; done
// once more on what the file holds, it is saved over nothing.
TEST(AssetListScreen, TheSameAssetChangedOnTwoScreensIsToldAndNotOverwritten)
{
    ListCompany company;
    ListBesideBulk screens(company);
    ASSERT_TRUE(screens.open());
    CTVRSisanPropertyFrm *frm = screens.frm;
    CTVRSisanPropertyView *view = screens.view;
    CTVRMatometeFrm *bulk = screens.bulk;
    const double ninety1 = atNinetyPercent(StoredRegister().code(1));
    ASSERT_NE(ninety1, StoredRegister().code(1).GetAmount(SF_TOUKI_SYOUKYAKUGAKU));
    const QString stale = QStringLiteral("この画面が資産データを読み込んだ後に、ほかの画面で同じ資産データが変更されました。");

    editInTheDialog(view, 1, 21020, QStringLiteral("机B"));
    ASSERT_EQ(StoredRegister().code(1).GetText(SF_SISAN_MEI), QStringLiteral("机B"));

    // The bulk correction still holds asset 1 as it was before the rename.
    QByteArray before = tableDump(QStringLiteral("償却資産"));
    const QByteArray logBefore = tableDump(QStringLiteral("償却資産ログ"));
    {
        ScriptedMessageBoxes boxes;
        RegisterRatio(bulk, QStringLiteral("工具器具備品"), QStringLiteral("90.00"));
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_TRUE(boxes.shown()[0].text.startsWith(stale)) << boxes.shown()[0].text.toStdString();
    }
    EXPECT_EQ(tableDump(QStringLiteral("償却資産")), before);
    EXPECT_EQ(tableDump(QStringLiteral("償却資産ログ")), logBefore);
    EXPECT_EQ(bulk->Doc()->m_sisanList.FindByCode(1)->GetText(SF_SISAN_MEI), QStringLiteral("机B"));
    {
        ScriptedMessageBoxes boxes;
        RegisterRatio(bulk, QStringLiteral("工具器具備品"), QStringLiteral("90.00"));
        EXPECT_EQ(boxes.count(), 0);
    }
    EXPECT_EQ(StoredRegister().code(1).GetText(SF_SISAN_MEI), QStringLiteral("机B"));
    EXPECT_EQ(StoredRegister().code(1).GetAmount(SF_TOUKI_SYOUKYAKUGAKU), ninety1);

    // Now the list holds asset 1 as it was before the bulk correction: the
    // first F12 is refused with the word, the dialog reads the asset again
    // keeping the typed name, and the next F12 saves it over the bulk
    // correction's amount (ASecondF12AfterAConflictSavesWhatWasTyped).
    {
        ScriptedMessageBoxes boxes;
        editInTheDialog(view, 1, 21020, QStringLiteral("机C"));
        ASSERT_GE(boxes.count(), 1);
        EXPECT_TRUE(boxes.shown()[0].text.startsWith(stale)) << boxes.shown()[0].text.toStdString();
    }
    EXPECT_EQ(StoredRegister().code(1).GetText(SF_SISAN_MEI), QStringLiteral("机C"));
    EXPECT_EQ(StoredRegister().code(1).GetAmount(SF_TOUKI_SYOUKYAKUGAKU), ninety1);
    // The list holds the register as the file has it.
    const CSisanData *shown = frm->Doc()->CurrentList().FindByCode(1);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), ninety1);
    EXPECT_EQ(shown->GetText(SF_SISAN_MEI), QStringLiteral("机C"));
}

// 減価償却基本設定 with its recalculation while the list is open: an F12
// in the list afterwards keeps the recalculated figures of the other assets.
TEST(AssetListScreen, BaseSettingRecalculationWithTheListOpenIsKept)
{
    ListCompany company;
    CTVRSisanPropertyFrm *frm = company.open();
    ASSERT_NE(frm, nullptr);
    const double amountBefore = StoredRegister().code(1).GetAmount(SF_TOUKI_SYOUKYAKUGAKU);
    BaseSettingCommandHooks hooks;
    hooks.runSettings = [](CTVRBaseSettingDlg &dlg) {
        dlg.Control<QRadioButton>(6002)->click(); // amounts rounded up
        dlg.OnOK();
        return dlg.result();
    };
    hooks.runAlert = [](CTVRAlertDlg &dlg) {
        dlg.Control<QPushButton>(CTVRAlertDlg::kIdRecalc)->click();
        return dlg.result();
    };
    ScriptedMessageBoxes boxes;
    ASSERT_TRUE(RunBaseSettingCommand(company.frame, hooks));
    const double recalculated = StoredRegister().code(1).GetAmount(SF_TOUKI_SYOUKYAKUGAKU);
    ASSERT_NE(recalculated, amountBefore) << "the rounding changes asset 1's amount";

    editInTheDialog(frm->View(), 2, 21020, QStringLiteral("給与ソフト"));
    EXPECT_EQ(StoredRegister().code(2).GetText(SF_SISAN_MEI), QStringLiteral("給与ソフト"));
    EXPECT_EQ(StoredRegister().code(1).GetAmount(SF_TOUKI_SYOUKYAKUGAKU), recalculated)
        << "the recalculation is undone";
    expectNoMessages(boxes);
}

// F6 一部 in the asset dialog opened from the list (on another asset and
// moved to this one): 3 of 10 units sold.
// The remaining asset's row shows 7 units and 700,000 at once, the sold
// part its own row, and 「CSV出力」 writes what the register holds.
TEST(AssetListScreen, PartialDisposalRefreshesTheRowsAndTheCsv)
{
    ListCompany company;
    makeUnits(1, 10, 1000000);
    CTVRSisanPropertyFrm *frm = company.open();
    ASSERT_NE(frm, nullptr);
    CTVRSisanPropertyView *view = frm->View();
    ScriptedMessageBoxes boxes;
    // The dialog opened on asset 2 and moved up to asset 1 with F2.
    selectCode(view, 2);
    bool sold = false;
    {
        DialogAnswerer answer([&](QDialog *dlg) {
            if (dlg->objectName() == QStringLiteral("506")) {
                RemovePartInSaleDialog(dlg, 3, 20240930);
                sold = true;
                return;
            }
            if (!ActivateDialogNamed(dlg, QStringLiteral("507")))
                return;
            QWidget *target = dlg->findChild<QLineEdit *>(QStringLiteral("21020"));
            for (Qt::Key key : {Qt::Key_F2, Qt::Key_F6}) {
                QTest::keyPress(target, key);
                QTest::keyRelease(target, key);
                settle();
                if (key == Qt::Key_F2) {
                    ASSERT_EQ(dlg->findChild<QLineEdit *>(QStringLiteral("21010"))->text(), QStringLiteral("1"));
                }
            }
            pressF12(dlg); // the sold part is saved: closes
        });
        pressKey(view, Qt::Key_F8);
    }
    ASSERT_TRUE(sold);
    expectNoMessages(boxes);
    const CSisanData *part = nullptr;
    for (int i = 0; i < frm->Doc()->CurrentList().GetCount(); ++i)
        if (frm->Doc()->CurrentList().GetAt(i)->GetInt(SF_SUURYOU) == 3)
            part = frm->Doc()->CurrentList().GetAt(i);
    ASSERT_NE(part, nullptr);
    const int partCode = part->GetInt(SF_SISAN_CODE);

    const CSisanListModel *model = view->list()->listModel();
    const int units = int(model->titles().indexOf(QStringLiteral("数量")));
    const int cost = int(model->titles().indexOf(QStringLiteral("取得価額")));
    ASSERT_GE(units, 0);
    ASSERT_GE(cost, 0);
    auto rowTexts = [&](int code) {
        const int r = rowOfCode(view, code);
        return r < 0 ? QStringList() : model->row(r).texts;
    };
    EXPECT_EQ(rowTexts(1).value(units), QStringLiteral("7"));
    EXPECT_EQ(rowTexts(1).value(cost), QStringLiteral("700,000"));
    EXPECT_EQ(rowTexts(partCode).value(units), QStringLiteral("3"));
    EXPECT_EQ(rowTexts(partCode).value(cost), QStringLiteral("300,000"));

    // 「CSV出力」 of the print dialog (F2, then F8 there).
    const QString csv = company.dir.file(QStringLiteral("list.csv"));
    CTVRSisanPropertyView::SetCsvPathChooser([&](const QString &) { return csv; });
    CTVRSisanPropertyFrm::SetPrintDialogRunner([&](CTVRSisanPropertyPrintDlg &dlg) {
        dlg.show();
        QTest::keyClick(&dlg, Qt::Key_F8);
        QTest::keyClick(&dlg, Qt::Key_F12);
        return int(CTVRSisanPropertyPrintDlg::Nothing);
    });
    pressKey(view, Qt::Key_F2);
    CTVRSisanPropertyFrm::SetPrintDialogRunner(nullptr);
    CTVRSisanPropertyView::SetCsvPathChooser(nullptr);
    QFile f(csv);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    int totalUnits = 0;
    double totalCost = 0;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = sjis::decode(lines[i].trimmed());
        if (line.isEmpty())
            continue;
        // Every field quoted, quotes doubled, a comma after each.
        QStringList fields;
        for (qsizetype at = 0; at < line.size() && line[at] == u'"';) {
            QString field;
            for (++at; at < line.size(); ++at) {
                if (line[at] == u'"' && at + 1 < line.size() && line[at + 1] == u'"')
                    field += line[++at];
                else if (line[at] == u'"')
                    break;
                else
                    field += line[at];
            }
            fields << field;
            at += 2; // the closing quote and the comma
        }
        const QStringList shown = rowTexts(fields.value(1).toInt());
        if (fields.value(1).toInt() == 1 || fields.value(1).toInt() == partCode) {
            totalUnits += fields.value(units).toInt();
            totalCost += QString(fields.value(cost)).remove(u',').toDouble();
        }
        EXPECT_EQ(fields.mid(0, shown.size()), shown) << "row of asset " << fields.value(1).toStdString();
    }
    EXPECT_EQ(totalUnits, 10);
    EXPECT_EQ(totalCost, 1000000);
}

namespace {

// 車両運搬具 given the attributes of 工具器具備品, so that 社用車 (5) is on
// the list and in the bulk correction; before any screen opens.
void putTheCarOnTheList()
{
    CKamokuAttributeList attrs;
    attrs.Load(nullptr);
    attrs.AddNew(180, 1, -1, 1, 10, 5, 1);
    ASSERT_TRUE(attrs.Save());
    attrs.Load(nullptr);
    CTaiyounensuuData life;
    loadLifeTables(life);
    CSisanDataList list;
    list.SetTableName(CSisanDataList::kTableSisan);
    ASSERT_TRUE(list.Load());
    CSisanData *car = list.FindByCode(5);
    ASSERT_NE(car, nullptr);
    // Bought this period, recomputed on its own (the others stay as they
    // are).
    CSisanDataList alone;
    CSisanData *copy = alone.AddNew(1);
    CopyWholeRecord(*car, *copy);
    copy->SetInt(SF_SYUTOKU_DATE, 20240501);
    copy->SetInt(SF_KYOUYOU_DATE, 20240501);
    ASSERT_TRUE(alone.RecalcAll(&attrs, &life, SF_SISAN_CODE));
    CopyWholeRecord(*copy, *car);
    ASSERT_GT(car->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), 0);
    ASSERT_TRUE(list.Save());
}

// The list's column of that title.
int listColumn(const QString &title)
{
    for (int n = 0; n < kSisanListColumns; ++n)
        if (AssetListColumnTitle(n) == title)
            return n;
    ADD_FAILURE() << "no column " << title.toStdString();
    return -1;
}
const QString kAmount = QStringLiteral("当期償却額");
const QString kName = QStringLiteral("資産名");

// The list's text in a column for the asset as the file holds it now.
QString storedText(CTVRSisanPropertyView *view, int code, const QString &title)
{
    StoredRegister stored;
    return SisanShownTexts(stored.code(code), {listColumn(title)}, view->ListContext()).value(0);
}

// The text the list's row of the asset shows in a column.
QString rowText(CTVRSisanPropertyView *view, int code, const QString &title)
{
    const auto &map = view->columnMap();
    const auto column = std::find(map.begin(), map.end(), listColumn(title));
    const int row = rowOfCode(view, code);
    if (column == map.end() || row < 0)
        return QStringLiteral("(not shown)");
    return view->list()->listModel()->row(row).texts.value(int(column - map.begin()));
}

// The CSV of the register as the file holds it, with the list's columns
// and filters (all assets of every class and period).
QByteArray csvOfTheFile(CTVRSisanPropertyView *view)
{
    StoredRegister stored;
    CKamokuAttributeList attrs;
    attrs.Load(nullptr);
    const SisanListContext ctx = view->ListContext();
    std::vector<const CSisanData *> assets;
    for (const CSisanData *a : AssetsByCode(stored.list))
        if (PassesListFilter(*a, attrs, 7, 7, ctx.fiscalStart, ctx.fiscalEnd))
            assets.push_back(a);
    return BuildSisanListCsv(view->list()->listModel()->titles(), assets, view->columnMap(), ctx);
}

// 「CSV出力」 of the print dialog (F2, then F8 there): the file's bytes.
QByteArray csvThroughTheMenu(ListCompany &company, CTVRSisanPropertyView *view)
{
    const QString csv = company.dir.file(QStringLiteral("list.csv"));
    QFile::remove(csv);
    CTVRSisanPropertyView::SetCsvPathChooser([&](const QString &) { return csv; });
    CTVRSisanPropertyFrm::SetPrintDialogRunner([&](CTVRSisanPropertyPrintDlg &dlg) {
        dlg.show();
        QTest::keyClick(&dlg, Qt::Key_F8);
        QTest::keyClick(&dlg, Qt::Key_F12);
        return int(CTVRSisanPropertyPrintDlg::Nothing);
    });
    pressKey(view, Qt::Key_F2);
    CTVRSisanPropertyFrm::SetPrintDialogRunner(nullptr);
    CTVRSisanPropertyView::SetCsvPathChooser(nullptr);
    QFile f(csv);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no file)");
}

// F8 on the asset's row and F12 at once: the dialog opened and closed
// without a change.
void openAndCloseTheDialog(CTVRSisanPropertyView *view, int code)
{
    selectCode(view, code);
    bool seen = false;
    {
        DialogAnswerer answer([&](QDialog *dlg) {
            if (!ActivateDialogNamed(dlg, QStringLiteral("507")))
                return;
            seen = true;
            pressF12(dlg);
        });
        pressKey(view, Qt::Key_F8);
    }
    EXPECT_TRUE(seen);
}

// Every text drawn on the printout's pages as the list draws them.
QStringList printedTexts(CTVRSisanPropertyView *view)
{
    QStringList texts;
    for (int page = 1; page <= view->PrintPageCount(); ++page) {
        CRecordingSurface surface(2970, 2100);
        {
            QPainter p(&surface);
            view->PrintPage(p, page);
        }
        for (const CRecordingSurface::Text &t : surface.texts())
            texts << t.text;
    }
    return texts;
}

} // namespace

// The list open, 当期償却額まとめて修正 beside it saves 車両運搬具 at 90 %
// and then at 80 %, the list opens the asset dialog and closes it, then
// 「CSV出力」: every line of the file is what the register holds now.
TEST(AssetListScreen, CsvAfterAnotherScreensSavesIsWhatTheFileHolds)
{
    ListCompany company;
    putTheCarOnTheList();
    ListBesideBulk screens(company);
    ASSERT_TRUE(screens.open());
    CTVRSisanPropertyView *view = screens.view;
    CTVRMatometeFrm *bulk = screens.bulk;
    ScriptedMessageBoxes boxes;
    const QString before = storedText(view, 5, kAmount);
    ASSERT_EQ(rowText(view, 5, kAmount), before);

    RegisterRatio(bulk, QStringLiteral("車両運搬具"), QStringLiteral("90.00"));
    RegisterRatio(bulk, QStringLiteral("車両運搬具"), QStringLiteral("80.00"));
    const QString after = storedText(view, 5, kAmount);
    ASSERT_NE(after, before) << "the bulk correction saved";
    openAndCloseTheDialog(view, 1);

    const QByteArray csv = csvThroughTheMenu(company, view);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("ファイルを出力しました。"));
    const QList<QByteArray> lines = csv.split('\n');
    const QList<QByteArray> expected = csvOfTheFile(view).split('\n');
    ASSERT_EQ(lines.size(), expected.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_EQ(sjis::decode(lines[i]), sjis::decode(expected[i])) << "line " << i;
    EXPECT_TRUE(csv.contains(sjis::encode(QStringLiteral("\"%1\",").arg(after))));
    // The rows shown went with it.
    EXPECT_EQ(rowText(view, 5, kAmount), after);
}

// The preview and the printout after another screen's save draw the
// register as the file holds it.
TEST(AssetListScreen, PreviewAndPrintAfterAnotherScreensSaveShowTheFile)
{
    ListCompany company;
    putTheCarOnTheList();
    ListBesideBulk screens(company);
    ASSERT_TRUE(screens.open());
    CTVRSisanPropertyFrm *frm = screens.frm;
    CTVRSisanPropertyView *view = screens.view;
    CTVRMatometeFrm *bulk = screens.bulk;
    ScriptedMessageBoxes boxes;
    const QString before = storedText(view, 5, kAmount);

    // The preview (F2, then F2 in the print dialog), after another screen
    // added two assets: a third page, made when the preview opens.
    RegisterRatio(bulk, QStringLiteral("車両運搬具"), QStringLiteral("90.00"));
    const QString ninety = storedText(view, 5, kAmount);
    ASSERT_NE(ninety, before);
    ASSERT_EQ(view->PrintPageCount(), 2);
    {
        StoredRegister other;
        for (int code : {6, 7})
            addAsset(other.list, code, QStringLiteral("椅子%1").arg(code), 160, 20240601, 50000, 1, 5);
        ASSERT_TRUE(other.list.Save());
    }
    int dialogs = 0;
    CTVRSisanPropertyFrm::SetPrintDialogRunner([&](CTVRSisanPropertyPrintDlg &dlg) {
        if (++dialogs > 1)
            return int(CTVRSisanPropertyPrintDlg::Nothing);
        dlg.show();
        QTest::keyClick(&dlg, Qt::Key_F2);
        return dlg.result();
    });
    pressKey(view, Qt::Key_F2);
    auto *preview = frm->findChild<CPreviewViewExORG *>();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->pageCount(), 3);
    // (the figure before, the full limit, stands on the page as 償却限度額)
    QStringList drawn = printedTexts(view);
    EXPECT_TRUE(drawn.contains(ninety));
    emit preview->closed();
    settle();
    CTVRSisanPropertyFrm::SetPrintDialogRunner(nullptr);

    // The printout (F4 in the print dialog) to a PDF file.
    RegisterRatio(bulk, QStringLiteral("車両運搬具"), QStringLiteral("80.00"));
    const QString eighty = storedText(view, 5, kAmount);
    ASSERT_NE(eighty, ninety);
    const QString pdf = company.dir.file(QStringLiteral("資産リスト.pdf"));
    CPrinterDefaults *defaults = GetAppDevMode();
    const CPrinterDefaults saved = *defaults;
    defaults->printerName = CPrinterDefaults::PdfPrinterName();
    defaults->copies = 1;
    CPrinterDefaults::SetPdfFileHook([&](const QString &) { return pdf; });
    CTVRSisanPropertyFrm::SetPrintDialogRunner([&](CTVRSisanPropertyPrintDlg &dlg) {
        dlg.show();
        QTest::keyClick(&dlg, Qt::Key_F4);
        return dlg.result();
    });
    pressKey(view, Qt::Key_F2);
    settle();
    CTVRSisanPropertyFrm::SetPrintDialogRunner(nullptr);
    CPrinterDefaults::SetPdfFileHook({});
    *defaults = saved;
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(rowText(view, 5, kAmount), eighty);
    drawn = printedTexts(view);
    EXPECT_TRUE(drawn.contains(eighty));
    const QStringList pages = PdfPageTexts(pdf);
    if (pages.isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    const QString all = pages.join(u'\n');
    EXPECT_TRUE(all.contains(eighty));
}

// Coming to the front, the list shows what another screen of the program
// or another program saved meanwhile; with nothing saved it keeps its
// rows as they are.
TEST(AssetListScreen, ComingToTheFrontShowsWhatOthersSaved)
{
    ListCompany company;
    putTheCarOnTheList();
    ListBesideBulk screens(company);
    ASSERT_TRUE(screens.open());
    CTVRSisanPropertyFrm *frm = screens.frm;
    CTVRSisanPropertyView *view = screens.view;
    CTVRMatometeFrm *bulk = screens.bulk;
    QMdiArea *area = company.frame->mdiArea();
    ScriptedMessageBoxes boxes;
    auto toTheFront = [&](QMdiSubWindow *w) {
        area->setActiveSubWindow(w);
        settle();
    };
    const QString before = storedText(view, 5, kAmount);

    toTheFront(bulk);
    RegisterRatio(bulk, QStringLiteral("車両運搬具"), QStringLiteral("90.00"));
    const QString ninety = storedText(view, 5, kAmount);
    ASSERT_NE(ninety, before);
    EXPECT_EQ(rowText(view, 5, kAmount), before) << "read only when it comes to the front";
    selectCode(view, 4);
    toTheFront(frm);
    EXPECT_EQ(rowText(view, 5, kAmount), ninety);
    ASSERT_NE(view->GetSelectedAsset(), nullptr);
    EXPECT_EQ(view->GetSelectedAsset()->GetInt(SF_SISAN_CODE), 4) << "the selection stays";

    // Nothing written since: the list keeps what it holds (a mark left in
    // memory stays).
    const CSisanData *kept = frm->Doc()->CurrentList().FindByCode(2);
    toTheFront(bulk);
    toTheFront(frm);
    EXPECT_EQ(frm->Doc()->CurrentList().FindByCode(2), kept);

    // Another program renames 社用車 in the file.
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(dbFile()).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "UPDATE [償却資産] SET data002 = '社用車2' WHERE data049 = 5", nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    ASSERT_EQ(StoredRegister().code(5).GetText(SF_SISAN_MEI), QStringLiteral("社用車2"));
    toTheFront(bulk);
    toTheFront(frm);
    EXPECT_EQ(rowText(view, 5, kName), QStringLiteral("社用車2"));
    expectNoMessages(boxes);
}

// F12 in the asset dialog opened from the list, after 当期償却額まとめて修正
// saved the same asset: refused with the word why, the dialog reads the
// asset again and keeps what was typed, says what the other screen changed,
// and the next F12 saves both. Where both changed a field, the typed value
// is kept and the message says so.
TEST(AssetListScreen, ASecondF12AfterAConflictSavesWhatWasTyped)
{
    ListCompany company;
    ListBesideBulk screens(company);
    ASSERT_TRUE(screens.open());
    CTVRSisanPropertyView *view = screens.view;
    CTVRMatometeFrm *bulk = screens.bulk;
    const double ninety1 = atNinetyPercent(StoredRegister().code(1));
    ASSERT_NE(ninety1, StoredRegister().code(1).GetAmount(SF_TOUKI_SYOUKYAKUGAKU));
    const QString stale = QStringLiteral("この画面が資産データを読み込んだ後に、ほかの画面で同じ資産データが変更されました。");

    ScriptedMessageBoxes boxes;
    selectCode(view, 1);
    bool seen = false;
    QString nameShown, remarkShown;
    {
        DialogAnswerer answer([&](QDialog *dlg) {
            if (!ActivateDialogNamed(dlg, QStringLiteral("507")))
                return;
            seen = true;
            typeInto(dlg, 21020, QStringLiteral("机B"));
            typeInto(dlg, 21060, QStringLiteral("2"));
            // Meanwhile the bulk correction saves 90 % of asset 1, and
            // another screen its remarks.
            RegisterRatio(bulk, QStringLiteral("工具器具備品"), QStringLiteral("90.00"));
            {
                StoredRegister other;
                other.list.FindByCode(1)->SetText(SF_BIKOU, QStringLiteral("倉庫"));
                other.list.FindByCode(1)->SetText(SF_SISAN_MEI, QStringLiteral("机X"));
                EXPECT_TRUE(other.list.Save());
            }
            const QByteArray fileBefore = tableDump(QStringLiteral("償却資産"));
            pressF12(dlg);
            EXPECT_EQ(tableDump(QStringLiteral("償却資産")), fileBefore) << "the refused F12 wrote nothing";
            EXPECT_TRUE(dlg->isVisible());
            nameShown = dlg->findChild<QLineEdit *>(QStringLiteral("21020"))->text();
            auto *record = static_cast<CTVRSisanPropertyDlg *>(dlg);
            remarkShown = record->Work().GetText(SF_BIKOU);
            pressF12(dlg); // saves
            pressF12(dlg); // closes
            if (dlg->isVisible())
                dlg->reject();
        });
        pressKey(view, Qt::Key_F8);
    }
    ASSERT_TRUE(seen);
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(stale)) << boxes.shown()[0].text.toStdString();
    const QString told = boxes.shown()[1].text;
    EXPECT_TRUE(told.contains(QStringLiteral("当期償却額"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("備考"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("この画面で入力した内容は、そのまま残しています。"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("両方で変更された項目は、この画面で入力した内容になります: 資産名")))
        << told.toStdString();
    EXPECT_EQ(nameShown, QStringLiteral("机B"));
    EXPECT_EQ(remarkShown, QStringLiteral("倉庫"));

    StoredRegister stored;
    const CSisanData &one = stored.code(1);
    EXPECT_EQ(one.GetText(SF_SISAN_MEI), QStringLiteral("机B"));
    EXPECT_EQ(one.GetInt(SF_SUURYOU), 2);
    EXPECT_EQ(one.GetText(SF_BIKOU), QStringLiteral("倉庫"));
    EXPECT_EQ(one.GetAmount(SF_TOUKI_SYOUKYAKUGAKU), ninety1);
    EXPECT_EQ(one.GetFieldFlag(SF_TOUKI_SYOUKYAKUGAKU), 1);
    // The list shows the saved asset.
    EXPECT_EQ(rowText(view, 1, kName), QStringLiteral("机B"));
    ASSERT_NE(view->GetSelectedAsset(), nullptr);
    EXPECT_EQ(view->GetSelectedAsset()->GetInt(SF_SISAN_CODE), 1);
}

namespace {

// 減価償却設定 saved through its command, as the menu runs it: the rounding
// of amounts chosen, the alert answered with 再計算を行う or 再計算を行わない.
void saveRounding(ListCompany &company, int radio, bool recalc)
{
    BaseSettingCommandHooks hooks;
    hooks.runSettings = [radio](CTVRBaseSettingDlg &dlg) {
        dlg.Control<QRadioButton>(radio)->click();
        dlg.OnOK();
        return dlg.result();
    };
    hooks.runAlert = [recalc](CTVRAlertDlg &dlg) {
        dlg.Control<QPushButton>(recalc ? CTVRAlertDlg::kIdRecalc : CTVRAlertDlg::kIdNoRecalc)->click();
        return dlg.result();
    };
    // True when the register was recalculated and saved.
    ASSERT_EQ(RunBaseSettingCommand(company.frame, hooks), recalc);
    settle();
}

} // namespace

// The list's 再計算 is the user's until something saves it: the read of
// the file before 「CSV出力」 (and as the list comes to the front) never
// throws it away. 机"A" is stored rounded up (226,338); 減価償却設定 then
// writes 切り捨て without recalculating, and the list's 再計算 shows
// 226,337. 「CSV出力」 asks: save first (the file then holds 226,337 and
// the CSV it), output what is shown (226,337, the file keeps 226,338), or
// cancel (no file, the figures stay). Without a write in between (切り上げ
// saved without recalculating before the list opened, its 再計算 shows
// 226,338 over the stored 226,337) the question comes too, without saying
// the file changed.
TEST(AssetListScreen, UnsavedRecalculationIsAskedAboutBeforeTheCsv)
{
    struct Case {
        int reply;
        bool fileWritten;
        const char *done; // the second line of the closing box; null: no CSV
    };
    const char *shownOut = "保存されていない再計算の結果（画面に表示している内容）を出力しています。";
    const Case cases[] = {
        {IDCANCEL, true, nullptr},
        {IDNO, true, shownOut},
        {IDYES, true, "再計算の結果を保存し、保存した内容を出力しています。"},
        {IDNO, false, shownOut},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.reply << (c.fileWritten ? " written" : " not written"));
        const double storedBefore = c.fileWritten ? 226338 : 226337;
        const double recalculated = c.fileWritten ? 226337 : 226338;
        ListCompany company;
        ScriptedMessageBoxes boxes;
        saveRounding(company, 6002, c.fileWritten); // 切り上げ
        CTVRSisanPropertyFrm *frm = company.open();
        ASSERT_NE(frm, nullptr);
        CTVRSisanPropertyView *view = frm->View();
        if (c.fileWritten)
            saveRounding(company, 6001, false); // 切り捨て, 再計算を行わない
        ASSERT_EQ(StoredRegister().code(1).GetAmount(SF_TOUKI_SYOUKYAKUGAKU), storedBefore);
        QAction *recalc = view->list()->findChild<QAction *>(QStringLiteral("32939"));
        ASSERT_NE(recalc, nullptr);
        recalc->trigger();
        settle();
        const CSisanData *desk = frm->Doc()->CurrentList().FindByCode(1);
        ASSERT_NE(desk, nullptr);
        ASSERT_EQ(desk->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), recalculated);
        const QString shown = rowText(view, 1, kAmount);
        const QString stored = storedText(view, 1, kAmount);
        ASSERT_NE(shown, stored);

        // Coming to the front reads nothing away.
        emit frm->aboutToActivate();
        settle();
        desk = frm->Doc()->CurrentList().FindByCode(1);
        ASSERT_NE(desk, nullptr);
        EXPECT_EQ(desk->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), recalculated);
        expectNoMessages(boxes);

        boxes.clear();
        boxes.addReply(c.reply);
        const QByteArray csv = csvThroughTheMenu(company, view);
        ASSERT_GE(boxes.count(), 1);
        const QString question = boxes.shown()[0].text;
        EXPECT_TRUE(question.startsWith(QStringLiteral("再計算の結果がまだ保存されていません。"))) << question.toStdString();
        EXPECT_EQ(question.contains(dbFile()), c.fileWritten) << question.toStdString();
        EXPECT_EQ(boxes.shown()[0].flags & 0xf, unsigned(MB_YESNOCANCEL));
        EXPECT_EQ(StoredRegister().code(1).GetAmount(SF_TOUKI_SYOUKYAKUGAKU),
                  c.reply == IDYES ? recalculated : storedBefore);
        desk = frm->Doc()->CurrentList().FindByCode(1);
        ASSERT_NE(desk, nullptr);
        EXPECT_EQ(desk->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), recalculated) << "the figures shown stay";
        if (!c.done) {
            EXPECT_EQ(boxes.count(), 1);
            EXPECT_EQ(csv, QByteArray("(no file)"));
            continue;
        }
        ASSERT_EQ(boxes.count(), 2);
        EXPECT_EQ(boxes.shown()[1].text, QStringLiteral("ファイルを出力しました。\n") + QString::fromUtf8(c.done));
        EXPECT_TRUE(csv.contains(sjis::encode(QStringLiteral("\"%1\",").arg(shown))));
        EXPECT_FALSE(csv.contains(sjis::encode(QStringLiteral("\"%1\",").arg(stored))));
    }
}

// A company the user opened through a link of theirs: 「はい」 to the
// question before 「CSV出力」 saves the figures shown into the file the link
// names, as every other save does (the save of the shown figures alone once
// refused the link as a name the program makes, and nothing was saved).
TEST(AssetListScreen, ShownFiguresAreSavedToACompanyOpenedThroughALink)
{
    ListCompany company;
    const QString real = dbFile();
    ASSERT_TRUE(company.frame->CloseCompanyFile());
    const QString link = company.dir.file(QStringLiteral("リンク"));
    ASSERT_TRUE(QFile::link(real, link + QStringLiteral(".ma1")));
    company.frame->OpenCompanyPath(link);
    ASSERT_TRUE(AppData().isCompanyOpen());
    ASSERT_EQ(dbFile(), link + QStringLiteral(".ma1"));

    ScriptedMessageBoxes boxes;
    saveRounding(company, 6002, true); // 切り上げ: 226,338 stored
    CTVRSisanPropertyFrm *frm = company.open();
    ASSERT_NE(frm, nullptr);
    CTVRSisanPropertyView *view = frm->View();
    saveRounding(company, 6001, false); // 切り捨て, 再計算を行わない
    ASSERT_EQ(StoredRegister().code(1).GetAmount(SF_TOUKI_SYOUKYAKUGAKU), 226338);
    view->list()->findChild<QAction *>(QStringLiteral("32939"))->trigger();
    settle();
    const QString shown = rowText(view, 1, kAmount);

    boxes.clear();
    boxes.addReply(IDYES);
    const QByteArray csv = csvThroughTheMenu(company, view);
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.shown()[1].text,
              QStringLiteral("ファイルを出力しました。\n再計算の結果を保存し、保存した内容を出力しています。"));
    EXPECT_EQ(StoredRegister().code(1).GetAmount(SF_TOUKI_SYOUKYAKUGAKU), 226337);
    EXPECT_TRUE(QFileInfo(link + QStringLiteral(".ma1")).isSymLink()) << "the link stays a link";
    EXPECT_TRUE(csv.contains(sjis::encode(QStringLiteral("\"%1\",").arg(shown))));
}

// 定率法判定シミュレーション reads the register again once it has converted:
// with the list's 再計算 not saved it asks first, and キャンセル opens
// nothing and keeps the figures shown.
TEST(AssetListScreen, UnsavedRecalculationIsAskedAboutBeforeTheConversion)
{
    ListCompany company;
    ScriptedMessageBoxes boxes;
    saveRounding(company, 6002, false); // 切り上げ, not recalculated
    CTVRSisanPropertyFrm *frm = company.open();
    ASSERT_NE(frm, nullptr);
    CTVRSisanPropertyView *view = frm->View();
    view->list()->findChild<QAction *>(QStringLiteral("32939"))->trigger();
    settle();
    ASSERT_EQ(frm->Doc()->CurrentList().FindByCode(1)->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), 226338);
    expectNoMessages(boxes);
    QAction *convert = nullptr;
    for (QAction *a : view->list()->actions())
        if (a->text() == QStringLiteral("定率法判定シミュレーション"))
            convert = a;
    ASSERT_NE(convert, nullptr);
    QStringList dialogs;
    DialogAnswerer answer([&](QDialog *d) {
        dialogs << d->windowTitle();
        d->reject();
    });
    boxes.addReply(IDCANCEL);
    convert->trigger();
    settle();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("再計算の結果がまだ保存されていません。変換の後")))
        << boxes.shown()[0].text.toStdString();
    EXPECT_TRUE(dialogs.isEmpty()) << dialogs.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(frm->Doc()->CurrentList().FindByCode(1)->GetAmount(SF_TOUKI_SYOUKYAKUGAKU), 226338);
    EXPECT_EQ(StoredRegister().code(1).GetAmount(SF_TOUKI_SYOUKYAKUGAKU), 226337);
}

// Another user's plain file at the company file's journal, which the
// program does not use: each output of the list, reached through the print
// dialog (ﾌﾟﾚﾋﾞｭｰ; CSV出力 and 保存 in its file chooser; 印刷 to a PDF
// file), stops at that refusal with one box that says what was not made
// and why. Nothing is made; the screen keeps its rows, the company stays
// open and its file as it was.
TEST(AssetListScreen, AnotherUsersFileAtTheJournalStopsEachOutputWithOneBox)
{
    if (const std::string why = WhyNoOtherUser(); !why.empty())
        GTEST_SKIP() << why;
    ListCompany company;
    CTVRSisanPropertyFrm *frm = company.open();
    ASSERT_NE(frm, nullptr);
    CTVRSisanPropertyView *view = frm->View();
    const QByteArray register_ = tableDump(QStringLiteral("償却資産"));
    const QString journal = dbFile() + QStringLiteral("-journal");
    ASSERT_TRUE(PutOtherUsersFile(journal, QByteArrayLiteral("another user's"))) << "no file planted";
    const auto removeJournal = qScopeGuard([&] { ::unlink(QFile::encodeName(journal).constData()); });
    const QString csv = company.dir.file(QStringLiteral("資産リスト.csv"));
    const QString pdf = company.dir.file(QStringLiteral("資産リスト.pdf"));
    CPrinterDefaults *defaults = GetAppDevMode();
    const CPrinterDefaults savedDefaults = *defaults;
    const auto restoreDefaults = qScopeGuard([&] { *defaults = savedDefaults; });
    defaults->printerName = CPrinterDefaults::PdfPrinterName();
    defaults->copies = 1;
    struct Case {
        const char *name;
        const char *button; // in the print dialog
        QString output;     // the file the output would make
        bool chooser;       // its file chooser is met (before the read)
        bool recalculated;  // figures of 再計算 not saved, はい: saved first
        QString said;
    };
    const QString notRead = QStringLiteral("会社のデータを読み込めなかったため、");
    const Case cases[] = {
        {"preview", "1765", QString(), false, false, notRead + QStringLiteral("プレビューを作成しませんでした。")},
        {"CSV", "1764", csv, true, false, notRead + QStringLiteral("CSVファイルを作成しませんでした。")},
        {"PDF", "1762", pdf, false, false, notRead + QStringLiteral("印刷しませんでした。")},
        // (last: the figures stay unsaved)
        {"CSV, 再計算 saved first", "1764", csv, true, true,
         QStringLiteral("再計算の結果を保存できなかったため、CSVファイルを作成しませんでした。")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.recalculated) {
            ScriptedMessageBoxes recalculation; // what 再計算 meets is its own
            view->list()->findChild<QAction *>(QStringLiteral("32939"))->trigger();
            settle();
            ASSERT_TRUE(frm->Doc()->HasUnsavedFigures());
        }
        ScriptedMessageBoxes boxes;
        if (c.recalculated)
            boxes.addReply(IDYES);
        int printDialogs = 0;
        bool saved = false;
        {
            DialogAnswerer answer([&](QDialog *d) {
                if (qobject_cast<CTVRSisanPropertyPrintDlg *>(d)) {
                    if (++printDialogs == 1)
                        d->findChild<QPushButton *>(QString::fromLatin1(c.button))->click();
                } else if (auto *chooser = qobject_cast<QFileDialog *>(d)) {
                    chooser->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(c.output);
                    auto *buttons = chooser->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
                    QAbstractButton *save = nullptr;
                    for (QAbstractButton *b : buttons ? buttons->buttons() : QList<QAbstractButton *>())
                        if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole)
                            save = b;
                    ASSERT_NE(save, nullptr);
                    EXPECT_TRUE(save->text().contains(QStringLiteral("保存"))) << save->text().toStdString();
                    save->click();
                    saved = true;
                }
            });
            pressKey(view, Qt::Key_F2);
            settle();
        }
        EXPECT_EQ(printDialogs, 1);
        EXPECT_EQ(saved, c.chooser);
        QStringList texts;
        for (const ScriptedMessageBoxes::Shown &b : boxes.shown())
            texts << b.text;
        // The question about the figures not saved, then the one refusal.
        const int asked = c.recalculated ? 1 : 0;
        EXPECT_EQ(boxes.count(), asked + 1) << texts.join(QStringLiteral("\n----\n")).toStdString();
        if (c.recalculated) {
            EXPECT_TRUE(texts.value(0).startsWith(QStringLiteral("再計算の結果がまだ保存されていません。")))
                << texts.value(0).toStdString();
        }
        const QString text = texts.value(asked);
        EXPECT_TRUE(text.startsWith(c.said)) << text.toStdString();
        // Why, as the file rule says it: what stands at the journal, whose.
        EXPECT_TRUE(text.contains(QStringLiteral("ジャーナル '%1' の場所に").arg(QDir::toNativeSeparators(journal))))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("ユーザー 'nobody'"))) << text.toStdString();
        for (const char *raw : {"DAO Error", "SQLite"})
            EXPECT_FALSE(text.contains(QString::fromLatin1(raw))) << text.toStdString();
        EXPECT_EQ(frm->findChild<CPreviewViewExORG *>(), nullptr) << "a preview was made";
        if (!c.output.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(c.output)) << "a file was made";
        }
        EXPECT_TRUE(AppData().isCompanyOpen());
        EXPECT_FALSE(frm->isClosed());
        EXPECT_EQ(shownCodes(view), (std::vector<int>{1, 2, 3, 4}));
    }
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(journal).constData(), &st), 0) << "the other user's file was removed";
    EXPECT_EQ(st.st_uid, kOtherUserId);
    EXPECT_EQ(ReadFileBytes(journal), QByteArrayLiteral("another user's"));
    ::unlink(QFile::encodeName(journal).constData());
    EXPECT_EQ(tableDump(QStringLiteral("償却資産")), register_);
}

// A command that writes (F5 削除, answered OK) while another user's plain
// file stands at the company file's journal: the write is refused, and so
// is the read of the lists that follows it; the refusal is said once, the
// company file is as it was. Once the file has gone, the list shows the
// file's rows again the next time it comes to the front.
TEST(AssetListScreen, AnotherUsersFileAtTheJournalStopsADeletionWithOneBox)
{
    if (const std::string why = WhyNoOtherUser(); !why.empty())
        GTEST_SKIP() << why;
    ListCompany company;
    ListBesideBulk screens(company);
    ASSERT_TRUE(screens.open());
    CTVRSisanPropertyFrm *frm = screens.frm;
    CTVRSisanPropertyView *view = screens.view;
    QMdiArea *area = company.frame->mdiArea();
    const auto toTheFront = [&](QMdiSubWindow *w) {
        area->setActiveSubWindow(w);
        settle();
    };
    const QByteArray register_ = tableDump(QStringLiteral("償却資産"));
    const QString journal = dbFile() + QStringLiteral("-journal");
    ASSERT_TRUE(PutOtherUsersFile(journal, QByteArrayLiteral("another user's"))) << "no file planted";
    const auto removeJournal = qScopeGuard([&] { ::unlink(QFile::encodeName(journal).constData()); });
    {
        ScriptedMessageBoxes boxes;
        boxes.addReply(IDOK);
        selectCode(view, 1);
        pressKey(view, Qt::Key_F5);
        settle();
        QStringList texts;
        for (const ScriptedMessageBoxes::Shown &b : boxes.shown())
            texts << b.text;
        ASSERT_EQ(boxes.count(), 2) << texts.join(QStringLiteral("\n----\n")).toStdString();
        EXPECT_TRUE(texts[0].contains(QStringLiteral("を削除します。"))) << texts[0].toStdString();
        EXPECT_TRUE(texts[1].startsWith(QStringLiteral("会社のデータを読み書きできなかったため、変更しませんでした。")))
            << texts[1].toStdString();
        EXPECT_TRUE(texts[1].contains(QStringLiteral("ジャーナル '%1' の場所に").arg(QDir::toNativeSeparators(journal))))
            << texts[1].toStdString();
        EXPECT_TRUE(texts[1].contains(QStringLiteral("ユーザー 'nobody'"))) << texts[1].toStdString();
    }
    EXPECT_TRUE(AppData().isCompanyOpen());
    EXPECT_FALSE(frm->isClosed());
    {
        // While the file stands, the front says nothing more.
        ScriptedMessageBoxes boxes;
        toTheFront(screens.bulk);
        toTheFront(frm);
        EXPECT_EQ(boxes.count(), 0);
    }
    ::unlink(QFile::encodeName(journal).constData());
    EXPECT_EQ(tableDump(QStringLiteral("償却資産")), register_);
    ScriptedMessageBoxes boxes;
    toTheFront(screens.bulk);
    toTheFront(frm);
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(shownCodes(view), (std::vector<int>{1, 2, 3, 4}));
}

// F5 削除 answered OK, row after row, until the list shows none: each takes
// its row and its asset out of the file, and none of the list's own
// updates while a row goes (its keys follow the selection) reads the
// asset that went.
TEST(AssetListScreen, EveryRowDeletedInTurnLeavesAnEmptyList)
{
    ListCompany company;
    CTVRSisanPropertyFrm *frm = company.open();
    ASSERT_NE(frm, nullptr);
    CTVRSisanPropertyView *view = frm->View();
    std::vector<int> left = shownCodes(view);
    ASSERT_EQ(left.size(), 4u);
    const int stored = StoredRegister().list.GetCount(); // a row the list does not show too
    while (!left.empty()) {
        SCOPED_TRACE(left.front());
        ScriptedMessageBoxes boxes;
        boxes.addReply(IDOK);
        selectCode(view, left.front());
        pressKey(view, Qt::Key_F5);
        settle();
        EXPECT_EQ(boxes.count(), 1);
        left.erase(left.begin());
        ASSERT_EQ(shownCodes(view), left);
        EXPECT_EQ(StoredRegister().list.GetCount(), stored - 4 + int(left.size()));
    }
    EXPECT_EQ(view->GetSelectedAsset(), nullptr);
}

namespace asset_list_screen_test {

// While alive: at the engine's n-th look at a companion's name after it
// began (its stat of the name, as it asks whether a journal is there),
// action runs first, once.
class ActionAtTheEnginesLook {
public:
    ActionAtTheEnginesLook(const QString &companion, int n, std::function<void()> action)
    {
        s() = State{QFile::encodeName(companion), n, 0, std::move(action), nullptr};
        sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
        s().stat = reinterpret_cast<Stat>(vfs->xGetSystemCall(vfs, "stat"));
        vfs->xSetSystemCall(vfs, "stat", reinterpret_cast<sqlite3_syscall_ptr>(hookedStat));
    }
    ~ActionAtTheEnginesLook()
    {
        sqlite3_vfs *vfs = sqlite3_vfs_find(nullptr);
        vfs->xSetSystemCall(vfs, "stat", reinterpret_cast<sqlite3_syscall_ptr>(s().stat));
        s().action = nullptr;
    }
    ActionAtTheEnginesLook(const ActionAtTheEnginesLook &) = delete;
    ActionAtTheEnginesLook &operator=(const ActionAtTheEnginesLook &) = delete;

    bool ran() const { return !s().action; }

private:
    using Stat = int (*)(const char *, struct stat *);
    struct State {
        QByteArray path;
        int at = 0, seen = 0;
        std::function<void()> action;
        Stat stat = nullptr;
    };
    static State &s()
    {
        static State state;
        return state;
    }
    static int hookedStat(const char *path, struct stat *st)
    {
        State &state = s();
        if (state.action && state.path == path && ++state.seen == state.at) {
            const std::function<void()> action = std::move(state.action);
            state.action = nullptr;
            action();
        }
        return state.stat(path, st);
    }
};

} // namespace asset_list_screen_test

// Another user's file put at the journal at each of the engine's looks in
// turn while a preview reads the changed file again (after the list found
// the file readable): the preview is made, or one box says it was not and
// why. Whatever the read met, once the file has gone the list shows the
// file's rows again the next time it comes to the front.
TEST(AssetListScreen, AReadStoppedMidWayIsReadAgainAtTheFrontOnceTheCauseHasGone)
{
    using asset_list_screen_test::ActionAtTheEnginesLook;
    if (const std::string why = WhyNoOtherUser(); !why.empty())
        GTEST_SKIP() << why;
    ListCompany company;
    ListBesideBulk screens(company);
    ASSERT_TRUE(screens.open());
    CTVRSisanPropertyFrm *frm = screens.frm;
    CTVRSisanPropertyView *view = screens.view;
    QMdiArea *area = company.frame->mdiArea();
    const auto toTheFront = [&](QMdiSubWindow *w) {
        area->setActiveSubWindow(w);
        settle();
    };
    const QString journal = dbFile() + QStringLiteral("-journal");
    const auto removeJournal = qScopeGuard([&] { ::unlink(QFile::encodeName(journal).constData()); });
    bool ran = true;
    bool stopped = false; // a read was stopped in the middle
    for (int look = 1; ran; ++look) {
        SCOPED_TRACE(look);
        {
            // Written meanwhile by another program: the preview reads again.
            DaoDatabase db;
            db.Open(dbFile(), false, false, CompanyConnectString());
            db.ExecuteRaw(QStringLiteral("CREATE TABLE IF NOT EXISTS 他の書き込み (n INTEGER)"));
            db.ExecuteRaw(QStringLiteral("INSERT INTO 他の書き込み VALUES (1)"));
        }
        ScriptedMessageBoxes boxes;
        {
            ActionAtTheEnginesLook plant(journal, look, [&] { PutOtherUsersFile(journal, QByteArrayLiteral("another user's")); });
            DialogAnswerer answer([&](QDialog *d) {
                if (qobject_cast<CTVRSisanPropertyPrintDlg *>(d))
                    d->findChild<QPushButton *>(QStringLiteral("1765"))->click();
            });
            pressKey(view, Qt::Key_F2);
            settle();
            ran = plant.ran();
        }
        CPreviewViewExORG *preview = frm->findChild<CPreviewViewExORG *>();
        if (preview) {
            EXPECT_EQ(boxes.count(), 0) << boxes.shown().front().text.toStdString();
            preview->close();
            settle();
            delete preview;
        } else {
            ASSERT_EQ(boxes.count(), 1);
            EXPECT_TRUE(boxes.shown().front().text.contains(QStringLiteral("プレビューを作成しませんでした。")))
                << boxes.shown().front().text.toStdString();
        }
        stopped = stopped || shownCodes(view).empty();
        ::unlink(QFile::encodeName(journal).constData());
        boxes.clear();
        toTheFront(screens.bulk);
        toTheFront(frm);
        EXPECT_EQ(boxes.count(), 0);
        EXPECT_EQ(shownCodes(view), (std::vector<int>{1, 2, 3, 4}));
    }
    EXPECT_TRUE(stopped) << "no look stopped a read in the middle";
}

namespace asset_list_screen_test {

// While alive, each box is recorded and the list painted under it, as a
// real box's own event loop paints the window it uncovers; a deletion's
// question is answered OK, every other box with its default.
class BoxesPaintingTheList {
public:
    explicit BoxesPaintingTheList(CTVRSisanPropertyView *view)
    {
        m_previous = SetMessageBoxHandler([this, view](const QString &text, const QString &, unsigned flags) {
            m_texts << text;
            view->list()->viewport()->repaint();
            return text.contains(QStringLiteral("を削除します")) ? int(IDOK) : DefaultMessageBoxReply(flags);
        });
    }
    ~BoxesPaintingTheList() { SetMessageBoxHandler(std::move(m_previous)); }
    BoxesPaintingTheList(const BoxesPaintingTheList &) = delete;
    BoxesPaintingTheList &operator=(const BoxesPaintingTheList &) = delete;

    const QStringList &texts() const { return m_texts; }

private:
    QStringList m_texts;
    MessageBoxHandler m_previous;
};

// Another program renames a table of the company file, as a damaged or
// foreign file would lack it.
void renameTable(const QString &from, const QString &to)
{
    DaoDatabase db;
    db.Open(dbFile(), false, false, CompanyConnectString());
    db.ExecuteRaw(QStringLiteral("ALTER TABLE [%1] RENAME TO [%2]").arg(from, to));
}

} // namespace asset_list_screen_test

// A read of the list that fails at a table, coming to the front after the
// file changed (the account attributes gone), is told in one box; the list
// painted under it shows no asset the read freed. The next fronts say
// nothing more while the table is missing, and once it is back the list
// shows the file's rows.
TEST(AssetListScreen, AReadFailingAtATableIsToldOnceAndPaintsNoFreedAsset)
{
    using namespace asset_list_screen_test;
    ListCompany company;
    ListBesideBulk screens(company);
    ASSERT_TRUE(screens.open());
    CTVRSisanPropertyView *view = screens.view;
    QMdiArea *area = company.frame->mdiArea();
    const auto toTheFront = [&](QMdiSubWindow *w) {
        area->setActiveSubWindow(w);
        settle();
    };
    selectCode(view, 1);
    renameTable(QStringLiteral("科目属性"), QStringLiteral("科目属性_退避"));
    {
        BoxesPaintingTheList boxes(view);
        for (int i = 0; i < 4; ++i) {
            toTheFront(screens.bulk);
            toTheFront(screens.frm);
        }
        EXPECT_EQ(boxes.texts().size(), 1) << boxes.texts().join(QStringLiteral("\n----\n")).toStdString();
    }
    renameTable(QStringLiteral("科目属性_退避"), QStringLiteral("科目属性"));
    ScriptedMessageBoxes boxes;
    toTheFront(screens.bulk);
    toTheFront(screens.frm);
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(shownCodes(view), (std::vector<int>{1, 2, 3, 4}));
}

// F5 削除 answered OK while the municipalities have become unreadable: the
// refresh after the deletion says so, and the list painted under its box
// no longer shows the deleted asset's row.
TEST(AssetListScreen, ABoxOfTheRefreshAfterADeletionPaintsNoDeletedRow)
{
    using namespace asset_list_screen_test;
    for (const int code : {1, 4}) {
        SCOPED_TRACE(code);
        ListCompany company;
        CTVRSisanPropertyFrm *frm = company.open();
        ASSERT_NE(frm, nullptr);
        CTVRSisanPropertyView *view = frm->View();
        renameTable(QStringLiteral("地方税市町村"), QStringLiteral("地方税市町村_退避"));
        selectCode(view, code);
        BoxesPaintingTheList boxes(view);
        pressKey(view, Qt::Key_F5);
        settle();
        EXPECT_GE(boxes.texts().size(), 2) << "no box of the refresh";
        EXPECT_EQ(rowOfCode(view, code), -1);
    }
}

// F5 削除 answered OK after another screen saved the same asset: the save
// refuses the stale row with its own box, under which the list is painted;
// the list shows no asset the deletion freed, and then the file's rows
// again, the asset kept.
TEST(AssetListScreen, AStaleDeletionsBoxPaintsNoFreedAsset)
{
    using namespace asset_list_screen_test;
    ListCompany company;
    CTVRSisanPropertyFrm *frm = company.open();
    ASSERT_NE(frm, nullptr);
    CTVRSisanPropertyView *view = frm->View();
    {
        CSisanDataList other; // another screen's save of asset 1
        other.SetTableName(CSisanDataList::kTableSisan);
        ASSERT_TRUE(other.Load());
        other.FindByCode(1)->SetText(SF_SISAN_MEI, QStringLiteral("他の画面"));
        ASSERT_TRUE(other.Save());
    }
    selectCode(view, 1);
    {
        BoxesPaintingTheList boxes(view);
        pressKey(view, Qt::Key_F5);
        settle();
        EXPECT_GE(boxes.texts().size(), 2) << "the save did not refuse the stale row";
    }
    EXPECT_EQ(shownCodes(view), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(StoredRegister().code(1).GetText(SF_SISAN_MEI), QStringLiteral("他の画面"));
}

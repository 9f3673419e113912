// SPDX-License-Identifier: GPL-3.0-or-later
// The year-end balance check reached from the menu of a combined company:
// book values by form against the trial balance, the zero-account setting,
// preview and PDF printout.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "../../appui/AppUiTestSupport.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "assets/KamokuAttributeList.h"
#include "assets/SisanData.h"
#include "assets/SisanDataList.h"
#include "framework/FunctionBar.h"
#include "ledger/SiwakeSetteiData.h"
#include "ledgerscreens/TVRZandakakakunin.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/prompt/MessageBox.h"
#include "printing/PrinterDefaults.h"
#include "session/AppData.h"
#include "session/TVRDatabase.h"
#include "company/CompanySession.h"
#include "support/CompanyFixture.h"

namespace {

// The SQL in SetUp() and the expected rows repeat these codes or their names as literals (171,
// 179, 181), so a changed constant has to be changed there too.
constexpr int kToolsCode = 171, kSoftwareCode = 181, kDeferredCode = 191, kUnusedCode = 172, kAccumCode = 179;

// Adds one category row whose name also serves as the name of its total. The insert stores a child
// count but no position, so the order of the calls carries the tree: 資産 with 2 children is
// followed by 流動資産 (0) and 固定資産 (1), and then by the latter's child 有形固定資産.
void kubun(DaoDatabase &db, const char *name, int children)
{
    db.Execute(QStringLiteral("INSERT INTO [勘定区分] ([勘定名],[子数],[貸借],[合計],[合計名],[V1],[V2],[V3]) "
                              "VALUES (?,?,0,0,?,0,1,0)"),
               {QString::fromUtf8(name), children, QString::fromUtf8(name)});
}

// Gives each test a company of its own. SetUp() writes accounts, opening balances and journal
// lines straight into the database file, then the company record, opens the company in the main
// frame and lets seed() add the assets and settings. The tests then drive the screen by command
// numbers and read its table back as text.
class ZandakaKakuninScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_program = std::make_unique<StartedProgram>(m_dir);
        frame = TestApp().mainFrame();
        base = MakeCurrentCompanyFile(m_dir.path(), QStringLiteral("確認"));
        {
            DaoDatabase db;
            db.Open(base + QStringLiteral(".ma1"));
            // 資産 (流動, 固定 (有形 1,2,1)): every fixture account is 1,2,1.
            kubun(db, "資産", 2);
            kubun(db, "流動資産", 0);
            kubun(db, "固定資産", 1);
            kubun(db, "有形固定資産", 0);
            AddAccount(db, kToolsCode, QStringLiteral("工具器具備品"));
            AddAccount(db, kUnusedCode, QStringLiteral("車両運搬具"));
            AddAccount(db, kSoftwareCode, QStringLiteral("ソフトウェア"));
            AddAccount(db, kDeferredCode, QStringLiteral("開業費"));
            AddAccount(db, kAccumCode, QStringLiteral("減価償却累計額"), 0, 0, 1);
            // These opening balances are one half of the trial balance figures. 開業費 gets none and
            // no journal line, so its 30,000 of book value is expected to show up whole as a
            // difference.
            db.Execute(QStringLiteral("UPDATE [勘定科目] SET [期首残高]=500000 WHERE [ｺｰﾄﾞ]='171'"));
            db.Execute(QStringLiteral("UPDATE [勘定科目] SET [期首残高]=80000 WHERE [ｺｰﾄﾞ]='181'"));
            db.Execute(QStringLiteral("UPDATE [勘定科目] SET [期首残高]=40000 WHERE [ｺｰﾄﾞ]='179'"));
            // A journal line: tools bought for cash, and the year's depreciation.
            db.Execute(QStringLiteral("INSERT INTO [Data] ([日付],[SiwakeKubun],[KanjouCode1],[KanjouCode2],"
                                      "[Kingaku1],[Kingaku2]) VALUES (20240701,0,171,111,100000,100000)"));
            // The credit to 179 raises its opening 40,000 to the 55,000 both tests expect; the
            // line before takes the tools from 500,000 to 600,000.
            db.Execute(QStringLiteral("INSERT INTO [Data] ([日付],[SiwakeKubun],[KanjouCode1],[KanjouCode2],"
                                      "[Kingaku1],[Kingaku2]) VALUES (20250331,1,712,179,15000,15000)"));
            // The connection is closed before WriteCompanyPart() and OpenCompanyPath() work on the
            // same .ma1 file.
            db.Close();
        }
        // A combined company: the suite's menu with the check in it.
        CompanyInfo rec = FixtureRecord(QStringLiteral("株式会社テスト"));
        rec.combined = 1;
        // kojin() is virtual and reaches the derived fixture's answer because SetUp() runs on the
        // fully built object; in the base constructor it would give false. Both flags must be set
        // before the record is written below.
        rec.kojinFlag = kojin() ? 1 : 0;
        WriteCompanyPart(base + QStringLiteral(".ma1"), &rec, 0);
        WriteCompanyPart(base + QStringLiteral(".ma1"), &rec, 1);
        frame->OpenCompanyPath(base);
        ASSERT_TRUE(AppData().isCompanyOpen());
        // Must follow OpenCompanyPath(), as seed() saves under the data path of the open company.
        // A failed assertion inside it counts as a failed SetUp(), so the test body is then
        // skipped.
        seed();
    }
    void TearDown() override
    {
        for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
            w->close();
        // Without a running event loop the deletions queued by closing would stay pending, so they
        // are delivered here while the program object still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The hooks set by the tests capture a local path by reference, so none may outlive its
        // test.
        CPrinterDefaults::SetPdfFileHook({});
    }

    void seed()
    {
        CKamokuAttributeList attrs;
        attrs.Load(nullptr);
        // Empties the loaded list so that Save() stores just the rows added below.
        attrs.RemoveAll();
        attrs.AddNew(kToolsCode, 1, 0, 2, 10, 5, 1);
        attrs.AddNew(kToolsCode, 1, 0, 1, 10, 5, 1); // a second row of the same account
        // This account has an attribute row but no asset, balance or journal line: it is the zero
        // account that stays hidden until the F10 setting shows it.
        attrs.AddNew(kUnusedCode, 1, 0, 2, 10, 5, 1);
        attrs.AddNew(kSoftwareCode, 0, 0, 1, 0, 0, 0);
        attrs.AddNew(kDeferredCode, 2, 0, 10, 0, 0, 0);
        ASSERT_TRUE(attrs.Save());

        CSisanDataList list;
        list.SetTableName(CSisanDataList::kTableSisan);
        // Assets differ only in code, account, method and closing book value. No cost is set; the
        // screen is expected to show the book value given here and not one worked out from the
        // other fields.
        auto add = [&](int code, int account, int method, double book) {
            CSisanData *a = list.AddNewWithFreeSeq();
            a->SetInt(SF_SISAN_CODE, code);
            a->SetText(SF_SISAN_MEI, QStringLiteral("資産%1").arg(code));
            a->SetInt(SF_KANJOU_KAMOKU, account);
            a->SetInt(SF_SYUTOKU_DATE, 20240401);
            a->SetInt(SF_KYOUYOU_DATE, 20240401);
            a->SetInt(SF_SUURYOU, 1);
            a->SetInt(SF_SYOUKYAKU_HOUHOU, method);
            a->SetAmount(SF_KIMATSU_BOKA, book);
        };
        // Tools in four forms, one of them (一) through method 3.
        add(101, kToolsCode, 1, 300000);
        // Methods 1 and 3 share the first amount column, hence 300,000 + 20,000 = 320,000. Method
        // 2 goes to the second column, 10 to the fourth, 6 to the fifth and 4 to the sixth.
        add(102, kToolsCode, 3, 20000);
        add(103, kToolsCode, 2, 200000);
        add(104, kToolsCode, 6, 90000);
        add(105, kToolsCode, 4, 5000); // その他
        add(201, kSoftwareCode, 1, 64000);
        add(301, kDeferredCode, 10, 30000);
        ASSERT_TRUE(list.Save());

        // Indirect booking; two settings rows name the same accumulated
        // depreciation account: it counts once.
        CSiwakeSetteiData siwake;
        siwake.Load(AppData().m_strDataPath);
        siwake.IncSyoukyakuHouhou = 1;
        siwake.IndSyoukyakuHouhou = 1;
        siwake.rows.clear();
        // Both parameter columns get the same account, so one seed serves the corporation and the
        // proprietor tests. Were the account counted per row, its balance would read 110,000
        // instead of 55,000.
        for (int code : {kToolsCode, kUnusedCode}) {
            SiwakeSetteiRow r;
            r.code = code;
            r.params[3] = kAccumCode; // a corporation's column
            r.params[4] = kAccumCode; // a sole proprietor's
            siwake.rows.push_back(r);
        }
        ASSERT_TRUE(siwake.Save(AppData().m_strDataPath));
    }

    // Triggers the menu command and returns the window that is active afterwards, or null if the
    // action is missing or another kind of window is in front. It uses EXPECT because ASSERT needs
    // a void function; callers must check for null.
    CTVRZandakakakuninFrm *openScreen()
    {
        QAction *action = frame->CommandAction(33016);
        EXPECT_NE(action, nullptr);
        if (!action)
            return nullptr;
        EXPECT_EQ(QStringLiteral("期末残高確認表"), CMainMenu::DisplayName(action->text()));
        EXPECT_TRUE(action->isEnabled());
        action->trigger();
        return qobject_cast<CTVRZandakakakuninFrm *>(frame->mdiArea()->activeSubWindow());
    }

    // A cell without an item reads as an empty string, which lets a heading row compare equal to a
    // list of empty texts. Column 0 is the label, so callers drop it with mid(1).
    static QStringList rowTexts(CTVRZandakaKakuninCtrl *list, int row)
    {
        QStringList out;
        for (int c = 0; c < list->columnCount(); ++c)
            out << (list->item(row, c) ? list->item(row, c)->text().trimmed() : QString());
        return out;
    }
    // Returns the first row whose label is equal or ends in a space plus the label, which allows
    // for a prefix. The space matters: without it 固定資産合計 would also match 有形固定資産合計.
    static int findRow(CTVRZandakaKakuninCtrl *list, const QString &label)
    {
        for (int r = 0; r < list->rowCount(); ++r)
            if (list->item(r, 0) && (list->item(r, 0)->text() == label ||
                                     list->item(r, 0)->text().endsWith(QLatin1Char(' ') + label)))
                return r;
        return -1;
    }

    // The printed page's size in points from the PDF's page dictionary.
    static QSizeF pdfPageSize(const QString &path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray data = f.readAll();
        // Searches the raw bytes and takes the first match, so it depends on the page dictionary
        // being written uncompressed.
        const int at = data.indexOf("/MediaBox");
        if (at < 0)
            return {};
        const QList<QByteArray> parts =
            data.mid(data.indexOf('[', at) + 1, data.indexOf(']', at) - data.indexOf('[', at) - 1).simplified().split(' ');
        // For a box such as [0 0 842 595] the third and fourth numbers are width and height, given
        // a lower left corner at 0 0. The default size is -1 by -1, so neither orientation check
        // passes on a failed read.
        return parts.size() == 4 ? QSizeF(parts[2].toDouble(), parts[3].toDouble()) : QSizeF();
    }

    virtual bool kojin() const { return false; }

    TestDir m_dir;
    // Declared after m_dir and therefore destroyed before it, so the program is gone before the
    // directory object it was built on.
    std::unique_ptr<StartedProgram> m_program;
    CMainFrame *frame = nullptr;
    QString base;
};

} // namespace

TEST_F(ZandakaKakuninScreenTest, CorporationSetsBookValuesAgainstTheTrialBalance)
{
    CTVRZandakakakuninFrm *frm = openScreen();
    ASSERT_NE(frm, nullptr);
    CTVRZandakakakuninView *view = frm->kakuninView();
    CTVRZandakaKakuninCtrl *list = view->list();
    ASSERT_EQ(10, list->columnCount());
    // Entry k belongs to key F(k+1), and -1 means the key has no command. The commands sent
    // further down are taken from here: 57609 is F2, 57607 is F4 and 32906 is F10.
    const int keys[12] = {57670, 57609, 57606, 57607, -1, -1, -1, -1, 35002, 32906, -1, 32836};
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(frm->functionBar()->GetKeyCommand(k), keys[k]) << "F" << k + 1;

    struct Expect {
        const char *label;
        QStringList cells; // columns 1-9
    };
    // Worked by hand: tools (一) 300,000 + 20,000, (二) 200,000, (八) 90,000,
    // その他 5,000; trial balance 500,000 + 100,000.
    const std::vector<Expect> expected{
        {"有形固定資産", {"", "", "", "", "", "", "", "", ""}},
        {"工具器具備品", {"320,000", "200,000", "0", "0", "90,000", "5,000", "615,000", "600,000", "15,000"}},
        {"減価償却累計額", {"0", "0", "0", "0", "0", "0", "0", "55,000", "-55,000"}},
        {"有形固定資産合計", {"320,000", "200,000", "0", "0", "90,000", "5,000", "615,000", "600,000", "15,000"}},
        {"ソフトウェア", {"64,000", "0", "0", "0", "0", "0", "64,000", "80,000", "-16,000"}},
        {"無形固定資産合計", {"64,000", "0", "0", "0", "0", "0", "64,000", "80,000", "-16,000"}},
        {"固定資産合計", {"384,000", "200,000", "0", "0", "90,000", "5,000", "679,000", "680,000", "-1,000"}},
        {"開業費", {"0", "0", "0", "30,000", "0", "0", "30,000", "0", "30,000"}},
        {"繰延資産合計", {"0", "0", "0", "30,000", "0", "0", "30,000", "0", "30,000"}},
    };
    // The accumulated depreciation has its own row but stays out of the totals: 有形固定資産合計 keeps
    // 600,000, not 545,000. 固定資産合計 is 615,000 + 64,000 = 679,000 against 600,000 + 80,000 =
    // 680,000, hence -1,000; 開業費 is totalled apart.
    for (const Expect &e : expected) {
        SCOPED_TRACE(e.label);
        const int r = findRow(list, QString::fromUtf8(e.label));
        ASSERT_GE(r, 0);
        EXPECT_EQ(e.cells, rowTexts(list, r).mid(1));
    }
    // The second attribute row of the tools gives no second row; the unused
    // vehicles are hidden.
    int tools = 0;
    // findRow() stops at its first match and could not reveal a duplicate, so the rows are
    // counted.
    for (int r = 0; r < list->rowCount(); ++r)
        tools += list->item(r, 0)->text().contains(QStringLiteral("工具器具備品")) ? 1 : 0;
    EXPECT_EQ(1, tools);
    EXPECT_EQ(-1, findRow(list, QStringLiteral("車両運搬具")));
    frm->resize(1400, 520);
    if (!qEnvironmentVariable("TAVRO_SCREENSHOT_DIR").isEmpty())
        frm->grab().save(QDir(qEnvironmentVariable("TAVRO_SCREENSHOT_DIR")).filePath(QStringLiteral("year-end-check.png")));

    // F10: show the zero accounts; stored and shown again at the next open.
    {
        // Has to be in place before the command is sent, since the dialog is answered while
        // SendCommand() is still running.
        DialogAnswerer answer([](QDialog *dlg) {
            dlg->findChild<QCheckBox *>(QStringLiteral("1175"))->setChecked(true);
            dlg->accept();
        });
        frm->SendCommand(32906);
        EXPECT_EQ(1, answer.count());
    }
    EXPECT_GE(findRow(list, QStringLiteral("車両運搬具")), 0);
    frm->close();
    // Lets the closed screen really go away, so the next open builds a new one that must read the
    // stored setting. The view and list pointers taken above belong to the old screen and must not
    // be used from here on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frm = openScreen();
    ASSERT_NE(frm, nullptr);
    EXPECT_GE(findRow(frm->kakuninView()->list(), QStringLiteral("車両運搬具")), 0);

    // F2 previews; F4 prints the pages to a PDF file.
    frm->SendCommand(57609);
    const QString pdf = m_dir.file(QStringLiteral("check.pdf"));
    // Set before the print command, which gets its output path from the hook.
    CPrinterDefaults::SetPdfFileHook([&](const QString &) { return pdf; });
    frm->SendCommand(57607);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5).startsWith("%PDF"));
    EXPECT_EQ(1, frm->kakuninView()->PageCount());
    const QSizeF page = pdfPageSize(pdf);
    EXPECT_GT(page.width(), page.height()); // landscape
}

// Runs the same company and seed with the proprietor flag set, so differences from the
// corporation's screen come from that flag alone.
class ZandakaKakuninProprietorTest : public ZandakaKakuninScreenTest {
protected:
    bool kojin() const override { return true; }
};

TEST_F(ZandakaKakuninProprietorTest, SoleProprietorSeesOneBookValueColumnInPortrait)
{
    CTVRZandakakakuninFrm *frm = openScreen();
    ASSERT_NE(frm, nullptr);
    CTVRZandakakakuninView *view = frm->kakuninView();
    CTVRZandakaKakuninCtrl *list = view->list();
    ASSERT_EQ(4, list->columnCount());
    EXPECT_EQ(QStringLiteral("減価償却期末帳簿価額"), list->horizontalHeaderItem(1)->text());
    EXPECT_EQ(QStringLiteral("試算表期末残高"), list->horizontalHeaderItem(2)->text());
    EXPECT_EQ(QStringLiteral("差異"), list->horizontalHeaderItem(3)->text());

    struct Expect {
        const char *label;
        QStringList cells; // book value, trial balance, difference
    };
    // Worked by hand: every asset of an account counts, whatever its
    // method (tools 300,000 + 20,000 + 200,000 + 90,000 + 5,000); the
    // accumulated account named by two settings rows counts once.
    const std::vector<Expect> expected{
        {"有形固定資産", {"", "", ""}},
        {"工具器具備品", {"615,000", "600,000", "15,000"}},
        {"減価償却累計額", {"0", "55,000", "-55,000"}},
        {"有形固定資産合計", {"615,000", "600,000", "15,000"}},
        {"ソフトウェア", {"64,000", "80,000", "-16,000"}},
        {"無形固定資産合計", {"64,000", "80,000", "-16,000"}},
        {"固定資産合計", {"679,000", "680,000", "-1,000"}},
        {"開業費", {"30,000", "0", "30,000"}},
        {"繰延資産合計", {"30,000", "0", "30,000"}},
    };
    // For each label these figures equal the last three columns of the corporation test, as both
    // add up the same assets and balances.
    for (const Expect &e : expected) {
        SCOPED_TRACE(e.label);
        const int r = findRow(list, QString::fromUtf8(e.label));
        ASSERT_GE(r, 0);
        EXPECT_EQ(e.cells, rowTexts(list, r).mid(1));
    }
    EXPECT_EQ(-1, findRow(list, QStringLiteral("車両運搬具")));

    // The printed page: four columns with their own heading, portrait.
    const QString pdf = m_dir.file(QStringLiteral("check-kojin.pdf"));
    CPrinterDefaults::SetPdfFileHook([&](const QString &) { return pdf; });
    frm->SendCommand(57607);
    const QSizeF page = pdfPageSize(pdf);
    // Tells a missing or unreadable PDF apart from one in the wrong orientation.
    ASSERT_FALSE(page.isEmpty());
    EXPECT_LT(page.width(), page.height());
}

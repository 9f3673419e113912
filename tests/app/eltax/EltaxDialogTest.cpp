// SPDX-License-Identifier: GPL-3.0-or-later
// The export dialog as a user reaches it: 資産税 > el－Taxデータ作成 on an open
// company with registered municipalities, ticking, typing and 作成.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>

#include "../../appui/AppUiTestSupport.h"
#include "../../mynumber/MyNumberUiSupport.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "assets/SisanDataList.h"
#include "controls/CheckTreeCtrlEx.h"
#include "eltax/TVRSZeiEltaxDlg.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "session/CompanyInfo.h"
#include "support/CompanyFixture.h"
#include "taxreturn/SZeiRecords.h"

namespace
{

// The program with a company of the given kind whose municipalities 函館市
// (id 3) and 小樽市 (id 7) are registered, each with a stored return.
class EltaxDialog : public ::testing::Test
{
protected:
    // The document's tests start from here with the program running on m_dir and the 法人 company
    // open. A fatal failure inside Open also counts as a failure of SetUp, so googletest then
    // skips the test body.
    void SetUp() override
    {
        m_program = std::make_unique<StartedProgram>(m_dir);
        Open(false);
    }
    // Ends the program explicitly while m_dir still exists, since the program works on files in
    // that directory.
    void TearDown() override { m_program.reset(); }
    // Can be called again in a test to switch to another company: the flag picks both the kind and
    // the name. The ASSERT macros return from this function alone, so a caller in a test body
    // would carry on after a failure.
    void Open(bool soleProprietor)
    {
        OpenCompany(m_dir, soleProprietor, soleProprietor ? QStringLiteral("個人") : QStringLiteral("法人"));
        CShiTyouSonList municipalities;
        // The first argument is the id that later turns up in the selection text and in an asset's
        // SF_SHINKOKU_SHITYOUSON. The order matters too: tests expect 函館市 as child 0 of the tree
        // and 小樽市 as child 1.
        municipalities.AddEntry(3, 1, 1, 101202, 201202);
        municipalities.AddEntry(7, 2, 1, 101203, 201203);
        ASSERT_TRUE(municipalities.Save());
        CSZeiShinkokusyoList returns;
        // Returns are added in the order of the municipalities, so index 0 is 函館市's return. The
        // date test at the end relies on that.
        for (int i = 0; i < municipalities.GetCount(); ++i)
            returns.AddReturn(municipalities.GetAt(i));
        ASSERT_TRUE(returns.Save());
    }

    // Runs 35085 through its menu item; body gets the dialog.
    void Run(const std::function<void(CTVRSZeiEltaxDlg *)> &body)
    {
        QAction *item = TestApp().mainFrame()->findChild<QAction *>(QStringLiteral("35085"));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        int opened = 0;
        // The answerer has to exist before the action is triggered, because the callback runs
        // while trigger() is still under way. Dialogs with another object name are passed over and
        // not counted.
        DialogAnswerer answer([&](QDialog *d) {
            if (d->objectName() != QLatin1String("668"))
                return;
            ++opened;
            body(qobject_cast<CTVRSZeiEltaxDlg *>(d));
            // After a successful 作成 the dialog is already hidden. In all other cases it is
            // rejected here so that trigger() can return. A fatal assertion in body leaves only
            // body, so this still runs after one.
            if (d->isVisible())
                d->reject();
        });
        item->trigger();
        // Without this count, a dialog that never opened would let a test pass with none of the
        // expectations in body having run.
        EXPECT_EQ(opened, 1);
    }

    // Controls carry their numeric id as object name, so Edit(d, 3507) looks for a line edit named
    // "3507".
    static QLineEdit *Edit(QDialog *d, int id) { return d->findChild<QLineEdit *>(QString::number(id)); }
    static CCheckTreeCtrlEx *Tree(QDialog *d)
    {
        return d->findChild<CCheckTreeCtrlEx *>(QStringLiteral("3521"));
    }
    // A mouse click on an item's check box.
    static void Tick(QDialog *d, QTreeWidgetItem *item)
    {
        CCheckTreeCtrlEx *tree = Tree(d);
        // The rectangle of the check image is in viewport coordinates. Its centre makes the click
        // land on the box and not on the label, and the events go to the viewport because that is
        // where an item view receives its mouse input.
        const QPoint at = tree->ImageRect(item).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        // On a release the button that changed is the left one, while the set of buttons still
        // held is already empty, hence Qt::NoButton.
        QMouseEvent release(QEvent::MouseButtonRelease, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(tree->viewport(), &press);
        QCoreApplication::sendEvent(tree->viewport(), &release);
    }
    // click() emits its signal before it returns, so message boxes, files and the dialog's
    // visibility can be checked straight afterwards.
    static void Create(QDialog *d) { d->findChild<QPushButton *>(QStringLiteral("6056"))->click(); }
    QString OutputFolder()
    {
        const QString folder = m_dir.file(QStringLiteral("eltax"));
        QDir().mkpath(folder);
        return folder;
    }

    // Declared before m_program so that it is destroyed after it.
    TestDir m_dir;
    std::unique_ptr<StartedProgram> m_program;
};

TEST_F(EltaxDialog, TwoMunicipalitiesGiveOneFileEach)
{
    ScriptedMessageBoxes boxes;
    const QString folder = OutputFolder();
    Run([&](CTVRSZeiEltaxDlg *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("電子申告データ作成"));
        QTreeWidgetItem *root = Tree(d)->topLevelItem(0);
        ASSERT_EQ(root->text(0), QStringLiteral("償却資産税"));
        ASSERT_EQ(root->childCount(), 2);
        EXPECT_EQ(root->child(0)->text(0), QStringLiteral("北海道 函館市"));
        Tick(d, root);
        EXPECT_TRUE(Tree(d)->IsChecked(root->child(1))) << "ticking the root ticks every municipality";
        // The text is [@] for the root followed by the bracketed id of each ticked municipality in
        // tree order: 函館市 is 3 and 小樽市 is 7, which gives [@][3][7].
        EXPECT_EQ(d->SelectionText(), QStringLiteral("[@][3][7]"));
        // Eleven digits are accepted; the next test shows that twelve are refused.
        Edit(d, 3507)->setText(QStringLiteral("12345678901"));
        // The doubled slash at the end checks that such a path still puts the files directly into
        // the folder.
        Edit(d, 3523)->setText(folder + QStringLiteral("//"));
        Create(d);
        EXPECT_FALSE(d->isVisible()) << "every file written: the dialog closes";
    });
    QStringList texts;
    for (const auto &b : boxes.shown())
        texts << b.text;
    EXPECT_EQ(texts, (QStringList{QStringLiteral("ファイルを出力しました。"),
                                  QStringLiteral("ファイルを出力しました。")}));
    // QDir sorts by name unless told otherwise, and 函 (U+51FD) comes before 小 (U+5C0F), so the
    // expected order is fixed.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files),
              (QStringList{QStringLiteral("株式会社テスト　7年度　函館市償却資産税申告書.xml"),
                           QStringLiteral("株式会社テスト　7年度　小樽市償却資産税申告書.xml")}));
    // Read back through a new object, which shows that the selection and the user id were stored
    // and not merely held by the dialog.
    CSZeiSetteiData settings;
    settings.Load();
    EXPECT_EQ(settings.texts[CSZeiSetteiData::eltaxSelection], QStringLiteral("[@][3][7]"));
    EXPECT_EQ(settings.texts[CSZeiSetteiData::daihyouUserId], QStringLiteral("12345678901"));
}

TEST_F(EltaxDialog, AnInvalidValueStopsAtTheFirstMunicipality)
{
    ScriptedMessageBoxes boxes;
    const QString folder = OutputFolder();
    Run([&](CTVRSZeiEltaxDlg *d) {
        Tick(d, Tree(d)->topLevelItem(0));
        // One digit more than the eleven that pass. Both municipalities are ticked, yet a single
        // box is expected, so the run must end at the first failure and not repeat the message for
        // 小樽市.
        Edit(d, 3507)->setText(QStringLiteral("123456789012"));
        Edit(d, 3523)->setText(folder);
        Create(d);
        EXPECT_TRUE(d->isVisible());
    });
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.shown()[0].caption, QStringLiteral("エラー"));
    EXPECT_EQ(boxes.shown()[0].text,
              QStringLiteral("電子申告データ作成時の代表者情報の地方税利用者ＩＤ:文字数が多すぎます\r\n"));
    // QDir::Hidden adds dot files, which the plain Files filter would leave out, so a hidden
    // partial file would fail the test as well.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(EltaxDialog, InputChecksListEveryProblemInOneBox)
{
    ScriptedMessageBoxes boxes;
    Run([&](CTVRSZeiEltaxDlg *d) {
        // Both fields are emptied explicitly so that the result does not depend on what the dialog
        // was opened with.
        Edit(d, 3507)->clear();
        Edit(d, 3523)->clear();
        Create(d);
        // Only the root ticked, then the municipalities cleared by keyboard.
        QTreeWidgetItem *root = Tree(d)->topLevelItem(0);
        // Ticks both municipalities through the root. The loop below then clears them one by one,
        // which leaves the root ticked with nothing under it.
        Tick(d, root);
        for (int i = 0; i < root->childCount(); ++i) {
            // The space key acts on the current item, so each municipality has to be made current
            // before the key is sent.
            Tree(d)->setCurrentItem(root->child(i));
            QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
            QCoreApplication::sendEvent(Tree(d), &space);
        }
        EXPECT_TRUE(Tree(d)->IsChecked(root));
        // A ticked root alone does not count as a choice: the second box still reports that no
        // municipality is selected.
        EXPECT_EQ(d->SelectionText(), QStringLiteral("[@]"));
        Edit(d, 3507)->setText(QStringLiteral("12345678901"));
        // A path whose folders do not exist gives a different message from an empty field, which
        // the first 作成 covered.
        Edit(d, 3523)->setText(m_dir.file(QStringLiteral("no/such/folder")));
        Create(d);
        EXPECT_TRUE(d->isVisible());
    });
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("地方税利用者ＩＤが設定されていません。\r\n"
                                                    "市町村が選択されていません。\r\n"
                                                    "保存場所が指定されていません。\r\n"));
    EXPECT_EQ(boxes.shown()[1].text, QStringLiteral("市町村が選択されていません。\r\n"
                                                    "保存場所にファイルを作成できません。\r\n"));
}

TEST_F(EltaxDialog, ClearingAMunicipalityLeavesTheRootAndPostalCodeFillsTheAddress)
{
    ScriptedMessageBoxes boxes;
    Run([&](CTVRSZeiEltaxDlg *d) {
        QTreeWidgetItem *root = Tree(d)->topLevelItem(0);
        // Starts from an unticked tree, so only 小樽市 (id 7) and its root end up in the selection.
        Tick(d, root->child(1));
        EXPECT_TRUE(Tree(d)->IsChecked(root)) << "ticking a municipality ticks the root";
        EXPECT_EQ(d->SelectionText(), QStringLiteral("[@][7]"));
        Tick(d, root->child(1));
        EXPECT_TRUE(Tree(d)->IsChecked(root));
        EXPECT_EQ(d->SelectionText(), QStringLiteral("[@]"));

        // Must be set before the first focus change below, since leaving the postal code field is
        // what starts the lookup in this folder.
        d->m_postalCodeFolder = QDir(TestDataDir()).filePath(QStringLiteral(".."));
        // Sends the focus-out event directly instead of moving the real focus, so the result does
        // not depend on which window is active.
        auto leave = [&](const QString &zip) {
            Edit(d, 3516)->setText(zip);
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QCoreApplication::sendEvent(Edit(d, 3516), &out);
        };
        Edit(d, 3517)->clear();
        // A code with a hyphen and an incomplete second part is filled up with zeros, 001-00
        // becoming 001-0000, and the address found goes down to the ward only.
        leave(QStringLiteral("001-00"));
        EXPECT_EQ(Edit(d, 3516)->text(), QStringLiteral("001-0000"));
        EXPECT_EQ(Edit(d, 3517)->text(), QStringLiteral("北海道札幌市北区"));
        Edit(d, 3517)->clear();
        // Seven digits without a hyphen are looked up too, but the text stays as typed. The
        // address was cleared first because a lookup fills an empty field only.
        leave(QStringLiteral("0010010"));
        EXPECT_EQ(Edit(d, 3516)->text(), QStringLiteral("0010010"));
        EXPECT_EQ(Edit(d, 3517)->text(), QStringLiteral("北海道札幌市北区北十条西"));
        // The address from the previous lookup is deliberately left in place here, so this
        // different code must not change it.
        leave(QStringLiteral("0600001"));
        EXPECT_EQ(Edit(d, 3517)->text(), QStringLiteral("北海道札幌市北区北十条西"))
            << "an address is never overwritten";
    });
    EXPECT_EQ(boxes.count(), 0);
}

// 函館市's return is an increase/decrease return of a first year: an asset
// put in service this year and nothing carried into (イ). Before anything is
// written the user is asked whether an all-assets return is meant; いいえ
// writes no file for any municipality, はい writes them.
TEST_F(EltaxDialog, NothingCarriedIntoAnIncreaseDecreaseReturnAsksBeforeWriting)
{
    CSisanDataList assets;
    assets.SetTableName(CSisanDataList::kTableSisan);
    CSisanData *a = assets.AddNewWithFreeSeq();
    a->SetInt(SF_SISAN_CODE, 1);
    a->SetText(SF_SISAN_MEI, QStringLiteral("複合機"));
    // Dates are integers of the form yyyymmdd: 20240601 is 1 June 2024.
    a->SetInt(SF_SYUTOKU_DATE, 20240601);
    a->SetInt(SF_KYOUYOU_DATE, 20240601);
    a->SetInt(SF_SUURYOU, 1);
    a->SetAmount(SF_SYUTOKU_KAGAKU, 1250000);
    a->SetInt(SF_GENSYOU_RIYUU, 0);
    a->SetInt(SF_JOBAIKYAKU_MOTO_CODE, -1);
    a->SetInt(SF_GENSYOU_DATE, -1);
    // 3 is the id 函館市 was registered with in Open. 小樽市 gets no asset, which is why the いいえ run
    // expects a single question.
    a->SetInt(SF_SHINKOKU_SHITYOUSON, 3);
    a->SetInt(SF_SZEI_SISAN_SYURUI, 6);
    a->SetText(SF_SZEI_SISAN_CODE_1, QStringLiteral("1"));
    a->SetInt(SF_KYOUYOU_KANOU_DATE, 20240601);
    a->SetText(SF_SZEI_SISAN_MEI, QStringLiteral("複合機"));
    a->SetAmount(SF_SZEI_SYUTOKU_KAGAKU, 1250000);
    a->SetInt(SF_SZEI_TAIYOUNENSUU, 5);
    a->SetInt(SF_ZOUKA_JIYUU, 1);
    a->SetInt(SF_GENSYOU_JIYUU, 0);
    a->SetInt(SF_IDOU_DATE, -1);
    a->SetInt(SF_IDOU_SHITYOUSON, -1);
    ASSERT_TRUE(assets.Save());
    const QString folder = OutputFolder();
    // いいえ has to come first: the files written after はい stay in the shared folder and would break
    // the check that it is empty.
    for (int reply : {IDNO, IDYES}) {
        SCOPED_TRACE(reply);
        ScriptedMessageBoxes boxes({reply});
        Run([&](CTVRSZeiEltaxDlg *d) {
            Tick(d, Tree(d)->topLevelItem(0));
            Edit(d, 3507)->setText(QStringLiteral("12345678901"));
            Edit(d, 3523)->setText(folder);
            Create(d);
            EXPECT_EQ(d->isVisible(), reply == IDNO);
        });
        // At least one, not exactly one, because the はい run goes on to write files and may show
        // further boxes after the question. It also guards the access to the first box.
        ASSERT_GE(boxes.count(), 1);
        EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("北海道 函館市")));
        EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("全資産申告")));
        EXPECT_EQ(boxes.shown()[0].flags, unsigned(MB_YESNO | MB_ICONQUESTION));
        if (reply == IDNO) {
            EXPECT_EQ(boxes.count(), 1); // 小樽市 has nothing: not asked about
            EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList());
        } else {
            // Both municipalities get a file, including 小樽市, which has no assets.
            EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
        }
    }
}

TEST_F(EltaxDialog, SoleProprietorWithHiddenNumbersIsAskedFirst)
{
    // Replaces the company opened by SetUp with a sole proprietor before the menu item is
    // triggered.
    Open(true);
    ScriptedMessageBoxes boxes({IDNO});
    int opened = 0;
    Run([&](CTVRSZeiEltaxDlg *) { ++opened; });
    // The scripted answer is いいえ, and the dialog is still expected to open.
    EXPECT_EQ(opened, 1);
    ASSERT_GE(boxes.count(), 1);
    EXPECT_TRUE(
        boxes.shown()[0].text.startsWith(QStringLiteral("           個人番号の表示が「ＯＦＦ」です。")));
    // MB_DEFBUTTON2 makes the second button, いいえ, the default one.
    EXPECT_EQ(boxes.shown()[0].flags, unsigned(MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2));
}

// With TAVRO_SCREENSHOT_DIR set, the dialog as the menu opens it, filled
// in, is saved there (docs/eltax-dialog.png comes from this).
TEST_F(EltaxDialog, Screenshot)
{
    const QByteArray dirName = qgetenv("TAVRO_SCREENSHOT_DIR");
    // qgetenv returns an empty array for an unset variable as well as for an empty one, so both
    // skip the test.
    if (dirName.isEmpty())
        GTEST_SKIP() << "TAVRO_SCREENSHOT_DIR not set";
    Run([&](CTVRSZeiEltaxDlg *d) {
        Edit(d, 3516)->setText(QStringLiteral("040-8666"));
        Edit(d, 3517)->setText(QStringLiteral("北海道函館市東雲町４－１３"));
        Edit(d, 3526)->setText(QStringLiteral("0138"));
        Edit(d, 3527)->setText(QStringLiteral("21"));
        Edit(d, 3528)->setText(QStringLiteral("3111"));
        Edit(d, 3507)->setText(QStringLiteral("12345678901"));
        // Serves as display text for the picture: 作成 is not pressed in this test, so nothing is
        // written there.
        Edit(d, 3523)->setText(QStringLiteral("/home/keiri/eltax"));
        Tick(d, Tree(d)->topLevelItem(0));
        // The root click ticked both municipalities, so this one clears 小樽市 again and the picture
        // shows a ticked and an unticked box.
        Tick(d, Tree(d)->topLevelItem(0)->child(1));
        // Lets pending layout and paint events finish before the dialog is grabbed.
        QCoreApplication::processEvents();
        EXPECT_TRUE(d->grab().save(QString::fromLocal8Bit(dirName) + QStringLiteral("/eltax-dialog.png")));
    });
}

} // namespace

// A return stored with a 作成年月日 or 事業開始年月 that is no day (kept by an
// earlier version of the program): 作成 names it with the municipality, and
// no file is written.
TEST_F(EltaxDialog, AReturnDateThatIsNoDayWritesNoFile)
{
    // Each case replaces one item of an otherwise valid set of dates; message is the text expected
    // after the municipality's name.
    struct Case {
        const char *name;
        SZeiItem item;
        const char *text;
        const char *message;
    };
    const Case cases[] = {
        {"作成年月日 13月", szei::sakuseiMonth, "13", "作成年月日が不正な値です"},
        {"作成年月日 32日", szei::sakuseiDay, "32", "作成年月日が不正な値です"},
        {"事業開始年月 平成30年13月", szei::kaishiMonth, "13", "事業開始年月が不正な値です"},
    };
    const QString folder = OutputFolder();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The block ends the list's life before the dialog opens, so the dialog has to work
            // from what was saved.
            CSZeiShinkokusyoList returns;
            ASSERT_TRUE(returns.Load());
            CSZeiShinkokusyoData *ret = returns.GetAt(0);
            ASSERT_NE(ret, nullptr);
            // The store still holds the bad value of the previous case, so all seven items are set
            // back to valid ones each time. Otherwise month 13 from the first case would still be
            // there in the second. Era 3 with year 30 is the 平成30年 of the third case's name.
            for (const auto &[item, text] : {std::pair{szei::sakuseiEra, "4"}, std::pair{szei::sakuseiYear, "07"},
                                             std::pair{szei::sakuseiMonth, "01"}, std::pair{szei::sakuseiDay, "15"},
                                             std::pair{szei::kaishiEra, "3"}, std::pair{szei::kaishiYear, "30"},
                                             std::pair{szei::kaishiMonth, "04"}})
            {
                // Typed on the return screen: kept over what the header
                // would be built with.
                ret->SetItemText(item, QString::fromUtf8(text));
                ret->Override(item) = 1;
            }
            // Has to follow the loop, which would otherwise overwrite the bad value with the valid
            // one.
            ret->SetItemText(c.item, QString::fromUtf8(c.text));
            ASSERT_TRUE(returns.Save());
        }
        ScriptedMessageBoxes boxes;
        Run([&](CTVRSZeiEltaxDlg *d) {
            Tick(d, Tree(d)->topLevelItem(0));
            Edit(d, 3507)->setText(QStringLiteral("12345678901"));
            Edit(d, 3523)->setText(folder);
            Create(d);
            EXPECT_TRUE(d->isVisible());
        });
        ASSERT_EQ(boxes.count(), 1) << boxes.shown()[0].text.toStdString();
        // Both municipalities are ticked, but the one box names 函館市, whose return was changed.
        EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("北海道 函館市\n\n") + QString::fromUtf8(c.message));
        // The folder is shared by all the cases and must still be empty after each of them.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
}

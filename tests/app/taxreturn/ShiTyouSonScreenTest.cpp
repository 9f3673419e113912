// SPDX-License-Identifier: GPL-3.0-or-later
// The municipality registration screen reached as a user reaches it: the
// program started, a company opened, 資産税 > 償却資産税申告 > 市町村登録 through
// its menu action, then the function keys and the registration dialog.
#include <gtest/gtest.h>

#include <array>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "../../appui/AppUiTestSupport.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "controls/EditEx.h"
#include "framework/FunctionBar.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/prompt/MessageBox.h"
#include "printing/PreviewViewExORG.h"
#include "printing/PrintDCEX.h"
#include "printing/PrinterDefaults.h"
#include "printing/RecordingSurface.h"
#include "session/AppData.h"
#include "session/TVRDatabase.h"
#include "support/CompanyFixture.h"
#include "taxreturn/SZeiListCtrl.h"
#include "taxreturn/SZeiRecords.h"
#include "taxreturn/SZeiShiTyouSon.h"
#include "taxreturn/SZeiShiTyouSonDlg.h"

namespace {

void exec(const QString &sql)
{
    DaoDatabase db;
    db.Open(AppData().m_strDataPath + QStringLiteral(".ma1"), false, false, CompanyConnectString());
    db.Execute(sql);
}

// What the company file holds.
QByteArray storedList()
{
    CShiTyouSonList list;
    EXPECT_TRUE(list.Load());
    return list.ToBlob();
}

// A refusing trigger on the municipality table while alive.
struct RefusedSaves {
    RefusedSaves()
    {
        exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON [地方税市町村] BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    ~RefusedSaves() { exec(QStringLiteral("DROP TRIGGER refuse")); }
};

struct MuniCompany {
    TestDir dir;
    StartedProgram program{dir};
    CMainFrame *frame = nullptr;

    MuniCompany()
    {
        frame = TestApp().mainFrame();
        frame->resize(1280, 800);
        // The fixture company the return screens' tests use too: its file
        // is made and brought up to date once for the program.
        const QString base = MakeCurrentCompanyFile(dir.path(), QStringLiteral("テスト商事"));
        frame->OpenCompanyPath(base);
        EXPECT_TRUE(AppData().isCompanyOpen());
    }

    ~MuniCompany()
    {
        for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
            w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The screen opened through its menu action.
    CTVRSZeiShiTyouSonFrm *open()
    {
        QAction *action = frame->CommandAction(35083);
        EXPECT_NE(action, nullptr);
        if (!action)
            return nullptr;
        EXPECT_TRUE(action->isEnabled());
        action->trigger();
        ProcessPostedEvents();
        for (QMdiSubWindow *w : frame->mdiArea()->subWindowList())
            if (auto *frm = qobject_cast<CTVRSZeiShiTyouSonFrm *>(w)) {
                frm->showMaximized();
                ProcessPostedEvents();
                return frm;
            }
        return nullptr;
    }
};

void pressKey(CTVRSZeiShiTyouSonFrm *frm, Qt::Key key)
{
    QTest::keyClick(frm->View()->list(), key);
    ProcessPostedEvents();
}

// The dialog's controls.
CEditEx *codeEdit(QDialog *dlg)
{
    return dlg->findChild<CEditEx *>(QStringLiteral("9255"));
}

QComboBox *box(QDialog *dlg, int id)
{
    return dlg->findChild<QComboBox *>(QString::number(id));
}

QRadioButton *radio(QDialog *dlg, int id)
{
    return dlg->findChild<QRadioButton *>(QString::number(id));
}

void choose(QDialog *dlg, int id, const QString &text)
{
    QComboBox *b = box(dlg, id);
    ASSERT_NE(b, nullptr);
    const int index = b->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    b->setCurrentIndex(index);
}

void clickRegister(QDialog *dlg)
{
    dlg->findChild<QPushButton *>(QStringLiteral("1095"))->click();
}

// A complete choice: code, prefecture, municipality, tax office and the
// buttons of the four options.
void fill(QDialog *dlg, const QString &code, const QString &pref, const QString &city, const QString &office,
          std::initializer_list<int> buttons = {2484, 2486, 2489})
{
    codeEdit(dlg)->setText(code);
    choose(dlg, 1234, pref);
    choose(dlg, 1235, city);
    choose(dlg, 1236, office);
    for (int id : buttons)
        radio(dlg, id)->click();
}

QStringList rowTexts(CTVRSZeiListCtrl *list, int row)
{
    QStringList t;
    for (int c = 0; c < list->columnCount(); ++c)
        t << list->GetItemText(row, c);
    return t;
}

QStringList shownTexts(const ScriptedMessageBoxes &boxes)
{
    QStringList t;
    for (const auto &s : boxes.shown())
        t << s.text;
    return t;
}

// 千代田都税事務所 as code 1 and 横浜市西区 as the given code, both with the
// four options given.
void saveTwoRegistrations(int secondCode, std::array<int, 4> options)
{
    CShiTyouSonList list;
    int opts[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::copy(options.begin(), options.end(), opts);
    list.AddEntry(1, 1, 13, 113101, 213101, opts);
    list.AddEntry(2, secondCode, 14, 114100, 214103, opts);
    list.lastId = 2;
    ASSERT_TRUE(list.Save());
}

QString shotPath(const QString &name)
{
    const QString dir = qEnvironmentVariable("TAVRO_SCREENSHOT_DIR");
    return dir.isEmpty() ? QString() : QDir(dir).filePath(name);
}

} // namespace

TEST(ShiTyouSonScreen, DialogChecksInOrder)
{
    MuniCompany company;
    CTVRSZeiShiTyouSonFrm *frm = company.open();
    ASSERT_NE(frm, nullptr);
    EXPECT_EQ(frm->View()->list()->GetItemCount(), 0);
    ScriptedMessageBoxes boxes;
    // Each step changes the dialog and presses 登録; the message of the
    // first check that fails is the one shown.
    struct Step {
        std::function<void(QDialog *)> change;
        const char *message;
    };
    const std::vector<Step> steps = {
        {[](QDialog *d) { codeEdit(d)->setText(QStringLiteral("0")); }, "コードは1以上を使用してください。"},
        {[](QDialog *d) { codeEdit(d)->setText(QStringLiteral("-3")); }, "コードは1以上を使用してください。"},
        {[](QDialog *d) { codeEdit(d)->setText(QStringLiteral("99")); }, "都道府県を選択してください。"},
        {[](QDialog *d) { choose(d, 1234, QStringLiteral("東京都")); }, "市町村を選択してください。"},
        {[](QDialog *d) { choose(d, 1235, QStringLiteral("千代田区")); }, "税務事務所名を選択してください。"},
        {[](QDialog *d) {
             choose(d, 1236, QStringLiteral("千代田都税事務所"));
             radio(d, 2491)->setChecked(false); // the office's default checked it
         },
         "資産コードの設定を選択してください。"},
        {[](QDialog *d) { radio(d, 2485)->click(); }, "抹消コードの設定を選択してください。"},
        {[](QDialog *d) { radio(d, 2488)->click(); }, "部分除却の場合の減少資産明細の設定を選択してください。"},
        {[](QDialog *d) { radio(d, 2490)->click(); }, "資産名の設定を選択してください。"},
    };
    int dialogs = 0;
    DialogAnswerer answer([&](QDialog *dlg) {
        ++dialogs;
        EXPECT_EQ(dlg->objectName(), QStringLiteral("665"));
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("市町村登録画面"));
        // The first registration proposes code 1; every option unchecked.
        EXPECT_EQ(codeEdit(dlg)->GetValue(), QStringLiteral("1"));
        for (int id = 2484; id <= 2492; ++id)
            EXPECT_FALSE(radio(dlg, id)->isChecked()) << id;
        for (const Step &s : steps) {
            boxes.clear();
            s.change(dlg);
            clickRegister(dlg);
            EXPECT_EQ(shownTexts(boxes), QStringList{QString::fromUtf8(s.message)});
            EXPECT_TRUE(dlg->isVisible());
        }
        // The office shows its addressee; plain radio buttons: a click on a
        // checked one keeps it, a click on another moves the check.
        EXPECT_EQ(dlg->findChild<QLineEdit *>(QStringLiteral("9257"))->text(), QStringLiteral("千代田都税事務所長"));
        radio(dlg, 2490)->click();
        EXPECT_TRUE(radio(dlg, 2490)->isChecked());
        radio(dlg, 2489)->click();
        EXPECT_FALSE(radio(dlg, 2490)->isChecked());
        radio(dlg, 2492)->click();
        boxes.clear();
        clickRegister(dlg);
        EXPECT_EQ(boxes.count(), 0);
    });
    pressKey(frm, Qt::Key_F3);
    EXPECT_EQ(dialogs, 1);
    CTVRSZeiListCtrl *list = frm->View()->list();
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(rowTexts(list, 0),
              (QStringList{"data", "99", "東京都", "千代田区", "千代田都税事務所", "償却資産コードはブランクにする",
                           "抹消コードはブランクにする", "減少した資産を計上する", "カナで出力する"}));
    // Saved at once: 99, tax office 213101, options 1, 2, 0, 1.
    CShiTyouSonList stored;
    ASSERT_TRUE(stored.Load());
    ASSERT_EQ(stored.GetCount(), 1);
    const CShiTyouSonData *e = stored.GetAt(0);
    EXPECT_EQ(e->id, 1);
    EXPECT_EQ(e->code, 99);
    EXPECT_EQ(e->prefNodeId, 13);
    EXPECT_EQ(e->cityNodeId, 113101);
    EXPECT_EQ(e->officeNodeId, 213101);
    EXPECT_EQ((std::vector<int>{e->assetCodeMode, e->cancelCodeMode, e->partialMode, e->nameMode}),
              (std::vector<int>{1, 2, 0, 1}));
}

TEST(ShiTyouSonScreen, RegisterEditDeleteAndReopen)
{
    MuniCompany company;
    CTVRSZeiShiTyouSonFrm *frm = company.open();
    ASSERT_NE(frm, nullptr);
    CTVRSZeiListCtrl *list = frm->View()->list();
    ScriptedMessageBoxes boxes;

    // Two registrations; the second names the same municipality with
    // another office (allowed), after trying code 1 and the same office.
    {
        DialogAnswerer answer([](QDialog *dlg) {
            fill(dlg, QStringLiteral("1"), QStringLiteral("神奈川県"), QStringLiteral("横浜市"),
                 QStringLiteral("横浜市鶴見区"));
            clickRegister(dlg);
        });
        pressKey(frm, Qt::Key_F3);
    }
    {
        DialogAnswerer answer([&](QDialog *dlg) {
            EXPECT_EQ(codeEdit(dlg)->GetValue(), QStringLiteral("2"));
            fill(dlg, QStringLiteral("1"), QStringLiteral("神奈川県"), QStringLiteral("横浜市"),
                 QStringLiteral("横浜市鶴見区"));
            clickRegister(dlg);
            codeEdit(dlg)->setText(QStringLiteral("5"));
            clickRegister(dlg);
            choose(dlg, 1236, QStringLiteral("横浜市西区"));
            clickRegister(dlg);
        });
        pressKey(frm, Qt::Key_F3);
    }
    EXPECT_EQ(shownTexts(boxes), (QStringList{"既に使用されているコードです。", "既に使用されている市町村です。"}));
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(1, 1), QStringLiteral("5"));
    EXPECT_EQ(list->GetItemText(1, 4), QStringLiteral("横浜市西区"));
    EXPECT_EQ(storedList(), frm->Doc()->m_list.ToBlob());

    // A cancelled new registration leaves the list and the file as they
    // were: the next proposes the same free code.
    const QByteArray before = storedList();
    {
        DialogAnswerer answer([](QDialog *dlg) {
            EXPECT_EQ(codeEdit(dlg)->GetValue(), QStringLiteral("2"));
            dlg->findChild<QPushButton *>(QStringLiteral("6061"))->click();
        });
        pressKey(frm, Qt::Key_F3);
        EXPECT_EQ(answer.count(), 1);
    }
    EXPECT_EQ(frm->Doc()->m_list.GetCount(), 2);
    EXPECT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(storedList(), before);

    // F8 without a selection does nothing; with one it edits the row.
    list->clearSelection();
    ProcessPostedEvents();
    EXPECT_FALSE(frm->functionBar()->IsKeyEnabled(7));
    EXPECT_FALSE(frm->functionBar()->IsKeyEnabled(4));
    {
        DialogAnswerer answer([](QDialog *) { ADD_FAILURE() << "no dialog without a selection"; });
        pressKey(frm, Qt::Key_F8);
    }
    list->SelectRow(0);
    ProcessPostedEvents();
    EXPECT_TRUE(frm->functionBar()->IsKeyEnabled(7));
    {
        DialogAnswerer answer([](QDialog *dlg) {
            // The stored choice is shown.
            EXPECT_EQ(box(dlg, 1234)->currentText(), QStringLiteral("神奈川県"));
            EXPECT_EQ(box(dlg, 1235)->currentText(), QStringLiteral("横浜市"));
            EXPECT_EQ(box(dlg, 1236)->currentText(), QStringLiteral("横浜市鶴見区"));
            EXPECT_EQ(dlg->findChild<QLineEdit *>(QStringLiteral("9257"))->text(), QStringLiteral("横浜市長"));
            EXPECT_TRUE(radio(dlg, 2484)->isChecked());
            radio(dlg, 2485)->click();
            clickRegister(dlg);
        });
        pressKey(frm, Qt::Key_F8);
    }
    EXPECT_EQ(list->GetItemText(0, 5), QStringLiteral("償却資産コードはブランクにする"));
    EXPECT_EQ(storedList(), frm->Doc()->m_list.ToBlob());

    // The file refuses a change: an edit and a new registration are taken
    // back, a deletion keeps the row and says nothing of success.
    const QByteArray kept = storedList();
    {
        RefusedSaves refused;
        boxes.clear();
        {
            DialogAnswerer answer([](QDialog *dlg) {
                radio(dlg, 2484)->click();
                clickRegister(dlg);
            });
            pressKey(frm, Qt::Key_F8);
        }
        EXPECT_EQ(frm->Doc()->m_list.GetAt(0)->assetCodeMode, 1);
        EXPECT_EQ(list->GetItemText(0, 5), QStringLiteral("償却資産コードはブランクにする"));
        {
            DialogAnswerer answer([](QDialog *dlg) {
                fill(dlg, QStringLiteral("7"), QStringLiteral("東京都"), QStringLiteral("八王子市"),
                     QStringLiteral("八王子市"));
                clickRegister(dlg);
            });
            pressKey(frm, Qt::Key_F3);
        }
        EXPECT_EQ(frm->Doc()->m_list.GetCount(), 2);
        EXPECT_EQ(list->GetItemCount(), 2);
        list->SelectRow(1);
        ProcessPostedEvents();
        boxes.addReply(IDYES);
        pressKey(frm, Qt::Key_F5);
        const QStringList texts = shownTexts(boxes);
        ASSERT_EQ(texts.size(), 4);
        EXPECT_TRUE(texts[0].startsWith(QStringLiteral("DAO Error 020")));
        EXPECT_TRUE(texts[1].startsWith(QStringLiteral("DAO Error 020")));
        EXPECT_EQ(texts[2], QStringLiteral("市町村データ(コード:5)を削除します。\r\nよろしいですか？"));
        EXPECT_TRUE(texts[3].startsWith(QStringLiteral("DAO Error 020")));
        EXPECT_EQ(list->GetItemCount(), 2);
        EXPECT_EQ(frm->Doc()->m_list.GetCount(), 2);
        EXPECT_EQ(static_cast<CShiTyouSonData *>(list->GetItemData(1)), frm->Doc()->m_list.GetAt(1));
        EXPECT_EQ(frm->Doc()->m_list.GetAt(1)->code, 5);
    }
    EXPECT_EQ(storedList(), kept);

    // No answers the question: nothing happens. Yes deletes; the last row
    // gone, the new last row is selected.
    boxes.clear();
    list->SelectRow(1);
    ProcessPostedEvents();
    boxes.addReply(IDNO);
    pressKey(frm, Qt::Key_F5);
    EXPECT_EQ(list->GetItemCount(), 2);
    boxes.addReply(IDYES);
    pressKey(frm, Qt::Key_F5);
    EXPECT_EQ(shownTexts(boxes).mid(1),
              (QStringList{"市町村データ(コード:5)を削除します。\r\nよろしいですか？", "削除しました。"}));
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetSelectedRow(), 0);
    EXPECT_EQ(storedList(), frm->Doc()->m_list.ToBlob());

    // Closed with F12 and opened again: the file's list.
    pressKey(frm, Qt::Key_F12);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frm = company.open();
    ASSERT_NE(frm, nullptr);
    list = frm->View()->list();
    ASSERT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetItemText(0, 1), QStringLiteral("1"));
    EXPECT_EQ(list->GetItemText(0, 4), QStringLiteral("横浜市鶴見区"));

    // The only row deleted: nothing is selected.
    list->SelectRow(0);
    ProcessPostedEvents();
    boxes.addReply(IDYES);
    pressKey(frm, Qt::Key_F5);
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(list->GetSelectedRow(), -1);
    EXPECT_FALSE(frm->functionBar()->IsKeyEnabled(4));
}

// A master of our own: an office whose returns print the asset names'
// readings by default, and an entry whose office is no longer there.
TEST(ShiTyouSonScreen, OfficeDefaultsAndVanishedOffice)
{
    MuniCompany company;
    TestDir data;
    {
        QByteArray b;
        auto num = [&b](int v) { b.append(reinterpret_cast<const char *>(&v), 4); };
        auto node = [&](int id, int nameMode, const QStringList &texts) {
            num(6);
            num(id);
            num(nameMode);
            // The names here are ASCII, the same bytes in CP932.
            for (int i = 0; i < 14; ++i) {
                const QByteArray t = i < texts.size() ? texts[i].toLatin1() : QByteArray();
                num(int(t.size()));
                b.append(t);
            }
        };
        num(1);
        node(1, 0, {"", "", "Pref"});
        num(1);
        node(101, 0, {"", "", "Pref", "City"});
        num(2);
        node(201, 1, {"0001", "", "Pref", "City", "Kana office", "Kana head"});
        node(202, 0, {"0002", "", "Pref", "City", "Kanji office", "Kanji head"});
        QFile f(data.path() + QStringLiteral("/SCS.bin"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
    }
    const QString realData = AppData().m_strProgramDataDir;
    AppData().m_strProgramDataDir = data.path() + QStringLiteral("/");
    // Registered earlier: 1 on office 201 with 漢字 stored, 2 on a
    // prefecture, municipality and office that a newer master dropped.
    {
        CShiTyouSonList list;
        const int kanji[10] = {0, 0, 0, 0, -1, -1, -1, -1, -1, -1};
        list.AddEntry(1, 1, 1, 101, 201, kanji);
        list.AddEntry(2, 2, 9, 909, 299, kanji);
        list.lastId = 2;
        ASSERT_TRUE(list.Save());
    }
    ScriptedMessageBoxes boxes;
    CTVRSZeiShiTyouSonFrm *frm = company.open();
    AppData().m_strProgramDataDir = realData;
    ASSERT_NE(frm, nullptr);
    CTVRSZeiListCtrl *list = frm->View()->list();
    ASSERT_EQ(list->GetItemCount(), 2);
    EXPECT_EQ(list->GetItemText(0, 4), QStringLiteral("Kana office"));
    EXPECT_EQ(list->GetItemText(1, 2), QString());
    EXPECT_EQ(list->GetItemText(1, 4), QString());
    boxes.clear();

    // The stored 漢字 wins over the office's カナ default when the dialog
    // opens; choosing the office again applies the default.
    list->SelectRow(0);
    ProcessPostedEvents();
    {
        DialogAnswerer answer([](QDialog *dlg) {
            EXPECT_TRUE(radio(dlg, 2491)->isChecked());
            EXPECT_FALSE(radio(dlg, 2492)->isChecked());
            choose(dlg, 1236, QStringLiteral("Kanji office"));
            EXPECT_TRUE(radio(dlg, 2491)->isChecked());
            choose(dlg, 1236, QStringLiteral("Kana office"));
            EXPECT_TRUE(radio(dlg, 2492)->isChecked());
            EXPECT_EQ(dlg->findChild<QLineEdit *>(QStringLiteral("9257"))->text(), QStringLiteral("Kana head"));
            // Another municipality empties the office and the addressee.
            choose(dlg, 1234, QStringLiteral("Pref"));
            dlg->findChild<QPushButton *>(QStringLiteral("6061"))->click();
        });
        pressKey(frm, Qt::Key_F8);
    }
    // The vanished office: empty boxes until a complete choice is made.
    list->SelectRow(1);
    ProcessPostedEvents();
    {
        DialogAnswerer answer([&](QDialog *dlg) {
            EXPECT_EQ(box(dlg, 1234)->currentIndex(), -1);
            EXPECT_EQ(box(dlg, 1235)->count(), 0);
            EXPECT_EQ(box(dlg, 1236)->count(), 0);
            clickRegister(dlg);
            EXPECT_EQ(shownTexts(boxes), QStringList{"都道府県を選択してください。"});
            choose(dlg, 1234, QStringLiteral("Pref"));
            choose(dlg, 1235, QStringLiteral("City"));
            choose(dlg, 1236, QStringLiteral("Kanji office"));
            clickRegister(dlg);
        });
        pressKey(frm, Qt::Key_F8);
    }
    EXPECT_EQ(shownTexts(boxes), QStringList{"都道府県を選択してください。"});
    EXPECT_EQ(list->GetItemText(1, 4), QStringLiteral("Kanji office"));
    EXPECT_EQ(frm->Doc()->m_list.GetAt(1)->officeNodeId, 202);
}

// The screen with its dialog as the user sees it (real master).
TEST(ShiTyouSonScreen, Picture)
{
    const QString shot = shotPath(QStringLiteral("municipality-registration-665.png"));
    if (shot.isEmpty())
        GTEST_SKIP() << "TAVRO_SCREENSHOT_DIR not set";
    MuniCompany company;
    saveTwoRegistrations(2, {0, 0, 0, 0});
    CTVRSZeiShiTyouSonFrm *frm = company.open();
    ASSERT_NE(frm, nullptr);
    frm->View()->list()->SelectRow(1);
    ProcessPostedEvents();
    DialogAnswerer answer([&](QDialog *dlg) {
        fill(dlg, QStringLiteral("3"), QStringLiteral("東京都"), QStringLiteral("八王子市"), QStringLiteral("八王子市"),
             {2484, 2486, 2489});
        ProcessPostedEvents();
        // The screen with the dialog over its middle, as a user sees them.
        QPixmap picture = company.frame->grab();
        const QPixmap dialog = dlg->grab();
        QPainter p(&picture);
        p.drawPixmap((picture.width() - dialog.width()) / 2, (picture.height() - dialog.height()) / 2, dialog);
        p.end();
        EXPECT_TRUE(picture.save(shot));
    });
    pressKey(frm, Qt::Key_F3);
}

// Ctrl+P prints the list without a print dialog on A4 portrait, 57609
// previews it: the caption, the column heads and each registration's row
// as the list shows it.
TEST(ShiTyouSonScreen, PrintsTheList)
{
    MuniCompany company;
    saveTwoRegistrations(12, {0, 1, 0, 1});
    CTVRSZeiShiTyouSonFrm *frm = company.open();
    ASSERT_NE(frm, nullptr);
    CTVRSZeiShiTyouSonView *view = frm->View();
    EXPECT_EQ(view->PrintPageCount(), 1);

    CRecordingSurface page;
    {
        QPainter p(&page);
        CPrintDCEX &dc = frm->Doc()->printContext();
        dc.PrepareDC(&p, false);
        view->DrawPrintPage(p, 1);
    }
    QStringList texts;
    for (const auto &t : page.texts())
        texts << t.text;
    for (const char *expected : {"償却資産申告市町村", "コード", "税務事務所", "資産名", "千代田都税事務所",
                                 "横浜市西区", "12", "カナで出力する"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
    // Everything inside the page's width.
    for (const auto &t : page.texts())
        EXPECT_LE(t.rect.right(), 2100) << t.text.toStdString();

    TestDir out;
    const QString pdf = out.file(QStringLiteral("list.pdf"));
    GetAppDevMode()->printerName = CPrinterDefaults::PdfPrinterName();
    CPrinterDefaults::SetPdfFileHook([&](const QString &) { return pdf; });
    {
        ScriptedMessageBoxes boxes;
        QTest::keyClick(view->list(), Qt::Key_P, Qt::ControlModifier);
        ProcessPostedEvents();
        EXPECT_EQ(boxes.count(), 0);
    }
    CPrinterDefaults::SetPdfFileHook({});
    ASSERT_TRUE(QFile::exists(pdf));
    const QString shot = shotPath(QStringLiteral("municipality-registration-print.png"));
    if (!shot.isEmpty())
        QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                                       QStringLiteral("-singlefile"), pdf, shot.chopped(4)});

    frm->SendCommand(57609);
    ProcessPostedEvents();
    auto *preview = frm->findChild<CPreviewViewExORG *>(QStringLiteral("ShiTyouSonPreview"));
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->pageCount(), 1);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTreeWidget>

#include "../../mynumber/MyNumberUiSupport.h"
#include "app/MainFrame.h"
#include "app/TavroApp.h"
#include "controls/EditEx.h"
#include "mynumber/LogData2.h"
#include "mynumber/MyNumberPasswordDialog.h"
#include "mynumber/MyNumberSession.h"
#include "platform/dao/DaoDatabase.h"
#include "printing/PrinterDefaults.h"
#include "support/KilledWrite.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"

namespace {

// The controls of dialog 9503.
struct SettingControls {
    // The pointers belong to the dialog and are valid only while it lives. A control that is not
    // found leaves a null pointer here, which shows only when a test uses it.
    explicit SettingControls(QDialog *d)
        : dialog(d), label(d->findChild<QLabel *>(QStringLiteral("1489"))),
          number(d->findChild<CEditEx *>(QStringLiteral("9255"))),
          password(d->findChild<QPushButton *>(QStringLiteral("1095"))),
          cancelWork(d->findChild<QPushButton *>(QStringLiteral("6063"))),
          close(d->findChild<QPushButton *>(QStringLiteral("6062"))),
          registerButton(d->findChild<QPushButton *>(QStringLiteral("6064")))
    {
        EXPECT_EQ(d->objectName(), QStringLiteral("9503"));
        EXPECT_EQ(d->windowTitle(), QStringLiteral("マイナンバー設定"));
    }
    // Types a text into the field and leaves it, as a user does.
    void type(const QString &text)
    {
        number->setText(text);
        // Setting the text does not move the focus, so the event is sent by hand. sendEvent
        // delivers it at once: the dialog has reacted before this method returns, and the event
        // may live on the stack.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(number, &out);
    }
    // isHidden tells whether the button itself was hidden; isVisible would also be false when only
    // its window is not on screen.
    bool shows(QPushButton *b) const { return !b->isHidden(); }
    // Presses a function key in the field.
    void press(Qt::Key key)
    {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(number, &down);
    }
    QDialog *dialog;
    QLabel *label;
    CEditEx *number;
    QPushButton *password, *cancelWork, *close, *registerButton;
};

// Runs the settings command through its menu item; body gets the dialog.
void RunSettings(PromptScript &prompts, const std::function<void(SettingControls &)> &body)
{
    QAction *item = TestApp().mainFrame()->findChild<QAction *>(QStringLiteral("35087"));
    ASSERT_NE(item, nullptr);
    // Triggering a disabled action does nothing, so this tells a disabled menu item from a dialog
    // that failed to open.
    ASSERT_TRUE(item->isEnabled());
    int opened = 0;
    // The handler answers password prompts from the script and passes on the settings dialog. That
    // is why opened stays 1 even when prompts come up while body runs.
    DialogAnswerer answer(prompts.handler([&](QDialog *d) {
        ++opened;
        SettingControls c(d);
        body(c);
        // The dialog has to be closed for trigger() to return, also when a failed ASSERT ended
        // body early. The click works on a hidden button too, so an edit still pending is simply
        // abandoned.
        if (d->isVisible())
            c.close->click();
    }));
    item->trigger();
    EXPECT_EQ(opened, 1);
}

// Reads the column straight from the database file, past the store's own decoding. The company's
// own number is kept under employee code -1. The table name is put into the text because SQL
// cannot bind a name as a parameter.
QVariant StoredText(const QString &table)
{
    DaoDatabase db;
    db.Open(AppData().m_strMyNumberDbPath);
    return db.QueryValue(QStringLiteral("SELECT Code_1 FROM %1 WHERE [従業員コード] = -1").arg(table));
}

TEST(MyNumberSettings, SoleProprietorRegistersPasswordAndNumber)
{
    TestDir dir;
    StartedProgram program(dir);
    const QString base = OpenCompany(dir, true);
    const QString pdf = dir.file(QStringLiteral("log.pdf"));
    CPrinterDefaults::SetPdfFileHook([pdf](const QString &) { return pdf; });
    ScriptedMessageBoxes boxes;
    // The first answer sets the password; the second is for the prompt of the display switch that
    // follows it.
    PromptScript prompts({QStringLiteral("secret"), QStringLiteral("secret")});
    RunSettings(prompts, [&](SettingControls &c) {
        EXPECT_EQ(c.label->text(), QStringLiteral("個人番号"));
        EXPECT_TRUE(c.shows(c.password));
        EXPECT_EQ(c.password->text(), QStringLiteral("表示パスワード設定"));
        EXPECT_FALSE(c.number->isEnabled()) << "no display password yet";
        EXPECT_TRUE(c.shows(c.close));
        EXPECT_FALSE(c.shows(c.registerButton));
        // Registering the password runs the switch, which asks once more.
        c.password->click();
        EXPECT_EQ(prompts.prompts(), 2);
        EXPECT_EQ(MyNumberSession().m_bShowMyNumber, 1);
        EXPECT_EQ(c.password->text(), QStringLiteral("表示パスワード変更"));
        EXPECT_TRUE(c.number->isEnabled());
        // The last digit is the check digit: the weighted sum of the first eleven is 212, 212 mod
        // 11 is 3, and 11 - 3 = 8.
        c.type(QStringLiteral("123456789018"));
        // An edit swaps the buttons: registering and cancelling appear and closing goes away,
        // until the edit is registered or cancelled.
        EXPECT_TRUE(c.shows(c.registerButton));
        EXPECT_TRUE(c.shows(c.cancelWork));
        EXPECT_FALSE(c.shows(c.close));
        Screenshot(c.dialog, QStringLiteral("mynumber-settings-9503-kojin-edited.png"));
        c.registerButton->click();
        EXPECT_EQ(c.number->text(), QStringLiteral("123456789018"));
        EXPECT_TRUE(c.shows(c.close));
        Screenshot(c.dialog, QStringLiteral("mynumber-settings-9503-kojin.png"));
    });
    EXPECT_EQ(prompts.titles(), (QStringList{QStringLiteral("表示パスワードの設定"), QStringLiteral("表示パスワードを入力してください")}));
    EXPECT_EQ(Texts(boxes), QStringList{QStringLiteral("パスワードを登録しました")});
    EXPECT_EQ(MyNumberSession().store.GetCompanyNumber(), QStringLiteral("123456789018"));
    // The two stored parts, as computed outside the project.
    EXPECT_EQ(StoredText(QStringLiteral("Number1")).toString(), QStringLiteral("4f15b90637f7"));
    EXPECT_EQ(StoredText(QStringLiteral("Number2")).toString(), QStringLiteral("4810b20b32c67306"));

    // The log viewer lists what was done and prints it.
    {
        ScriptedMessageBoxes print({IDYES});
        // Starts at -1 so that a viewer that never opened cannot be mistaken for an empty list.
        int listed = -1;
        DialogAnswerer answer([&](QDialog *d) {
            auto *list = d->findChild<QTreeWidget *>(QStringLiteral("1496"));
            ASSERT_NE(list, nullptr);
            listed = list->topLevelItemCount();
            QStringList works;
            for (int i = 0; i < listed; ++i)
                works << list->topLevelItem(i)->text(4) + QLatin1Char(' ') + list->topLevelItem(i)->text(5);
            // Oldest first, and in the order of the steps above: the password was registered, the
            // switch showed the number, the number was registered.
            EXPECT_EQ(works, (QStringList{QStringLiteral("作成 個人番号表示パスワード登録"), QStringLiteral("ボタン 個人番号の表示"),
                                          QStringLiteral("作成 基本情報の個人番号登録")}));
            d->findChild<QPushButton *>(QStringLiteral("1095"))->click();
        });
        EXPECT_TRUE(TestApp().mainFrame()->OnCommand(35077));
        EXPECT_EQ(listed, 3);
        EXPECT_EQ(Texts(print), QStringList{QStringLiteral("印刷を行ないます。よろしいですか？")});
        EXPECT_TRUE(QFile::exists(pdf));
    }
    CPrinterDefaults::SetPdfFileHook({});

    // Nothing the program wrote holds the number or the password in clear.
    TestApp().mainFrame()->findChild<QAction *>(QStringLiteral("35079"))->trigger(); // hide again
    // The files are searched as raw bytes. Each must open, so a file that was never written fails
    // the test instead of passing as free of secrets.
    for (const QString &f : {AppData().m_strMyNumberDbPath, AppData().m_strLogDbPath, base + QStringLiteral(".ma1"),
                             dir.file(QStringLiteral("profile.ini")), pdf}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << f.toStdString();
        const QByteArray all = file.readAll();
        // The last seven digits are searched for as well, so that a part of the number left in
        // clear is found too.
        for (const char *secret : {"123456789018", "6789018", "secret", "PevrolTandisgumwex"})
            EXPECT_FALSE(all.contains(secret)) << f.toStdString() << " " << secret;
    }
}

TEST(MyNumberSettings, CorporationNumberInvalidCancelAndRegister)
{
    TestDir dir;
    StartedProgram program(dir);
    OpenCompany(dir, false);
    ScriptedMessageBoxes boxes;
    // An empty script: a corporation's number needs no password, and the count of prompts is
    // checked to be 0 at the end.
    PromptScript prompts({});
    RunSettings(prompts, [&](SettingControls &c) {
        EXPECT_EQ(c.label->text(), QStringLiteral("法人番号"));
        EXPECT_FALSE(c.shows(c.password));
        EXPECT_TRUE(c.number->isEnabled()) << "a corporation's number is public";
        // A wrong check digit is refused; the field keeps the text.
        c.type(QStringLiteral("1123456789012"));
        // In a corporate number the check digit comes first. For 123456789012 the weighted sum is
        // 74, 74 mod 9 is 2, and 9 - 2 = 7, so the leading 1 is wrong and the 7 used further down
        // is right.
        c.registerButton->click();
        EXPECT_EQ(Texts(boxes), QStringList{QStringLiteral("法人番号が不正です")});
        EXPECT_EQ(c.number->text(), QStringLiteral("1123456789012"));
        EXPECT_TRUE(c.shows(c.registerButton));
        // The check comes before any write, so a refused number does not even create the store.
        EXPECT_FALSE(QFile::exists(AppData().m_strMyNumberDbPath)) << "nothing saved";
        // The number is saved; a log that cannot be written is said so.
        QFile log(AppData().m_strLogDbPath);
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        log.write(QByteArray(200, 'x'));
        // Closed before the dialog writes its entry, so that the bytes are on disk and the log is
        // met as an unreadable file.
        log.close();
        boxes.clear();
        c.type(QStringLiteral("7123456789012"));
        c.press(Qt::Key_F12); // 登録 while it shows
        // The store is saved independently of the log: a failed log entry is reported but does not
        // take the number back.
        EXPECT_EQ(MyNumberSession().store.GetCompanyNumber(), QStringLiteral("7123456789012"));
        EXPECT_EQ(Texts(boxes), QStringList{LogWriteFailedMessage()});
        QFile::remove(AppData().m_strLogDbPath);
        Screenshot(c.dialog, QStringLiteral("mynumber-settings-9503-corporation.png"));
        // 中止 after an edit brings the stored number back.
        c.type(QStringLiteral("9999"));
        EXPECT_TRUE(c.shows(c.cancelWork));
        boxes.clear();
        c.press(Qt::Key_F1); // nothing
        c.press(Qt::Key_F11); // 中止 while it shows
        // One box for two key presses, which shows that F1 did nothing.
        EXPECT_EQ(Texts(boxes), QStringList{QStringLiteral("作業を中止しますか？")});
        EXPECT_EQ(c.number->text(), QStringLiteral("7123456789012"));
        EXPECT_TRUE(c.shows(c.close));
        EXPECT_FALSE(c.shows(c.cancelWork));
        // An edit closed without 登録 is dropped.
        c.type(QStringLiteral("1"));
    });
    EXPECT_EQ(prompts.prompts(), 0);
    EXPECT_EQ(MyNumberSession().store.GetCompanyNumber(), QStringLiteral("7123456789012"));
    // Reads the side databases from disk again, so the next check is about the saved file and not
    // about the number still in memory.
    OpenSideDatabases();
    EXPECT_EQ(MyNumberSession().store.GetCompanyNumber(), QStringLiteral("7123456789012"));
}

// The log's path holds a link to another company's file (a symbolic link,
// or a second name of it): registering a corporation number writes nothing
// into that file (no log table, no entry), and says the log could not be
// written.
TEST(MyNumberSettings, ALogPathLinkedToAnotherFileIsNeverWritten)
{
    TestDir dir;
    StartedProgram program(dir);
    OpenCompany(dir, false);
    QDir().mkpath(dir.file(QStringLiteral("other")));
    const QString other = MakeCurrentCompanyFile(dir.file(QStringLiteral("other")), QStringLiteral("他社")) +
                          QStringLiteral(".ma1");
    const QString logPath = AppData().m_strLogDbPath;
    // Taken before any link exists, as the state the other company's file must still have after
    // each case.
    const QByteArray before = ReadFileBytes(other);
    struct Case {
        const char *name;
        // symlink and link share one signature, so the same loop can make either kind.
        int (*link)(const char *target, const char *path);
        // A different number in each case makes the second registration a real change. Its check
        // digit: the weighted sum of 234567890123 is 72, 72 mod 9 is 0, and 9 - 0 = 9.
        QString number;
    } cases[] = {
        {"a symbolic link", ::symlink, QStringLiteral("7123456789012")},
        {"a second name", ::link, QStringLiteral("9234567890123")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Neither call replaces an existing name, so the path has to be free first. Removing a
        // link takes away the name only and leaves the other company's file alone.
        QFile::remove(logPath);
        ASSERT_EQ(c.link(QFile::encodeName(other).constData(), QFile::encodeName(logPath).constData()), 0);
        ScriptedMessageBoxes boxes;
        PromptScript prompts({});
        RunSettings(prompts, [&](SettingControls &s) {
            s.type(c.number);
            s.registerButton->click();
        });
        // Only the log entry is refused; the number itself is saved.
        EXPECT_EQ(MyNumberSession().store.GetCompanyNumber(), c.number);
        EXPECT_EQ(Texts(boxes), QStringList{LogWriteFailedMessage()});
        EXPECT_TRUE(ReadFileBytes(other) == before) << "the log was written into the other company's file";
    }
    QFile::remove(logPath);
}

TEST(MyNumberSettings, HiddenNumberMaskedPasswordChangedAndDeleted)
{
    TestDir dir;
    StartedProgram program(dir);
    OpenCompany(dir, true);
    CMyNumberData &store = MyNumberSession().store;
    store.SetCompanyNumber(QStringLiteral("123456789018"));
    ASSERT_EQ(store.Save(), 1);
    store.m_strPassword = QStringLiteral("pw");
    // The password is saved by its own call, after the number. The display switch stays off, so
    // the dialog below opens with the number hidden.
    ASSERT_EQ(SaveMyNumberPassword(&store), 1);
    ScriptedMessageBoxes boxes;
    {
        // Hidden: one star per digit, disabled; the digits never reach the field.
        PromptScript prompts({QStringLiteral("PW"), QStringLiteral("pw"), QString()});
        // The script serves two clicks: "PW" fails because case matters, then "pw" is accepted and
        // the empty text follows as the new password.
        RunSettings(prompts, [&](SettingControls &c) {
            EXPECT_EQ(c.number->text(), QStringLiteral("************"));
            EXPECT_FALSE(c.number->isEnabled());
            Screenshot(c.dialog, QStringLiteral("mynumber-settings-9503-hidden.png"));
            c.password->click(); // a wrong current password
            EXPECT_EQ(Texts(boxes), QStringList{QStringLiteral("パスワードが違います")});
            boxes.clear();
            c.password->click(); // right, then the empty text deletes it
            EXPECT_EQ(Texts(boxes), (QStringList{QStringLiteral("パスワードを削除してもよろしいですか？"),
                                                 QStringLiteral("パスワードを変更しました")}));
            EXPECT_EQ(c.password->text(), QStringLiteral("表示パスワード設定"));
            // Without a password the field stays disabled, the same state as before a first
            // password is set.
            EXPECT_FALSE(c.number->isEnabled());
        });
        // One prompt for the failed try and two for the successful one, all under the same title.
        EXPECT_EQ(prompts.titles(), (QStringList{QStringLiteral("表示パスワードの変更"), QStringLiteral("表示パスワードの変更"),
                                                 QStringLiteral("表示パスワードの変更")}));
    }
    EXPECT_EQ(store.m_strPassword, QString());
    CLogData2List log;
    ASSERT_TRUE(log.Load());
    ASSERT_FALSE(log.rows().empty());
    // The box speaks of a change, but the log records the deletion as such, in its last row.
    EXPECT_EQ(log.rows().back()->comment, QStringLiteral("個人番号表示パスワード抹消"));

    // Shown with a password: a 13-character text is not an individual number.
    store.m_strPassword = QStringLiteral("pw");
    ASSERT_EQ(SaveMyNumberPassword(&store), 1);
    // Set directly instead of through the switch, so no password prompt comes up and the empty
    // script below is enough.
    MyNumberSession().m_bShowMyNumber = 1;
    boxes.clear();
    PromptScript none({});
    RunSettings(none, [&](SettingControls &c) {
        EXPECT_EQ(c.number->text(), QStringLiteral("123456789018"));
        EXPECT_TRUE(c.number->isEnabled());
        c.type(QStringLiteral("1234567890123"));
        c.registerButton->click();
        EXPECT_EQ(Texts(boxes), QStringList{QStringLiteral("個人番号が不正です")});
        EXPECT_EQ(c.number->text(), QStringLiteral("1234567890123"));
        EXPECT_TRUE(c.shows(c.registerButton));
    });
    // The refused text stayed in the field only; the stored number is still the earlier one.
    EXPECT_EQ(store.GetCompanyNumber(), QStringLiteral("123456789018"));
}

TEST(MyNumberSettings, PasswordPromptRefusesEmptyAndLongTexts)
{
    TestDir dir;
    StartedProgram program(dir);
    // The answers are used in order: OK to the notice in mode 0, No to the deletion question in
    // mode 2. The No is what keeps the second dialog open.
    ScriptedMessageBoxes boxes({IDOK, IDNO});
    // The two modes treat an empty text differently: 0 refuses it, 2 takes it as a wish to delete
    // the password and asks first.
    for (int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        CMyNumberPasswordDialog dlg(mode);
        dlg.show();
        dlg.findChild<QPushButton *>(QStringLiteral("1"))->click();
        EXPECT_TRUE(dlg.isVisible()) << "an empty text is not taken";
        EXPECT_EQ(dlg.result(), 0);
        auto *edit = dlg.findChild<QLineEdit *>(QStringLiteral("9255"));
        // Inserted as typed input would be, one character over the limit: of 17 the field keeps
        // 16.
        edit->insert(QString(17, QLatin1Char('a')));
        EXPECT_EQ(edit->text().size(), 16);
    }
    EXPECT_EQ(Texts(boxes), (QStringList{QStringLiteral("パスワードが入力されていません"),
                                         QStringLiteral("パスワードを削除してもよろしいですか？")}));
}

} // namespace

namespace {

// The name ties the writer registered below to the KillWriterMidWrite call in the test; both have
// to pass the same one.
const char kSettingsSaveEnv[] = "TAVRO_TEST_KILLED_SETTINGS_SAVE";

// A save of the store named, killed as it writes the store (sixty numbers
// added), as the program's own save after its company was opened.
const bool kSettingsSaver = RegisterKilledWriter(kSettingsSaveEnv, [](const QString &store) {
    CTavroAppData &app = AppData();
    app.m_strDataPath = store + QStringLiteral(".company");
    app.m_strMyNumberDbPath = store;
    CMyNumberData data;
    // Loaded first, so that the save carries the existing records along with the new ones.
    data.Load();
    // Codes 100 to 159 stay clear of employee 7 and of the company's -1. Each record brings 12 +
    // 60 characters, 4320 in all, to make the file grow, which is what triggers the kill.
    for (int code = 100; code < 160; ++code) {
        auto r = std::make_unique<CMyNumberRec>();
        r->m_employeeCode = code;
        r->m_texts[0] = QString(12, u'1');
        r->m_texts[2] = QString(60, u'x');
        data.m_records.push_back(std::move(r));
    }
    // Has to be armed before Save, since the kill is meant to strike during that call.
    KillWriterWhenFileGrows(store);
    data.Save();
});

} // namespace

// The company was opened while the store's interrupted save could not be
// undone: 登録 in the settings refuses with a box that names the file, and
// the store stays as it is, its employees' numbers with it.
TEST(MyNumberSettings, RegisterRefusesWhileTheStoreWasNotRead)
{
    TestDir dir;
    StartedProgram program(dir);
    OpenCompany(dir, false);
    CMyNumberData &store = MyNumberSession().store;
    store.SetCompanyNumber(QStringLiteral("7123456789012"));
    auto employee = std::make_unique<CMyNumberRec>();
    employee->m_employeeCode = 7;
    employee->m_texts[0] = QStringLiteral("123456789018");
    store.m_records.push_back(std::move(employee));
    // A complete save comes first, so there is a whole state that the journal can restore: the
    // company's number and employee 7.
    ASSERT_EQ(store.Save(), 1);
    const QString file = AppData().m_strMyNumberDbPath;
    ASSERT_TRUE(KillWriterMidWrite(kSettingsSaveEnv, file, file + QStringLiteral("-journal"), KillWhen::WriterGrowsFile));
    // The store as the killed save left it, with its journal beside it. The refused registration
    // must not change a byte of this.
    const QByteArray left = ReadFileBytes(file);
    ScriptedMessageBoxes boxes;
    {
        // While the folder is frozen the journal cannot be undone, so the open fails to read the
        // store. The block ends the freeze before the settings are used.
        FrozenFolder frozen(QFileInfo(file).absolutePath());
        if (!frozen.Frozen())
            GTEST_SKIP() << frozen.WhyNot();
        OpenSideDatabases(); // as the company open runs it
    }
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.shown().first().text.contains(file)) << boxes.shown().first().text.toStdString();
    boxes.clear();
    PromptScript prompts({});
    // The folder is writable again by now, so the refusal comes from the store not having been
    // read at the open, not from a folder that still blocks writing.
    RunSettings(prompts, [&](SettingControls &c) {
        EXPECT_EQ(c.number->text(), QString()) << "nothing was read";
        c.type(QStringLiteral("7123456789012"));
        c.press(Qt::Key_F12); // 登録
        ASSERT_EQ(boxes.count(), 1);
        const QString told = boxes.shown().first().text;
        EXPECT_TRUE(told.contains(file)) << told.toStdString();
        EXPECT_TRUE(told.contains(QStringLiteral("保存できませんでした"))) << told.toStdString();
        EXPECT_TRUE(c.shows(c.registerButton)) << "the edit stays for another try";
    });
    EXPECT_TRUE(ReadFileBytes(file) == left) << "the store was written over";
    // Opened again where the journal can be undone, the store is whole.
    boxes.clear();
    // This open can play the journal back, which undoes the interrupted save.
    OpenSideDatabases();
    EXPECT_EQ(boxes.count(), 0);
    EXPECT_EQ(store.GetCompanyNumber(), QStringLiteral("7123456789012"));
    // Two records, the company's and employee 7's: none of the sixty from the killed save is left.
    ASSERT_EQ(store.m_records.size(), 2u);
    EXPECT_EQ(store.m_records[1]->m_texts[0], QStringLiteral("123456789018"));
}

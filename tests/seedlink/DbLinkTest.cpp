// SPDX-License-Identifier: GPL-3.0-or-later
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QTreeWidget>

#include "platform/prompt/MessageBox.h"
#include "seedlink/CsvTable.h"
#include "seedlink/DBAccessDlg.h"
#include "support/EnglishLocale.h"
#include "support/TestSupport.h"
#include "support/WriteFaults.h"

namespace {

// Makes sure a QApplication exists before sockets, event loops or dialogs are used. The static
// initialiser runs once, so later calls do nothing, and an application created elsewhere is kept
// as it is.
void ensureApplication()
{
    // QApplication keeps references to argc and argv, so all of these are static and outlive the
    // call.
    static int argc = 1;
    static char name[] = "seedlink_tests";
    static char *argv[] = {name, nullptr};
    static QApplication *app = QApplication::instance() ? nullptr : new QApplication(argc, argv);
    (void)app;
}

QStringList row(const CCsvTable &t, int i)
{
    const QStringList *r = t.GetRow(i);
    return r ? *r : QStringList{QStringLiteral("<none>")};
}

// A one-answer-per-request HTTP server on 127.0.0.1, served by the thread
// that runs the event loop.
class TestServer {
public:
    TestServer()
    {
        ensureApplication();
        // Port 0 lets the system pick a free port; host() and url() read the chosen one back, so
        // they are meaningful only after this call.
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                // Each connection has its own buffer, held by the lambda's copy of the pointer,
                // because a request may arrive in several readyRead signals.
                auto request = std::make_shared<QByteArray>();
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, request] {
                    request->append(s->readAll());
                    // The blank line ends the headers. Until it has arrived nothing is answered; a
                    // GET has no body to wait for after it.
                    if (!request->contains("\r\n\r\n"))
                        return;
                    // Overwritten by each completed request, so request() gives the latest one.
                    m_request = *request;
                    s->write(m_answer);
                    // Closes only after the written bytes have gone out. With an empty m_answer
                    // the client sees a connection closed without a single byte.
                    s->disconnectFromHost();
                });
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort()); }
    QString url() const { return QStringLiteral("http://%1/duvodb/gate.aspx?cmd=getlist").arg(host()); }
    // Sets the answer for the requests that follow. Each extra header must bring its own CRLF, as
    // in "Location: /other\r\n", since the blank line that ends the headers is appended directly
    // after them.
    void answer(int status, const QByteArray &body, const QByteArray &extraHeaders = {})
    {
        m_answer = "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Length: " + QByteArray::number(body.size()) +
                   "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
    }
    // The bytes sent back as they are (none: the connection closes unanswered).
    void answerRaw(const QByteArray &bytes) { m_answer = bytes; }
    QByteArray request() const { return m_request; }

private:
    QTcpServer m_server;
    QByteArray m_answer;
    QByteArray m_request;
};

// Runs the blocking download off this thread while this thread serves.
QString download(const QString &url, const QString &file, QString *message)
{
    QString code;
    QEventLoop loop;
    // The worker writes code and *message through references to this frame. They are read only
    // after join(), so the two threads never touch them at the same time.
    std::thread worker([&] {
        code = DownloadCompanyList(url, file, message);
        // The quit is queued to the loop's own thread. If the worker finishes before loop.exec()
        // has started, the event waits and still ends the loop, whereas a direct quit() at that
        // moment would be lost.
        QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    return code;
}

QByteArray listBody(const QByteArray &payload)
{
    // Puts the payload between two markers with page text on both sides, so that only a reader
    // that cuts at the markers gets the bare list.
    return "<html>head @$val$@" + payload + "@$val$@ tail</html>";
}

} // namespace

TEST(CsvTable, FieldsOfTheList)
{
    CCsvTable t;
    // One text with the awkward cases: a quoted comma with a doubled quote, text after a closing
    // quote, a lone quote, an empty line, and a last line without a line break.
    t.Parse(QStringLiteral("1,\"a,b\"\"c\",X,,,,,,,\r\n"
                           "2,\"q\"tail,z\n"
                           "\"\n"
                           "\n"
                           "3,a$comma$b,名称,"));
    ASSERT_EQ(t.GetRowCount(), 5);
    EXPECT_EQ(row(t, 0), (QStringList{"1", "a,b\"c", "X", "", "", "", "", "", ""}));
    // Text after the closing quote joins the same field: "q"tail becomes qtail.
    EXPECT_EQ(row(t, 1), (QStringList{"2", "qtail", "z"}));
    // A lone quote still makes one empty field, while the empty line after it makes a row with no
    // fields.
    EXPECT_EQ(row(t, 2), QStringList{""});
    EXPECT_EQ(row(t, 3), QStringList{});
    // The comma at the end of the line adds no empty fourth field, and $comma$ stays as written
    // here; the company dialog is where it shows as a real comma.
    EXPECT_EQ(row(t, 4), (QStringList{"3", "a$comma$b", QStringLiteral("名称")}));
    // GetLine gives the unsplit text, with the final comma that the row has dropped.
    EXPECT_EQ(t.GetLine(4), QStringLiteral("3,a$comma$b,名称,"));
    EXPECT_EQ(t.GetRow(5), nullptr);
    EXPECT_EQ(t.GetRow(-1), nullptr);
    // Out of range, GetRow answers with a null pointer but GetLine throws.
    EXPECT_THROW(t.GetLine(5), std::out_of_range);
    // Three lines ended by CRLF are three rows.
    t.Parse(QStringLiteral("a\r\nb\r\nc\r\n"));
    EXPECT_EQ(t.GetRowCount(), 3);
}

TEST(CsvTable, LoadKeepsTheTableWhenTheFileIsMissing)
{
    TestDir dir;
    CCsvTable t;
    t.Parse(QStringLiteral("1,x"));
    // 0 reports the failure, and the row parsed before is still there.
    EXPECT_EQ(t.Load(dir.file(QStringLiteral("none"))), 0);
    EXPECT_EQ(t.GetRowCount(), 1);
    QFile f(dir.file(QStringLiteral("list")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("7,社\n8,所\n").toUtf8());
    f.close();
    // The result is a success flag and not a row count: the file has two rows and the answer is 1.
    EXPECT_EQ(t.Load(f.fileName()), 1);
    EXPECT_EQ(row(t, 1), (QStringList{"8", QStringLiteral("所")}));
}

TEST(CompanyListDownload, PayloadBetweenTheMarkers)
{
    // Only the text between the first two markers counts; what follows the second is ignored, even
    // a third marker.
    EXPECT_EQ(CompanyListPayload("x@$val$@1,a\n@$val$@y@$val$@"), QByteArray("1,a\n"));
    EXPECT_EQ(CompanyListPayload("only @$val$@ one"), QByteArray());
    EXPECT_EQ(CompanyListPayload("none"), QByteArray());
    EXPECT_EQ(CompanyListPayload("@$val$@$val$@"), QByteArray()); // the second starts inside the first
}

TEST(CompanyListDownload, OnlyACompleteAnswerOf200IsAList)
{
    TestServer server;
    TestDir dir;
    const QString file = dir.file(QStringLiteral("raw"));
    struct Case {
        int status;
        QByteArray headers;
        const char *code;
        bool moved; // the user is told the list has moved
    } cases[] = {
        {200, {}, "", false},
        {404, {}, "0060", false},
        {401, {}, "0070", false},
        {500, {}, "0120", false},
        {302, "Location: http://elsewhere.example/list\r\n", "0100", true},
        {301, {}, "0090", false},
    };
    for (const Case &c : cases) {
        // Removes what an earlier case wrote, so the existence check below speaks for this answer
        // alone.
        QFile::remove(file);
        // Error statuses carry a valid list too, so a download that ignored the status would leave
        // a file and fail the check. Of the two redirects, only the 302 names a Location, and only
        // it expects the message.
        server.answer(c.status, listBody("1,a"), c.headers);
        QString message;
        EXPECT_EQ(download(server.url(), file, &message), QString::fromLatin1(c.code)) << c.status;
        EXPECT_EQ(message, c.moved ? QStringLiteral("会社一覧 '%1' は別の場所へ移されているため、受信しませんでした。(HTTP %2)")
                                         .arg(server.url())
                                         .arg(c.status)
                                   : QString())
            << c.status;
        EXPECT_EQ(QFile::exists(file), c.status == 200) << c.status;
    }
    // The request: the fixed path, the three headers, an honest agent.
    const QByteArray req = server.request();
    EXPECT_TRUE(req.startsWith("GET /duvodb/gate.aspx?cmd=getlist HTTP/1.1\r\n")) << req.constData();
    EXPECT_TRUE(req.contains("\r\nUser-Agent: Seedlink/")) << req.constData();
    EXPECT_TRUE(req.contains("\r\nAccept-Language: ja,en-US;q=0.7,en;q=0.3\r\n"));
    EXPECT_TRUE(req.contains("\r\nUpgrade-Insecure-Requests: 1\r\n"));
    EXPECT_FALSE(req.contains("Mozilla"));

    // Too large an answer is refused and nothing is written.
    QFile::remove(file);
    // 17 MiB, or 17,825,792 bytes, with a matching Content-Length. The null message pointer in the
    // next call is allowed.
    server.answer(200, QByteArray(17 * 1024 * 1024, 'x'));
    EXPECT_EQ(download(server.url(), file, nullptr), QStringLiteral("0130"));
    EXPECT_FALSE(QFile::exists(file));
    // Not an address, or no server.
    EXPECT_EQ(download(QStringLiteral("http:///x"), file, nullptr), QStringLiteral("0010"));
    EXPECT_EQ(download(QStringLiteral("file:///etc/passwd"), file, nullptr), QStringLiteral("0010"));
}

class DownloadWriteFaults : public ::testing::TestWithParam<WriteFault> {};

// A list that cannot be written: the file that was there stays byte for
// byte with nothing beside it, and the download ends with its code 0110.
TEST_P(DownloadWriteFaults, LeaveTheFileAndEndWithTheCode)
{
    TestServer server;
    TestDir dir;
    const QString file = dir.file(QStringLiteral("list/raw"));
    server.answer(200, listBody("1,a"));
    WriteFaultScope scope(GetParam(), file, "an earlier list");
    // A fault that cannot be set up here skips the test before any download.
    if (!scope.Arm())
        GTEST_SKIP() << scope.WhyNotArmed();
    const QString code = download(server.url(), file, nullptr);
    // The fault is lifted before the checks, so that they read the folder under normal conditions.
    scope.Disarm();
    EXPECT_EQ(code, QStringLiteral("0110"));
    EXPECT_TRUE(scope.LeftAsItWas());
}

INSTANTIATE_TEST_SUITE_P(Table, DownloadWriteFaults, ::testing::ValuesIn(kWriteFaults),
                         [](const auto &info) { return WriteFaultName(info.param); });

namespace {

// Seedlink's settings in the test-mode folder, the server's host set there.
struct SettingsInTestMode {
    SettingsInTestMode() { QStandardPaths::setTestModeEnabled(true); }
    ~SettingsInTestMode()
    {
        // The key is removed while test mode is still on, so that the removal addresses the same
        // settings setHost() wrote to.
        settings().remove(QStringLiteral("DbLink"));
        QStandardPaths::setTestModeEnabled(false);
    }
    static QSettings settings()
    {
        // QSettings cannot be copied; returning the temporary directly works because C++17 builds
        // it in the caller's place.
        return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("HARBECK"), QStringLiteral("Seedlink"));
    }
    void setHost(const QString &host) { settings().setValue(QStringLiteral("DbLink/Host"), host); }
};

// Waits (serving the server meanwhile) until the pick list is enabled.
void untilEnabled(QWidget *w)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // Both conditions are needed: the dialog has to be the active modal one and its list
        // request finished. Checking every 5 ms from a nested loop lets the server on this thread
        // answer in between.
        if (w->isEnabled() && QApplication::activeModalWidget() == w)
            loop.quit();
    });
    poll.start(5);
    loop.exec();
}

} // namespace

TEST(CompanyListDialogs, PickACompanyFromTheList)
{
    // Declared first and so destroyed last, after the dialog and the server are gone.
    SettingsInTestMode settings;
    TestServer server;
    settings.setHost(server.host());
    EXPECT_EQ(CompanyListUrl(), server.url());
    const QByteArray list = QStringLiteral("12,0000000012,株式会社ABC,本社,総務,3月,法人,カ,麹町\r\n"
                                           "13,0000000013,abc$comma$商会,,,,,,\r\n"
                                           "x9,bad uid,abc,,,,,,\r\n"
                                           "14,0000000014,その他,,,,,,\r\n")
                               .toUtf8();
    server.answer(200, listBody(list));
    ScriptedMessageBoxes boxes;
    CDBAsignDlg dlg;
    int result = -1;
    // Queued before exec(), so it runs inside the dialog's own event loop once that has started.
    QTimer::singleShot(0, [&] {
        untilEnabled(&dlg);
        auto *tree = dlg.findChild<QTreeWidget *>(QStringLiteral("3038"));
        auto *filter = dlg.findChild<QLineEdit *>(QStringLiteral("3031"));
        ASSERT_NE(tree, nullptr);
        // The row without a whole-number UID is not offered.
        EXPECT_EQ(tree->topLevelItemCount(), 3);
        // The name column shows $comma$ as a real comma.
        EXPECT_EQ(tree->topLevelItem(1)->text(2), QStringLiteral("abc,商会"));
        EXPECT_EQ(tree->topLevelItem(0)->text(8), QStringLiteral("麹町"));
        if (!qEnvironmentVariable("TAVRO_SCREENSHOT_DIR").isEmpty())
            dlg.grab().save(QDir(qEnvironmentVariable("TAVRO_SCREENSHOT_DIR")).filePath(QStringLiteral("company-list-3020.png")));
        // The filter, applied when the field is left, matches any case.
        filter->setText(QStringLiteral(" ABC "));
        // setText() does not emit editingFinished, so the signal of leaving the field is sent by
        // hand. The blanks around ABC must not count: 株式会社ABC and abc,商会 both remain.
        emit filter->editingFinished();
        EXPECT_EQ(tree->topLevelItemCount(), 2);
        // 選択 without a selection says so and stays.
        dlg.findChild<QAbstractButton *>(QStringLiteral("1"))->click();
        EXPECT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("選択されていません"));
        // Index 1 of the filtered list is the row with UID 13, which m_nUid must hold after the
        // dialog ends.
        tree->setCurrentItem(tree->topLevelItem(1));
        dlg.findChild<QAbstractButton *>(QStringLiteral("1"))->click();
    });
    result = dlg.exec();
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(dlg.m_nUid, 13);
}

TEST(CompanyListDialogs, FailedDownloadsGiveAnEmptyList)
{
    SettingsInTestMode settings;
    TestServer server;
    settings.setHost(server.host());
    // The first three cases give an empty list without a box, including a 200 whose page has just
    // one marker. Only the redirect with a Location is told to the user.
    struct Case {
        int status;
        QByteArray body;
        QByteArray headers;
        int boxes;
    } cases[] = {{404, listBody("1,a"), {}, 0},
                 {500, listBody("1,a"), {}, 0},
                 {200, "one @$val$@ marker", {}, 0},
                 {303, {}, "Location: /other\r\n", 1}};
    for (const Case &c : cases) {
        server.answer(c.status, c.body, c.headers);
        // A new recorder and a new dialog for each case, so the box count starts from zero.
        ScriptedMessageBoxes boxes;
        CDBAsignDlg dlg;
        QTimer::singleShot(0, [&] {
            untilEnabled(&dlg);
            EXPECT_EQ(dlg.findChild<QTreeWidget *>(QStringLiteral("3038"))->topLevelItemCount(), 0) << c.status;
            dlg.findChild<QAbstractButton *>(QStringLiteral("2"))->click();
        });
        EXPECT_EQ(dlg.exec(), IDCANCEL);
        EXPECT_EQ(boxes.count(), c.boxes) << c.status;
        if (c.boxes) {
            EXPECT_EQ(boxes.shown()[0].text,
                      QStringLiteral("会社一覧 '%1' は別の場所へ移されているため、受信しませんでした。(HTTP 303)")
                          .arg(server.url()));
        }
    }
}

// A transfer that fails (the server closes the connection without a word),
// with the program in English: the one box names the list's address and
// the cause in Japanese with libcurl's code, and none of libcurl's English.
TEST(CompanyListDialogs, AFailedTransferIsToldInJapanese)
{
    EnglishLocale english;
    SettingsInTestMode settings;
    TestServer server;
    settings.setHost(server.host());
    // No bytes at all, which libcurl reports as error 52, the number expected in the box.
    server.answerRaw(QByteArray());
    ScriptedMessageBoxes boxes;
    CDBAsignDlg dlg;
    QTimer::singleShot(0, [&] {
        untilEnabled(&dlg);
        EXPECT_EQ(dlg.findChild<QTreeWidget *>(QStringLiteral("3038"))->topLevelItemCount(), 0);
        dlg.findChild<QAbstractButton *>(QStringLiteral("2"))->click();
    });
    EXPECT_EQ(dlg.exec(), IDCANCEL);
    // Stops the test unless there is exactly one box, because the next line indexes it.
    ASSERT_EQ(boxes.count(), 1);
    const QString text = boxes.shown()[0].text;
    EXPECT_EQ(text, QStringLiteral("会社一覧 '%1' を受信できませんでした。\nサーバーが何も返さずに接続を閉じました。(curl 52)")
                        .arg(server.url()));
    EXPECT_FALSE(text.contains(QStringLiteral("Server returned nothing"), Qt::CaseInsensitive)) << text.toStdString();
}

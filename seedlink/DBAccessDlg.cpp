// SPDX-License-Identifier: GPL-3.0-or-later
#include "seedlink/DBAccessDlg.h"

#include <mutex>

#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <curl/curl.h>

#include "platform/file/SafeFile.h"
#include "platform/prompt/MessageBox.h"

namespace {

// Limits of the download: the list of a company-list service is small.
constexpr qint64 kMaxListBytes = 16 * 1024 * 1024;
constexpr long kConnectTimeoutMs = 5000;
// Bounds the whole transfer, the connection phase included.
constexpr long kTotalTimeoutMs = 60000;
const char kUserAgent[] = "Seedlink/2 (company list; libcurl)";
// The company list stands between two of these markers in the server's answer; CompanyListPayload
// cuts it out.
const QByteArray kMarker = QByteArrayLiteral("@$val$@");

// What the two libcurl callbacks collect during one transfer. It must outlive curl_easy_perform,
// which hands its address to them.
struct Transfer {
    QByteArray body;
    QByteArray headers;
    bool overflow = false;
};

// Called by libcurl once per received piece. Returning fewer bytes than were offered makes libcurl
// abort the transfer.
size_t onBody(char *data, size_t size, size_t count, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    const size_t n = size * count;
    // Tested before appending, so body never grows past the limit, even when the server announced
    // no length.
    if (t->body.size() + qint64(n) > kMaxListBytes) {
        t->overflow = true;
        return 0;
    }
    t->body.append(data, qsizetype(n));
    return n;
}

size_t onHeader(char *data, size_t size, size_t count, void *user)
{
    auto *t = static_cast<Transfer *>(user);
    const size_t n = size * count;
    // Header lines that would exceed 64 KiB are dropped, yet n is returned so that the transfer
    // goes on.
    if (t->headers.size() + qint64(n) <= 64 * 1024)
        t->headers.append(data, qsizetype(n));
    return n;
}

// Any non-empty value of the variable switches this on, "0" included.
bool loopbackOnly()
{
    return !qEnvironmentVariableIsEmpty("TAVRO_NO_NETWORK");
}

QWidget *makeButton(QWidget *parent, int id, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    // The numeric id becomes the object name, by which the button can be found.
    b->setObjectName(QString::number(id));
    b->setAutoDefault(false);
    return b;
}

// A transfer that failed, in the user's language: the list's address and
// what went wrong, with libcurl's code kept for support (its own text is
// English).
QString transferFailureText(const QString &url, CURLcode rc)
{
    QString cause;
    switch (rc) {
    case CURLE_OPERATION_TIMEDOUT:
        cause = QStringLiteral("サーバーからの応答がないまま時間切れになりました。");
        break;
    case CURLE_GOT_NOTHING:
        cause = QStringLiteral("サーバーが何も返さずに接続を閉じました。");
        break;
    case CURLE_SEND_ERROR:
        cause = QStringLiteral("サーバーへ送信できませんでした。");
        break;
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
        cause = QStringLiteral("サーバーからの受信が途中で途切れました。");
        break;
    case CURLE_WEIRD_SERVER_REPLY:
        cause = QStringLiteral("サーバーの応答を読み取れません。");
        break;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
        cause = QStringLiteral("サーバーとの暗号化された接続を確立できません。サーバーの証明書を確認できませんでした。");
        break;
    default:
        cause = QStringLiteral("サーバーとの通信でエラーが発生しました。");
        break;
    }
    return QStringLiteral("会社一覧 '%1' を受信できませんでした。\n%2(curl %3)").arg(url, cause).arg(int(rc));
}

} // namespace

// Returns the bytes between the first two markers, or nothing when either is absent. In
// xx@$val$@1,A@$val$@yy the first marker is at 2, its seven characters end at 9 and the second is
// at 12, so the result is the three bytes 1,A.
QByteArray CompanyListPayload(const QByteArray &body)
{
    const qsizetype first = body.indexOf(kMarker);
    if (first < 0)
        return QByteArray();
    const qsizetype second = body.indexOf(kMarker, first + 1);
    const qsizetype start = first + kMarker.size();
    // Covers both a missing second marker (-1) and one that overlaps the first, since the marker
    // begins and ends with the same character.
    if (second < start)
        return QByteArray();
    return body.mid(start, second - start);
}

QString CompanyListUrl()
{
    QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("HARBECK"), QStringLiteral("Seedlink"));
    // With no host configured the address has an empty host, which DownloadCompanyList rejects
    // with 0010 before any transfer.
    const QString host = s.value(QStringLiteral("DbLink/Host")).toString().trimmed();
    return QStringLiteral("http://%1/duvodb/gate.aspx?cmd=getlist").arg(host);
}

// Returns an empty string when localPath was written, otherwise a code for the step that failed.
// message is filled only for a failed transfer (0050) and for a redirect with a complete Location
// line; the other codes leave it alone. Blocks until the transfer ends, so CDBAccessDlg calls it
// on a worker thread.
QString DownloadCompanyList(const QString &url, const QString &localPath, QString *message)
{
    static std::once_flag once;
    // Global initialisation must happen once before the first handle is created; call_once also
    // holds back a second thread until it is finished.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    const QUrl u(url, QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    if (!u.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")) || u.host().isEmpty())
        return QStringLiteral("0010");
    const QString host = u.host().toLower();
    // The restriction is checked before a handle exists, so a refused host is not even resolved.
    if (loopbackOnly() && host != QStringLiteral("127.0.0.1") && host != QStringLiteral("localhost"))
        return QStringLiteral("0020");
    CURL *curl = curl_easy_init();
    if (!curl)
        return QStringLiteral("0000");
    Transfer t;
    const QByteArray address = u.toEncoded();
    curl_slist *headers = nullptr;
    // libcurl keeps a pointer to this list instead of copying it, so it is freed only after the
    // transfer and the handle are done.
    headers = curl_slist_append(headers, "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8");
    headers = curl_slist_append(headers, "Accept-Language: ja,en-US;q=0.7,en;q=0.3");
    headers = curl_slist_append(headers, "Upgrade-Insecure-Requests: 1");
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect then comes back as an ordinary 3xx status, which is handled below.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, kTotalTimeoutMs);
    // Keeps libcurl from using signals for timeouts, which do not suit a program with several
    // threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Lets libcurl refuse a file whose announced size is too large; onBody enforces the same limit
    // on the bytes that arrive.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(kMaxListBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &onBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &onHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    // The status has to be read before the handle is cleaned up.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    curl_slist_free_all(headers);

    // Comes before the general error test: the abort from onBody reaches rc as a write error and
    // would otherwise be reported as 0050.
    if (t.overflow || rc == CURLE_FILESIZE_EXCEEDED)
        return QStringLiteral("0130");
    if (rc == CURLE_COULDNT_RESOLVE_HOST || rc == CURLE_COULDNT_CONNECT || rc == CURLE_COULDNT_RESOLVE_PROXY)
        return QStringLiteral("0020");
    if (rc != CURLE_OK) {
        if (message)
            *message = transferFailureText(url, rc);
        return QStringLiteral("0050");
    }
    // From here on the transfer itself succeeded, and the HTTP status decides. Error pages arrive
    // as normal bodies, so nothing is written unless the status is 200.
    if (status == 404)
        return QStringLiteral("0060");
    if (status == 401)
        return QStringLiteral("0070");
    if (status == 301 || status == 302 || status == 303) {
        const qsizetype at = t.headers.indexOf("Location: ");
        if (at < 0)
            return QStringLiteral("0090");
        if (t.headers.indexOf('\n', at) < 0)
            return QStringLiteral("0100");
        // A redirect is never followed: the list is not where it was asked for.
        if (message)
            *message = QStringLiteral("会社一覧 '%1' は別の場所へ移されているため、受信しませんでした。(HTTP %2)")
                           .arg(url)
                           .arg(status);
        return QStringLiteral("0100");
    }
    if (status != 200)
        return QStringLiteral("0120");
    // Whole or not at all: a list cut off by a full disk would read as a
    // shorter list.
    if (WriteWholeFile(localPath, t.body, FileAccess::OwnerOnly) != 0)
        return QStringLiteral("0110");
    return QString();
}

// ---------------------------------------------------------------------------

CDBAccessDlg::CDBAccessDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("3019"));
    setWindowTitle(QString());
    auto *lay = new QVBoxLayout(this);
    for (int i = 0; i < 3; ++i) {
        m_lines[i] = new QLabel(this);
        m_lines[i]->setObjectName(QString::number(3039 + i));
        lay->addWidget(m_lines[i]);
    }
    setMinimumWidth(320);
}

// The worker uses members of this dialog, so it must have ended before they are destroyed. The
// members go after this body, which keeps the temporary folder until then.
CDBAccessDlg::~CDBAccessDlg()
{
    if (m_worker) {
        m_worker->wait();
        delete m_worker;
    }
}

void CDBAccessDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog shown again starts no second download.
    if (m_worker)
        return;
    m_lines[0]->setText(QStringLiteral("DUVODBにアクセスしています。"));
    // Set before the thread starts, because the worker reads m_url without a lock.
    m_url = CompanyListUrl();
    // The raw answer and the list live in a folder only this user can read,
    // removed with the dialog.
    m_folder = std::make_unique<QTemporaryDir>();
    // The path stays empty when the folder could not be created, and the worker then ends at once
    // with 0110.
    const QString folder = m_folder->isValid() ? m_folder->path() : QString();
    // Runs on the worker thread and touches no widgets. It leaves its outcome in m_workerResult,
    // m_workerMessage and m_workerOk, which the dialog reads once the thread has ended.
    m_worker = QThread::create([this, folder] {
        if (folder.isEmpty()) {
            m_workerResult = QStringLiteral("0110");
            return;
        }
        const QString raw = folder + QStringLiteral("/dbac0");
        const QString list = folder + QStringLiteral("/dbac1");
        QString message;
        const QString code = DownloadCompanyList(m_url, raw, &message);
        // Kept before the code is tested, since a message accompanies a failure.
        m_workerMessage = message;
        if (!code.isEmpty()) {
            m_workerResult = code;
            return;
        }
        QFile in(raw);
        QByteArray body;
        if (in.open(QIODevice::ReadOnly))
            body = in.readAll();
        in.close();
        QFile::remove(raw);
        const QByteArray payload = CompanyListPayload(body);
        // An unreadable raw file ends here too, as its body is empty.
        if (payload.isEmpty()) {
            m_workerResult = QStringLiteral("marker");
            return;
        }
        if (WriteWholeFile(list, payload, FileAccess::OwnerOnly) != 0) {
            m_workerResult = QStringLiteral("0110");
            return;
        }
        m_workerResult = list;
        // m_workerResult holds either a path or a failure code; only this flag tells them apart.
        m_workerOk = true;
    });
    // The queued connection runs workerEnded on the dialog's own thread, where widgets may be
    // used.
    connect(m_worker, &QThread::finished, this, &CDBAccessDlg::workerEnded, Qt::QueuedConnection);
    m_worker->start();
}

void CDBAccessDlg::workerEnded()
{
    // finished is emitted while the thread is still winding down; after the wait its results can
    // be read without a lock.
    m_worker->wait();
    if (m_workerOk)
        m_strResultPath = m_workerResult;
    if (!m_workerMessage.isEmpty())
        TvrMessageBox(m_workerMessage, QString(), MB_OK);
    // Ends with IDOK on failure as well; the caller recognises success by a non-empty
    // m_strResultPath.
    done(IDOK);
}

void CDBAccessDlg::reject()
{
    // Escape does nothing: the dialog ends when the worker has ended.
}

// ---------------------------------------------------------------------------

CDBAsignDlg::CDBAsignDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("3020"));
    setWindowTitle(QStringLiteral("データベース参照"));
    setSizeGripEnabled(true);
    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addStretch(1);
    auto *label = new QLabel(QStringLiteral("絞り込み"), this);
    label->setObjectName(QStringLiteral("3039"));
    top->addWidget(label);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("3031"));
    m_filter->setFixedWidth(200);
    top->addWidget(m_filter);
    lay->addLayout(top);
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("3038"));
    m_list->setRootIsDecorated(false);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    const QStringList columns{QStringLiteral("UID"),  QStringLiteral("10桁コード"), QStringLiteral("名称"),
                              QStringLiteral("事務所"), QStringLiteral("部"),      QStringLiteral("決算"),
                              QStringLiteral("会社区分"), QStringLiteral("頭文字"), QStringLiteral("税務署")};
    const int widths[] = {60, 100, 250, 150, 150, 150, 150, 150, 150};
    m_list->setHeaderLabels(columns);
    for (int i = 0; i < columns.size(); ++i)
        m_list->setColumnWidth(i, widths[i]);
    lay->addWidget(m_list, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    QWidget *ok = makeButton(this, IDOK, QStringLiteral("選択"));
    QWidget *cancel = makeButton(this, IDCANCEL, QStringLiteral("キャンセル"));
    static_cast<QPushButton *>(ok)->setDefault(true);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);
    lay->addLayout(bottom);
    connect(static_cast<QPushButton *>(ok), &QPushButton::clicked, this, &CDBAsignDlg::select);
    connect(static_cast<QPushButton *>(cancel), &QPushButton::clicked, this, [this] { done(IDCANCEL); });
    // The signal comes on Enter or when the field loses focus, so the list is not rebuilt at each
    // keystroke.
    connect(m_filter, &QLineEdit::editingFinished, this, &CDBAsignDlg::FillList);
    resize(800, 400);
    // The dialog stays disabled until download has finished.
    setEnabled(false);
}

CDBAsignDlg::~CDBAsignDlg() = default;

void CDBAsignDlg::reject()
{
    done(IDCANCEL);
}

void CDBAsignDlg::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_started) {
        m_started = true;
        // Started from the event loop, so showEvent returns before the nested modal dialog opens.
        // m_started limits this to the first showing.
        QTimer::singleShot(0, this, &CDBAsignDlg::download);
    }
}

// Runs the access dialog to its end, then loads the file it left. access must live until Load has
// read that file, because its temporary folder disappears with it. After a failure the table is
// empty and the dialog can still be cancelled.
void CDBAsignDlg::download()
{
    CDBAccessDlg access(this);
    access.exec();
    setEnabled(true);
    m_table.Clear();
    if (!access.m_strResultPath.isEmpty() && m_table.Load(access.m_strResultPath))
        FillList();
}

// Rebuilds the visible list from m_table without a new download. An empty filter shows every row
// that has a valid UID.
void CDBAsignDlg::FillList()
{
    const QString filter = m_filter->text().trimmed().toLower();
    m_list->clear();
    for (int i = 0; i < m_table.GetRowCount(); ++i) {
        const QStringList *row = m_table.GetRow(i);
        if (!row || row->isEmpty())
            continue;
        // The search ignores case and covers the whole raw line, so fields beyond the displayed
        // columns match as well.
        if (!filter.isEmpty() && !m_table.GetLine(i).toLower().contains(filter))
            continue;
        // Only a whole number is a UID.
        bool ok = false;
        // " 12 " gives 12, while a heading such as UID or an empty first field fails and the row
        // is left out.
        const int uid = row->at(0).trimmed().toInt(&ok);
        if (!ok)
            continue;
        auto *item = new QTreeWidgetItem(m_list);
        // The number is stored beside the text, so select needs no second parse.
        item->setData(0, Qt::UserRole, uid);
        // Extra fields are ignored and a short row leaves its last cells blank. A comma inside a
        // name arrives as $comma$ and is restored only after the line was split, so it does not
        // divide the field.
        for (int c = 0; c < row->size() && c < m_list->columnCount(); ++c)
            item->setText(c, QString(row->at(c)).replace(QStringLiteral("$comma$"), QStringLiteral(",")));
    }
}

void CDBAsignDlg::select()
{
    QTreeWidgetItem *item = m_list->currentItem();
    // The current item can exist without being selected, so both are checked; the dialog then
    // stays open and m_nUid is unchanged.
    if (!item || !item->isSelected()) {
        TvrMessageBox(QStringLiteral("選択されていません"), QString(), MB_OK);
        return;
    }
    m_nUid = item->data(0, Qt::UserRole).toInt();
    done(IDOK);
}

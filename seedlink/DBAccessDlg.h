// SPDX-License-Identifier: GPL-3.0-or-later
// The company list of the suite's database service: the download (one HTTP
// GET, on a worker thread), the progress dialog that waits for it, and the
// pick list that shows the list and returns the chosen company's UID.
#pragma once

#include <memory>

#include <QDialog>
#include <QString>

#include "seedlink/CsvTable.h"

class QLabel;
class QLineEdit;
class QTemporaryDir;
class QThread;
class QTreeWidget;

// Downloads url into the file localPath (written only for a list, that is
// a complete answer with status 200). Returns "" on success or the code of
// the failure:
//   "0000" no HTTP client, "0010" the URL is not an http(s) address of a
//   host, "0020" no connection, "0050" sending or receiving failed (also a
//   time limit), "0060" status 404, "0070" status 401, "0090" a redirect
//   (301/302/303) without "Location: ", "0100" a redirect (never followed;
//   a Location without a line break is malformed), "0110" the file cannot
//   be written, "0120" any other status but 200, "0130" the answer is
//   larger than the limit.
// message receives the text the user is shown for a send failure (the
// address, the cause in Japanese and libcurl's code) or a redirect (the
// address, said to have moved, with the status); the caller shows it.
QString DownloadCompanyList(const QString &url, const QString &localPath, QString *message = nullptr);

// The text between the first "@$val$@" and the next one that starts after
// the first one's first character; empty when there are not two.
QByteArray CompanyListPayload(const QByteArray &body);

// The request URL: "http://" + the server (setting DbLink/Host of
// Seedlink's settings, host or host:port) + "/duvodb/gate.aspx?cmd=getlist".
QString CompanyListUrl();

// Dialog 3019: "DUVODBにアクセスしています。" while the worker downloads and
// converts the list; ends with IDOK when the worker has ended (Enter and
// Escape do nothing). m_strResultPath then names the list file (in a
// private folder removed with the dialog), or is empty.
class CDBAccessDlg : public QDialog {
public:
    explicit CDBAccessDlg(QWidget *parent = nullptr);
    ~CDBAccessDlg() override;

    QString m_strResultPath;

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void workerEnded();

    QLabel *m_lines[3];
    std::unique_ptr<QTemporaryDir> m_folder;
    QThread *m_worker = nullptr;
    QString m_url;
    // Written by the worker, read after it ended: the list's path (ok) or
    // the failure's code, and a text for the user.
    QString m_workerResult;
    QString m_workerMessage;
    bool m_workerOk = false;
};

// Dialog 3020 "データベース参照": downloads the list when shown, lets the
// user filter it (3031, applied when the field is left) and pick a row.
class CDBAsignDlg : public QDialog {
public:
    explicit CDBAsignDlg(QWidget *parent = nullptr);
    ~CDBAsignDlg() override;

    int m_nUid = 0;

    // Refills list 3038 from the table with the filter of 3031.
    void FillList();
    CCsvTable &Table() { return m_table; }

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    void download();
    void select();

    CCsvTable m_table;
    QTreeWidget *m_list;
    QLineEdit *m_filter;
    bool m_started = false;
};

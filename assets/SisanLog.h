// SPDX-License-Identifier: GPL-3.0-or-later
// The change log 償却資産ログ: every addition, change and deletion of an
// asset or account attribute is appended with a full image, the time and
// the user. The first change or deletion of an item without log rows also
// stores the item as it was before. Assets are identified by 資産コード,
// attributes by Seq. A failed write shows "DAO Error %d %s" and returns
// false; the steps that depend on it are skipped.
#pragma once

#include <memory>

#include <QByteArray>
#include <QSet>
#include <QString>

class CSisanData;
class CKamokuAttributeData;

class CSisanLog
{
public:
    static const QString kTableName; // 償却資産ログ

    // path: a company file, or empty for the open company.
    static bool Write(int action, const CSisanData &asset, const QString &path = QString());
    static bool Write(int action, const CKamokuAttributeData &attribute);
    // True when the log already holds a row of the item.
    static bool CountEntries(const CSisanData &asset, const QString &path = QString());
    static bool CountEntries(const CKamokuAttributeData &attribute);
    // False when a row could not be written.
    static bool WriteChange(const CSisanData &after, const CSisanData &before);
    // Codes of every asset that has rows in the log; false when unreadable.
    static bool LoggedAssetCodes(QSet<int> *codes);
    static void WriteChange(const CKamokuAttributeData &after, const CKamokuAttributeData &before);
    static bool WriteDelete(const CSisanData &asset);
    static void WriteDelete(const CKamokuAttributeData &attribute);

    // The stored form of the time: seconds since 1970-01-01 UTC as 8 bytes, lowest first.
    static QByteArray EncodeTime(qint64 secondsSinceEpoch);
    static qint64 DecodeTime(const QByteArray &bytes);
    // The current user's login name, cut to the column's 64 characters.
    static QString CurrentUserName();

private:
    static bool count(int type, const QString &keyColumn, int key, const QString &path = QString());
};

// The log rows of a change of many assets (the bulk correction, the
// declining-balance switch) through one open table instead of one per row:
// the same rows and errors as CSisanLog. Use it inside the change's
// transaction, and close it before anything else opens the company file.
class CSisanLogWriter
{
public:
    CSisanLogWriter();
    ~CSisanLogWriter();
    CSisanLogWriter(const CSisanLogWriter &) = delete;
    CSisanLogWriter &operator=(const CSisanLogWriter &) = delete;

    bool Write(int action, const CSisanData &asset);
    // As CSisanLog::WriteChange, with logged holding the codes of the assets
    // that have log rows (CSisanLog::LoggedAssetCodes); gains the asset's code.
    bool WriteChange(const CSisanData &after, const CSisanData &before, QSet<int> *logged);
    // Lets the table and the file go (the next row opens them again); the
    // program holds one company connection at a time.
    void Close();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// SPDX-License-Identifier: GPL-3.0-or-later
// The personal-number store of the open company: its own corporate or
// individual number, the number records other programs of the suite keep in
// the same file, and the display password. The file is the company name
// with ".mno"; every text is stored encrypted (CMyNumberCrypt), split after
// its fifth byte over the tables Number1 and Number2.
#pragma once

#include <memory>
#include <vector>

#include <QString>

class DaoDatabase;
class CLogData2List;

class CMyNumberRec {
public:
    static constexpr int kTextCount = 22;
    CMyNumberRec() : m_texts(kTextCount) {}
    void CopyFrom(const CMyNumberRec &other)
    {
        m_texts = other.m_texts;
        m_employeeCode = other.m_employeeCode;
    }
    std::vector<QString> m_texts;  // Code_1, Code_2, Code1 … Code20
    int m_employeeCode = 0;        // -1: the company's own record
    int m_count = kTextCount;
};

class CMyNumberData {
public:
    using RecList = std::vector<std::unique_ptr<CMyNumberRec>>;

    CMyNumberData();
    ~CMyNumberData();

    void Clear();
    // Appends the file's records and loads the display password; 1, or 0
    // when nothing or not everything could be read. A file that exists but
    // was not read in full leaves the store unread (m_bUnread), with the
    // reason in m_strLoadError.
    int Load();
    int LoadPassword(DaoDatabase *db);
    // Writes every record in one transaction and logs a change of the
    // company's number; 1, or 0 when nothing was written (the file, the log
    // and the saved copies are then unchanged). An unread store is never
    // saved: its file holds records this one does not.
    int Save();
    QString GetCompanyNumber() const;
    // Validates and keeps the number in memory; 0 when invalid.
    int SetCompanyNumber(const QString &digits);
    // Puts the company's number back as last loaded or saved (after a
    // failed Save).
    void UndoCompanyNumber();

    // The display password in clear while the company is open; empty when
    // none is registered. Callers assign the new one, then SaveMyNumberPassword.
    QString m_strPassword;
    QString m_strSavedPassword;
    RecList m_records;       // group 0
    RecList m_savedRecords;  // copies of group 0 as last loaded or saved
    RecList m_records1;      // group 1, written back unchanged

    // The log these operations write to (the application's).
    CLogData2List *m_log = nullptr;
    // Why the last Save/SaveMyNumberPassword returned 0 ("" after success).
    QString m_strLastError;
    // The file exists but the last Load could not read all of it: a save
    // would delete or overwrite what it did not read, so none is made until
    // a load reads the file in full. Clear resets it with the records.
    bool m_bUnread = false;
    // Why the last Load did not read the file ("" when it did or there was
    // none), naming the file.
    QString m_strLoadError;
    // The last successful save could not write its log entry.
    bool m_bLogFailed = false;
};

int SaveMyNumberPassword(CMyNumberData *data);
// Check digits of the company's number: 12 digits for a sole proprietor,
// 13 for a corporation (by the open company's record); "" is valid.
bool IsValidMyNumber(const QString &digits);
bool IsValidMyNumber(const QString &digits, bool soleProprietor);
// Makes the store's file with its four tables, whole or not at all: the
// empty text when it is in place, else why not (naming the file).
QString CreateMyNumberDatabase();
// Constant-time comparison of two passwords.
bool MyNumberPasswordEquals(const QString &a, const QString &b);

// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of 科目属性, loaded and saved whole. Every change made through
// the list marks its owner document modified; a completed load or save
// clears the mark. A save replaces every row inside one transaction, and a
// row that cannot be written fails the whole save (the table keeps its rows).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QList>
#include <QString>

#include "assets/KamokuAttributeData.h"
#include "platform/dao/DaoLoadCheck.h"

class CKamokuAttributeList
{
public:
    static const QString kTableName; // 科目属性

    // The document that shows the list (a screen's document), told of changes.
    class Owner
    {
    public:
        virtual ~Owner() = default;
        virtual void SetModifiedFlag(bool modified) = 0;
    };

    // One account of the open company's account master.
    struct Account {
        QString codeText;
        bool inUse = false;
    };
    // The account master installs the source of its records.
    using AccountSource = std::function<QList<Account>()>;
    static void SetAccountSource(AccountSource source);

    CKamokuAttributeList() = default;
    ~CKamokuAttributeList();
    CKamokuAttributeList(const CKamokuAttributeList &) = delete;
    CKamokuAttributeList &operator=(const CKamokuAttributeList &) = delete;

    void RemoveAll();
    // path: a company file, or empty for the open company (whose rows of
    // accounts unknown to the account master are then dropped).
    bool Load(Owner *owner, const QString &path = QString());
    // Refused (with the message) while the last load of the list or of the
    // list it was copied from failed: the rows not read would be deleted.
    bool Save(const QString &path = QString());

    CKamokuAttributeData *Add();
    CKamokuAttributeData *Add(int seq, int status, int kamoku, int bunrui, int syurui, int houhou, int zanzon,
                              int gendo, int bibou);
    CKamokuAttributeData *AddNew(int kamoku, int bunrui, int syurui, int houhou, int zanzon, int gendo,
                                 int bibou);
    void RemoveAt(int index);
    void MoveTo(CKamokuAttributeData *row, CKamokuAttributeData *target);
    int IndexOf(const CKamokuAttributeData *row) const;
    int GetCount() const { return int(m_rows.size()); }
    CKamokuAttributeData *GetAt(int index) const;
    CKamokuAttributeData *FindByKamoku(int kamoku) const;
    CKamokuAttributeData *FindBySyurui(int syurui) const;
    CKamokuAttributeData *FindBySeq(int seq) const;
    int GetCodeVersion() const;
    void Copy(const CKamokuAttributeList &src);
    int Compare(const CKamokuAttributeList *other) const;

    bool RemoveUnknownAccounts();
    bool RemoveUnknownAccounts(const QList<Account> &accounts);

    Owner *GetOwnerDocument() const { return m_pOwner; }
    void SetModifiedFlag(bool modified = true);

private:
    bool loadRows(const QString &path);

    Owner *m_pOwner = nullptr;
    std::vector<std::unique_ptr<CKamokuAttributeData>> m_rows;
    DaoLoadCheck m_load;
};

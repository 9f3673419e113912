// SPDX-License-Identifier: GPL-3.0-or-later
// The asset-code links of 資産パイプ_v0: the 資産コード an asset had in the
// past period (old_code, -1 for none) and the one it has now (new_code, -1
// after deletion). Loaded and saved whole; a save replaces every row inside
// one transaction.
#pragma once

#include <memory>
#include <vector>

#include <QString>

#include "platform/dao/DaoLoadCheck.h"

class CSisanPipeList;

struct CSisanPipeData {
    CSisanPipeList *owner = nullptr;
    int oldCode = -1;
    int newCode = -1;
};

class CSisanPipeList
{
public:
    static const QString kTableName; // 資産パイプ_v0

    CSisanPipeList() = default;
    ~CSisanPipeList() { RemoveAll(); }
    CSisanPipeList(const CSisanPipeList &) = delete;
    CSisanPipeList &operator=(const CSisanPipeList &) = delete;

    CSisanPipeData *Add(int oldCode, int newCode);
    void RemoveAll() { m_links.clear(); }
    CSisanPipeData *FindByOldCode(int code) const;
    CSisanPipeData *FindByNewCode(int code) const;
    int GetCount() const { return int(m_links.size()); }
    CSisanPipeData *GetAt(int index) const;

    // Replaces the list by the table's rows of the open company.
    bool Load();
    // Refused (with the message) after a failed Load.
    bool Save();

private:
    std::vector<std::unique_ptr<CSisanPipeData>> m_links;
    DaoLoadCheck m_load;
};

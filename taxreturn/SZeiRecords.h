// SPDX-License-Identifier: GPL-3.0-or-later
// The records of the depreciable-asset tax return, each stored as one binary
// value in a one-row table of the company database: the asset-tax settings
// (資産税設定), the municipalities the company files to (地方税市町村) and the
// returns with their header block and detail rows (資産税申告書). The binary
// formats are read by the suite's other programs and the next-year update
// and stay byte for byte as they are.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include <QByteArray>
#include <QString>

#include "platform/dao/DaoLoadCheck.h"
#include "taxreturn/ScsTree.h"

class CSisanDataList;
class CKamokuAttributeList;

// Tag of the settings and municipality values; version written for returns.
constexpr int kSZeiTag = 201611220;
constexpr int kSZeiReturnsVersion = 201712130;

class CSZeiSetteiData {
public:
    static constexpr int kCount = 20;
    enum : int {
        daihyouZip = 0, daihyouAddress = 1, daihyouAddressKana = 2, daihyouTel = 3, // 3, 4, 5
        daihyouUserId = 7, zeirishiUserId = 12, eltaxSelection = 17, kanaAutoConvert = 18, outputFolder = 19
    };
    CSZeiSetteiData() { Reset(); }
    virtual ~CSZeiSetteiData() = default;
    // Every text empty but kanaAutoConvert "1".
    void Reset();
    // path: a company file; empty for the open company.
    bool Load(const QString &path = QString());
    bool Save(const QString &path = QString()) const;
    QByteArray ToBlob() const;
    void FromBlob(const QByteArray &blob);

    QString texts[kCount];

private:
    DaoLoadCheck m_load; // a save after a failed load is refused
};

class CShiTyouSonList;

class CShiTyouSonData {
public:
    CShiTyouSonData() { Reset(); }
    virtual ~CShiTyouSonData() = default;
    // Owner null, every integer -1.
    void Reset();
    // The 15 stored integers in their stored order.
    std::array<int *, 15> values();

    CShiTyouSonList *owner = nullptr;
    int id, code, prefNodeId, cityNodeId, officeNodeId;
    int assetCodeMode;  // 0 償却資産コードを出力する, 1 ブランク
    int cancelCodeMode; // 0 抹消コード, 1 償却資産コード, 2 ブランク
    int partialMode;    // 0 減少した資産, 1 残っている資産
    int nameMode;       // 0 漢字, 1 カナ
    int reserved[6];
};

class CShiTyouSonList {
public:
    CShiTyouSonList() = default;
    virtual ~CShiTyouSonList() { RemoveAll(); }
    void RemoveAll();
    // showError false: a failed read returns false without its message
    // (for callers that read again on every refresh and said so once).
    bool Load(const QString &path = QString(), bool showError = true);
    bool Save(const QString &path = QString()) const;
    QByteArray ToBlob() const;
    void FromBlob(const QByteArray &blob);

    CShiTyouSonData *Find(int id) const;
    int IndexOf(const CShiTyouSonData *entry) const;
    // A new entry with the smallest free code and the next id; null when
    // that id is taken (lastId keeps the new value).
    CShiTyouSonData *CreateEntry();
    // more: integers 6 to 15 in order (null: all -1).
    CShiTyouSonData *AddEntry(int id, int code, int prefNodeId, int cityNodeId, int officeNodeId,
                              const int *more = nullptr);
    void DeleteAt(int index);
    int GetCount() const { return int(entries.size()); }
    CShiTyouSonData *GetAt(int index) const
    {
        return index >= 0 && index < GetCount() ? entries[size_t(index)].get() : nullptr;
    }

    std::vector<std::unique_ptr<CShiTyouSonData>> entries;
    int lastId = 0;

private:
    DaoLoadCheck m_load; // a save after a failed load is refused
};

// One item of a return's header block: an override byte at offset, then a
// zero-terminated text area of size bytes (terminator included).
struct SZeiItem {
    int offset;
    int size;
};

namespace szei {
constexpr int kHeaderSize = 2824;
constexpr SZeiItem nendo{0, 3}, sakuseiYear{4, 3}, sakuseiMonth{8, 3}, sakuseiDay{12, 3};
constexpr SZeiItem teisyutsusaki{16, 81}, syoyusyaCode{98, 81};
constexpr SZeiItem zip1{180, 4}, zip2{185, 5}, addressKana{191, 161}, address{353, 161};
constexpr SZeiItem tel1{515, 6}, tel2{522, 6}, tel3{529, 6};
constexpr SZeiItem companyNameKana{536, 161}, companyName{698, 161}, personNameKana{860, 161}, personName{1022, 161};
constexpr SZeiItem yagou{1184, 81}, kojinHoujinBangou{1266, 14}, jigyouSyumoku{1281, 41}, shihonkin{1323, 10};
constexpr SZeiItem kaishiEra{1334, 5}, kaishiYear{1340, 3}, kaishiMonth{1344, 3};
constexpr SZeiItem tantouName{1348, 81}, tantouTel1{1430, 6}, tantouTel2{1437, 6}, tantouTel3{1444, 6};
constexpr SZeiItem zeirishiName{1451, 81}, zeirishiTel1{1533, 6}, zeirishiTel2{1540, 6}, zeirishiTel3{1547, 6};
constexpr SZeiItem q15a{1638, 41}, q15b{1680, 41}, q15c{1722, 41};
constexpr SZeiItem q16A{1764, 5}, q16B{1770, 5}, q16Lessor{1776, 41}, q17A{1818, 5}, q17B{1824, 5};
constexpr SZeiItem bikou{1830, 141};
constexpr SZeiItem nendoEra{2497, 5}, sakuseiEra{2503, 5};
// Questions 8 to 14, choice A or B.
constexpr SZeiItem question(int n, bool b) { return {1554 + 12 * (n - 8) + (b ? 6 : 0), 5}; }
// Kind k 0-5 (6 = 合計); row r 0 (イ), 1 (ロ), 2 (ハ), 3 (ニ).
constexpr SZeiItem amount(int k, int r) { return {1972 + 60 * k + 15 * r, 14}; }
constexpr SZeiItem carriedKei(int k) { return {2392 + 15 * k, 14}; }
constexpr SZeiItem hyoukagaku(int k) { return {2509 + 15 * k, 14}; }
constexpr SZeiItem ketteiKakaku(int k) { return {2614 + 15 * k, 14}; }
constexpr SZeiItem kazeiHyoujun(int k) { return {2719 + 15 * k, 14}; }
} // namespace szei

// Copies text into a header text area of size bytes (CP932): cut to size-1
// bytes, or size-2 when that would split a character; always terminated.
void CopyTextToItem(const QString &text, char *destination, int size);

class CSZeiZoukaRowList;
class CSZeiGensyouRowList;

// Rows of the detail sheets. Amounts of exactly 0.5 mean "no value".
struct CSZeiRowBase {
    int rowKind;    // 0 asset, 1 kind total, 2 blank
    int page, line;
    int assetKind;
    QString codeText, name;
    int quantity;
    int kyouyouDate;
    int era, eraYear, month;
    double cost;
    int life;
};

struct CSZeiZoukaRow : CSZeiRowBase {
    CSZeiZoukaRow() { Reset(); }
    void Reset();
    CSZeiZoukaRowList *owner;
    int zanzonRitsu;
    double hyoukagaku;
    QString tokureiText, spareText;
    double kazeiHyoujun;
    int atMinimum; // not stored
    int reason;
    QString tekiyou;
    int idouDate, shinkokuShiTyouSonId, idouShiTyouSonId; // not stored
};

struct CSZeiGensyouRow : CSZeiRowBase {
    CSZeiGensyouRow() { Reset(); }
    void Reset();
    CSZeiGensyouRowList *owner;
    double ownCost;
    int shinkokuNendo;
    int reason;
    int kubun; // 1 全部, 2 一部
    QString tekiyou;
};

class CSZeiShinkokusyoData;

template<typename Row, typename List>
class CSZeiRowList {
public:
    virtual ~CSZeiRowList() = default;
    // A reset row of that kind, placed by the number of rows before it (20
    // lines a page), appended.
    Row *AddRow(int rowKind)
    {
        auto row = std::make_unique<Row>();
        row->owner = static_cast<List *>(this);
        row->rowKind = rowKind;
        row->page = GetCount() / 20;
        row->line = GetCount() % 20;
        rows.push_back(std::move(row));
        return rows.back().get();
    }
    void RemoveAll() { rows.clear(); }
    int GetCount() const { return int(rows.size()); }
    Row *GetAt(int index) const { return index >= 0 && index < GetCount() ? rows[size_t(index)].get() : nullptr; }

    CSZeiShinkokusyoData *owner = nullptr;
    std::vector<std::unique_ptr<Row>> rows;
};

class CSZeiZoukaRowList : public CSZeiRowList<CSZeiZoukaRow, CSZeiZoukaRowList> {};
class CSZeiGensyouRowList : public CSZeiRowList<CSZeiGensyouRow, CSZeiGensyouRowList> {};

class CSZeiShinkokusyoList;

class CSZeiShinkokusyoData {
public:
    CSZeiShinkokusyoData();
    virtual ~CSZeiShinkokusyoData() = default;
    void Reset();
    bool Attach(CSZeiShinkokusyoList *list, const CShiTyouSonData *entry);
    CShiTyouSonData *GetShiTyouSon() const;

    // The header block's items.
    QString ItemText(SZeiItem item) const;
    void SetItemText(SZeiItem item, const QString &text);
    char &Override(SZeiItem item) { return header[size_t(item.offset)]; }
    char Override(SZeiItem item) const { return header[size_t(item.offset)]; }

    CSZeiShinkokusyoList *owner = nullptr;
    int shiTyouSonId = -1;
    std::array<char, szei::kHeaderSize> header{};
    int shinkokuKubun = 1; // 0 全資産申告, else 増加資産／減少資産申告
    int zoukaPageBreak = 0, zoukaTotalQty = 0;
    int gensyouPageBreak = 0, gensyouTotalQty = 0;
    CSZeiZoukaRowList zoukaRows;
    CSZeiGensyouRowList gensyouRows;
};

class CSZeiShinkokusyoList {
public:
    CSZeiShinkokusyoList() = default;
    virtual ~CSZeiShinkokusyoList() { RemoveAll(); }
    // Deletes the returns and clears the links.
    void RemoveAll();
    bool Load(const QString &path = QString());
    bool Save(const QString &path = QString()) const;
    QByteArray ToBlob() const;
    void FromBlob(const QByteArray &blob);
    CSZeiShinkokusyoData *AddReturn(const CShiTyouSonData *entry);
    CSZeiShinkokusyoData *FindReturn(const CShiTyouSonData *entry) const;
    int GetCount() const { return int(returns.size()); }
    CSZeiShinkokusyoData *GetAt(int index) const
    {
        return index >= 0 && index < GetCount() ? returns[size_t(index)].get() : nullptr;
    }

    // Links the list does not own.
    CScsNodeArray *scsRoots = nullptr;
    CShiTyouSonList *municipalities = nullptr;
    CSisanDataList *assets = nullptr;
    CKamokuAttributeList *attributes = nullptr;
    std::vector<std::unique_ptr<CSZeiShinkokusyoData>> returns;

private:
    DaoLoadCheck m_load; // a save after a failed load is refused
};

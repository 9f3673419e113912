// SPDX-License-Identifier: GPL-3.0-or-later
// The Schedule 16 forms built from the register: which assets each form
// lists, their columns (one per asset, or per group, and the 合計 column),
// the pages, the text of every column slot and the drawing of a page on
// its official form. The screen owns one report, fills its options from
// the option form and asks it for pages; the tests drive it directly.
//
// Every figure comes from the engine: the register is reloaded (and, for
// an interim return, recomputed for six months) before each preparation,
// so the stored assets are never changed.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <QRect>
#include <QString>
#include <QStringList>

#include "forms/FormPage.h"

class CSisanData;
class CSisanDataList;
class CKamokuAttributeList;
class CTaiyounensuuData;
class QPainter;

// Forms in their order: 0 (一), 1 (二), 2 (四), 3 (六), 4 (七), 5 (八).
constexpr int kBeppyou16FormCount = 6;
// The key of a group without an account-attribute row.
constexpr int kBeppyou16NoGroup = 2147483647;
// Marks the sub-list of form (六) that a 合計 column does not belong to.
constexpr double kBeppyou16OtherPart = 4294967295.0;

// What the option form says when the pages are prepared.
struct Beppyou16Options {
    std::array<bool, kBeppyou16FormCount> forms{};
    bool interim = false;   // 中間申告
    bool byAccount = false; // 勘定科目ごと
    // しない of the disposed-assets choice of (一)(二)(四)(六)(七).
    std::array<bool, 5> noDisposed{};
    // 合計表示 of (一)(二)(四)(六).
    std::array<bool, 4> totals{};
    std::array<QString, 3> remarks; // (一)(二)(四)
    int copies = 1;
};

// The four keys of a column: assets in detail layout, group or period keys
// in totals layout; form (六) uses keys 0 (method 10) and 1 (method 9).
struct Beppyou16Keys {
    std::array<const CSisanData *, 4> asset{};
    std::array<int, 4> key{-1, -1, -1, -1};
};

// What a cell-text function answers for one cell.
struct Beppyou16Cell {
    QRect rect;
    QString text;
    int flags = 0;
    int height = 27;
    int twoLine = 0;
};

class CBeppyou16Report;

using Beppyou16ValuesFunc = void (*)(const CBeppyou16Report &, double *values, int mode, const Beppyou16Keys &keys);
using Beppyou16ColumnFunc = void (*)(CBeppyou16Report &, int mode, const Beppyou16Keys &keys, const double *values,
                                     const double *sums);
using Beppyou16TotalsFunc = void (*)(CBeppyou16Report &, int mode, const double *sums);
using Beppyou16CellTextFunc = void (*)(const CBeppyou16Report &, int page, int cell, Beppyou16Cell &answer);

// The constant description of one form.
struct Beppyou16FormDef {
    int columns;     // R, per page
    int slotCount;       // C, texts per column position
    int subLists;
    bool hasTotals;
    const char *fileBefore; // fiscal end before 2022-04-01
    const char *fileFrom;
    Beppyou16ValuesFunc values;
    Beppyou16ColumnFunc column;
    Beppyou16TotalsFunc totals;
    Beppyou16CellTextFunc cellText;
    const signed char *slotFlags; // C entries
    const signed char *zeroForms; // C entries, or null
};
const Beppyou16FormDef &Beppyou16Form(int form);

// "一十" for 10, "二十三" for 23, "" for 0 (digits 0-99).
QString KanjiNumeral(int n);
// The form cell callback of the renderer (argument: the report).
void Beppyou16CellText(QPainter *dc, int index, FormItem *item, void *report);

class CBeppyou16Report {
public:
    // The register and the tables the report reads; kept by reference.
    CBeppyou16Report(CSisanDataList &assets, CKamokuAttributeList &attributes, CTaiyounensuuData &lifeData);
    ~CBeppyou16Report();

    Beppyou16Options options;

    // Reloads the register before a preparation (argument: interim). The
    // screen's document reloads from the company file; without one the
    // list is used as it stands.
    std::function<bool(bool interim)> reloadAssets;
    // The name of an account code; null when the account is unknown. By
    // default the session's account master.
    std::function<bool(int code, QString *name)> accountName;

    // Rebuilds the text lists, the page list and the form pages.
    void PreparePages();
    bool IsAssetOnForm(const CSisanData &asset, int form, int kind) const;
    int GetPastPeriodIndex(const CSisanData &asset) const;
    void SumGroupValues(double *sums, int form, int mode, int key) const;

    // (form, page within the form) of each page, in print order.
    const std::vector<std::pair<int, int>> &Pages() const { return m_pages; }
    int PageCount() const { return int(m_pages.size()); }
    // Pages × copies (copies below 1 count as 1).
    int PrintPageCount() const;
    // The page a print page shows: copies come out as whole sets.
    int PageOfPrintPage(int printPage) const;
    const QStringList &Texts(int form) const { return m_texts[size_t(form)]; }
    QStringList &Texts(int form) { return m_texts[size_t(form)]; }
    // The layout file names of the current preparation.
    QString FileName(int form) const;
    const CGraphicFormPage &FormPage(int form) const { return m_formPages[size_t(form)]; }

    // Draws page n (1-based) of the page list on a painter set to 0.1 mm.
    void DrawPage(QPainter *painter, int page);
    int CurrentPage() const { return m_nCurrentPage; }
    void SetCurrentPage(int page) { m_nCurrentPage = page; }
    // (form, page) of the current page; form 0 page 0 outside the list.
    std::pair<int, int> CurrentFormPage() const;

    // Session values the texts read, taken when the pages are prepared.
    int FiscalStart() const { return m_fiscalStart; }
    int FiscalEnd() const { return m_fiscalEnd; }
    int Months() const { return m_months; }
    // The period the return covers, as the forms' headers print it: an
    // interim return covers the six months deemed a fiscal year.
    int ReturnEnd() const { return options.interim ? m_interimEnd : m_fiscalEnd; }
    int ReturnMonths() const { return options.interim ? 6 : m_months; }
    bool Western() const { return m_western; }
    QString CompanyName() const { return m_companyName; }
    int LifeVersion() const { return m_lifeVersion; }
    double RoundAmount(double amount) const;
    const CTaiyounensuuData &LifeData() const { return m_lifeData; }
    const CKamokuAttributeList &Attributes() const { return m_attributes; }
    // The account's name; empty (and noted) when the master has none.
    QString AccountName(int code) const;
    // The names the prepared pages print blank because the register does
    // not give them (a kind left empty, an account no longer in the
    // master), each told once, in the order met.
    const QStringList &Unnamed() const { return m_unnamed; }
    void NoteUnnamed(const QString &what) const;
    // The group key of an asset in totals layout by kind.
    int KindGroupKey(const CSisanData &asset) const;
    // The draw context the form pages share (the tests trace its texts).
    CGraphicDrawContext &DrawContext() { return m_context; }

    // Reads the session's period, company and settings (PreparePages does).
    void ReadSession();

private:
    bool passesPeriod(const CSisanData &asset) const;
    void buildSubList(int form, int sub, bool totals, bool byAccount, std::vector<Beppyou16Keys> *entries) const;
    void applyZeroForms(int form);
    void substituteEra(int form);

    CSisanDataList &m_assets;
    CKamokuAttributeList &m_attributes;
    CTaiyounensuuData &m_lifeData;
    std::array<QStringList, kBeppyou16FormCount> m_texts;
    std::vector<std::pair<int, int>> m_pages;
    std::array<CGraphicFormPage, kBeppyou16FormCount> m_formPages;
    CGraphicDrawContext m_context;
    int m_nCurrentPage = 1;
    int m_fiscalStart = 0, m_fiscalEnd = 0, m_months = 12;
    int m_interimEnd = 0;
    bool m_western = false;
    bool m_kojin = false;
    int m_lifeVersion = 2;
    QString m_companyName;
    mutable QStringList m_unnamed;
};

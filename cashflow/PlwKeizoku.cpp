// SPDX-License-Identifier: GPL-3.0-or-later
#include "cashflow/PlwKeizoku.h"

#include <QDate>

#include "cashflow/PlwCalendar.h"
#include "cashflow/PlwKamoku.h"
#include "cashflow/PlwTables.h"
#include "dbschema/FieldAdder.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoException.h"
#include "platform/dao/DaoRecordset.h"
#include "cashflow/PlwFields.h"
#include "session/TVRDatabase.h"

namespace {

using plw::doubleField;
using plw::field;
using plw::forEachRow;
using plw::intField;

const QString kNullText = QStringLiteral("@NULL STR@");

// Both a null and the marker kNullText become an empty string, so callers need not tell the two
// apart.
QString textOf(const QVariant &v)
{
    const QString s = IsNull(v) ? QString() : v.toString();
    return s == kNullText ? QString() : s;
}

// Whether the dated items carry 摘要２ already (names compared exactly, as
// the field adder compares them).
bool hasMemo2(DaoDatabase &db)
{
    // A failure to list the fields counts as the field being absent, so Load then goes on to the
    // field adder.
    try {
        for (const DaoFieldInfo &f : db.GetFields(QStringLiteral("PLW入出金")))
            if (f.name == QStringLiteral("摘要２"))
                return true;
    } catch (const DaoException &) {
    }
    return false;
}

} // namespace

// The object stays owned by the list, so the pointer ends with the next Load, which clears items.
// An unknown uid gives nullptr.
CPLWKeizokuData *CPLWKeizokuDataList::FindByUID(int uid) const
{
    const int i = IndexOfUID(uid);
    return i < 0 ? nullptr : items[size_t(i)].get();
}

// Searches in load order, so the first of two items with the same uid is the one found; -1 when
// there is none.
int CPLWKeizokuDataList::IndexOfUID(int uid) const
{
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i]->uid == uid)
            return int(i);
    return -1;
}

bool CPLWKeizokuDataMgr::Load()
{
    // Emptied before the file is looked up: with no company file the list is left empty and Load
    // still succeeds.
    list.items.clear();
    const QString file = PlwCompanyFile(fileName);
    if (file.isEmpty())
        return true;
    // Declared outside the try because the second try below still reads through db.
    DaoDatabase own;
    DaoDatabase *db = nullptr;
    try {
        db = &PlwReadDatabase(file, own);
    } catch (const DaoException &e) {
        ReportPlwError(e, 27);
        return false;
    }
    try {
        std::unique_ptr<CPLWKeizokuData> item;
        forEachRow(
            *db, "PLW継続", 23,
            [&](DaoRecordset &rs) {
                // Each row is read into a fresh object, which joins the list only if the second
                // callback is told the row is whole. Otherwise the next row takes its place in
                // item.
                item = std::make_unique<CPLWKeizokuData>();
                item->owner = &list;
                item->uid = intField(rs, "UID");
                item->type = intField(rs, "種別");
                item->weekdays = intField(rs, "週引数");
                item->dayCount = intField(rs, "月引数数");
                const char *dayFields[] = {"月引数０", "月引数１", "月引数２", "月引数３", "月引数４"};
                for (int i = 0; i < 5; ++i)
                    item->days[i] = intField(rs, dayFields[i]);
                item->startYear = intField(rs, "開始年");
                item->startMonth = intField(rs, "開始月");
                item->startDay = intField(rs, "開始日");
                item->hasEnd = intField(rs, "終了日付");
                item->endYear = intField(rs, "終了年");
                item->endMonth = intField(rs, "終了月");
                item->endDay = intField(rs, "終了日");
                item->account = intField(rs, "科目UID");
                item->amount = doubleField(rs, "金額");
                item->text = textOf(field(rs, "摘要"));
                item->stamp = intField(rs, "最終更新");
            },
            [&](bool whole) {
                if (whole)
                    list.items.push_back(std::move(item));
            });
    } catch (const DaoException &e) {
        // An error while reading is reported but does not make Load fail: the rows already
        // collected stay. Only a failure to open the file returns false.
        ReportPlwError(e, 25);
    }
    return true;
}

// A new row is dated today; Load overwrites all three date fields with the stored ones.
CPLWNSKinData::CPLWNSKinData()
{
    const QDate today = PlwToday();
    year = today.year();
    month = today.month();
    day = today.day();
}

bool CPLWNSKinDataMgr::Load()
{
    list.clear();
    const QString file = PlwCompanyFile(fileName);
    if (file.isEmpty())
        return true;
    static const DaoFieldDef kMemo2[] = {{"摘要２", dbText, 50}, {"", 0, 0}};
    DaoDatabase own;
    DaoDatabase *db = nullptr;
    try {
        // The file is opened for writing only while the field is missing.
        db = &PlwReadDatabase(file, own);
        if (!hasMemo2(*db))
            AddMissingFieldsInFile(QStringLiteral("PLW入出金"), kMemo2, file);
    } catch (const DaoException &e) {
        ReportPlwError(e, 32);
        return false;
    }
    try {
        std::unique_ptr<CPLWNSKinData> row;
        forEachRow(
            *db, "PLW入出金", 28,
            [&](DaoRecordset &rs) {
                row = std::make_unique<CPLWNSKinData>();
                row->owner = &list;
                row->uid = intField(rs, "UID");
                row->year = intField(rs, "年");
                row->month = intField(rs, "月");
                row->day = intField(rs, "日");
                row->account = intField(rs, "科目UID");
                const QVariant memo2 = field(rs, "摘要２");
                // 摘要 is used only when 摘要２ is null. A 摘要２ that is not null wins even if textOf
                // then turns it into an empty text.
                row->text = textOf(IsNull(memo2) ? field(rs, "摘要") : memo2);
                row->use = intField(rs, "用途");
                row->receipt = doubleField(rs, "金額I");
                row->payment = doubleField(rs, "金額O");
                row->balance = doubleField(rs, "金額Z");
                row->kind = intField(rs, "種別");
                row->key0 = intField(rs, "種別識別子0");
                row->key1 = intField(rs, "種別識別子1");
                row->check = intField(rs, "チェック");
                row->savedStamp0 = intField(rs, "保存最終更新0");
                row->savedStamp1 = intField(rs, "保存最終更新1");
            },
            [&](bool whole) {
                if (whole)
                    list.push_back(std::move(row));
            });
    } catch (const DaoException &e) {
        ReportPlwError(e, 30);
    }
    return true;
}

// Turns the item's rule into dates by visiting each month from its start to its end, clipping the
// first and last month. A start after the end gives no occurrences.
std::vector<PlwOccurrence> RecurringOccurrences(const CPLWKeizokuData &item, int endYear, int endMonth)
{
    std::vector<PlwOccurrence> out;
    const int sy = item.startYear, sm = item.startMonth, sd = item.startDay;
    int ey = endYear, em = endMonth, ed = 0;
    if (item.hasEnd) {
        // An item with its own end date ignores the caller's month, so dates may lie beyond it;
        // the projection's addPlanned drops those rows.
        ey = item.endYear, em = item.endMonth, ed = item.endDay;
    } else {
        // Without an end of its own the item runs to the last day of the caller's month, which
        // must be a real month for that day to exist.
        if (em < 1 || em > 12)
            return out;
        ed = DaysInMonth(ey, em);
    }
    // Gives numbers that rise with the date, because no month has more than 31 days. They serve
    // for comparing only, as short months leave gaps.
    auto serial = [](int y, int m, int d) { return (y * 12 + m) * 31 + d; };
    const int s = serial(sy, sm, sd), e = serial(ey, em, ed);
    // The stored count has five day fields behind it at most.
    const int dayCount = std::clamp(item.dayCount, 0, 5);
    for (int y = sy; y <= ey; ++y) {
        const int firstMonth = y == sy ? sm : 1;
        const int lastMonth = y == ey ? em : 12;
        for (int m = std::max(firstMonth, 1); m <= std::min(lastMonth, 12); ++m) {
            const int dim = DaysInMonth(y, m);
            switch (item.type) {
            case 0: {
                const int from = y == sy && m == sm ? sd : 1;
                const int to = y == ey && m == em ? std::min(ed, dim) : dim;
                // Daily sub-index: y * 372 + (m - 1) * 31 + (d - 1), so it differs for every date.
                // 1 January 2024 has serial 752960 and gets 752928.
                for (int d = std::max(from, 1); d <= to; ++d)
                    out.push_back({y, m, d, 3, serial(y, m, d) - 32});
                break;
            }
            case 1:
                for (int w = 0; w < 7; ++w) {
                    if (!(item.weekdays & (1 << w)))
                        continue;
                    // First day of the month that falls on weekday w. With w = 1 and a month
                    // starting on weekday 5: (1 - 5 + 7) % 7 + 1 = 4, so the dates are 4, 11, 18
                    // and 25, with sub-indexes 10 to 13.
                    const int f = (w - DayOfWeek(y, m, 1) + 7) % 7 + 1;
                    for (int d = f, i = 0; d <= dim; d += 7, ++i) {
                        // i also counts the dates outside the item's range, so a start in
                        // mid-month does not renumber the later weeks.
                        const int v = serial(y, m, d);
                        if (v >= s && v <= e)
                            out.push_back({y, m, d, 4, 10 * w + i});
                    }
                }
                break;
            case 2:
                for (int l = 0; l < dayCount; ++l) {
                    // A day past the end of the month falls on its last day: 31 becomes 29 in
                    // February 2024. Fields set to 30 and 31 then give two occurrences on that
                    // day, told apart by l.
                    const int d = std::min(item.days[l], dim);
                    const int v = serial(y, m, d);
                    // The sub-index is five places for each month plus the field's position l.
                    // March 2024 with l = 1 gives 1 + 5 * 24291 - 5 = 121451.
                    if (v >= s && v <= e)
                        out.push_back({y, m, d, 5, l + 5 * (y * 12 + m) - 5});
                }
                break;
            default:
                // The type is the same for every month, so an unknown one leaves at the first
                // month with an empty result.
                return out;
            }
        }
    }
    return out;
}

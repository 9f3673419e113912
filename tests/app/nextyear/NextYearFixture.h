// SPDX-License-Identifier: GPL-3.0-or-later
// A company file with its depreciation module and a small register, opened
// as the session's company, for the next-year update's tests.
#pragma once

#include <QString>
#include <QStringList>

#include "session/CompanyInfo.h"
#include "support/TestSupport.h"

class CKamokuAttributeList;
class CTaiyounensuuData;

struct FixtureAsset {
    int code;
    int reason = 0;    // field 36
    int disposed = -1; // field 38
    int method = -1;   // field 13, -1: the attribute's
    int kind = -1;     // field 10, -1: the attribute's
    bool zeroAmounts = false;
    int acquired = -1;     // -1: the period's start
    int municipality = -1; // 申告市町村 (an id of addMunicipalities), -1 none
    int movedTo = -1;      // 移動市町村
    int moveDate = -1;     // 移動年月日
};

class NextYearCompany {
public:
    // title: file title in the test's folder.
    NextYearCompany(const QString &title, int start, int end, bool kojin = false, bool western = false);
    ~NextYearCompany();

    // Adds assets (recomputed by the engine) to the file's register.
    void addAssets(const QList<FixtureAsset> &assets);
    // The file's account attributes and the useful-life tables of its
    // period (call through ASSERT_NO_FATAL_FAILURE).
    void loadTables(CKamokuAttributeList &attrs, CTaiyounensuuData &life) const;
    // Adds an attribute row of kind syurui to the file's 科目属性.
    void addAttribute(int kamoku, int syurui);
    // Registers n municipalities (tax offices of the real master) with a
    // stored return each; their ids.
    QList<int> addMunicipalities(int n);

    QString folder() const { return dir.path() + QLatin1Char('/'); }
    QString file() const { return base + QStringLiteral(".ma1"); }

    TestDir dir;
    QString base;
    CompanyInfo rec;
};

// Values of one column of a table, in row order.
QStringList ColumnValues(const QString &file, const QString &table, const QString &column,
                         const QString &order = QString());
long RowCount(const QString &file, const QString &table);
// Every row of a table as text, for comparing a file before and after.
QString TableDump(const QString &file, const QString &table);
// The files of a folder (hidden ones included), names only, sorted.
QStringList FolderFiles(const QString &folder);
QStringList Sorted(QStringList names);
CompanyInfo ReadRecord(const QString &file);

class ScriptedMessageBoxes;
// Whether a message box containing text was shown.
bool ShownText(const ScriptedMessageBoxes &boxes, const QString &text);

// The asset codes of a file's register, in register order.
QList<int> RegisterCodes(const QString &file);

class QDialog;
// Walks the wizard: the pages seen, Next until the end page, then Finish
// (or Cancel on the start page when cancel is set).
struct WizardWalk {
    QList<int> pages;
    QString greeting;
    QString endText;
    bool cancel = false;
    bool closeAtEnd = false; // close the end page from its title bar
    QString screenshot;

    void operator()(QDialog *dlg);
};

// Starts the program with the arguments after its name ("/update" runs),
// its profile in profileDir; the exit code.
int StartWithUpdate(const TestDir &profileDir, const QStringList &args);
// ﾌｧｲﾙ > 次年度更新 of the started program's menu bar, the wizard walked;
// false when the item is not there.
bool RunMenuUpdate(WizardWalk &walk);

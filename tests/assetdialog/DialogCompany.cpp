// SPDX-License-Identifier: GPL-3.0-or-later
#include "DialogCompany.h"

#include <algorithm>
#include <memory>

#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>

#include <gtest/gtest.h>

#include "assets/SisanFieldDefs.h"
#include "assets/SisanLog.h"
#include "assets/SisanPipeList.h"
#include "controls/TVREditEx.h"
#include "dbschema/ModuleData.h"
#include "ledger/KanjouMas.h"
#include "session/AppData.h"

// Sets up companies for the asset dialog tests, works the dialog as a user would, and reads back
// what was stored. A test makes the application object first, then a company, and types into
// fields, which are created on demand. The log, link and register readers then show the outcome,
// and the trip makes a chosen write fail on the way. Ledger accounts go into the shared session,
// so their holder takes them out again.
DialogCompany::DialogCompany()
{
    w.addKind(kAccount, kKind, 10, 1, 0, 0, 1);
}

QList<QPair<int, int>> DialogCompany::logRows() const
{
    QList<QPair<int, int>> out;
    // Fetches one column of one row: %3 is a zero-based offset in rowid order, so offset 0 is the
    // oldest row. Each log row therefore takes two queries.
    const QString sql = QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY rowid LIMIT 1 OFFSET %3");
    const int n = company.value(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(CSisanLog::kTableName)).toInt();
    for (int i = 0; i < n; ++i)
        out.append({company.value(sql.arg(QStringLiteral("action"), CSisanLog::kTableName).arg(i)).toInt(),
                    company.value(sql.arg(QStringLiteral("data049"), CSisanLog::kTableName).arg(i)).toInt()});
    return out;
}

QList<QPair<int, int>> DialogCompany::links() const
{
    CSisanPipeList l;
    l.Load();
    QList<QPair<int, int>> out;
    for (int i = 0; i < l.GetCount(); ++i)
        out.append({l.GetAt(i)->oldCode, l.GetAt(i)->newCode});
    return out;
}

int DialogCompany::registerCount() const
{
    return company.value(QStringLiteral("SELECT COUNT(*) FROM \"償却資産\"")).toInt();
}

void DialogCompany::installTrip()
{
    company.exec(QStringLiteral("CREATE TABLE trip (n INTEGER)"));
    // The triggers subtract before they compare, so starting from 0 the count goes to -1, -2 and
    // on, and nothing fails until setTrip gives a positive number.
    company.exec(QStringLiteral("INSERT INTO trip VALUES (0)"));
    for (const QString &t : {QStringLiteral("償却資産"), CSisanPipeList::kTableName, CSisanLog::kTableName}) {
        for (const char *op : {"INSERT", "UPDATE", "DELETE"})
            company.exec(QStringLiteral("CREATE TRIGGER \"trip_%1_%2\" BEFORE %2 ON \"%1\" BEGIN "
                                        "UPDATE trip SET n = n - 1; "
                                        "SELECT RAISE(ABORT, 'injected') WHERE (SELECT n FROM trip) = 0; END")
                             .arg(t, QString::fromLatin1(op)));
    }
}

// Needs the table that installTrip makes. A value of 0 or less turns the failure off.
void DialogCompany::setTrip(int n)
{
    company.exec(QStringLiteral("UPDATE trip SET n = ?"), {n});
}

void EnsureTestApplication()
{
    // QApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char name[] = "tests";
    static char *argv[] = {name, nullptr};
    if (!QApplication::instance())
        new QApplication(argc, argv); // lives until the process ends
}

void AskDialogField(CTVRSisanPropertyDlg &dlg, int id)
{
    // An ID that is no field, such as a function key's, matches nothing and is left to the
    // caller's lookup.
    for (int f = 0; f < kSisanFieldCount; ++f)
        if (g_SisanFieldDefs[f].id == id)
            dlg.Cell(f);
}

void TypeIntoDialog(CTVRSisanPropertyDlg &dlg, int id, const QString &value)
{
    CTVREditEx *e = FindDialogControl<CTVREditEx>(dlg, id);
    e->setFocus();
    ProcessPostedEvents();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    // Equal for ASCII text alone: é, for one, is one byte in Latin-1 but two in UTF-8, so it goes
    // the input method's way.
    if (value.toLatin1() == value.toUtf8()) {
        QTest::keyClicks(e, value);
    } else {
        QInputMethodEvent commit;
        commit.setCommitString(value);
        QApplication::sendEvent(e, &commit);
    }
    // Moving the focus away commits the value. Field 21020 cannot be left for itself, so it uses
    // 21010.
    FindDialogControl<CTVREditEx>(dlg, id == 21020 ? 21010 : 21020)->setFocus();
    ProcessPostedEvents();
}

LedgerAccounts::LedgerAccounts(std::initializer_list<Account> accounts)
{
    auto &list = AppData().kanjouMas().m_kamokuList;
    for (const Account &a : accounts) {
        auto k = std::make_unique<KamokuRecord>();
        k->path = {1, 2, 1, 0, 0, 0, 0, 0, 0, 0};
        k->codeText = QString::number(a.code);
        k->name = QString::fromUtf8(a.name);
        k->searchKey = QString::fromUtf8(a.reading);
        k->activeFlag = a.active;
        k->fixedAssetClass = 1;
        k->inUse = 0; // set only by the account editor: no bearing on the picker
        // The pointer is noted before the move, which leaves k empty.
        m_added.push_back(k.get());
        list.push_back(std::move(k));
    }
}

LedgerAccounts::~LedgerAccounts()
{
    auto &list = AppData().kanjouMas().m_kamokuList;
    // Matches by address, not by code, so an account that was already there with the same code
    // stays.
    for (const KamokuRecord *k : m_added)
        list.erase(std::remove_if(list.begin(), list.end(), [k](const auto &p) { return p.get() == k; }),
                   list.end());
}

NewCompanyDefaults::NewCompanyDefaults(int start, int end, int accountSystem)
    : company(start, end), w(start, end)
{
    AppData().m_companyInfo.accountSystem = uint8_t(accountSystem);
    // The module tables as a new company file gets them.
    EXPECT_EQ(RecreateModuleTables(start, end, company.basePath(), 0, 0), 1);
    // Reads back the tables just made, so this must follow RecreateModuleTables. EXPECT is used
    // because ASSERT cannot return from a constructor.
    EXPECT_TRUE(w.settings.Read(company.dbFile()));
    EXPECT_TRUE(w.attrs.Load(nullptr, company.dbFile()));
    EXPECT_TRUE(w.life.LoadFrom(TestDataDir() + QLatin1Char('/')));
}

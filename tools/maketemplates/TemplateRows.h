// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of a template company file, from the readable sources of
// data/src/templates: the class tree and accounts of each chart, the
// sub-accounts, the notes to the statements and the cash-flow items.
#pragma once

#include <QList>
#include <QSet>
#include <QString>

struct TemplateClass {
    QList<int> path;
    QString name;
    int side = 0;
    QString total;
};

struct TemplateAccount {
    QSet<int> systems; // empty: every system of the kind
    QList<int> path;
    int code3 = 0;
    int code4 = 0;
    QString name;
    QString keyRomaji;
    QString keyKana;
    int side = 0;
};

struct TemplateSubAccount {
    int kojin = 0;
    QSet<int> systems;
    int code3 = 0;
    int code4 = 0;
    int sub = 0;
    QString name;
    QString keyRomaji;
    QString keyKana;
};

struct TemplateNote {
    int kojin = 0;
    int no = 0;
    QString title;
    QString text;
};

struct TemplateCashFlowItem {
    int method = 0; // 0 direct, 1 indirect
    QList<int> path;
    int heading = 0;
    int code = 0;
    int side = 0;
    QString name;
};

struct TemplateCashFlowAccount {
    int kojin = 0;
    int method = 0;
    int item = 0;
    int position = 0;
    int code3 = 0;
    int code4 = 0;
};

// One row of assignments.csv.
struct TemplateAssignment {
    int kind = -1; // 0 corporation, 1 sole proprietor, -1 both
    QString list;
    QString index;
    QList<int> code3;
    QList<int> code4;
};

struct TemplateSources {
    QList<TemplateClass> classes[2]; // [kojin]
    QList<TemplateAccount> accounts[2];
    QList<TemplateSubAccount> subAccounts;
    QList<TemplateNote> notes;
    QList<TemplateCashFlowItem> cashFlowItems;
    QList<TemplateCashFlowAccount> cashFlowAccounts;
    QList<TemplateAssignment> assignments;
};

struct TemplateChoice {
    int kojin;
    int system;
    int kana;
    int four;
};

// False with a message naming the file and line on a malformed source.
bool LoadTemplateSources(const QString &srcDir, TemplateSources *out, QString *error);
// Writes the rows into the session database (tables already created).
void WriteTemplateRows(const TemplateSources &src, const TemplateChoice &choice);

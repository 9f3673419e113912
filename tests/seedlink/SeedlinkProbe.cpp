// SPDX-License-Identifier: GPL-3.0-or-later
// A small program of the suite: loads libseedlink.so (argument 1), reads
// the record of the company (argument 2) answering the library's boxes with
// the replies of argument 3 (comma-separated), and prints what it got. The
// host tests run copies of it under the suite's program names. With
// "nohook" as argument 3 it answers no box and calls the exports that have
// something to say.
#include <cstdio>

#include <QCoreApplication>

#include "SeedlinkLoader.h"

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4 || !lib().load(argv[1]))
        return 3;
    if (QString::fromUtf8(argv[3]) == QStringLiteral("nohook")) {
        // A host without a GUI and without a box hook: whatever the
        // library has to say, the calls come back.
        CompanyInfo empty;
        empty.clear();
        lib().writeCompany(argv[2], &empty, 0);
        lib().getNameCompany(argv[2], &empty);
        printf("returned\n");
        return 0;
    }
    lib().setBoxes(&answerBox);
    for (const QString &r : QString::fromUtf8(argv[3]).split(u',', Qt::SkipEmptyParts))
        g_boxes.replies.push_back(r.toInt());
    CompanyInfo rec;
    rec.clear();
    rec.setting216 = -5;
    lib().getNameCompany(argv[2], &rec);
    QString out = QStringLiteral("mode=%1 code=%2 part1=%3").arg(lib().hostMode()).arg(rec.companyCode).arg(rec.setting216);
    for (const QString &s : g_boxes.shown)
        out += QStringLiteral("\n") + s;
    printf("%s\n", out.toUtf8().constData());
    return 0;
}


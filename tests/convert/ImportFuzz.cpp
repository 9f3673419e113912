// SPDX-License-Identifier: GPL-3.0-or-later
// import_fuzz SECONDS SEED FOLDER: the driver of tools/fuzz-import (not a
// test). For the given time it damages copies of old registers written by
// the tests' writer at random (the import's tables in both page formats
// and the file the damaged-file tests start from, each also with the
// damage that crashes libmdb), and runs the import on each as the command
// does: the company check, the account items, the rows, the conversion
// through the engine and the save. The file being read is
// FOLDER/current.mdb, so that a run that ends in a crash leaves its input
// behind. Each 100 files and at the end it prints one line of counts; a
// crash of the reader program is counted there, since the import contains
// it, while a crash of this program ends it.
#include <cstdio>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>

#include "AssetTestSupport.h"
#include "EngineWorld.h"
#include "OldProductFixture.h"
#include "assets/SisanDataList.h"
#include "convert/TVRConvert.h"
#include "platform/dao/DaoException.h"
#include "support/MdbWriter.h"

namespace {

const QString kAccount = QStringLiteral("160  工具器具備品");

struct Counts {
    qint64 files = 0, imported = 0, refused = 0, readerCrashed = 0, timedOut = 0, notice = 0;

    void print(const char *when) const
    {
        std::printf("%s files %lld imported %lld refused %lld reader-crashed %lld timed-out %lld\n", when, files,
                    imported, refused, readerCrashed, timedOut);
        std::fflush(stdout);
    }
    void refuse(const DaoException &e)
    {
        ++refused;
        if (e.description().contains(QStringLiteral("異常終了")))
            ++readerCrashed;
        else if (e.description().contains(QStringLiteral("終わりませんでした")))
            ++timedOut;
    }
};

QList<QByteArray> seeds(const QString &folder)
{
    QList<OldRow> rows;
    for (int i = 0; i < 60; ++i) {
        OldRow r;
        r.codeF = QString::number(i + 1);
        r.codeS = i % 7 == 0 ? QStringLiteral("2") : QString();
        r.name = QStringLiteral("資産%1").arg(i);
        r.item = i % 3 ? kAccount : QStringLiteral("305  旧車両");
        r.acquired = QStringLiteral("2023%1").arg(401 + i % 28, 4, 10, QLatin1Char(u'0'));
        r.inUse = QStringLiteral("20230501");
        r.cost = QStringLiteral("1,200,000");
        r.costBefore = QStringLiteral("1,500,000");
        r.quantity = QString::number(1 + i % 3);
        r.method = i % 13;
        r.life = 2 + i % 20;
        r.openingBook = QStringLiteral("1,050,000");
        rows << r;
    }
    const QList<MdbTableSpec> tables =
        OldProductTables(QStringLiteral("テスト商事"), QStringLiteral("2024/4/1"), QStringLiteral("2025/3/31"), rows);
    const QString path = folder + QStringLiteral("/seed.mdb");
    // Each file whole and with the asset table's page map on a row that is
    // not there, which crashes libmdb: damage on top of that damage keeps
    // the reader crashing often enough to count.
    QList<QByteArray> out;
    auto add = [&](MdbFormat format, const QList<MdbTableSpec> &t, int table) {
        WriteMdbFile(path, format, t);
        QByteArray bytes = ReadFileBytes(path);
        out << bytes;
        const qint64 at = MdbUsageMapRowOffset(format, t, table);
        bytes[at] = char(bytes[at] | 0x20);
        out << bytes;
    };
    add(MdbFormat::Jet3, tables, 1);
    add(MdbFormat::Jet4, tables, 1);
    add(MdbFormat::Jet3, MdbDamageSeedTables(), 1);
    QFile::remove(path);
    return out;
}

// One change (half the time) or up to eight of the kinds old disks make,
// or a cut.
QByteArray mutate(QByteArray b, QRandomGenerator &random)
{
    const int page = b.size() % 4096 == 0 && random.bounded(2) ? 4096 : 2048;
    const int changes = random.bounded(2) ? 1 : 2 + random.bounded(7);
    for (int n = 0; n < changes && !b.isEmpty(); ++n) {
        const qsizetype at = random.bounded(b.size());
        switch (random.bounded(7)) {
        case 0:
        case 1:
            b[at] = char(random.bounded(256));
            break;
        case 2:
            b[at] = char(b[at] ^ (1 << random.bounded(8)));
            break;
        case 3: {
            static const quint32 odd[] = {0, 1, 0xff, 0x100, 0xffff, 0x7fffffff, 0x80000000u, 0xffffffffu};
            const quint32 v = odd[random.bounded(int(std::size(odd)))];
            for (int i = 0; i < 4 && at + i < b.size(); ++i)
                b[at + i] = char((v >> (8 * i)) & 0xff);
            break;
        }
        case 4:
            b.truncate(at);
            break;
        case 5: {
            const qsizetype start = at / page * page;
            b.replace(start, qMin<qsizetype>(page, b.size() - start), QByteArray(qMin<qsizetype>(page, b.size() - start), '\0'));
            break;
        }
        default: {
            const qsizetype from = random.bounded(b.size()) / page * page, to = at / page * page;
            const qsizetype size = qMin(qMin<qsizetype>(page, b.size() - from), b.size() - to);
            b.replace(to, size, b.mid(from, size));
            break;
        }
        }
    }
    return b;
}

void importOnce(const QString &path, EngineWorld &w, Counts &counts)
{
    const OldRegister old = ReadOldRegister(path);
    try {
        OldCompanyNotice(old, QStringLiteral("テスト商事"), 20240401, 20250331);
    } catch (const DaoException &) {
        ++counts.notice; // the import goes on, as it does after this message
    }
    QStringList pairs;
    try {
        for (const QString &item : CollectOldAccountItems(old))
            pairs << item << kAccount;
    } catch (const DaoException &) {
    }
    try {
        const QList<OldAssetRecord> records = ReadOldAssets(old, pairs);
        CSisanDataList list;
        list.SetTableName(CSisanDataList::kTableSisan);
        ConvertOldAssets(records, &list, &w.attrs, &w.life);
        if (SaveImportedRegister(list))
            ++counts.imported;
    } catch (const DaoException &e) {
        counts.refuse(e);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fputs("usage: import_fuzz SECONDS SEED FOLDER\n", stderr);
        return 2;
    }
    const qint64 seconds = QByteArray(argv[1]).toLongLong();
    QRandomGenerator random(QByteArray(argv[2]).toUInt());
    const QString folder = QFile::decodeName(argv[3]);
    const QString input = folder + QStringLiteral("/current.mdb");

    AssetCompany company{20240401, 20250331};
    EngineWorld w{20240401, 20250331};
    w.addKind(160, 201070000, 10, 1, 0, 0, 1);
    const QList<QByteArray> files = seeds(folder);
    Counts counts;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < seconds * 1000) {
        WriteFileBytes(input, mutate(files[random.bounded(int(files.size()))], random));
        importOnce(input, w, counts);
        if (++counts.files % 100 == 0)
            counts.print("progress");
    }
    counts.print("done");
    return 0;
}

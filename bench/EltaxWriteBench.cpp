// SPDX-License-Identifier: GPL-3.0-or-later
// Writing the eLTAX file of an all-asset return with 10,000 asset rows:
// through WriteEltaxFile (every value checked and formatted, the movement
// lines built, the tree serialised with CR LF line ends and saved through
// a temporary file) and through a bare QXmlStreamWriter writing the same
// elements, attributes and texts (made before the timing) to a file, in
// the same run.
#include <benchmark/benchmark.h>

#include <vector>

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamWriter>

#include "controls/ImmLib.h"
#include "eltax/EltaxFile.h"
#include "eltax/EltaxXmlDocument.h"
#include "eltax/SZeiEltaxValues.h"
#include "platform/prompt/MessageBox.h"
#include "taxreturn/SZeiRecords.h"
#include "taxreturn/ScsTree.h"

namespace
{

// A World built on first use supplies one set of return values, and both benchmarks write into its
// temporary directory. One hands the values to WriteEltaxFile in every iteration. For the other,
// BuildShinkokuUnit makes the element tree from them once, Flatten turns it into a list of start
// and end events, and the timed loop replays that list. Each reports the size of its file as the
// bytes counter, so the outputs can be compared.
constexpr int kRows = 10000;

// The pointers in values lead to node, entry and kana of the same object, and incRows keeps the
// pointers AddRow returned, so a World has to stay where it was built. These members are declared
// before values and thus destroyed after it.
struct World {
    CScsNode node;
    CShiTyouSonData entry;
    CSZeiZoukaRowList rows;
    CImmLib kana;
    CSZeiEltaxValues values;
    QTemporaryDir dir;

    World()
    {
        node.strings[CScsNode::OrgCode] = QStringLiteral("01100");
        node.strings[CScsNode::OrgCode2] = QStringLiteral("001");
        node.strings[CScsNode::Addressee] = QStringLiteral("札幌市長");
        entry.partialMode = 0;
        values.returnKind = 0;
        values.kanaHelper = &kana;
        values.municipalityNode = &node;
        values.municipalityEntry = &entry;
        values.companyName.value = QStringLiteral("株式会社テスト");
        values.item2CompanyName.value = QStringLiteral("株式会社テスト");
        values.ownerCode.value = QStringLiteral("AB-12");
        values.assessmentDate.value = values.createDate.value = values.fiscalYearDate.value = 20250101;
        values.createTime.value = values.updateTime.value = 1735689600;
        double total = 0;
        for (int i = 0; i < kRows; ++i) {
            CSZeiZoukaRow *row = rows.AddRow(0);
            row->assetKind = 1 + i % 6;
            row->codeText = QStringLiteral("A-%1").arg(i);
            row->name = QStringLiteral("ﾉｰﾄﾊﾟｿｺﾝ 第%1号機").arg(i % 1000);
            row->quantity = 1;
            row->era = 5;
            row->eraYear = 6;
            row->month = 1 + i % 12;
            row->cost = 100000 + i;
            row->life = 4;
            row->zanzonRitsu = 936;
            row->hyoukagaku = 93600;
            row->tokureiText = QStringLiteral("000");
            row->kazeiHyoujun = 93600;
            row->atMinimum = 0;
            row->reason = 1;
            row->tekiyou = QStringLiteral("新品取得");
            values.incRows.push_back(row);
            total += row->cost;
        }
        values.incCount.value = kRows;
        // Costs run from 100000 to 109999, so the total is 1049995000; %.0f writes it as plain
        // digits without point or exponent.
        values.incCost.value = QString::asprintf("%.0f", total);
        values.netTotal[6].value = values.incCost.value;
    }
};

World &world()
{
    static World w;
    return w;
}

// The elements of the file as the bare writer gets them.
struct Event {
    bool start;
    QString name;
    std::vector<std::pair<QString, QString>> attributes;
    QString text;
};

// Works depth first: an element gives its start, its children's events, then its end, so an
// element with one child yields start, start, end, end. The text travels with the start and is
// written ahead of the children.
void Flatten(const CEltaxXmlElement &e, std::vector<Event> &out)
{
    out.push_back({true, e.name, e.attributes, e.text});
    for (const auto &c : e.children)
        Flatten(*c, out);
    out.push_back({false, QString(), {}, QString()});
}

// The events hold their own strings and so outlive doc, which ends with the lambda. The first call
// pays for building the tree, and the benchmark makes it before its loop.
const std::vector<Event> &events()
{
    static const std::vector<Event> all = [] {
        CEltaxXmlDocument doc;
        EltaxErrors errors;
        BuildShinkokuUnit(doc, true, true, false, world().values, errors);
        std::vector<Event> v;
        Flatten(*doc.Root(), v);
        return v;
    }();
    return all;
}

void BM_WriteEltaxFile(benchmark::State &state)
{
    World &w = world();
    // A message box shown through this handler is answered with IDOK at once instead of waiting
    // for a user; the previous handler returns after the loop.
    const MessageBoxHandler previous =
        SetMessageBoxHandler([](const QString &, const QString &, unsigned) { return IDOK; });
    const QString path = w.dir.filePath(QStringLiteral("ours.xml"));
    for (auto _ : state) {
        if (!WriteEltaxFile(path, true, true, true, w.values))
            state.SkipWithError("not written");
    }
    SetMessageBoxHandler(previous);
    state.counters["bytes"] = double(QFile(path).size());
}

void BM_BareXmlStreamWriter(benchmark::State &state)
{
    const std::vector<Event> &all = events();
    const QString path = world().dir.filePath(QStringLiteral("bare.xml"));
    for (auto _ : state) {
        // Being local to the iteration, the file is flushed and closed at its end, so that work is
        // timed and the size read after the loop is complete.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            state.SkipWithError("cannot open");
            break;
        }
        QXmlStreamWriter xml(&file);
        xml.setAutoFormatting(true);
        xml.writeStartDocument(QStringLiteral("1.0"));
        for (const Event &e : all) {
            if (!e.start) {
                // This closes the innermost open element, so an end event needs no name, but
                // starts and ends must balance as Flatten makes them.
                xml.writeEndElement();
                continue;
            }
            xml.writeStartElement(e.name);
            for (const auto &[name, value] : e.attributes)
                xml.writeAttribute(name, value);
            // Even an empty writeCharacters would finish the start tag, and a childless element
            // would lose its short empty form.
            if (!e.text.isEmpty())
                xml.writeCharacters(e.text);
        }
        xml.writeEndDocument();
    }
    state.counters["bytes"] = double(QFile(path).size());
}

} // namespace

BENCHMARK(BM_WriteEltaxFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareXmlStreamWriter)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

// SPDX-License-Identifier: GPL-3.0-or-later
// The import as the user runs it: command 35014 on an open company, the
// old file chosen, the notice, the account matching dialog, and the
// register the company file holds afterwards.
#include <gtest/gtest.h>

#include <utility>

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTreeWidget>

#include "../../convert/OldProductFixture.h"
#include "../assetscreens/ScreenTestSupport.h"
#include "app/MainFrame.h"
#include "assets/AssetEnums.h"
#include "assets/KamokuAttributeList.h"
#include "assets/SisanDataList.h"
#include "convert/TVRConvertKanjouMatchDlg.h"
#include "platform/profile/Profile.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "support/TestSupport.h"

namespace {

QList<OldRow> oldRows()
{
    OldRow desk{QStringLiteral("12"), QStringLiteral("3"), QStringLiteral("事務机"), QStringLiteral("160  工具器具備品"),
                QStringLiteral("20230401"), QStringLiteral("20230410"), QStringLiteral("1,200,000"),
                QStringLiteral("1,200,000"), QStringLiteral("2"), 0, 8, 100, 0, 0, QStringLiteral("1,050,000"),
                QString(), QString()};
    OldRow software = desk;
    software.codeS = QStringLiteral("0");
    software.name = QStringLiteral("会計ソフト");
    software.item = QStringLiteral("170  ソフトウェア");
    software.method = 8;
    software.life = 5;
    OldRow car = desk;
    car.codeF = QStringLiteral("7");
    car.codeS = QString();
    car.name = QStringLiteral("営業車");
    car.item = QStringLiteral("305  旧車両");
    car.method = 2;
    car.life = 6;
    car.share1 = 60;
    car.share2 = 40;
    OldRow misc = desk;
    misc.codeF = QStringLiteral("8");
    misc.codeS = QString();
    misc.name = QStringLiteral("雑品");
    misc.item = QStringLiteral("雑品"); // no code: no row in the dialog, no account
    misc.method = 99;
    return {desk, software, car, misc};
}

QList<QPair<int, QString>> registerRows()
{
    CSisanDataList list;
    list.SetTableName(CSisanDataList::kTableSisan);
    EXPECT_TRUE(list.Load());
    QList<QPair<int, QString>> rows;
    for (int i = 0; i < list.GetCount(); ++i)
        rows << qMakePair(list.GetAt(i)->GetInt(SF_SISAN_CODE), list.GetAt(i)->GetText(SF_SISAN_MEI));
    return rows;
}

class ImportTest : public ::testing::TestWithParam<MdbFormat> {
protected:
    void SetUp() override
    {
        SaveAttributesAndAssets({{501, 160, 20220401, u"既存の棚", 300000, 1, 10}});
        m_path = company.dir.file(QStringLiteral("旧会社G.MDB"));
    }

    void WriteOld(const QList<OldRow> &rows, const QString &start = QStringLiteral("2024/4/1"))
    {
        ASSERT_TRUE(WriteMdbFile(m_path, GetParam(),
                                 OldProductTables(QStringLiteral("テスト商事"), start, QStringLiteral("2025/3/31"), rows)));
    }

    // Command 35014; match answers the matching dialog (or leaves it to
    // be cancelled). Returns whether the dialog was shown.
    bool Run(const std::function<void(CTVRConvertKanjouMatchDlg *)> &match)
    {
        bool matched = false;
        DialogAnswerer answer([&](QDialog *d) {
            if (auto *fd = qobject_cast<QFileDialog *>(d)) {
                // Every command writes its row of the operation log before
                // it runs; from here on the import is what may change the file.
                m_fileAtChoice = ReadFileBytes(CompanyDbFile());
                EXPECT_EQ(fd->windowTitle(), QStringLiteral("開く"));
                fd->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(m_path);
                static_cast<QDialog *>(fd)->accept();
            } else if (auto *dlg = qobject_cast<CTVRConvertKanjouMatchDlg *>(d)) {
                matched = true;
                if (match)
                    match(dlg);
            }
        });
        company.frame->OnCommand(35014);
        return matched;
    }

    static QTreeWidget *List(QDialog *d) { return d->findChild<QTreeWidget *>(QStringLiteral("1495")); }
    static QComboBox *Accounts(QDialog *d) { return d->findChild<QComboBox *>(QStringLiteral("1234")); }
    static void Choose(QDialog *d, int row, int code)
    {
        List(d)->setCurrentItem(List(d)->topLevelItem(row));
        QComboBox *combo = Accounts(d);
        const int index = combo->findData(code);
        ASSERT_GE(index, 0);
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    }
    static void Ok(QDialog *d) { d->findChild<QPushButton *>(QStringLiteral("1"))->click(); }

    ScreenCompany company;
    QString m_path;
    QByteArray m_fileAtChoice;
};

TEST_P(ImportTest, ReplacesTheRegisterWithTheConvertedRows)
{
    WriteOld(oldRows(), QStringLiteral("2024/04/01"));
    const int logBefore = QueryValue(QStringLiteral("SELECT COUNT(*) FROM [償却資産ログ]")).toInt();
    ScriptedMessageBoxes boxes({int(IDYES), int(IDOK), int(IDYES)});
    const bool shown = Run([&](CTVRConvertKanjouMatchDlg *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("勘定科目照合"));
        QTreeWidget *list = List(d);
        ASSERT_EQ(list->topLevelItemCount(), 3) << "an item without a code gets no row";
        auto row = [&](int i) {
            const QTreeWidgetItem *r = list->topLevelItem(i);
            return QStringList{r->text(0), r->text(1), r->text(2), r->text(3)};
        };
        EXPECT_EQ(row(0), (QStringList{QStringLiteral("160"), QStringLiteral("工具器具備品"), QStringLiteral("160"),
                                       QStringLiteral("工具器具備品")}));
        EXPECT_EQ(row(2), (QStringList{QStringLiteral("305"), QStringLiteral("旧車両"), QString(), QString()}));
        Ok(d);
        EXPECT_TRUE(d->isVisible()) << "an unmatched row keeps the dialog open";
        Choose(d, 2, 180);
        EXPECT_EQ(d->findChild<QLabel *>(QStringLiteral("7068"))->text(), QStringLiteral("305  旧車両"));
        EXPECT_EQ(row(2), (QStringList{QStringLiteral("305"), QStringLiteral("旧車両"), QStringLiteral("180"),
                                       QStringLiteral("車両運搬具")}));
        const QString shot = ShotPath(QStringLiteral("import-account-match.png"));
        if (!shot.isEmpty() && GetParam() == MdbFormat::Jet3)
            d->grab().save(shot);
        Ok(d);
    });
    ASSERT_TRUE(shown);
    QStringList texts;
    for (const auto &b : boxes.shown())
        texts << b.text;
    ASSERT_EQ(texts.size(), 4) << texts.join(u'|').toStdString();
    EXPECT_EQ(texts[0], QStringLiteral("期首が違います\r\n    2024/04/01 : 2024/4/1\r\n\r\n続けますか？"));
    EXPECT_EQ(texts[1], QStringLiteral("【305 旧車両】の変換先が決まっていません"));
    EXPECT_EQ(texts[2], QStringLiteral("登録されている資産 1 件は、取り込む資産 4 件に置き換えられます。\r\nよろしいですか？"));
    // The old program's 定率法 of an asset acquired 2023-04-01 is 200 %
    // (減価償却資産の耐用年数等に関する省令 別表第十), not the 250 % a
    // field-by-field conversion leaves.
    EXPECT_EQ(texts[3], QStringLiteral("次の資産は、取得年月日による法令の償却方法で再計算しました。\n\n12 会計ソフト：250定率法 → 200定率法"));

    CSisanDataList list;
    list.SetTableName(CSisanDataList::kTableSisan);
    ASSERT_TRUE(list.Load());
    ASSERT_EQ(list.GetCount(), 4) << "only the imported assets";
    struct Expect {
        int seq, code;
        const char16_t *name;
        int account, method, life;
    } expected[] = {
        {1, 10001203, u"事務机", 160, 1, 8},
        {2, 12, u"会計ソフト", 170, 2, 5},
        {3, 7, u"営業車", 180, 10, 6},
        {4, 8, u"雑品", -1, 0, 8},
    };
    for (int i = 0; i < 4; ++i) {
        const CSisanData *a = list.GetAt(i);
        const Expect &e = expected[i];
        SCOPED_TRACE(e.code);
        EXPECT_EQ(a->GetSeq(), e.seq);
        EXPECT_EQ(a->GetInt(SF_SISAN_CODE), e.code);
        EXPECT_EQ(a->GetText(SF_SISAN_MEI), QString::fromUtf16(e.name));
        EXPECT_EQ(a->GetInt(SF_KANJOU_KAMOKU), e.account);
        EXPECT_EQ(a->GetInt(SF_SYOUKYAKU_HOUHOU), e.method);
        EXPECT_EQ(a->GetInt(SF_TAIYOUNENSUU), e.life);
        EXPECT_EQ(a->GetFieldFlag(SF_TAIYOUNENSUU), 1);
        EXPECT_EQ(a->GetInt(SF_SYUTOKU_DATE), 20230401);
        EXPECT_EQ(a->GetInt(SF_SUURYOU), 2);
        EXPECT_EQ(a->GetAmount(SF_SYUTOKU_KAGAKU), 1200000.0);
    }
    EXPECT_EQ(list.GetAt(2)->GetInt(SF_HANKANHI), 60);
    EXPECT_EQ(list.GetAt(2)->GetInt(SF_SEIZOU_KEIHI), 40);
    EXPECT_EQ(list.GetAt(0)->GetAmount(SF_KISYU_BOKA), 1050000.0);
    EXPECT_EQ(QueryValue(QStringLiteral("SELECT COUNT(*) FROM [償却資産ログ]")).toInt(), logBefore + 4)
        << "one log row per imported asset";
    EXPECT_EQ(CProfile().GetProfileString(QStringLiteral("TVRConvert"), QStringLiteral("InitDir")),
              company.dir.path() + u'/');
}

// An old register's 構築物 of 35 years acquired 2020-04-01 held by the old
// program at 定率法 (cost 10,000,000, opening 8,000,000), on an account of
// 構築物: the statute leaves what is acquired from 2016-04-01 to 定額法
// alone (法人税法施行令 第48条の2 第1項 第1号 ロ), so the import stores
// 定額法, 10,000,000 × 0.029 = 290,000, and says so (before, it stored
// 定率法 at 250 %, 8,000,000 × 0.071 = 568,000, without a word).
TEST_P(ImportTest, AMethodTheStatuteDoesNotAllowIsRecalculatedAndNamed)
{
    {
        CKamokuAttributeList attrs;
        ASSERT_TRUE(attrs.Load(nullptr));
        CKamokuAttributeData *account = attrs.FindByKamoku(160);
        ASSERT_NE(account, nullptr);
        account->Syurui = 201030000; // 別表第一 構築物
        account->Houhou = int(SyoukyakuHouhou::Teigaku);
        ASSERT_TRUE(attrs.Save());
    }
    OldRow structure = oldRows().first();
    structure.codeS = QString();
    structure.name = QStringLiteral("構築物A");
    structure.acquired = QStringLiteral("20200401");
    structure.inUse = QStringLiteral("20200401");
    structure.cost = structure.costBefore = QStringLiteral("10,000,000");
    structure.quantity = QStringLiteral("1");
    structure.method = 1;
    structure.life = 35;
    structure.openingBook = QStringLiteral("8,000,000");
    WriteOld({structure}, QStringLiteral("2024/04/01"));
    ScriptedMessageBoxes boxes({int(IDYES), int(IDYES), int(IDOK)});
    ASSERT_TRUE(Run([](CTVRConvertKanjouMatchDlg *d) { Ok(d); }));
    QStringList texts;
    for (const auto &b : boxes.shown())
        texts << b.text;
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.last(), QStringLiteral("次の資産は、取得年月日による法令の償却方法で再計算しました。\n\n12 構築物A：250定率法 → 定額法"))
        << texts.join(u'|').toStdString();

    CSisanDataList list;
    list.SetTableName(CSisanDataList::kTableSisan);
    ASSERT_TRUE(list.Load());
    ASSERT_EQ(list.GetCount(), 1);
    const CSisanData *a = list.GetAt(0);
    EXPECT_EQ(a->GetInt(SF_SYOUKYAKU_HOUHOU), int(SyoukyakuHouhou::Teigaku));
    EXPECT_EQ(a->GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU), 290000.0);
}

TEST_P(ImportTest, NothingChangesWithoutACompleteReadingOrConsent)
{
    const auto before = registerRows();
    const QByteArray table = TableDump(QStringLiteral("償却資産"));
    auto matchAll = [](CTVRConvertKanjouMatchDlg *d) {
        Choose(d, 2, 180);
        Ok(d);
    };
    {
        SCOPED_TRACE("the useful-life tables missing");
        WriteOld(oldRows());
        TestDir empty;
        const QString dataDir = std::exchange(AppData().m_strProgramDataDir, empty.path() + u'/');
        ScriptedMessageBoxes boxes;
        m_fileAtChoice.clear();
        EXPECT_FALSE(Run(matchAll));
        AppData().m_strProgramDataDir = dataDir;
        // Told so before any file is asked for.
        EXPECT_TRUE(m_fileAtChoice.isEmpty());
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.shown().first().text, QStringLiteral("耐用年数表を読み込めないため、\n旧製品ﾃﾞｰﾀを取り込めません。"));
    }
    EXPECT_EQ(TableDump(QStringLiteral("償却資産")), table);
    {
        SCOPED_TRACE("the replacement declined");
        WriteOld(oldRows());
        ScriptedMessageBoxes boxes({int(IDNO)});
        ASSERT_TRUE(Run(matchAll));
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_TRUE(boxes.shown().first().text.startsWith(QStringLiteral("登録されている資産 1 件")));
    }
    EXPECT_EQ(TableDump(QStringLiteral("償却資産")), table);
    {
        SCOPED_TRACE("the matching cancelled");
        ScriptedMessageBoxes boxes;
        ASSERT_TRUE(Run({}));
        EXPECT_EQ(boxes.count(), 0);
    }
    EXPECT_EQ(TableDump(QStringLiteral("償却資産")), table);
    {
        SCOPED_TRACE("a damaged data page");
        QList<OldRow> many;
        for (int i = 0; i < 60; ++i) {
            OldRow r = oldRows().first();
            r.codeF = QString::number(100 + i);
            many << r;
        }
        WriteOld(many);
        const QList<MdbTableSpec> tables =
            OldProductTables(QStringLiteral("テスト商事"), QStringLiteral("2024/4/1"), QStringLiteral("2025/3/31"), many);
        QFile f(m_path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(qint64(MdbFirstDataPage(GetParam(), tables, 1) + 1) * MdbPageSize(GetParam()));
        f.write(QByteArray(16, '\x7f'));
        f.close();
        ScriptedMessageBoxes boxes({int(IDYES)});
        // Rows that cannot be read stop the import at once: one box with
        // the engine's code, no matching of accounts for nothing.
        EXPECT_FALSE(Run([](CTVRConvertKanjouMatchDlg *d) { Ok(d); }));
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_TRUE(boxes.shown()[0].text.startsWith(QStringLiteral("DAO Error 3343 "))) << boxes.shown()[0].text.toStdString();
    }
    EXPECT_EQ(TableDump(QStringLiteral("償却資産")), table);
    EXPECT_EQ(registerRows(), before);
}

// An old file whose company table cannot be read but whose rows can: the
// company check says so with the engine's code, and the import goes on.
TEST_P(ImportTest, ACompanyTableThatCannotBeReadIsSaidWithItsCode)
{
    QList<MdbTableSpec> tables =
        OldProductTables(QStringLiteral("テスト商事"), QStringLiteral("2024/4/1"), QStringLiteral("2025/3/31"), oldRows());
    tables.removeIf([](const MdbTableSpec &t) { return t.name == QStringLiteral("BasicInformationTable"); });
    ASSERT_EQ(tables.size(), 1);
    ASSERT_TRUE(WriteMdbFile(m_path, GetParam(), tables));
    ScriptedMessageBoxes boxes({int(IDOK), int(IDYES)});
    EXPECT_TRUE(Run([](CTVRConvertKanjouMatchDlg *d) {
        Choose(d, 2, 180);
        Ok(d);
    }));
    QStringList texts;
    for (const auto &b : boxes.shown())
        texts << b.text;
    ASSERT_EQ(texts.size(), 3) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("DAO Error 3078 "))) << texts[0].toStdString();
    EXPECT_TRUE(texts[1].startsWith(QStringLiteral("登録されている資産 1 件は、取り込む資産 4 件に"))) << texts[1].toStdString();
    EXPECT_EQ(registerRows().size(), 4);
}

// Old files damaged the way files on old disks and sticks are, some of
// them such that libmdb crashes on them: each ends the import in the one
// unreadable-file message with the engine's code (not one per step: the
// company check, the account items, the rows), and from the choice of the
// file on the company file stays as it was, byte for byte.
TEST_P(ImportTest, ADamagedOldFileGivesTheMessageAndChangesNothing)
{
    const MdbFormat format = GetParam();
    const int page = MdbPageSize(format);
    QList<OldRow> rows;
    for (int i = 0; i < 60; ++i) {
        OldRow r = oldRows().first();
        r.codeF = QString::number(100 + i);
        r.item = QStringLiteral("160  工具器具備品");
        rows << r;
    }
    const QList<MdbTableSpec> tables =
        OldProductTables(QStringLiteral("テスト商事"), QStringLiteral("2024/4/1"), QStringLiteral("2025/3/31"), rows);
    const QList<MdbTableSpec> seed = MdbDamageSeedTables();
    struct Case {
        const char *name;
        const QList<MdbTableSpec> &tables;
        std::function<void(QByteArray &)> damage;
        const char *lastMessage;
    };
    auto setByte = [](QByteArray &b, qint64 at, char from, char to) {
        EXPECT_EQ(b[at], from) << "the writer's layout moved";
        b[at] = to;
    };
    std::vector<Case> cases = {
        {"the catalog's page map on a row that is not there", tables,
         [&](QByteArray &b) { setByte(b, MdbUsageMapRowOffset(format, tables, -1), 0x00, 0x25); }, "DAO Error 3343 "},
        {"the asset table's page map on a row that is not there", tables,
         [&](QByteArray &b) { setByte(b, MdbUsageMapRowOffset(format, tables, 1), 0x02, 0x22); }, "DAO Error 3343 "},
        {"cut inside a page", tables, [&](QByteArray &b) { b.chop(page / 2); }, "DAO Error 3343 "},
        {"cut after the catalog", tables, [&](QByteArray &b) { b.truncate(4 * page); }, "DAO Error 3343 "},
        {"random bytes", tables,
         [&](QByteArray &b) {
             QRandomGenerator random(48);
             for (char &c : b)
                 c = char(random.bounded(256));
         },
         "DAO Error 3343 "},
        {"the asset table's map of data pages cut", tables,
         [&](QByteArray &b) {
             // The map's type byte and first page stay, its bits go.
             const int counts = format == MdbFormat::Jet3 ? 8 : 12;
             auto offset = [&](int r) {
                 return (quint8(b[page + counts + 2 + 2 * r]) | quint8(b[page + counts + 3 + 2 * r]) << 8) & 0x1fff;
             };
             const int start = page + offset(2), end = page + offset(1);
             b.replace(start + 5, end - start - 5, QByteArray(end - start - 5, '\0'));
         },
         "DAO Error 3343 "},
    };
    if (format == MdbFormat::Jet3) {
        // The two files that crashed the program: one byte changed each in
        // a file holding none of the import's tables.
        cases.push_back({"a file with other tables, its catalog's page map damaged", seed,
                         [&](QByteArray &b) { setByte(b, 4131, 0x00, 0x25); }, "DAO Error 3343 "});
        cases.push_back({"a file with other tables, a table's page map damaged", seed,
                         [&](QByteArray &b) { setByte(b, 12323, 0x02, 0x22); }, "DAO Error 3078 "});
    }
    const QByteArray registerBefore = TableDump(QStringLiteral("償却資産"));
    const QByteArray logBefore = TableDump(QStringLiteral("償却資産ログ"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteMdbFile(m_path, format, c.tables));
        QByteArray bytes = ReadFileBytes(m_path);
        c.damage(bytes);
        WriteFileBytes(m_path, bytes);
        ScriptedMessageBoxes boxes;
        m_fileAtChoice.clear();
        EXPECT_FALSE(Run([](CTVRConvertKanjouMatchDlg *d) { Ok(d); }));
        QStringList texts;
        for (const auto &b : boxes.shown())
            texts << b.text;
        ASSERT_EQ(texts.size(), 1) << texts.join(u'|').toStdString();
        EXPECT_TRUE(texts[0].startsWith(QString::fromLatin1(c.lastMessage))) << texts[0].toStdString();
        ASSERT_FALSE(m_fileAtChoice.isEmpty());
        EXPECT_TRUE(ReadFileBytes(CompanyDbFile()) == m_fileAtChoice) << "the company file changed";
        EXPECT_EQ(TableDump(QStringLiteral("償却資産")), registerBefore);
        EXPECT_EQ(TableDump(QStringLiteral("償却資産ログ")), logBefore);
        EXPECT_TRUE(AppData().isCompanyOpen());
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ImportTest, ::testing::Values(MdbFormat::Jet3, MdbFormat::Jet4),
                         [](const auto &info) { return info.param == MdbFormat::Jet3 ? "Jet3" : "Jet4"; });

} // namespace

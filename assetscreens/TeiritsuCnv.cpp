// SPDX-License-Identifier: GPL-3.0-or-later
#include "assetscreens/TeiritsuCnv.h"

#include <cmath>

#include <QHeaderView>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableWidget>

#include "assets/KamokuAttributeList.h"
#include "assets/SisanData.h"
#include "assets/SisanLog.h"
#include "assets/SyoukyakuRitsu.h"
#include "assets/TaiyounensuuData.h"
#include "assetdialog/SisanRegistration.h"
#include "platform/prompt/MessageBox.h"
#include "session/AppData.h"
#include "session/FilePasswordData.h"

namespace {
// The 償却方法 value an asset must hold before the candidate test looks at its rate, date and amounts.
constexpr int kMethodTeiritsu = 2;

// Fills the three objects that a conversion needs from the open company. The fiscal start and the
// 個人 flag are set on the life table before its Load, and the asset list is emptied first, so a
// list that already held assets starts again from the file.
void loadCompany(CKamokuAttributeList *attrs, CTaiyounensuuData *life, CSisanDataList *list)
{
    const CTavroAppData &app = AppData();
    attrs->Load(nullptr);
    life->m_nFiscalStart = app.m_companyInfo.periodStart;
    life->m_nKojin = app.m_companyInfo.isKojin() ? 1 : 0;
    life->Load();
    list->RemoveAll();
    list->SetTableName(CSisanDataList::kTableSisan);
    list->Load();
}

const QString kCaution = QStringLiteral(
    "注意メッセージ\r\n\r\n"
    "・２００％定率法に変更するには、税務署への届出が必要です。\r\n\r\n"
    "・特別償却や増加償却の規定の適用を受けている資産については対応していません。個別に手入力をしてください。\r\n\r\n"
    "・一度変更したら元には戻せません。エクスポート機能を使ってバックアップをとってください。\r\n\r\n");
} // namespace

// For each life the rows run from the highest ratio down to 0, each one taking its upper bound
// from the lower bound of the row before. With a rate of 250 thousandths and a life of 10 the
// bounds are 750, 563, 422, 316, 237 and 0, for 1 to 6 years.
const std::vector<TeiritsuKeikaRow> &TeiritsuKeikaTable()
{
    static const std::vector<TeiritsuKeikaRow> table = [] {
        std::vector<TeiritsuKeikaRow> rows;
        for (int life = 3; life <= 100; ++life) {
            // At most life - 2 years, and never more than six, can count as elapsed. Subtracting
            // the result from the life therefore leaves at least 2 years; a life of 3 has a single
            // row, 0 to 1000, for one year.
            const int n = std::min(life - 2, 6);
            const double r = GetTeiritsu250Rate(life) / 1000.0;
            int previous = 1000;
            for (int k = 1; k <= n; ++k) {
                // The share of the cost left after k years, rounded to the nearest thousandth. The
                // last row is forced down to 0 so that a low ratio still finds a row.
                const int bound = k == n ? 0 : int(std::floor(std::pow(1 - r, k) * 1000 + 0.5));
                rows.push_back({life, bound, previous, k});
                previous = bound;
            }
        }
        rows.push_back({-1, 0, 0, 0});
        return rows;
    }();
    return table;
}

// Neighbouring rows share a bound and both ends are inclusive, so the order of the table decides:
// the first match, with the fewer years, wins. With the bounds 750 and 563, a ratio of 750 gives 1
// year and 600 gives 2. A life or ratio out of range gives 0, which leaves the life of the asset
// unchanged.
int GetTeiritsuKeikaNensuu(int life, int ratio)
{
    if (life < 3 || life > 100 || ratio < 0 || ratio > 1000)
        return 0;
    for (const TeiritsuKeikaRow &row : TeiritsuKeikaTable())
        if (row.life == life && row.low <= ratio && ratio <= row.high)
            return row.years;
    return 0;
}

// The rate is held in thousandths, so rate times base is divided by 1000: a rate of 250 on
// 1,000,000 yen gives 250,000, which must be at least the 償却保証額. The product is formed in double,
// so it cannot overflow an int.
bool IsTeiritsuCnvCandidate(const CSisanData &asset)
{
    return asset.GetInt(SF_SYOUKYAKU_HOUHOU) == kMethodTeiritsu && asset.GetTeiritsuSyubetsu() == 250 &&
           asset.GetMethodRuleDate() >= 20070401 &&
           double(asset.GetInt(SF_SYOUKYAKU_RITSU)) * asset.GetAmount(SF_SYOUKYAKU_KISO_KAGAKU) / 1000 >=
               asset.GetSyoukyakuHosyougaku();
}

// An asset from an earlier period restarts from its opening book value with a shortened life. With
// a cost of 1,000,000, an opening book value of 600,000, a life of 10 and a rate of 250, the ratio
// is 600, 2 years count as elapsed, and the asset goes on with a cost of 600,000 and a life of 8.
void ConvertTeiritsu200(CSisanData &asset, bool real, CKamokuAttributeList *attributes, CTaiyounensuuData *lifeData)
{
    if (asset.GetText(SF_TOUROKU_NAIYOU) == QStringLiteral("当")) {
        asset.SetTeiritsuSyubetsu(200);
        if (real)
            asset.SetFieldFlag(SF_SYOUKYAKU_HOUHOU, 1);
        asset.RecalcAfterChange(SF_SYOUKYAKU_HOUHOU, attributes, lifeData);
        return;
    }
    // Life, cost and ratio are taken before anything is written, because the cost is overwritten
    // below and each recalculation may change other fields. A cost of 0 gives a ratio of 0 instead
    // of a division by zero, which selects the last row for that life.
    const int life = asset.GetInt(SF_TAIYOUNENSUU);
    const double cost = asset.GetAmount(SF_SYUTOKU_KAGAKU);
    const int ratio = cost == 0 ? 0 : int(std::floor(asset.GetAmount(SF_KISYU_BOKA) * 1000 / cost));
    const int elapsed = GetTeiritsuKeikaNensuu(life, ratio);
    // Cost, method and life are changed one at a time, each followed by its own recalculation, so
    // the engine sees a single changed field per call.
    asset.SetAmount(SF_SYUTOKU_KAGAKU, asset.GetAmount(SF_KISYU_BOKA));
    asset.RecalcAfterChange(SF_SYUTOKU_KAGAKU, attributes, lifeData);
    asset.SetTeiritsuSyubetsu(200);
    if (real)
        asset.SetFieldFlag(SF_SYOUKYAKU_HOUHOU, 1);
    asset.RecalcAfterChange(SF_SYOUKYAKU_HOUHOU, attributes, lifeData);
    // Uses the life read at the start, not the one the two recalculations may have left in the
    // asset.
    asset.SetInt(SF_TAIYOUNENSUU, life - elapsed);
    if (real)
        asset.SetFieldFlag(SF_TAIYOUNENSUU, 1);
    asset.RecalcAfterChange(SF_TAIYOUNENSUU, attributes, lifeData);
}

// Works on a register freshly loaded here, not on the dialog's lists, so simulated figures cannot
// reach the save. Returning false from the lambda reports a failure to the transaction, and the
// converted assets in memory are dropped with the local list.
bool RunTeiritsuConversion()
{
    CKamokuAttributeList attrs;
    CTaiyounensuuData life;
    CSisanDataList list;
    loadCompany(&attrs, &life, &list);
    return RunInCompanyTransaction([&] {
        // Which assets have log rows is read once for the register, and the
        // log's table stays open over the assets; it is let go before the
        // register's save opens the file again.
        QSet<int> logged;
        if (!CSisanLog::LoggedAssetCodes(&logged))
            return false;
        CSisanLogWriter logRows;
        for (int i = 0; i < list.GetCount(); ++i) {
            CSisanData *asset = list.GetAt(i);
            if (!IsTeiritsuCnvCandidate(*asset))
                continue;
            // The copy has to be made before the conversion, since the log row is written from the
            // old and the new state together.
            CSisanData before;
            before.CopyFrom(*asset);
            ConvertTeiritsu200(*asset, true, &attrs, &life);
            if (!logRows.WriteChange(*asset, before, &logged))
                return false;
        }
        logRows.Close();
        return list.Save();
    });
}

// ---- dialog -------------------------------------------------------------------

CTeiritsuCnvDlg::CTeiritsuCnvDlg(QWidget *parent) : CMDialog(parent)
{
    setObjectName(QStringLiteral("7211"));
    setWindowTitle(QStringLiteral("定率法判定シミュレーション"));
    SetTemplateSize(629, 173, 8);
    m_list = Place(new QTableWidget(this), 1495, 4, 4, 620, 144);
    m_ok = Place(new QPushButton(QStringLiteral("OK"), this), 1, 516, 156, 50, 14);
    m_cancel = Place(new QPushButton(QStringLiteral("キャンセル"), this), 2, 572, 156, 50, 14);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &CTeiritsuCnvDlg::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    setSizeGripEnabled(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->setShowGrid(false);
    QFont font = m_list->font();
    font.setFamilies({QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP")});
    font.setPixelSize(12);
    m_list->setFont(font);
    m_list->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 4);
    buildPreview();
}

CTeiritsuCnvDlg::~CTeiritsuCnvDlg() = default;

// Texts missing at the end of the list become empty cells, because QStringList::value returns an
// empty string past the end. The table takes ownership of the items.
void CTeiritsuCnvDlg::addRow(const QStringList &texts)
{
    const int row = m_list->rowCount();
    m_list->insertRow(row);
    // Pairs of rows alternate in colour.
    const QColor back = (row & 2) ? QColor(255, 251, 248) : QColor(224, 240, 255);
    for (int c = 0; c < m_list->columnCount(); ++c) {
        auto *item = new QTableWidgetItem(texts.value(c));
        const Qt::Alignment align = c == 0 || c == 2 ? Qt::AlignLeft : Qt::AlignRight;
        item->setTextAlignment(align | Qt::AlignVCenter);
        item->setBackground(back);
        m_list->setItem(row, c, item);
    }
}

// Loads the register twice: list 0 keeps the current figures and list 1 receives the simulation.
// Nothing is saved from either list.
void CTeiritsuCnvDlg::buildPreview()
{
    CKamokuAttributeList attrs;
    CTaiyounensuuData life;
    loadCompany(&attrs, &life, &m_sisanList[0]);
    m_sisanList[1].RemoveAll();
    m_sisanList[1].SetTableName(CSisanDataList::kTableSisan);
    m_sisanList[1].Load();
    for (CSisanDataList &list : m_sisanList)
        for (int i = list.GetCount() - 1; i >= 0; --i)
            if (!IsTeiritsuCnvCandidate(*list.GetAt(i)))
                list.RemoveAt(i);
    // Even positions hold the current asset and the following odd position its counterpart with
    // the same code. The counterpart may be null, so both loops over the pairs skip incomplete
    // ones. The pointers refer to assets in the two lists, which must not be trimmed or reloaded
    // while the pairs are in use.
    for (int i = 0; i < m_sisanList[0].GetCount(); ++i) {
        CSisanData *a = m_sisanList[0].GetAt(i);
        m_pairs.push_back(a);
        m_pairs.push_back(m_sisanList[1].FindByCode(a->GetInt(SF_SISAN_CODE)));
    }
    for (size_t p = 0; p + 1 < m_pairs.size(); p += 2)
        if (m_pairs[p] && m_pairs[p + 1])
            ConvertTeiritsu200(*m_pairs[p + 1], false, &attrs, &life);

    static const char16_t *const titles[] = {u"登録内容", u"資産コード", u"資産名", u"取得年月日", u"償却方法",
                                             u"取得価額", u"耐用年数", u"償却率", u"期首帳簿価額", u"当期償却限度額"};
    static const int widths[] = {80, 80, 200, 80, 80, 80, 80, 80, 100, 100};
    m_list->setColumnCount(10);
    for (int c = 0; c < 10; ++c) {
        m_list->setHorizontalHeaderItem(c, new QTableWidgetItem(QString::fromUtf16(titles[c])));
        m_list->setColumnWidth(c, widths[c]);
    }
    const auto amount = [](double v) { return QString::asprintf("%.0f", v); };
    // Yields the last five columns in heading order; the callers put five texts in front to reach
    // the ten columns.
    const auto figures = [&](const CSisanData &a) {
        return QStringList{amount(a.GetAmount(SF_SYUTOKU_KAGAKU)), QString::number(a.GetInt(SF_TAIYOUNENSUU)),
                           QString::number(a.GetInt(SF_SYOUKYAKU_RITSU)), amount(a.GetAmount(SF_KISYU_BOKA)),
                           amount(a.GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU))};
    };
    for (size_t p = 0; p + 1 < m_pairs.size(); p += 2) {
        const CSisanData *now = m_pairs[p], *sim = m_pairs[p + 1];
        if (!now || !sim)
            continue;
        addRow(QStringList{now->GetText(SF_TOUROKU_NAIYOU), QString::number(now->GetInt(SF_SISAN_CODE)),
                           now->GetText(SF_SISAN_MEI), QString::number(now->GetInt(SF_SYUTOKU_DATE)),
                           QStringLiteral("250 定率法")}
               + figures(*now));
        addRow(QStringList{QString(), QString(), QString(), QString(), QStringLiteral("200 定率法")} + figures(*sim));
        // Totals are added up only for pairs that are listed, so they agree with the rows above
        // them.
        m_total[0] += now->GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU);
        m_total[1] += sim->GetAmount(SF_TOUKI_SYOUKYAKU_GENDOGAKU);
    }
    const QString empty;
    addRow({empty, empty, QStringLiteral("合計"), empty, QStringLiteral("250 定率法"), empty, empty, empty, empty,
            amount(m_total[0])});
    addRow({empty, empty, empty, empty, QStringLiteral("200 定率法"), empty, empty, empty, empty, amount(m_total[1])});
}

// Each refusal, whether at the caution or at the rights check, returns without closing the dialog
// and before the register is touched.
void CTeiritsuCnvDlg::accept()
{
    if (TvrMessageBox(kCaution, QString(), MB_OKCANCEL) != IDOK)
        return;
    if (!AppData().filePassword().CheckMenuRight(35009, RightEdit))
        return;
    // Closed only once the register is converted and saved; after a
    // failure the dialog stays open with the file as it was.
    if (RunTeiritsuConversion())
        QDialog::accept();
}

// The list grows by the change in size while the buttons move by it, which keeps them at the lower
// right. The first resize event has no valid old size to take a difference from, and the list may
// not exist yet.
void CTeiritsuCnvDlg::resizeEvent(QResizeEvent *e)
{
    CMDialog::resizeEvent(e);
    if (!m_list || !e->oldSize().isValid())
        return;
    const QSize d = e->size() - e->oldSize();
    m_list->resize(m_list->size() + d);
    m_ok->move(m_ok->pos() + QPoint(d.width(), d.height()));
    m_cancel->move(m_cancel->pos() + QPoint(d.width(), d.height()));
}

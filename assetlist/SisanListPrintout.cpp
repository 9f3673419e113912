// SPDX-License-Identifier: GPL-3.0-or-later
#include "assetlist/SisanListPrintout.h"

#include <cmath>

#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include "printing/PrintHelpers.h"
#include "assetlist/SisanListColumns.h"
#include "assets/SisanData.h"
#include "assets/SyoukyakuRitsu.h"
#include "forms/CellText.h"
#include "platform/sjis/Sjis.h"
#include "printing/FontFaces.h"
#include "printing/PrintDCEX.h"
#include "printing/RecordingSurface.h"
#include "session/DateHelpers.h"

namespace {

// Lines per block and the labels of the six columns (first, second).
constexpr int kLines = 9;
// Draws the detail printout: a title, the period, headings, then stacked blocks of six columns by
// nine lines, the first holding labels and the others an asset apiece. Labels and values share the
// same grid of column, line and first or second text, so one routine draws both. Texts that fit
// their field can go through a cache that gathers glyphs and paints them on flush, which must
// happen before the coordinates change. The body height determines how many assets a page takes,
// for both the page count and the drawing.
struct LabelPair {
    const char16_t *first;
    const char16_t *second;
};
// Indexed by column, then line. A label has to stand at the same place as its value in assetTexts;
// an empty one draws nothing.
const LabelPair kLabels[6][kLines] = {
    {{u"登録内容", u"資産コード"}, {u"資産名", u""}, {u"勘定科目", u""}, {u"取得年月日", u"供用年月日"},
     {u"数量", u"部門"}, {u"取得価額", u"圧縮前取得価額"}, {u"種類", u""}, {u"構造", u""}, {u"細目", u""}},
    {{u"償却方法", u"中古資産"}, {u"耐用年数", u"償却率"}, {u"リース期間の月数", u"支出期間"},
     {u"改定耐用年数", u"改定償却率"}, {u"当期償却月数", u"費用配分割合"}, {u"備忘価額", u"期首帳簿価額"},
     {u"残存率／残存価額", u"償却可能限度残存率／残存価額"}, {u"見積残存価額", u"残価保証額"},
     {u"前期繰越償却超過額", u"前期繰越償却不足額"}},
    {{u"定率法改定取得価額", u""}, {u"定率法改定償却率", u""}, {u"調整前償却額", u""}, {u"保証率", u""},
     {u"償却保証額", u""}, {u"", u""}, {u"", u""}, {u"", u""}, {u"", u""}},
    {{u"陳腐化償却額", u"償却基礎価額"}, {u"算出償却額", u"増加償却割合／増加償却額"},
     {u"普通償却限度額", u"割合／償却種類／措置法"}, {u"割増・特別償却額", u"当期償却限度額"},
     {u"当期償却額", u"当期償却超過額"}, {u"当期償却不足額", u"当期損金認容額"},
     {u"翌期繰越償却超過額", u"翌期に繰り越すべき償却不足額"}, {u"当期に切り捨てる償却不足額", u"翌期繰越償却不足額"},
     {u"期末帳簿価額", u"期末償却累計額"}},
    {{u"減少年月日", u""}, {u"減少理由", u""}, {u"元資産コード", u""}, {u"処分帳簿価額", u""}, {u"売却金額", u""},
     {u"処分可能見込額", u""}, {u"除売却損益", u""}, {u"減少資産償却費計算", u""}, {u"資本的支出の元資産コード", u""}},
    {{u"備考", u""}, {u"", u""}, {u"", u""}, {u"", u""}, {u"", u""}, {u"", u""}, {u"", u""}, {u"", u""}, {u"", u""}},
};
// Offset of the second text of a column (0: none).
constexpr int kSecondOffset[6] = {172, 294, 0, 414, 0, 0};

QString printoutAmount(double value)
{
    return AmountText(value);
}

QString slashDate(int value, bool western)
{
    return value == -1 ? QString() : FormatDateSlash(value, western);
}

// Rounds towards minus infinity where integer division would round towards 0: -10 over 310 gives
// -1. A body shorter than the page heading therefore yields a negative count and not 0.
int floorDiv(int a, int b)
{
    return int(std::floor(double(a) / b));
}

// The values of one asset, column by column, line by line.
using Texts = QString[6][kLines][2];

// Writes just the cells that have a value for this asset. The caller must clear the grid first, or
// the disposal column and the remarks of the asset before would show through.
void assetTexts(Texts &v, const CSisanData &a, const SisanListContext &ctx)
{
    const bool w = ctx.western;
    v[0][0][0] = a.GetText(SF_TOUROKU_NAIYOU);
    v[0][0][1] = FormatIntText(a.GetInt(SF_SISAN_CODE));
    // 26 bytes hold 13 full-width characters.
    v[0][1][0] = CutToSjisBytes(a.GetText(SF_SISAN_MEI), 26);
    v[0][2][0] = ctx.kamokuName ? ctx.kamokuName(a.GetInt(SF_KANJOU_KAMOKU)) : QString();
    v[0][3][0] = slashDate(a.GetInt(SF_SYUTOKU_DATE), w);
    v[0][3][1] = slashDate(a.GetInt(SF_KYOUYOU_DATE), w);
    v[0][4][0] = FormatIntText(a.GetInt(SF_SUURYOU));
    v[0][4][1] = ctx.bumonName ? ctx.bumonName(a.GetInt(SF_BUMON)) : QString();
    v[0][5][0] = printoutAmount(a.GetAmount(SF_SYUTOKU_KAGAKU));
    v[0][5][1] = printoutAmount(a.GetAmount(SF_ASSYUKUMAE_SYUTOKU_KAGAKU));
    for (int r = 6; r <= 8; ++r)
        v[0][r][0] = CutToSjisBytes(LifeItemName(ctx, a.GetInt(10 + r - 6)), 25);

    v[1][0][0] =
        a.GetInt(SF_SYOUKYAKU_HOUHOU) == -1
            ? QString()
            : GetSyoukyakuHouhouName(a.GetInt(SF_SYOUKYAKU_HOUHOU), 20080401, a.GetTeiritsuSyubetsu());
    v[1][0][1] = a.GetInt(SF_TYUUKO_SISAN) != 0 ? QStringLiteral("中古") : QString();
    v[1][1][0] = FormatIntText(a.GetInt(SF_TAIYOUNENSUU), QStringLiteral("年"));
    v[1][1][1] = FormatIntText(a.GetInt(SF_SYOUKYAKU_RITSU));
    v[1][2][0] = FormatIntText(a.GetInt(SF_LEASE_TSUKISUU), QStringLiteral("か月"));
    v[1][2][1] = FormatIntText(a.GetInt(SF_SISYUTSU_KIKAN), QStringLiteral("年"));
    v[1][3][0] = FormatIntText(a.GetInt(SF_KAITEI_TAIYOUNENSUU), QStringLiteral("年"));
    v[1][3][1] = FormatIntText(a.GetInt(SF_KAITEI_SYOUKYAKU_RITSU));
    v[1][4][0] =
        QStringLiteral("%1/%2").arg(a.GetInt(SF_TOUKI_SYOUKYAKU_TSUKISUU)).arg(a.GetInt(SF_TOUKI_TSUKISUU));
    // Shares of 10, 20 and 70 read "販10%-製20%-営70%"; the percent signs before the hyphens are
    // plain text to arg.
    v[1][4][1] = QStringLiteral("販%1%-製%2%-営%3%")
                     .arg(a.GetInt(SF_HANKANHI))
                     .arg(a.GetInt(SF_SEIZOU_KEIHI))
                     .arg(a.GetInt(SF_EIGYOUGAI_HIYOU));
    v[1][5][0] = printoutAmount(a.GetAmount(SF_BIBOU_KAGAKU));
    v[1][5][1] = printoutAmount(a.GetAmount(SF_KISYU_BOKA));
    // The slash stays even when the rate is -1, so the text then starts with it.
    v[1][6][0] = PercentOrEmpty(a.GetInt(SF_ZANZON_RITSU)) + u'/' + printoutAmount(a.GetAmount(SF_ZANZON_KAGAKU));
    v[1][6][1] =
        PercentOrEmpty(a.GetInt(SF_GENDO_ZANZON_RITSU)) + u'/' + printoutAmount(a.GetAmount(SF_GENDO_ZANZON_KAGAKU));
    v[1][7][0] = printoutAmount(a.GetAmount(SF_MITSUMORI_ZANZON_KAGAKU));
    v[1][7][1] = v[1][7][0];
    v[1][8][0] = printoutAmount(a.GetAmount(SF_ZENKI_KURIKOSI_TYOUKAGAKU));
    v[1][8][1] = printoutAmount(a.GetAmount(SF_GENDO_ZENKI_KURIKOSI_FUSOKUGAKU));

    v[2][0][0] = printoutAmount(a.GetAmount(SF_TEIRITSU_KAITEI_SYUTOKU_KAGAKU));
    v[2][1][0] = Rate3OrEmpty(a.GetInt(SF_TEIRITSU_KAITEI_SYOUKYAKU_RITSU), QStringLiteral("%"));
    v[2][2][0] = printoutAmount(AdjustedAmount(a, ctx));
    v[2][3][0] = FormatRate5Text(a.GetHosyouRitsu(), QStringLiteral("%"));
    v[2][4][0] = printoutAmount(GuaranteeAmount(a, ctx));

    // Field numbers in the order of the fourth label column. -1 marks the two cells that hold
    // composed texts and are filled after the loop.
    static constexpr int kAmounts3[kLines][2] = {{58, 59}, {60, -1}, {63, -1}, {65, 67}, {68, 69},
                                                 {70, 71}, {75, 76}, {77, 78}, {79, 80}};
    for (int r = 0; r < kLines; ++r)
        for (int s = 0; s < 2; ++s)
            if (kAmounts3[r][s] >= 0)
                v[3][r][s] = printoutAmount(a.GetAmount(kAmounts3[r][s]));
    v[3][1][1] = PercentOrEmpty(a.GetInt(SF_ZOUKA_SYOUKYAKU_RITSU)) + u'/' +
                 printoutAmount(a.GetAmount(SF_ZOUKA_SYOUKYAKUGAKU));
    v[3][2][1] = SpecialDepreciationText(a);

    const int reason = a.GetInt(SF_GENSYOU_RIYUU);
    // Without a disposal reason the whole fifth column stays blank.
    if (reason != 0) {
        v[4][0][0] = slashDate(a.GetInt(SF_GENSYOU_DATE), w);
        v[4][1][0] = GetJobaikyakuKindName(unsigned(reason));
        v[4][2][0] = FormatIntText(a.GetInt(SF_JOBAIKYAKU_MOTO_CODE));
        v[4][3][0] = printoutAmount(a.GetAmount(SF_SYOBUN_BOKA));
        // The one stored amount goes here, or for reason 4 to the next line; the other of the two
        // shows "0".
        v[4][4][0] = reason != 4 ? printoutAmount(a.GetAmount(SF_BAIKYAKU_KINGAKU)) : QStringLiteral("0");
        v[4][5][0] = reason == 4 ? printoutAmount(a.GetAmount(SF_BAIKYAKU_KINGAKU)) : QStringLiteral("0");
        v[4][6][0] = printoutAmount(a.GetAmount(SF_JOBAIKYAKU_SONEKI));
        v[4][7][0] = a.GetInt(SF_GENSYOU_NENDO_SYOUKYAKU) != 0 ? QStringLiteral("する") : QStringLiteral("しない");
        v[4][8][0] = FormatIntText(a.GetInt(SF_SIHONTEKI_SISYUTSU_MOTO_CODE));
    }
    // 14 bytes make seven full-width characters a line. The limit of kLines keeps the index below
    // inside the grid, and remarks beyond nine lines are not printed.
    const QStringList remarks = WrapToSjisBytes(a.GetText(SF_BIKOU), 14, kLines);
    for (int r = 0; r < remarks.size(); ++r)
        v[5][r][0] = remarks[r];
}

} // namespace

// One font's texts: those seen twice or more shaped, with glyph positions
// relative to the text's baseline at its left end; those seen once only
// noted (a name or an amount seldom comes again, and drawing it is cheaper
// than shaping it for keeping).
struct SisanPrintTextCache::Face {
    struct Text {
        // False while the text has been seen just once; the runs are empty until then.
        bool shaped = false;
        QList<QGlyphRun> runs;
    };
    QFont font;
    // Distance from the top of a text, which callers pass, to the baseline, which drawing at a
    // point needs.
    qreal ascent = 0;
    QHash<QString, Text> texts;
};

// Glyphs of many texts gathered for one raw font. The two lists are parallel: a glyph and its
// position share an index, and positions are in page coordinates.
struct SisanPrintTextCache::Batch {
    QRawFont font;
    QList<quint32> glyphs;
    QList<QPointF> positions;
};

SisanPrintTextCache::SisanPrintTextCache() = default;
// Defined where Face is a complete type, which destroying the owned faces requires.
SisanPrintTextCache::~SisanPrintTextCache() = default;

// x and y give the top left of the text. A text met for the first time is painted at once; a
// repeated one is merely added to a batch and appears at the next flush, so callers cannot rely on
// painting order between the two.
void SisanPrintTextCache::draw(QPainter &p, int x, int y, const QString &text)
{
    // Past this many texts of a font it starts again, so that a long
    // printout does not keep every name it printed.
    constexpr int kMaxTexts = 8192;
    const QFont &font = p.font();
    // m_face remembers the font used last, so a run of texts in one font skips the search.
    if (!m_face || !(m_face->font == font)) {
        m_face = nullptr;
        for (const auto &f : m_faces)
            if (f->font == font)
                m_face = f.get();
        if (!m_face) {
            // Clearing destroys the faces, which is why m_face is set to null before the search.
            // Glyphs already batched are copies and are still painted.
            if (m_faces.size() >= 8)
                m_faces.clear();
            m_faces.push_back(std::make_unique<Face>());
            m_face = m_faces.back().get();
            m_face->font = font;
            m_face->ascent = QFontMetricsF(font).ascent();
        }
    }
    const QPointF origin(x, y + m_face->ascent);
    auto it = m_face->texts.find(text);
    if (it == m_face->texts.end()) {
        // The clearing invalidates the iterator found above, which is not used again on this path.
        if (m_face->texts.size() >= kMaxTexts)
            m_face->texts.clear();
        m_face->texts.insert(text, Face::Text());
        p.drawText(origin, text);
        return;
    }
    if (!it->shaped) {
        // Shaped as the painter shapes a text drawn at a point: one line,
        // never wrapped, in the painter's direction.
        QTextLayout layout(text, font);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        option.setTextDirection(p.layoutDirection());
        layout.setTextOption(option);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        it->runs = layout.glyphRuns();
        // The layout gives glyph positions from its top left corner; taking off the line's ascent
        // makes them relative to the baseline, so they can be reused at any place on the page.
        const QPointF baseline(0, line.ascent());
        for (QGlyphRun &run : it->runs) {
            QList<QPointF> positions = run.positions();
            for (QPointF &pos : positions)
                pos -= baseline;
            // positions returned a copy, so the shifted values have to be put back into the run.
            run.setPositions(positions);
        }
        it->shaped = true;
    }
    // One text can hold several runs with different raw fonts, for instance when a character comes
    // from a substitute font, so the batch is chosen for each run.
    for (const QGlyphRun &run : std::as_const(it->runs)) {
        const QRawFont font = run.rawFont();
        Batch *batch = nullptr;
        for (Batch &b : m_batches)
            if (b.font == font)
                batch = &b;
        if (!batch) {
            m_batches.push_back({font, {}, {}});
            // Taken after the insertion, which may move the batches in memory; a pointer kept from
            // an earlier run could be stale.
            batch = &m_batches.back();
        }
        batch->glyphs += run.glyphIndexes();
        for (const QPointF &pos : run.positions())
            batch->positions << origin + pos;
    }
}

// Paints with the pen and transform the painter has now, not those at the time of draw, so neither
// may change in between. A second call with nothing added paints nothing.
void SisanPrintTextCache::flush(QPainter &p)
{
    for (Batch &b : m_batches) {
        QGlyphRun run;
        run.setRawFont(b.font);
        run.setGlyphIndexes(b.glyphs);
        run.setPositions(b.positions);
        // The positions already include the origin of their text, hence the zero offset.
        p.drawGlyphRun(QPointF(), run);
    }
    m_batches.clear();
}

// 150 units go to the title and headings, 310 to a block, and one block to the labels. A body of
// 2700 gives 2550 / 310, rounded down to 8, less 1: seven assets. The result can be 0 or negative
// for a short body.
int SisanAssetsPerPage(int bodyHeight)
{
    return floorDiv(bodyHeight - 150, 310) - 1;
}

int SisanPrintPageCount(int assetCount, int bodyHeight)
{
    // The lower bound of 1 keeps the division below from dividing by zero on a short body.
    const int perPage = std::max(1, SisanAssetsPerPage(bodyHeight));
    // Rounds up: 15 assets at seven a page give 21 / 7 = 3 pages. No assets give no pages.
    return (assetCount + perPage - 1) / perPage;
}

// Works from the margins, paper size and header choices held by the device context. The two null
// arguments stand for rectangles that are not wanted here.
QRect SisanPrintBody(const CPrintDCEX &dc)
{
    const PrintSettingsBlock &s = dc.settings();
    PrintPageSetup setup;
    setup.marginLeft = s.marginLeft;
    setup.marginTop = s.marginTop;
    setup.marginRight = s.marginRight;
    setup.marginBottom = s.marginBottom;
    setup.paperWidth = dc.PaperWidth();
    setup.paperHeight = dc.PaperHeight();
    setup.printCompanyName = s.printCompanyName != 0;
    setup.printCompanyCode = s.printCompanyCode != 0;
    setup.printDate = s.printDate != 0;
    setup.printPageNumber = s.printPageNumber != 0;
    QRect body;
    CalcPrintRects(setup, &body, nullptr, nullptr);
    return body;
}

QString CutToSjisBytes(const QString &text, int maxBytes)
{
    const QByteArray bytes = sjis::encode(text);
    // A text that fits is returned as it came, without a trip through Shift-JIS, so characters
    // that encoding lacks are kept.
    if (bytes.size() <= maxBytes)
        return text;
    int taken = 0;
    while (taken < bytes.size()) {
        // A lead byte counts as two bytes if another byte follows, so a full-width character is
        // taken whole or not at all. "あい" cut to 3 bytes gives "あ": the second character would
        // bring the count to 4.
        const int step = sjis::isLeadByte(uchar(bytes[taken])) && taken + 1 < bytes.size() ? 2 : 1;
        if (taken + step > maxBytes)
            break;
        taken += step;
    }
    return sjis::decode(bytes.left(taken), false);
}

QStringList WrapToSjisBytes(const QString &text, int width, int maxLines)
{
    QStringList lines;
    QString rest = text;
    // Stops at the line limit even with text left over. At a width of 14 bytes, 20 full-width
    // characters make lines of 7, 7 and 6.
    while (!rest.isEmpty() && lines.size() < maxLines) {
        const QString line = CutToSjisBytes(rest, width);
        if (line.isEmpty())
            break; // a single character wider than the line
        lines << line;
        rest = rest.mid(line.size());
    }
    return lines;
}

QString SpecialDepreciationText(const CSisanData &a)
{
    // Without an amount the two slashes remain, keeping the three-part form of rate, kind and
    // article that the label announces.
    if (a.GetAmount(SF_WARIMASHI_TOKUBETSU_SYOUKYAKUGAKU) == 0)
        return QStringLiteral("//");
    return FormatIntText(a.GetInt(SF_WARIMASHI_RITSU), QStringLiteral("%")) + u'/' +
           (a.GetInt(SF_WARIMASHI_SYUBETSU) != 0 ? QStringLiteral("割増償却") : QStringLiteral("特別償却")) +
           u'/' + FormatIntText(a.GetInt(SF_WARIMASHI_JOUKOU), QStringLiteral("条")) +
           FormatIntText(a.GetInt(SF_WARIMASHI_KOU), QStringLiteral("項"));
}

// Pages count from 1. The cache may be null, and then texts go straight to the device context. The
// painter's font is put back before the header and footer are printed; pen and brush are not.
void PrintSisanListPage(CPrintDCEX &dc, QPainter &p, int page, const std::vector<const CSisanData *> &assets,
                        const SisanListContext &ctx, const QString &face, SisanPrintTextCache *cache)
{
    dc.PrepareDC(&p, false);
    const QRect body = SisanPrintBody(dc);
    const int L = body.left(), T = body.top(), W = body.width(), H = body.height();
    const int perPage = SisanAssetsPerPage(H);
    // Drawn from the paper's corner.
    dc.SetFormOrigin(0, 0);
    p.fillRect(QRect(0, 0, dc.PaperWidth(), dc.PaperHeight()), Qt::white);
    p.setBackgroundMode(Qt::TransparentMode);
    auto font = [&](int points, int weight) {
        // Turns points into page units at 25 tenths-of-ten per 72 points, rounded to the nearest:
        // 16 points give 4000 / 72, so 56, and 8 points give 28.
        const int h = MulDiv(10 * points, 25, 72);
        return MakePrintFont(face, int(std::floor(h * dc.VScale())), weight, false);
    };
    const QFont titleFont = font(16, 700), headingFont = font(10, 400), bodyFont = font(8, 400);
    const QFont previousFont = p.font();
    int x[7] = {0};
    // Shares of the body width that add up to 2800. Each division rounds down, so x[6], the right
    // edge of the frame, may fall a few units short of W.
    static constexpr int kParts[6] = {387, 722, 276, 840, 366, 209};
    for (int k = 0; k < 6; ++k)
        x[k + 1] = x[k] + kParts[k] * W / 2800;

    // A text's top is its line's top: faces whose ascent is taller than a
    // Japanese print face's (0.88 of the character height; Noto's bold is
    // 1.16) are raised by the difference, so the title never runs into the
    // period below it.
    auto raise = [](const QFont &f) {
        const int extra = QFontMetrics(f).ascent() - int(std::lround(0.88 * f.pixelSize()));
        return extra > 2 ? extra : 0; // a unit or two is rounding
    };
    const int titleRaise = raise(titleFont), headingRaise = raise(headingFont), bodyRaise = raise(bodyFont);
    // A recording surface gets each text through TextOut; batched glyph runs would reach it
    // without their text and without the cell they belong to.
    if (dynamic_cast<CRecordingSurface *>(p.device()))
        cache = nullptr;
    auto textOut = [&](int tx, int ty, const QString &text) {
        if (cache)
            cache->draw(p, tx, ty, text);
        else
            dc.TextOut(tx, ty, text);
    };
    auto centred = [&](const QFont &f, int raised, const QString &text, int y) {
        p.setFont(f);
        const int width = QFontMetrics(f).horizontalAdvance(text);
        // Besides centring, the text moves left by one unit for each of its Shift-JIS bytes: the
        // title, five full-width characters, moves 10 units.
        textOut(L + (W - width) / 2 - sjis::byteLength(text), y - raised, text);
    };
    p.setPen(Qt::black);
    centred(titleFont, titleRaise, QStringLiteral("資産リスト"), T);
    centred(headingFont, headingRaise,
            QStringLiteral("自%1 至%2").arg(FormatDate(ctx.fiscalStart, ctx.western), FormatDate(ctx.fiscalEnd, ctx.western)),
            T + 58);
    p.setFont(headingFont);
    const int headingTop = T + 106 - headingRaise;
    textOut(L + x[0], headingTop, QStringLiteral("<基本事項>"));
    textOut(L + x[2], headingTop, QStringLiteral("<定率法>"));
    textOut(L + x[3], headingTop, QStringLiteral("<償却額>"));
    textOut(L + x[4], headingTop, QStringLiteral("<除売却・資本的支出>"));

    // Must be set before the fields are drawn, since the cache takes its font from the painter.
    p.setFont(bodyFont);
    p.setPen(QPen(Qt::black, 1));
    Texts values;
    // Runs to perPage inclusive, because block 0 holds the labels and assets start at block 1.
    for (int b = 0; b <= perPage; ++b) {
        // A rectangle made from two points includes both, so it is 311 units high: the bottom edge
        // of one block is the top edge of the next, and the shading reaches under the border.
        const QRect block(QPoint(L, T + 150 + 310 * b), QPoint(L + x[6], T + 460 + 310 * b));
        if (b == 0)
            p.fillRect(QRect(block.topLeft(), QSize(block.width(), block.height())), QColor(192, 192, 192));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(block.topLeft(), QSize(x[6], 310)));
        for (int k = 1; k <= 5; ++k)
            p.drawLine(L + x[k], block.top(), L + x[k], block.top() + 310);
        // Each field keeps to its own part of the column's line: the first
        // up to where the second begins, the second up to the next rule.
        auto drawField = [&](const QRect &cell, const QString &text) {
            if (text.isEmpty())
                return;
            // Leaves the inset of 5 on the left and 2 units free on the right; anything wider goes
            // to DrawCellText below.
            if (QFontMetrics(bodyFont).horizontalAdvance(text) <= cell.width() - 5 - 2) {
                textOut(cell.left() + 5, cell.top() + 2 - bodyRaise, text);
                // Ties the text just drawn to its cell, so this has to follow textOut directly.
                CRecordingSurface::SetLastCell(&p, cell);
                return;
            }
            // Paints the waiting glyphs first, so they do not land on top of what DrawCellText
            // paints at once.
            if (cache)
                cache->flush(p);
            CellTextSpec spec;
            spec.base = &bodyFont;
            spec.height = bodyFont.pixelSize();
            // The insets repeat the 5 and 2 used above, so both ways of drawing start a text at
            // the same place.
            spec.insetX = 5;
            spec.insetTop = 2;
            DrawCellText(&p, text, cell, spec);
        };
        auto drawColumn = [&](int k, int r, const QString &first, const QString &second) {
            // Nine lines of 34 units starting 2 below the top take 308 of the block's 310.
            const int top = T + 152 + 310 * b + 34 * r;
            const int left = L + x[k], right = L + x[k + 1] - 1;
            // Without a second text the first gets the full column. With W at 2800 the first
            // column spans 387 units: the first field covers offsets 0 to 171 and the second 172
            // to 385.
            const int split = kSecondOffset[k] ? L + x[k] + kSecondOffset[k] : right;
            drawField(QRect(QPoint(left, top), QPoint(split - 1, top + 33)), first);
            if (kSecondOffset[k])
                drawField(QRect(QPoint(split, top), QPoint(right - 1, top + 33)), second);
        };
        if (b == 0) {
            for (int k = 0; k < 6; ++k)
                for (int r = 0; r < kLines; ++r)
                    drawColumn(k, r, QString::fromUtf16(kLabels[k][r].first), QString::fromUtf16(kLabels[k][r].second));
            continue;
        }
        // On page 3 with seven assets a page, block 1 gives 2 * 7 + 0 = 14, the fifteenth asset.
        // The product is worked out in long long so that a large page number cannot overflow.
        const long long index = (long long)(page - 1) * perPage + (b - 1);
        // The frame is already drawn, so unused places on the last page show as empty blocks.
        if (index < 0 || index >= (long long)assets.size())
            continue;
        // The grid is shared by the blocks, and assetTexts leaves cells without a value untouched.
        for (auto &column : values)
            for (auto &line : column)
                line[0].clear(), line[1].clear();
        assetTexts(values, *assets[size_t(index)], ctx);
        for (int k = 0; k < 6; ++k)
            for (int r = 0; r < kLines; ++r)
                drawColumn(k, r, values[k][r][0], values[k][r][1]);
    }
    // The gathered positions belong to the present origin, so they must be painted before
    // PrepareDC sets it anew.
    if (cache)
        cache->flush(p);
    p.setFont(previousFont);
    // The header and footer are placed from the margins again.
    dc.PrepareDC(&p, false);
    dc.PrintHeaderFooter(page);
}

PageDrawerFactory SisanListPageDrawers(std::vector<const CSisanData *> assets, const SisanListContext &ctx,
                                       const QString &face)
{
    // The list of pointers is shared among the drawers, not copied for each. The assets stay the
    // caller's and have to exist until the last page is drawn, as does the life table the context
    // points to.
    auto shared = std::make_shared<const std::vector<const CSisanData *>>(std::move(assets));
    auto context = std::make_shared<const SisanListContext>(ctx);
    return [shared, context, face](CPrintDCEX &dc) -> std::function<void(QPainter &, int)> {
        // One cache for each device context, kept alive by its drawer, so texts shaped on one page
        // serve the following ones.
        auto texts = std::make_shared<SisanPrintTextCache>();
        // The device context is held by reference and must outlive the returned drawer.
        return [&dc, shared, context, face, texts](QPainter &p, int page) {
            PrintSisanListPage(dc, p, page, *shared, *context, face, texts.get());
        };
    };
}

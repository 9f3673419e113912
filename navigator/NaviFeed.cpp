// SPDX-License-Identifier: GPL-3.0-or-later
#include "navigator/NaviFeed.h"

#include <cmath>
#include <memory>
#include <vector>

#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUrl>
#include <QXmlStreamReader>

#include "framework/HelpLinks.h"
#include "platform/http/Http.h"
#include "platform/profile/Profile.h"

namespace {

// Turns news feeds into display entries. ReadNaviFeed gets the bytes of each address from a local
// file or over HTTP, and ParseNaviFeed has readDocument build a node tree from them, which walk
// searches for entries. Publication dates go through ParseFeedDate, which brings the text to UTC
// and leaves the shift to Japan time and the mark to formatJapanTime. The caller's now is handed
// down unchanged, so the dates of one reading are measured against the same moment. A node tree
// lives only for the length of one ParseNaviFeed call.
constexpr qint64 kMaxDocument = 1024 * 1024;
constexpr int kMaxDepth = 64;

struct Node {
    QString name;
    QString text; // the text of all descendants
    std::vector<std::unique_ptr<Node>> children;
};

// Control characters never reach the screen.
QString plain(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        const ushort u = c.unicode();
        // Tabs and line breaks fall in the dropped ranges too and no blank takes their place, so
        // "a\nb" becomes "ab".
        if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0))
            continue;
        out += c;
    }
    return out;
}

// Gives null for a document that is refused or broken, and the caller turns that into an empty
// list.
std::unique_ptr<Node> readDocument(const QByteArray &xml)
{
    if (xml.size() > kMaxDocument)
        return nullptr;
    QXmlStreamReader r(xml);
    std::unique_ptr<Node> root;
    // The path from the root to the current element. These pointers own nothing: each node belongs
    // to its parent's children or to root, and moving its unique_ptr leaves its address unchanged.
    std::vector<Node *> open;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::DTD:
        case QXmlStreamReader::EntityReference:
            return nullptr; // no DTD, no entities
        case QXmlStreamReader::StartElement: {
            // With 64 elements open the next start tag is refused. This also bounds the recursion
            // of walk.
            if (int(open.size()) >= kMaxDepth)
                return nullptr;
            auto node = std::make_unique<Node>();
            node->name = r.name().toString();
            Node *raw = node.get();
            if (open.empty()) {
                if (root)
                    return nullptr;
                root = std::move(node);
            } else {
                open.back()->children.push_back(std::move(node));
            }
            open.push_back(raw);
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!open.empty())
                open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            // Each open element gets the text, not just the innermost, so a title of "a<b>c</b>"
            // ends up as "ac".
            for (Node *n : open)
                n->text += r.text();
            break;
        default:
            break;
        }
    }
    // atEnd is also true after a parse error, so the loop ends normally and the error shows only
    // here. Elements read before it are dropped with the tree.
    if (r.hasError())
        return nullptr;
    return root;
}

// Every element is tried as an entry, with its direct children as the fields; its own name is not
// looked at. In rss/channel/item the depths are 0, 1 and 2, so the channel's own title gives no
// entry but the item's does. When a field occurs twice the last one wins.
void walk(const Node &e, int depth, const QDateTime &now, QList<NaviFeedItem> &out)
{
    NaviFeedItem item;
    for (const auto &c : e.children) {
        const QString n = c->name.toLower();
        if (n == QStringLiteral("link"))
            item.link = c->text.trimmed();
        else if (n == QStringLiteral("title"))
            item.title = plain(c->text);
        else if (n == QStringLiteral("description"))
            item.description = c->text;
        else if (n == QStringLiteral("pubdate"))
            item.date = plain(ParseFeedDate(c->text, now));
        else if (n == QStringLiteral("image"))
            item.image = c->text;
        else if (n == QStringLiteral("url"))
            item.url = c->text;
    }
    if (item.title.isEmpty())
        item.title = plain(item.link);
    if (depth > 1 && !item.title.isEmpty())
        out.append(item);
    // The children come after their parent was appended, which keeps the list in document order.
    for (const auto &c : e.children)
        walk(*c, depth + 1, now, out);
}

const char *const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char *const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

// Our own reading of "d MMMM yyyy [H:mm[:ss]]" and of numeric dates, the
// same whatever the user's locale.
QDateTime parseDateTime(const QString &text)
{
    const QLocale c = QLocale::c();
    // The first format that fits the whole text wins. MMMM takes full month names only, which is
    // why ParseFeedDate spells out the short ones first.
    static const char *const formats[] = {"d MMMM yyyy H:mm:ss", "d MMMM yyyy H:mm", "d MMMM yyyy",
                                          "yyyy/M/d H:mm:ss",    "yyyy/M/d H:mm",    "yyyy/M/d",
                                          "MMMM d yyyy H:mm:ss", "MMMM d, yyyy H:mm:ss"};
    const QString t = text.simplified();
    for (const char *f : formats) {
        QDateTime dt = c.toDateTime(t, QLatin1String(f));
        if (dt.isValid()) {
            // Changes the zone but keeps the clock reading, so "10:00" means 10:00 UTC on a
            // computer in any zone.
            dt.setTimeZone(QTimeZone::utc());
            return dt;
        }
    }
    return {};
}

QString formatJapanTime(const QDateTime &utc, const QDateTime &now)
{
    // The result is Japan time (UTC + 9), compared with now as a clock
    // reading, as the list shows it.
    const QDateTime jst = utc.addSecs(9 * 3600);
    QString out = QLocale::c().toString(jst, QStringLiteral("yyyy/MM/dd HH:mm"));
    // Both clock readings are labelled UTC so that no daylight saving change can lengthen or
    // shorten the difference.
    const QDateTime a(jst.date(), jst.time(), QTimeZone::utc());
    const QDateTime b(now.date(), now.time(), QTimeZone::utc());
    const double secs = double(a.secsTo(b));
    // Part days are cut off: 7 days 23 hours counts as 7 and keeps the mark, 8 full days lose it.
    // A date after now gives a negative count and is marked as well.
    const double days = std::trunc((secs + (secs < 0 ? -0.5 : 0.5)) / 86400.0);
    if (days <= 7)
        out += QStringLiteral(" new");
    return out;
}

} // namespace

QString ParseFeedDate(const QString &input, const QDateTime &now)
{
    // ISO 8601 ("2024-01-15T10:00:00+09:00"): its "-" are no offsets.
    static const QRegularExpression iso(QStringLiteral("^\\s*\\d{4}-\\d{2}-\\d{2}"));
    if (iso.match(input).hasMatch()) {
        QDateTime dt = QDateTime::fromString(input.trimmed(), Qt::ISODateWithMs);
        if (dt.isValid()) {
            // A text without an offset is read as UTC: "2024-01-15T10:00:00" shows as 2024/01/15
            // 19:00, while the same text with "+09:00" shows as 10:00.
            if (dt.timeSpec() == Qt::LocalTime)
                dt.setTimeZone(QTimeZone::utc());
            return formatJapanTime(dt.toUTC(), now);
        }
        return input;
    }
    QString text = input;
    int h = 0;
    const QString lower = text.toLower();
    // Example: "Mon, 15 Jan 2024 10:00:00 +0900" loses "Mon, ", gets "January", and is split into
    // "15 January 2024 10:00:00" and h = 9. That makes 01:00 UTC, shown as 2024/01/15 10:00. A
    // text with none of these signs goes to parseDateTime as it is and counts as UTC.
    if (lower.contains(QStringLiteral("gmt")) || text.contains(QLatin1Char('+')) || text.contains(QLatin1Char('-'))) {
        const int comma = text.indexOf(QLatin1Char(','));
        if (comma >= 0)
            text = text.mid(comma + 2);
        for (int m = 0; m < 12; ++m) {
            if (text.contains(QLatin1String(kMonths[m]))) {
                text.replace(QLatin1String(kMonths[m]), QLatin1String(kMonthNames[m]));
                break;
            }
        }
        for (const char *g : {" GMT", "GMT", " gmt", "gmt"})
            text.remove(QLatin1String(g));
        // The offset: "+hh…" or a "-hh…" that follows a blank (a "-"
        // inside a date is no offset); only its hours count.
        int sign = 0;
        // The zone name is gone by now, so "GMT+0900" leaves just the offset to be found.
        int at = text.indexOf(QLatin1Char('+'));
        if (at >= 0) {
            sign = 1;
        } else {
            static const QRegularExpression minus(QStringLiteral("\\s-\\d"));
            const QRegularExpressionMatch m = minus.match(text);
            if (m.hasMatch()) {
                at = int(m.capturedStart()) + 1;
                sign = -1;
            }
        }
        if (sign != 0) {
            // Two digits are taken after the sign, so "+0530" gives 5.
            h = sign * text.mid(at + 1, 2).toInt();
            text = text.left(at);
        }
        text = text.trimmed();
    }
    const QDateTime dt = parseDateTime(text);
    if (!dt.isValid())
        return text;
    // A zone ahead of UTC has a later clock, so its hours are subtracted: +9 becomes -9 hours.
    return formatJapanTime(dt.addSecs(qint64(-h) * 3600), now);
}

QList<NaviFeedItem> ParseNaviFeed(const QByteArray &xml, const QDateTime &now)
{
    QList<NaviFeedItem> out;
    if (std::unique_ptr<Node> root = readDocument(xml))
        walk(*root, 0, now, out);
    return out;
}

// New entries are added behind those already in list.items, and the ones read before a
// cancellation stay there.
void ReadNaviFeed(NaviFeedList &list, const QDateTime &now, const std::function<bool()> &cancelled)
{
    HttpOptions options;
    options.cancelled = cancelled;
    for (const QString &address : list.addresses) {
        if (cancelled && cancelled())
            return;
        QByteArray body;
        const QUrl u(address);
        if (u.isLocalFile() || (u.scheme().isEmpty() && address.startsWith(QLatin1Char('/')))) {
            // A feed kept on this computer, named by the user's setting.
            QFile f(u.isLocalFile() ? u.toLocalFile() : address);
            // The size is tested before reading, so an oversized file is never loaded into memory.
            if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxDocument)
                continue;
            body = f.readAll();
        } else {
            const HttpResult r = HttpGet(address, options);
            if (!r.ok)
                continue;
            body = r.body;
        }
        list.items += ParseNaviFeed(body, now);
    }
}

QString NaviFeedUrl()
{
    const QString configured = CProfile().GetProfileString(kProfileDataSection, QStringLiteral("InfoFeedUrl"));
    return configured.isEmpty() ? MakerWebSite() + QStringLiteral("/rss/depreciation.xml") : configured;
}

bool IsOpenableFeedLink(const QString &link)
{
    // Strict parsing rejects a malformed link instead of repairing it. The news pane parses the
    // link in the same mode when opening it, so the URL tested is the URL opened.
    const QUrl u(link, QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    return u.isValid() && !u.isRelative() && !u.host().isEmpty() &&
           (scheme == QStringLiteral("http") || scheme == QStringLiteral("https"));
}

// SPDX-License-Identifier: GPL-3.0-or-later
// The maker's news feed: the entries of an RSS document, their dates in
// Japan time with a " new" mark for the last seven days, and where the
// feed is read from.
#pragma once

#include <functional>

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

struct NaviFeedItem {
    QString link;
    QString title; // the link when the document gives no title
    QString description;
    QString date; // display form (ParseFeedDate)
    QString image;
    QString url;
};

// The feed list of the start screen: addresses and the entries read.
struct NaviFeedList {
    QStringList addresses;
    QList<NaviFeedItem> items;
};

// The entries of one document: every element below the document element's
// children that has a title or link child, in document order. A document
// that is not well formed, declares a DTD or entities, nests deeper than
// 64 elements or is larger than 1 MiB gives none.
QList<NaviFeedItem> ParseNaviFeed(const QByteArray &xml, const QDateTime &now);
// Reads each address in order (blocking; run it off the UI thread) and
// appends its entries; an address that cannot be read gives none. When
// cancelled (asked at least once a second) turns true the reading stops.
void ReadNaviFeed(NaviFeedList &list, const QDateTime &now, const std::function<bool()> &cancelled = {});
// A publication date as "yyyy/MM/dd HH:mm" in Japan time, followed by
// " new" when it lies at most seven whole days before now (or after it);
// a text that is no date comes back as rewritten, without the mark.
QString ParseFeedDate(const QString &text, const QDateTime &now);
// The feed's address: profile DATA/"InfoFeedUrl", else the maker's site
// with "/rss/depreciation.xml".
QString NaviFeedUrl();
// Whether a link may be opened: an absolute http or https URL.
bool IsOpenableFeedLink(const QString &link);

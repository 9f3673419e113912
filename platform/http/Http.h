// SPDX-License-Identifier: GPL-3.0-or-later
// A bounded HTTP GET: http and https only (redirects too), certificates
// checked, connect and total time limits and a cap on the body's size. It
// blocks its caller, so screens run it off the UI thread.
#pragma once

#include <functional>

#include <QByteArray>
#include <QString>

struct HttpOptions {
    long connectTimeoutMs = 5000;
    long totalTimeoutMs = 10000;
    qint64 maxBytes = 1024 * 1024;
    int maxRedirects = 5;
    // Asked while the transfer waits or runs (at least once a second):
    // true ends it at once as a failure (the program is ending).
    std::function<bool()> cancelled;
};

struct HttpResult {
    bool ok = false;
    int status = 0;
    QByteArray body;
    QString error;
};

// Fetches url; anything but a complete 2xx answer within the limits is a
// failure with the reason in error. With TAVRO_NO_NETWORK set in the
// environment only loopback hosts are reached (the tests set it).
HttpResult HttpGet(const QString &url, const HttpOptions &options = {});

// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/http/Http.h"

#include <mutex>

#include <QUrl>

#include <curl/curl.h>

namespace {

// Links writeBody to the HttpGet call that owns it: body points at that call's result.body, so
// both must outlive curl_easy_perform.
struct Sink {
    QByteArray *body;
    qint64 maxBytes;
    // Tells a body over the cap from other write failures, which curl reports with the same code.
    bool overflow = false;
};

size_t writeBody(char *data, size_t size, size_t count, void *user)
{
    auto *sink = static_cast<Sink *>(user);
    const size_t n = size * count;
    // Checked before appending, so body never exceeds maxBytes: with a cap of 10 and 8 bytes held,
    // 2 more are taken but 3 are refused.
    if (sink->body->size() + qint64(n) > sink->maxBytes) {
        sink->overflow = true;
        return 0; // makes the transfer fail
    }
    sink->body->append(data, qsizetype(n));
    return n;
}

// Installed only when options.cancelled is set, so the function called here is never empty.
int progress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto *cancelled = static_cast<const std::function<bool()> *>(user);
    return (*cancelled)() ? 1 : 0; // non-zero aborts the transfer
}

bool loopbackOnly()
{
    // Any non-empty value counts, even "0".
    return !qEnvironmentVariableIsEmpty("TAVRO_NO_NETWORK");
}

bool isLoopback(const QUrl &u)
{
    const QString host = u.host().toLower();
    return host == QStringLiteral("127.0.0.1") || host == QStringLiteral("localhost") || host == QStringLiteral("::1");
}

} // namespace

HttpResult HttpGet(const QString &url, const HttpOptions &options)
{
    static std::once_flag once;
    // curl's global setup must come before the first handle; call_once makes concurrent first
    // callers wait for it.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

    HttpResult result;
    const QUrl u(url, QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    if (!u.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")) || u.host().isEmpty()) {
        result.error = QStringLiteral("unsupported address");
        return result;
    }
    if (loopbackOnly() && !isLoopback(u)) {
        result.error = QStringLiteral("network disabled");
        return result;
    }
    CURL *curl = curl_easy_init();
    if (!curl) {
        result.error = QStringLiteral("no HTTP client");
        return result;
    }
    const QByteArray address = u.toEncoded();
    Sink sink{&result.body, options.maxBytes};
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Redirects are followed to http and https addresses only.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, long(options.maxRedirects));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
    // Keeps curl from using signals for its timeouts, which is unsafe when transfers run on
    // several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Stops early when the server announces too long a body; writeBody still counts the bytes, as
    // a length may not be announced.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(options.maxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &writeBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Tavro");
    if (options.cancelled) {
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &options.cancelled);
        // Progress calls are off by default; without this, cancelled would never be asked.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    }
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    // Must be read before cleanup frees the handle; stays 0 if no response came.
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    result.status = int(status);
    // Tested before rc, which would otherwise give only curl's general write error.
    if (sink.overflow) {
        result.error = QStringLiteral("answer too large");
        result.body.clear();
    } else if (rc == CURLE_ABORTED_BY_CALLBACK) {
        result.error = QStringLiteral("cancelled");
        result.body.clear();
    } else if (rc != CURLE_OK) {
        result.error = QString::fromUtf8(curl_easy_strerror(rc));
        // A partial body is dropped, so callers never see one from a failed transfer.
        result.body.clear();
    } else if (status < 200 || status >= 300) {
        result.error = QStringLiteral("HTTP status %1").arg(status);
        result.body.clear();
    } else {
        result.ok = true;
    }
    return result;
}

// SPDX-License-Identifier: GPL-3.0-or-later
// A one-thread HTTP server on 127.0.0.1 for the feed tests: every request
// gets the answer the test set, or no answer at all (a server that hangs).
#pragma once

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include <QByteArray>

class LocalHttpServer {
public:
    LocalHttpServer();
    ~LocalHttpServer();
    int port() const { return m_port; }
    QByteArray url(const char *path = "/rss/depreciation.xml") const;
    // The whole answer (status line, headers, body); empty: never answer.
    void setResponse(const QByteArray &raw);
    static QByteArray ok(const QByteArray &body);

private:
    void run();
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    QByteArray m_response;
    std::vector<int> m_held;
    std::thread m_thread;
};

// SPDX-License-Identifier: GPL-3.0-or-later
#include "LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// Binding and listening are done before the thread starts, so a client can connect as soon as the
// constructor returns; it waits in the listen backlog until run() accepts it.
LocalHttpServer::LocalHttpServer()
{
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname() below reads back which one, for
    // port() and url().
    a.sin_port = 0;
    ::bind(m_listen, reinterpret_cast<sockaddr *>(&a), sizeof a);
    ::listen(m_listen, 8);
    socklen_t len = sizeof a;
    ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&a), &len);
    m_port = ntohs(a.sin_port);
    m_thread = std::thread([this] { run(); });
}

LocalHttpServer::~LocalHttpServer()
{
    // The flag must be set before the join, or run() would not end. The join must come before
    // m_held is read, because run() fills that list without taking the mutex.
    m_stop = true;
    m_thread.join();
    for (int fd : m_held)
        ::close(fd);
    ::close(m_listen);
}

QByteArray LocalHttpServer::url(const char *path) const
{
    return "http://127.0.0.1:" + QByteArray::number(m_port) + path;
}

void LocalHttpServer::setResponse(const QByteArray &raw)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_response = raw;
}

QByteArray LocalHttpServer::ok(const QByteArray &body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: application/rss+xml\r\nContent-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

void LocalHttpServer::run()
{
    while (!m_stop) {
        pollfd p{m_listen, POLLIN, 0};
        // The 20 ms limit brings the loop back to m_stop when nobody connects; a plain accept()
        // would keep the destructor's join waiting.
        if (::poll(&p, 1, 20) <= 0)
            continue;
        const int fd = ::accept(m_listen, nullptr, nullptr);
        if (fd < 0)
            continue;
        // Read the request head.
        QByteArray request;
        char buf[1024];
        // The head may arrive in pieces, so it is gathered until its blank line. A client that
        // closes or stays silent for a second ends the reading too, and still gets the answer.
        while (!request.contains("\r\n\r\n")) {
            pollfd q{fd, POLLIN, 0};
            if (::poll(&q, 1, 1000) <= 0)
                break;
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0)
                break;
            request.append(buf, n);
        }
        QByteArray answer;
        {
            // The answer is copied under the lock, so setResponse() can replace it while this one
            // is being sent.
            std::lock_guard<std::mutex> lock(m_mutex);
            answer = m_response;
        }
        if (answer.isEmpty()) {
            m_held.push_back(fd); // never answered; closed at the end
            continue;
        }
        qsizetype sent = 0;
        while (sent < answer.size()) {
            // send() may take just part of the answer, so the loop goes on from sent. MSG_NOSIGNAL
            // makes a client that hung up an error return here instead of a SIGPIPE that would end
            // the test process.
            const ssize_t n = ::send(fd, answer.constData() + sent, size_t(answer.size() - sent), MSG_NOSIGNAL);
            if (n <= 0)
                break;
            sent += n;
        }
        ::close(fd);
    }
}

#pragma once

#include <QByteArray>
#include <QTcpSocket>
#include <array>

namespace qev {

// A host that drops connection attempts: a listener whose backlog is full, so the system ignores
// every further SYN and a client stays connecting until it gives up.
class DroppingHost {
public:
    DroppingHost();
    ~DroppingHost();
    DroppingHost(const DroppingHost&) = delete;
    DroppingHost& operator=(const DroppingHost&) = delete;

    bool IsValid() const { return m_port != 0; }
    quint16 Port() const { return m_port; }
    QByteArray Address() const { return "127.0.0.1:" + QByteArray::number(m_port); }

private:
    int m_fd = -1;
    quint16 m_port = 0;
    std::array<QTcpSocket, 3> m_fillers;
};

} // namespace qev

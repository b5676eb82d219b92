/*
 * Runs the data channel. It connects with the host and port learnt at sign-in, unscrambles each
 * arriving piece into lines, answers the keep-alive and hands every other line to the data
 * messages. A read stops as soon as a handler destroyed the module or closed the session.
 */
#include "common/clock.h"
#include "session/codec/linecodec.h"
#include "session/procsdm.h"
#include "session/signinparser.h"

#include <QTcpSocket>
#include <QTimer>

namespace qev {

void TProcsDm::OpenDataChannel() {
    // A new connection starts with no receipt time and no leftover partial line from the last one.
    m_lastDataReceiptMs = 0;
    m_dataBuffer.Clear();
    bool ok = false;
    const quint16 port = m_dataPort.toUShort(&ok, 10);
    if (!ok || m_dataHost.isEmpty())
        return; // retried by the next tick
    m_dataOpenedMs = Clock::current().monotonicMs();
    SockDT->connectToHost(QString::fromLatin1(m_dataHost), port);
}

bool TProcsDm::DataChannelConnected() const {
    return SockDT->state() == QAbstractSocket::ConnectedState;
}

bool TProcsDm::DataChannelClosed() const {
    return SockDT->state() == QAbstractSocket::UnconnectedState;
}

void TProcsDm::SockDTDataAvailable() {
    ReceiveData(SockDT->readAll());
}

void TProcsDm::ReceiveData(const QByteArray& bytes) {
    m_dataBuffer.Append(bytes); // an overlong partial line is dropped with the buffer
    const std::weak_ptr<int> life = m_life;
    const quint64 closes = m_sessionCloses;
    QByteArray piece;
    while (m_dataBuffer.TakeLine(piece)) {
        const QByteArray plain = LineUnscramble(piece);
        // One piece may carry several lines, each ended by a carriage return.
        for (const QByteArray& raw : plain.split('\r')) {
            const QByteArray line = TrimWireBlanks(raw);
            if (line.size() < 3 || line[2] != ':')
                continue;
            HandleDataLine(line);
            // Returning here also leaves the receipt time unchanged.
            if (life.expired() || SessionClosedSince(closes))
                return;
        }
    }
    m_lastDataReceiptMs = Clock::current().monotonicMs();
}

void TProcsDm::HandleDataLine(const QByteArray& line) {
    if (line.startsWith("KA:")) {
        // A keep-alive that arrives while the socket is not connected goes unanswered.
        if (SockDT->state() == QAbstractSocket::ConnectedState)
            SockDT->write(QByteArrayLiteral("KR:\r"));
        return;
    }
    HandleDataMessage(line);
}

} // namespace qev

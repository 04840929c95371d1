// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/QtTftpHost.h"

#include <vector>

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

namespace orvan {

CQtTftpHost::CQtTftpHost(const CTimings& timings, QObject* pParent)
    : QObject(pParent), m_engine(*this, timings) {}

CQtTftpHost::~CQtTftpHost() {
    m_engine.CancelTransfer();
    Close();
}

bool CQtTftpHost::Open() {
    Close();
    m_pSocket = new QUdpSocket(this);
    if (!m_pSocket->bind(QHostAddress(QHostAddress::AnyIPv4), 0)) {
        delete m_pSocket;
        m_pSocket = nullptr;
        m_engine.SetSocketReady(false);
        return false;
    }
    connect(m_pSocket, &QUdpSocket::readyRead, this, &CQtTftpHost::OnReadyRead);
    m_engine.SetSocketReady(true);
    return true;
}

void CQtTftpHost::Close() {
    for (auto& [nId, pTimer] : m_timers)
        pTimer->stop();
    if (m_pSocket) {
        m_pSocket->close();
        delete m_pSocket;
        m_pSocket = nullptr;
    }
}

int CQtTftpHost::LocalPort() const {
    return m_pSocket ? m_pSocket->localPort() : 0;
}

void CQtTftpHost::SendDatagram(const std::string& strHost, int nPort,
                               std::span<const std::uint8_t> packet) {
    if (!m_pSocket)
        return;
    QHostAddress address;
    // Only a dotted IPv4 address is an access point's address; no name is looked up.
    if (!address.setAddress(QString::fromStdString(strHost)) ||
        address.protocol() != QAbstractSocket::IPv4Protocol) {
        return;
    }
    // A failed send is retried by the engine's timers and ends in its own status.
    m_pSocket->writeDatagram(reinterpret_cast<const char*>(packet.data()),
                             static_cast<qint64>(packet.size()), address,
                             static_cast<quint16>(nPort));
}

void CQtTftpHost::SetTransferTimer(int nTimerId, int nMilliseconds) {
    QTimer*& pTimer = m_timers[nTimerId];
    if (!pTimer) {
        pTimer = new QTimer(this);
        connect(pTimer, &QTimer::timeout, this, [this, nTimerId] { OnTimer(nTimerId); });
    }
    pTimer->start(nMilliseconds);
}

void CQtTftpHost::KillTransferTimer(int nTimerId) {
    if (const auto it = m_timers.find(nTimerId); it != m_timers.end())
        it->second->stop();
}

void CQtTftpHost::OnTimer(int nTimerId) {
    m_engine.OnTransferTimer(nTimerId);
    emit TimerHandled(nTimerId);
}

void CQtTftpHost::SetStatus(const std::string& strText) {
    emit StatusChanged(QString::fromStdString(strText));
}

void CQtTftpHost::OnProgress(std::uint32_t nAcknowledged, std::uint32_t nImageLength) {
    emit Progress(nAcknowledged, nImageLength);
}

void CQtTftpHost::OnTransferEnd(ETftpOutcome eOutcome) {
    const int nOutcome = static_cast<int>(eOutcome);
    QMetaObject::invokeMethod(
        this, [this, nOutcome] { emit TransferEnded(nOutcome); }, Qt::QueuedConnection);
}

void CQtTftpHost::OnReadyRead() {
    // A batch at a time, so that a flood cannot hold the event loop; the rest is
    // read on the next pass.
    constexpr int BATCH = 64;
    for (int i = 0; i < BATCH && m_pSocket && m_pSocket->hasPendingDatagrams(); ++i) {
        const QNetworkDatagram datagram = m_pSocket->receiveDatagram(kTftpMaxDatagram);
        if (!datagram.isValid())
            continue;
        const QByteArray data = datagram.data();
        const QHostAddress sender = datagram.senderAddress();
        bool bIpv4 = false;
        const quint32 nIpv4 = sender.toIPv4Address(&bIpv4);
        const std::string strSender =
            bIpv4 ? QHostAddress(nIpv4).toString().toStdString() : sender.toString().toStdString();
        m_engine.OnReceive(
            strSender, datagram.senderPort(),
            std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(data.constData()),
                                          static_cast<std::size_t>(data.size())));
    }
    if (m_pSocket && m_pSocket->hasPendingDatagrams())
        QTimer::singleShot(0, this, &CQtTftpHost::OnReadyRead);
}

} // namespace orvan

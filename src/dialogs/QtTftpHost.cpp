// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/QtTftpHost.h"

#include <vector>

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

#include "res/StringTable.h"
#include "res/resource.h"

namespace orvan {

namespace {

// What a peer wrote, for a status line: printable ASCII as it is, every other byte as \xHH,
// so that no byte it sent can reach a terminal or be misread as UTF-8.
std::string PrintableText(const std::string& strBytes) {
    static const char HEX[] = "0123456789ABCDEF";
    std::string strText;
    for (const char c : strBytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Backslash is escaped as well, so that a literal backslash sent by the peer cannot be
        // mistaken for one of the escapes. For example, byte 0x1B becomes \x1B and a backslash
        // becomes \x5C.
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            strText += c;
        } else {
            strText += "\\x";
            // The high nibble comes first, then the low one: byte 0xE9 gives E, then 9.
            strText += HEX[byte >> 4];
            strText += HEX[byte & 0xF];
        }
    }
    return strText;
}

} // namespace

std::string TransferEventText(const CTftpEvent& event) {
    switch (event.m_eEvent) {
    case ETftpEvent::Cleared:
        return {};
    case ETftpEvent::SocketFailed:
        return LoadString(IDS_SOCKET_CREATE_FAILED);
    case ETftpEvent::ImageVersion:
        // A major of 1 and a minor of 4 give the prefix followed by "1.4.".
        return LoadString(IDS_IMAGE_VERSION_PREFIX) + std::to_string(event.m_nMajor) + "." +
               std::to_string(event.m_nMinor) + ".";
    case ETftpEvent::ImageBadChecksum:
        return LoadString(IDS_IMAGE_BAD_CHECKSUM);
    case ETftpEvent::ImageVersionRefused:
        return LoadString(IDS_IMAGE_VERSION_REFUSED);
    case ETftpEvent::NoAddress:
        return LoadString(IDS_TFTP_NO_ADDRESS);
    case ETftpEvent::NoImage:
        return LoadString(IDS_TFTP_NO_IMAGE);
    case ETftpEvent::ForeignDatagram:
        return LoadString(IDS_INVALID_PACKET);
    case ETftpEvent::RequestAcknowledged:
        return LoadString(IDS_TFTP_REQUEST_ACKED);
    case ETftpEvent::LastBlockAcknowledged:
        return LoadString(IDS_TFTP_LAST_BLOCK_ACKED);
    case ETftpEvent::UnexpectedAcknowledgement:
        return LoadString(IDS_TFTP_UNEXPECTED_ACK);
    case ETftpEvent::RequestUnanswered:
        return LoadString(IDS_TFTP_NO_ANSWER);
    case ETftpEvent::BlockUnacknowledged:
        return LoadString(IDS_TFTP_TRANSFER_FAILED);
    case ETftpEvent::PeerError:
        // An error packet with no text falls back to the generic failure line instead of showing
        // empty quotes.
        if (event.m_strPeerText.empty())
            return LoadString(IDS_TFTP_TRANSFER_FAILED);
        return LoadString(IDS_TFTP_PEER_ERROR) + " \"" + PrintableText(event.m_strPeerText) + "\".";
    case ETftpEvent::FinalWaitOver:
        return LoadString(IDS_TFTP_WAIT_OVER);
    }
    // Reached only for a value outside the listed enumerators, and then shows nothing.
    return {};
}

CQtTftpHost::CQtTftpHost(const CTimings& timings, QObject* pParent)
    : QObject(pParent), m_engine(*this, timings) {}

CQtTftpHost::~CQtTftpHost() {
    // The engine is cancelled first, while the socket and timers it may still call on exist.
    m_engine.CancelTransfer();
    Close();
}

bool CQtTftpHost::Open() {
    // A second Open drops the previous socket and stops every timer before binding anew. Port 0
    // lets the system pick a free port, which LocalPort then reports.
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
    // Timers are stopped but kept in the map, so a later SetTransferTimer reuses the same QTimer
    // for that id.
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
    // Without a socket the packet is dropped; the engine's retry timers still run.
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
    // The first use of an id inserts a null pointer, so exactly one QTimer is made and connected
    // per id. Starting an active timer restarts its full interval.
    QTimer*& pTimer = m_timers[nTimerId];
    if (!pTimer) {
        pTimer = new QTimer(this);
        connect(pTimer, &QTimer::timeout, this, [this, nTimerId] { OnTimer(nTimerId); });
    }
    pTimer->start(nMilliseconds);
}

void CQtTftpHost::KillTransferTimer(int nTimerId) {
    // An id never set is ignored.
    if (const auto it = m_timers.find(nTimerId); it != m_timers.end())
        it->second->stop();
}

void CQtTftpHost::OnTimer(int nTimerId) {
    m_engine.OnTimer(nTimerId);
    // Emitted after the engine ran, so listeners see the state the timeout left.
    emit TimerHandled(nTimerId);
}

void CQtTftpHost::OnTransferEvent(const CTftpEvent& event) {
    // Stored before the signal, so a slot calling LastEvent sees this event.
    m_lastEvent = event;
    emit StatusChanged(QString::fromStdString(TransferEventText(event)));
}

void CQtTftpHost::OnProgress(std::uint32_t nAcknowledged, std::uint32_t nImageLength) {
    emit Progress(nAcknowledged, nImageLength);
}

void CQtTftpHost::OnTransferEnd(ETftpOutcome eOutcome) {
    const int nOutcome = static_cast<int>(eOutcome);
    // Queued, so the slot runs after the engine's call has returned. The outcome is captured by
    // value, as the engine's state may have moved on by then.
    QMetaObject::invokeMethod(
        this, [this, nOutcome] { emit TransferEnded(nOutcome); }, Qt::QueuedConnection);
}

void CQtTftpHost::OnReadyRead() {
    // A batch at a time, so that a flood cannot hold the event loop; the rest is
    // read on the next pass.
    constexpr int BATCH = 64;
    // The socket is checked on each pass because handling a datagram emits signals whose receivers
    // may close it.
    for (int i = 0; i < BATCH && m_pSocket && m_pSocket->hasPendingDatagrams(); ++i) {
        // At most kTransferMaxDatagram bytes are taken; QUdpSocket discards the rest of a longer
        // datagram.
        const QNetworkDatagram datagram = m_pSocket->receiveDatagram(kTransferMaxDatagram);
        // An invalid read is skipped but still counts toward the batch.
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

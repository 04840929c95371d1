// SPDX-License-Identifier: GPL-3.0-or-later
#include "firmware/TftpSocket.h"

#include <algorithm>

#include "common/FirmwareVersion.h"
#include "firmware/FirmwareImage.h"

namespace orvan {

// Maps the three known image types to the 12-character names a request carries. Any other type
// gets an empty string, and BuildWriteRequest takes that as its signal to return no packet.
std::string TftpFileName(int nImageType) {
    switch (nImageType) {
    case TFTP_IMAGE_FIRMWARE:
        return "qzbrfirm.bin";
    case TFTP_IMAGE_OEM_SETTINGS:
        return "qzoemset.cfg";
    case TFTP_IMAGE_TFTP_FIRMWARE:
        return "qztftpfw.bin";
    default:
        return "";
    }
}

// With a 12-character name the request is 2 opcode bytes, 12 name bytes, 0 and 1, 5 bytes of
// "octet", a 0, then four little-endian 16-bit words: 30 bytes, matching the reserve. For a length
// of 0x00012345 and a checksum of 0xABCD, the tail is 45 23 CD AB 45 23 01 00.
std::vector<std::uint8_t> BuildWriteRequest(int nImageType, std::uint32_t nImageLength,
                                            std::uint16_t nChecksum) {
    const std::string strName = TftpFileName(nImageType);
    if (strName.empty()) {
        return {};
    }
    std::vector<std::uint8_t> packet;
    packet.reserve(kTftpWriteRequestSize);
    packet.push_back(0);
    packet.push_back(TFTP_WRQ);
    packet.insert(packet.end(), strName.begin(), strName.end());
    // The access point expects a 1 before the mode where plain TFTP has none.
    packet.push_back(0);
    packet.push_back(1);
    for (char ch : std::string("octet")) {
        packet.push_back(static_cast<std::uint8_t>(ch));
    }
    packet.push_back(0);
    auto pushLe16 = [&packet](std::uint32_t nValue) {
        packet.push_back(static_cast<std::uint8_t>(nValue & 0xFF));
        packet.push_back(static_cast<std::uint8_t>((nValue >> 8) & 0xFF));
    };
    // The low half of the length goes out twice. The last two words together carry the full 32-bit
    // length.
    pushLe16(nImageLength & 0xFFFF);
    pushLe16(nChecksum);
    pushLe16(nImageLength & 0xFFFF);
    pushLe16(nImageLength >> 16);
    return packet;
}

CTftpSocket::CTftpSocket(ITftpHost& host, const CTimings& timings)
    : m_host(host), m_timings(timings) {}

// Readiness moves only to STATE_SOCKET_READY. STATE_READY, which a transfer needs, is set only by
// LoadImage and by the end or cancel of a transfer.
void CTftpSocket::SetSocketReady(bool bReady) {
    if (bReady) {
        m_nEngineState = STATE_SOCKET_READY;
    } else {
        Report(ETftpEvent::SocketFailed);
        m_nEngineState = STATE_NO_SOCKET;
    }
}

bool CTftpSocket::LoadImage(std::span<const std::uint8_t> file, const std::string& strApVersion) {
    // Loading mid-transfer would replace m_image while SendNextBlock still copies blocks out of
    // it.
    if (m_nEngineState == STATE_NO_SOCKET || m_nEngineState == STATE_RUNNING) {
        return false;
    }
    m_nEngineState = STATE_READY;
    // Cleared is reported before any check, so a host sees it even when the file is then refused.
    Report(ETftpEvent::Cleared);
    m_bImageAccepted = false;
    // A file too short to hold the trailer, or too long, leaves nothing loaded. This is reported
    // as ImageBadChecksum, the same as an empty file.
    if (file.size() < kImageTrailerSize || file.size() > kMaxImageFileSize) {
        m_image.clear();
        m_nImageLength = 0;
        m_nPacketLength = 0;
        Report(ETftpEvent::ImageBadChecksum);
        return false;
    }
    m_image.assign(file.begin(), file.end());
    // A file of N bytes gives an image of N minus kImageTrailerSize bytes. Only that part is
    // checksummed and sent, while the trailer stays in m_image for CheckImageFile.
    m_nImageLength = static_cast<std::uint32_t>(file.size() - kImageTrailerSize);
    m_nPacketLength = static_cast<int>(m_nImageLength);
    return CheckImage(strApVersion);
}

bool CTftpSocket::CheckImage(const std::string& strApVersion) {
    m_bImageAccepted = false;
    if (m_image.size() < m_nImageLength + kImageTrailerSize) {
        return false;
    }
    const CImageCheck check = CheckImageFile(
        std::span<const std::uint8_t>(m_image.data(), m_nImageLength + kImageTrailerSize),
        strApVersion);
    // BadSize and NoVersion refuse silently. A refused version is reported but gives no version
    // event, because the switch returns before the version is read.
    switch (check.m_eCheck) {
    case EImageCheck::BadSize:
    case EImageCheck::NoVersion:
        return false;
    case EImageCheck::VersionRefused:
        Report(ETftpEvent::ImageVersionRefused);
        return false;
    case EImageCheck::BadChecksum:
    case EImageCheck::Ok:
        break;
    }
    CTftpEvent version;
    version.m_eEvent = ETftpEvent::ImageVersion;
    version.m_nMajor = check.m_version->nMajor;
    version.m_nMinor = check.m_version->nMinor;
    Report(version);
    // A bad checksum still reports the image's version first, so the host can show which image was
    // refused.
    if (check.m_eCheck == EImageCheck::BadChecksum) {
        Report(ETftpEvent::ImageBadChecksum);
        return false;
    }
    m_bImageAccepted = true;
    return true;
}

void CTftpSocket::BeginUpgrade(const std::string& strHost, int nPort) {
    // A second start would re-aim the running transfer at another address.
    if (m_nEngineState == STATE_RUNNING) {
        return;
    }
    // The event comes before the image check. An empty address with no accepted image therefore
    // raises both NoAddress and NoImage events, but ends only with OnTransferEnd(NoImage).
    if (strHost.empty()) {
        Report(ETftpEvent::NoAddress);
    }
    if (m_nImageLength == 0 || !m_bImageAccepted) {
        Report(ETftpEvent::NoImage);
        m_host.OnTransferEnd(ETftpOutcome::NoImage);
        return;
    }
    if (strHost.empty()) {
        m_host.OnTransferEnd(ETftpOutcome::NoAddress);
        return;
    }
    m_strHost = strHost;
    m_nPort = nPort;
    m_nImageType = TFTP_IMAGE_FIRMWARE;
    // StartTransfer goes on only from STATE_READY. In any other state, such as STATE_SOCKET_READY,
    // it returns without sending or calling OnTransferEnd.
    StartTransfer();
}

void CTftpSocket::StartTransfer() {
    if (m_nEngineState != STATE_READY) {
        return;
    }
    // Every counter restarts at zero, so no offset, block or attempt count carries over from an
    // ended or cancelled transfer.
    m_nEngineState = STATE_RUNNING;
    m_nAttempts = 0;
    m_nOffset = 0;
    m_nBlock = 0;
    m_nPhase = PHASE_IDLE;
    m_strPeerError.clear();
    SendWriteRequest();
    // Progress is first reported after the request has gone out.
    m_host.OnProgress(0, m_nImageLength);
}

void CTftpSocket::SendWriteRequest() {
    const std::vector<std::uint8_t> packet =
        BuildWriteRequest(m_nImageType, m_nImageLength, Checksum16(m_image.data(), m_nImageLength));
    // Without a packet the timer is still set and the attempt still counted, so the request runs
    // out its retries and ends as RequestUnanswered.
    if (!packet.empty()) {
        m_host.SendDatagram(m_strHost, m_nPort, packet);
    }
    SetTransferTimer(IDT_TFTP_REQUEST, m_timings.nTftpRetryMs);
    m_nPhase = PHASE_REQUEST;
    // The first send makes this 1. The timer gives up once the count reaches kTftpMaxAttempts, so
    // at most that many requests go out.
    m_nAttempts += 1;
}

void CTftpSocket::SendNextBlock() {
    m_nPhase = PHASE_DATA;
    // For a 1000-byte image, the blocks carry 512 and then 488 bytes. For a 1024-byte image, they
    // carry 512, 512 and then 0 bytes: a 4-byte block that marks the end.
    m_nDataLength = std::min(kTftpBlockSize, static_cast<int>(m_nImageLength) - m_nOffset);
    // 4 to 516 bytes: the offset never passes the image's end.
    m_nPacketLength = m_nDataLength + 4;
    // Blocks are numbered from 1. While the request is pending m_nBlock is 0, so the write request
    // is acknowledged as block 0.
    m_nBlock += 1;
    m_dataPacket[0] = 0;
    m_dataPacket[1] = TFTP_DATA;
    m_dataPacket[2] = static_cast<std::uint8_t>((m_nBlock >> 8) & 0xFF);
    m_dataPacket[3] = static_cast<std::uint8_t>(m_nBlock & 0xFF);
    std::copy_n(m_image.begin() + m_nOffset, m_nDataLength, m_dataPacket.begin() + 4);
    m_host.SendDatagram(m_strHost, m_nPort,
                        std::span<const std::uint8_t>(m_dataPacket.data(),
                                                      static_cast<std::size_t>(m_nPacketLength)));
    SetTransferTimer(IDT_TFTP_DATA, m_timings.nTftpRetryMs);
    // Each new block gets its own retry count.
    m_nAttempts = 0;
}

void CTftpSocket::OnReceive(const std::string& strAddress, int nPort,
                            std::span<const std::uint8_t> datagram) {
    // Only the access point's TFTP port answers in this protocol: anything else
    // is someone else's datagram and must not steer the transfer. One exception: a plain
    // TFTP server at the access point's address refuses the request from a port of its
    // own, and waiting out the retries for an answer it will never give helps nobody.
    const bool bRefusalFromHost = strAddress == m_strHost && !m_strHost.empty() &&
                                  m_nPhase == PHASE_REQUEST && datagram.size() >= 4 &&
                                  datagram[1] == TFTP_ERROR;
    // An address or port mismatch is only reported, never acted on, unless it is the host's
    // refusal of the request.
    if ((strAddress != m_strHost || nPort != m_nPort) && !bRefusalFromHost) {
        CTftpEvent foreign;
        foreign.m_eEvent = ETftpEvent::ForeignDatagram;
        foreign.m_strAddress = strAddress;
        foreign.m_nPort = nPort;
        Report(foreign);
        return;
    }
    // Acknowledgements and errors both carry an opcode and a block or error number.
    if (datagram.size() < 4) {
        return;
    }
    const std::uint8_t nOpcode = datagram[1];
    // The block or error number is read big-endian from bytes 2 and 3.
    const int nBlock = (datagram[2] << 8) | datagram[3];

    // An error kills the timer of the current phase and ends the transfer. When idle, the text is
    // only recorded, because there is nothing to end.
    if (nOpcode == TFTP_ERROR) {
        switch (m_nPhase) {
        case PHASE_REQUEST:
            KillTransferTimer(IDT_TFTP_REQUEST);
            break;
        case PHASE_DATA:
            KillTransferTimer(IDT_TFTP_DATA);
            break;
        case PHASE_FINAL_WAIT:
            // The access point refused the image after all: no success report.
            KillTransferTimer(IDT_TFTP_FINISH);
            break;
        default:
            ReportPeerError(datagram);
            return;
        }
        ReportPeerError(datagram);
        EndTransfer(ETftpOutcome::PeerError);
        return;
    }
    // An acknowledgement of any other block, such as a duplicate of the previous one, is dropped.
    // A lost acknowledgement is covered by the timer's resend.
    if (nOpcode != TFTP_ACK || nBlock != m_nBlock) {
        return;
    }
    switch (m_nPhase) {
    case PHASE_DATA:
        // The offset advances only on acknowledgement, so BytesAcknowledged never counts a block
        // still in flight.
        m_nOffset += m_nDataLength;
        // A block shorter than a full one, including a zero-byte block, is the last. After it the
        // engine waits for nTftpFinishMs before declaring success.
        if (m_nDataLength < kTftpBlockSize) {
            CTftpEvent last;
            last.m_eEvent = ETftpEvent::LastBlockAcknowledged;
            last.m_nBlock = m_nBlock;
            last.m_nBytes = static_cast<std::uint32_t>(m_nOffset);
            Report(last);
            SetTransferTimer(IDT_TFTP_FINISH, m_timings.nTftpFinishMs);
            KillTransferTimer(IDT_TFTP_DATA);
            m_nPhase = PHASE_FINAL_WAIT;
        } else {
            KillTransferTimer(IDT_TFTP_DATA);
            SendNextBlock();
        }
        // Last, so that a host may cancel from here.
        m_host.OnProgress(static_cast<std::uint32_t>(m_nOffset), m_nImageLength);
        return;
    case PHASE_REQUEST:
        KillTransferTimer(IDT_TFTP_REQUEST);
        m_nPhase = PHASE_DATA;
        Report(ETftpEvent::RequestAcknowledged);
        SendNextBlock();
        return;
    case PHASE_FINAL_WAIT:
        // A repeated acknowledgement of the last block: already counted.
        return;
    default: {
        CTftpEvent unexpected;
        unexpected.m_eEvent = ETftpEvent::UnexpectedAcknowledgement;
        unexpected.m_nBlock = nBlock;
        Report(unexpected);
        return;
    }
    }
}

// Each timer is killed as soon as it fires, so a timer the host repeats acts only once per set.
// The phase checks then drop a message that arrives after its phase has passed.
void CTftpSocket::OnTransferTimer(int nTimerId) {
    switch (nTimerId) {
    case IDT_TFTP_REQUEST:
        KillTransferTimer(nTimerId);
        // A late timer message of a finished phase has nothing to do.
        if (m_nPhase != PHASE_REQUEST) {
            return;
        }
        if (m_nAttempts >= kTftpMaxAttempts) {
            Report(ETftpEvent::RequestUnanswered);
            EndTransfer(ETftpOutcome::RequestUnanswered);
            return;
        }
        SendWriteRequest();
        return;
    case IDT_TFTP_DATA:
        KillTransferTimer(nTimerId);
        if (m_nPhase != PHASE_DATA) {
            return;
        }
        // A block is sent once and then resent on each timeout. The timeout that brings the count
        // to kTftpMaxAttempts ends the transfer as BlockUnacknowledged, so with a limit of 10 a
        // block goes out at most 10 times.
        m_nAttempts += 1;
        if (m_nAttempts >= kTftpMaxAttempts) {
            CTftpEvent unacknowledged;
            unacknowledged.m_eEvent = ETftpEvent::BlockUnacknowledged;
            unacknowledged.m_nBlock = m_nBlock;
            unacknowledged.m_nBytes = static_cast<std::uint32_t>(m_nOffset);
            Report(unacknowledged);
            EndTransfer(ETftpOutcome::BlockUnacknowledged);
            return;
        }
        // The resend uses the packet still held in m_dataPacket, with the same block number and
        // bytes.
        m_host.SendDatagram(m_strHost, m_nPort,
                            std::span<const std::uint8_t>(
                                m_dataPacket.data(), static_cast<std::size_t>(m_nPacketLength)));
        SetTransferTimer(IDT_TFTP_DATA, m_timings.nTftpRetryMs);
        return;
    case IDT_TFTP_FINISH:
        KillTransferTimer(nTimerId);
        if (m_nPhase != PHASE_FINAL_WAIT) {
            return;
        }
        Report(ETftpEvent::FinalWaitOver);
        EndTransfer(ETftpOutcome::Completed);
        return;
    default:
        return;
    }
}

// Setting the phase to idle makes any late acknowledgement or timer a no-op. The image stays
// loaded and accepted for another BeginUpgrade.
void CTftpSocket::CancelTransfer() {
    if (m_nEngineState != STATE_RUNNING) {
        return;
    }
    KillTransferTimer(IDT_TFTP_REQUEST);
    KillTransferTimer(IDT_TFTP_DATA);
    KillTransferTimer(IDT_TFTP_FINISH);
    m_nPhase = PHASE_IDLE;
    m_nEngineState = STATE_READY;
}

void CTftpSocket::EndTransfer(ETftpOutcome eOutcome) {
    // The engine returns to STATE_READY, so the same accepted image can be sent again.
    m_nEngineState = STATE_READY;
    // Back to idle in every case, so that a late acknowledgement cannot restart sending.
    m_nPhase = PHASE_IDLE;
    m_host.OnTransferEnd(eOutcome);
}

void CTftpSocket::ReportPeerError(std::span<const std::uint8_t> datagram) {
    // Opcode, error code, then the text up to its zero byte.
    m_strPeerError.clear();
    // The text starts after the 4-byte header and stops at a zero byte, at the datagram's end, or
    // at kTftpMaxErrorText characters, whichever comes first. A packet without text leaves it
    // empty.
    for (std::size_t i = 4;
         i < datagram.size() && datagram[i] != 0 && m_strPeerError.size() < kTftpMaxErrorText; ++i)
        m_strPeerError += static_cast<char>(datagram[i]);
    CTftpEvent event;
    event.m_eEvent = ETftpEvent::PeerError;
    event.m_nBlock = m_nBlock;
    event.m_strPeerText = m_strPeerError;
    Report(event);
}

void CTftpSocket::Report(ETftpEvent eEvent) {
    CTftpEvent event;
    event.m_eEvent = eEvent;
    Report(event);
}

void CTftpSocket::Report(const CTftpEvent& event) {
    // All events go to the host. The engine keeps none of them except the peer's error text.
    m_host.OnTransferEvent(event);
}

void CTftpSocket::SetTransferTimer(int nTimerId, int nMilliseconds) {
    // Timers belong to the host. The engine only names them by ID and gets them back through
    // OnTransferTimer.
    m_host.SetTransferTimer(nTimerId, nMilliseconds);
}

void CTftpSocket::KillTransferTimer(int nTimerId) {
    m_host.KillTransferTimer(nTimerId);
}

} // namespace orvan

// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/SimServer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "common/NetworkSettings.h"
#include "firmware/TftpSocket.h"
#include "sim/SimFirmware.h"
#include "sim/SimLab.h"
#include "snmp/NetInterfaces.h"
#include "snmp/SnmpComponent.h"

namespace orvan::sim {

// One access point's runtime state. The sockets stay -1 until bound, and the firmware receiver
// lives as long as the slot.
struct CSimServer::CApSlot {
    std::unique_ptr<CSimAccessPoint> pAp;
    // Address both sockets are bound to. It can differ from the access point's configured address
    // after a restart until FinishRestarts rebinds.
    std::string strBound;
    int nSnmpSocket = -1;
    int nTftpSocket = -1;
    // Set by every planned or unplanned restart. It is cleared by FinishRestarts once the access
    // point is no longer silent.
    bool bRestarting = false;
    CSimFirmwareReceiver receiver;
    // What the unplanned restarts count, and whether each has happened (once only, so that
    // the same command run again goes through).
    long nRequestsAnswered = 0;
    bool bRequestRebootDone = false;
    bool bBlockRebootDone = false;
};

// An SNMP answer held back by nDelayMs. Run sends only from the front of m_delayed, and every
// entry is pushed with the same delay.
struct CSimServer::CDelayed {
    Clock::time_point when;
    int nSocket;
    std::string strAddress;
    int nPort;
    std::vector<uint8_t> bytes;
};

CSimServer::CSimServer(CSimOptions options)
    : m_options(std::move(options)), m_random(m_options.nSeed) {}

CSimServer::~CSimServer() {
    for (auto& slot : m_aps) {
        if (slot->nSnmpSocket >= 0)
            close(slot->nSnmpSocket);
        if (slot->nTftpSocket >= 0)
            close(slot->nTftpSocket);
    }
    for (const int nSocket : m_broadcastSockets)
        close(nSocket);
}

bool CSimServer::BindSocket(const std::string& strAddress, int nPort, bool bReuse, int& nSocket,
                            std::string& strError) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(static_cast<uint16_t>(nPort));
    if (inet_pton(AF_INET, strAddress.c_str(), &local.sin_addr) != 1 ||
        ((ntohl(local.sin_addr.s_addr) >> 24) != 127 && !m_options.bLab)) {
        strError = strAddress + " is not a loopback address";
        return false;
    }
    nSocket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (nSocket < 0) {
        strError = std::string("cannot create a socket: ") + strerror(errno);
        return false;
    }
    int nOn = 1;
    // Start asks for SO_REUSEADDR only on the broadcast sockets, which share the SNMP port with
    // the access points' own sockets. The setsockopt result is not checked.
    if (bReuse)
        setsockopt(nSocket, SOL_SOCKET, SO_REUSEADDR, &nOn, sizeof(nOn));
    if (bind(nSocket, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0) {
        strError =
            "cannot bind " + strAddress + ":" + std::to_string(nPort) + ": " + strerror(errno);
        close(nSocket);
        nSocket = -1;
        return false;
    }
    return true;
}

// Writes the mask and gateway into m_options.accessPoints, so it must run before Start creates the
// access points from them. broadcasts is replaced, not appended to, so strBroadcast is not used in
// the lab.
bool CSimServer::PrepareLab(std::vector<std::string>& broadcasts, std::string& strError) {
    broadcasts = {LIMITED_BROADCAST_ADDRESS};
    const std::vector<CNetInterface> interfaces = ListNetInterfaces();
    for (CSimApConfig& config : m_options.accessPoints) {
        in_addr address{};
        inet_pton(AF_INET, config.strAddress.c_str(), &address);
        const uint32_t nAddress = ntohl(address.s_addr);
        const auto it =
            std::find_if(interfaces.begin(), interfaces.end(),
                         [&](const CNetInterface& item) { return item.m_nAddress == nAddress; });
        if (it == interfaces.end()) {
            strError =
                "no interface of this network namespace has the address " + config.strAddress;
            return false;
        }
        config.strIpMask = DottedAddress(it->m_nMask);
        // The first host of the subnet stands in for its router.
        config.strGateway = DottedAddress((nAddress & it->m_nMask) | 1);
        const std::string strBroadcast = DottedAddress(it->DirectedBroadcast());
        // Access points on the same subnet share one broadcast socket rather than binding the
        // address twice.
        if (std::find(broadcasts.begin(), broadcasts.end(), strBroadcast) == broadcasts.end())
            broadcasts.push_back(strBroadcast);
    }
    return true;
}

bool CSimServer::Start(std::string& strError) {
    const std::string strMib = m_options.strMibPath.empty() ? FindMibFile() : m_options.strMibPath;
    if (!m_catalogue.Load(strMib, strError))
        return false;
    if (!m_options.strSetLogPath.empty() && !m_setLog.Open(m_options.strSetLogPath, strError))
        return false;
    std::vector<std::string> broadcasts{m_options.strBroadcast};
    if (m_options.bLab) {
        // Checked here too, so that no caller binds a real network's broadcast by mistake.
        std::string strWhy;
        // This is checked before any socket is bound, so a refused lab leaves nothing open.
        if (!InLabNamespace(strWhy)) {
            strError = "--lab refuses to start: " + strWhy;
            return false;
        }
        if (!PrepareLab(broadcasts, strError))
            return false;
    }
    for (const std::string& strBroadcast : broadcasts) {
        int nSocket = -1;
        if (!BindSocket(strBroadcast, m_options.nSnmpPort, true, nSocket, strError))
            return false;
        m_broadcastSockets.push_back(nSocket);
    }
    for (const auto& config : m_options.accessPoints) {
        auto slot = std::make_unique<CApSlot>();
        slot->pAp = std::make_unique<CSimAccessPoint>(config, m_catalogue);
        slot->strBound = config.strAddress;
        // A failure returns at once. Sockets bound earlier stay in m_broadcastSockets or m_aps for
        // the destructor.
        if (!BindSocket(slot->strBound, m_options.nSnmpPort, false, slot->nSnmpSocket, strError) ||
            !BindSocket(slot->strBound, m_options.nTftpPort, false, slot->nTftpSocket, strError))
            return false;
        m_aps.push_back(std::move(slot));
    }
    return true;
}

bool CSimServer::Drop(double dLoss) {
    // A loss of zero or below never draws from the generator. A loss of 0.25 drops about one
    // datagram in four.
    if (dLoss <= 0)
        return false;
    return std::uniform_real_distribution<double>(0.0, 1.0)(m_random) < dLoss;
}

void CSimServer::SendFrom(int nSocket, const std::string& strAddress, int nPort,
                          const std::vector<uint8_t>& bytes) {
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<uint16_t>(nPort));
    if (inet_pton(AF_INET, strAddress.c_str(), &peer.sin_addr) != 1)
        return;
    SendFrom(nSocket, peer, bytes);
}

void CSimServer::SendFrom(int nSocket, const sockaddr_in& peer, const std::vector<uint8_t>& bytes) {
    // The simulator answers only on loopback, whoever asks; the lab's namespace has no
    // other way out than its own links.
    if ((ntohl(peer.sin_addr.s_addr) >> 24) != 127 && !m_options.bLab)
        return;
    sendto(nSocket, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&peer),
           sizeof(peer));
}

// A silent (restarting) access point neither answers nor logs. The answer count rises before the
// log line is written, so the line carries this answer's number.
void CSimServer::AnswerFrom(CApSlot& slot, const CSnmpPdu& request, const std::string& strPeer,
                            int nPeerPort) {
    const auto now = Clock::now();
    if (slot.pAp->IsSilent(now))
        return;
    CSimEffects effects;
    std::optional<CSnmpPdu> response = slot.pAp->HandleRequest(request, effects);
    if (response)
        ++slot.nRequestsAnswered;
    // Logged as handled, before the answer leaves, so that a reader who has the answer finds
    // the line.
    if (request.nType == PDU_SET && m_setLog.IsOpen())
        m_setLog.Append(SetLogLine(slot.strBound, request, response ? &*response : nullptr,
                                   effects.ignoredVars, m_catalogue, slot.nRequestsAnswered));
    if (!response)
        return;
    std::vector<uint8_t> bytes;
    std::string strError;
    // When encoding fails, the request has still been counted and logged; only the answer is lost.
    if (!EncodeSnmpPdu(*response, bytes, strError))
        return;
    if (m_options.nDelayMs > 0)
        m_delayed.push_back({now + std::chrono::milliseconds(m_options.nDelayMs), slot.nSnmpSocket,
                             strPeer, nPeerPort, std::move(bytes)});
    else
        SendFrom(slot.nSnmpSocket, strPeer, nPeerPort, bytes);
    // With nRebootAfterRequests 3, the third answered request triggers it, after its answer has
    // been sent or queued. The flag is set even when a planned restart wins below, so the
    // unplanned one is used up either way.
    const bool bRebootNow = m_options.nRebootAfterRequests > 0 && !slot.bRequestRebootDone &&
                            slot.nRequestsAnswered >= m_options.nRebootAfterRequests;
    if (bRebootNow)
        slot.bRequestRebootDone = true;
    if (effects.bRestart) {
        slot.pAp->Restart(now + std::chrono::milliseconds(m_options.nRestartMs));
        slot.bRestarting = true;
    } else if (bRebootNow) {
        RestartUnplanned(slot, now);
    }
}

void CSimServer::RestartUnplanned(CApSlot& slot, Clock::time_point now) {
    // Abandoning first makes the sender's next data block be refused, as after a real power loss.
    slot.receiver.Abandon();
    slot.pAp->RestartUnplanned(now + std::chrono::milliseconds(m_options.nRestartMs),
                               m_options.bForgetUnsaved);
    slot.bRestarting = true;
}

void CSimServer::OnSnmpDatagram(int nReceiver, bool bBroadcast) {
    // 65536 bytes holds any UDP payload, so no datagram is truncated. Loss is applied before
    // decoding.
    uint8_t buffer[65536];
    sockaddr_in peer{};
    socklen_t nPeerLength = sizeof(peer);
    const ssize_t nReceived = recvfrom(nReceiver, buffer, sizeof(buffer), 0,
                                       reinterpret_cast<sockaddr*>(&peer), &nPeerLength);
    if (nReceived <= 0 || Drop(m_options.dLoss))
        return;
    CSnmpPdu request;
    if (!DecodeSnmpPdu(buffer, static_cast<std::size_t>(nReceived), request))
        return;
    char szPeer[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &peer.sin_addr, szPeer, sizeof(szPeer));
    const int nPeerPort = ntohs(peer.sin_port);
    for (auto& slot : m_aps) {
        // On a broadcast socket, every access point answers get requests only (discovery), each
        // from its own socket. Otherwise, only the slot that owns the receiving socket answers.
        if (bBroadcast ? request.nType == PDU_GET : slot->nSnmpSocket == nReceiver)
            AnswerFrom(*slot, request, szPeer, nPeerPort);
    }
}

void CSimServer::OnTftpDatagram(CApSlot& slot) {
    uint8_t buffer[2048];
    sockaddr_in peer{};
    socklen_t nPeerLength = sizeof(peer);
    const ssize_t nReceived = recvfrom(slot.nTftpSocket, buffer, sizeof(buffer), 0,
                                       reinterpret_cast<sockaddr*>(&peer), &nPeerLength);
    // Loss and silence are checked before the receiver sees the datagram, so a dropped block is
    // neither acknowledged nor counted.
    if (nReceived <= 0 || Drop(m_options.dTftpLoss) || slot.pAp->IsSilent(Clock::now()))
        return;
    char szPeer[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &peer.sin_addr, szPeer, sizeof(szPeer));
    const int nPeerPort = ntohs(peer.sin_port);
    if (m_options.bPlainTftp) {
        RefuseAsPlainTftp(slot,
                          std::span<const uint8_t>(buffer, static_cast<std::size_t>(nReceived)),
                          szPeer, nPeerPort);
        return;
    }
    const std::size_t nBlocksBefore = slot.receiver.BlocksTaken();
    const auto replies = slot.receiver.OnDatagram(
        szPeer, nPeerPort, std::span<const uint8_t>(buffer, static_cast<std::size_t>(nReceived)));
    for (const auto& reply : replies) {
        // The answer nearly always goes back to the sender: its address is at hand.
        if (reply.nPort == nPeerPort && reply.strAddress == szPeer)
            SendFrom(slot.nTftpSocket, peer, reply.bytes);
        else
            SendFrom(slot.nTftpSocket, reply.strAddress, reply.nPort, reply.bytes);
    }
    // The count must have grown in this datagram, so a re-sent block cannot trigger it. With
    // nRebootAfterBlocks 5, the fifth distinct block taken restarts the access point after its
    // acknowledgement has left.
    const bool bRebootNow =
        m_options.nRebootAfterBlocks > 0 && !slot.bBlockRebootDone &&
        slot.receiver.BlocksTaken() > nBlocksBefore &&
        slot.receiver.BlocksTaken() >= static_cast<std::size_t>(m_options.nRebootAfterBlocks);
    if (bRebootNow)
        slot.bBlockRebootDone = true;
    // A completed image takes precedence: its version is installed and a planned restart begins.
    // The unplanned restart is then used up without happening.
    if (slot.receiver.HasCompletedImage()) {
        slot.pAp->SetFirmware(slot.receiver.CompletedVersion());
        slot.receiver.ClearCompletedImage();
        slot.pAp->Restart(Clock::now() + std::chrono::milliseconds(m_options.nRestartMs));
        slot.bRestarting = true;
    } else if (bRebootNow) {
        RestartUnplanned(slot, Clock::now());
    }
}

// Only a write request gets an answer. It comes from a new ephemeral socket on the access point's
// address, which is closed at once, so later packets to that port find no listener.
void CSimServer::RefuseAsPlainTftp(CApSlot& slot, std::span<const uint8_t> datagram,
                                   const std::string& strPeer, int nPeerPort) {
    // A plain server takes requests only, and answers each from a new port: ours carries a
    // byte 1 before "octet", a mode no plain server knows.
    if (datagram.size() < 2 || datagram[1] != TFTP_WRQ)
        return;
    int nSocket = -1;
    std::string strError;
    if (!BindSocket(slot.strBound, 0, false, nSocket, strError))
        return;
    // Two-byte opcode, then error code 4 (ERR_ILLEGAL) in two big-endian bytes, then the message
    // and its terminating zero.
    std::vector<uint8_t> refusal = {0, TFTP_ERROR, 0, 4};
    for (const char c : std::string("Unknown mode"))
        refusal.push_back(static_cast<uint8_t>(c));
    refusal.push_back(0);
    SendFrom(nSocket, strPeer, nPeerPort, refusal);
    close(nSocket);
}

// Acts only once the silence is over. The new sockets are bound before the old ones are closed, so
// a taken address leaves the access point where it was. bRestarting is cleared in that case too,
// so the rebind is not retried on every loop.
bool CSimServer::FinishRestarts(Clock::time_point now) {
    bool bMoved = false;
    for (auto& slot : m_aps) {
        if (!slot->bRestarting || slot->pAp->IsSilent(now))
            continue;
        slot->bRestarting = false;
        const std::string strWanted = slot->pAp->Config().strAddress;
        if (strWanted == slot->strBound)
            continue;
        // A new address: move both sockets, or stay where we are if it is taken.
        int nSnmp = -1;
        int nTftp = -1;
        std::string strError;
        if (BindSocket(strWanted, m_options.nSnmpPort, false, nSnmp, strError) &&
            BindSocket(strWanted, m_options.nTftpPort, false, nTftp, strError)) {
            close(slot->nSnmpSocket);
            close(slot->nTftpSocket);
            slot->nSnmpSocket = nSnmp;
            slot->nTftpSocket = nTftp;
            slot->strBound = strWanted;
            bMoved = true;
        } else if (nSnmp >= 0) {
            close(nSnmp);
        }
    }
    return bMoved;
}

int CSimServer::Run(const volatile std::sig_atomic_t* pStop) {
    const auto start = Clock::now();
    std::vector<pollfd> fds;
    while (!(pStop && *pStop)) {
        const auto now = Clock::now();
        if (m_options.dDurationSeconds > 0 &&
            now - start >= std::chrono::duration<double>(m_options.dDurationSeconds))
            break;
        // The poll set changes only when an access point moves to a new address.
        if (FinishRestarts(now) || fds.empty()) {
            fds.clear();
            for (const int nSocket : m_broadcastSockets)
                fds.push_back({nSocket, POLLIN, 0});
            for (const auto& slot : m_aps) {
                fds.push_back({slot->nSnmpSocket, POLLIN, 0});
                fds.push_back({slot->nTftpSocket, POLLIN, 0});
            }
        }
        // Due answers leave at the top of each pass. d is used before pop_front, which would
        // invalidate it.
        while (!m_delayed.empty() && m_delayed.front().when <= now) {
            const CDelayed& d = m_delayed.front();
            SendFrom(d.nSocket, d.strAddress, d.nPort, d.bytes);
            m_delayed.pop_front();
        }

        // The 20 ms cap bounds how long the stop flag and the duration go unchecked.
        int nWaitMs = 20;
        if (!m_delayed.empty()) {
            const auto wait =
                std::chrono::duration_cast<std::chrono::milliseconds>(m_delayed.front().when - now);
            // Entries due by now have already been sent, so the wait is at least zero. The +1
            // makes up for the truncating cast: an answer due in 7.6 ms gives 7 + 1 = 8 ms, so
            // poll does not wake just before it is due.
            nWaitMs = std::max(0, std::min<int>(nWaitMs, static_cast<int>(wait.count()) + 1));
        }
        const int nReady = poll(fds.data(), fds.size(), nWaitMs);
        // EINTR, as from the stop signal, falls through to the next pass, which reads *pStop. Any
        // other poll error ends Run with status 1.
        if (nReady < 0 && errno != EINTR)
            return 1;
        if (nReady <= 0)
            continue;
        const std::size_t nFirstAp = m_broadcastSockets.size();
        for (std::size_t i = 0; i < nFirstAp; ++i)
            if (fds[i].revents & POLLIN)
                OnSnmpDatagram(m_broadcastSockets[i], true);
        for (std::size_t i = 0; i < m_aps.size(); ++i) {
            if (fds[nFirstAp + 2 * i].revents & POLLIN)
                OnSnmpDatagram(m_aps[i]->nSnmpSocket, false);
            if (fds[nFirstAp + 1 + 2 * i].revents & POLLIN)
                OnTftpDatagram(*m_aps[i]);
        }
    }
    return 0;
}

} // namespace orvan::sim

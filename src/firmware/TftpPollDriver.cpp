// SPDX-License-Identifier: GPL-3.0-or-later
#include "firmware/TftpPollDriver.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <vector>

namespace orvan {

namespace {

// Datagrams left over from an earlier run that are thrown away at the start of the next.
constexpr int kMaxDrained = 64;

std::string ErrnoText(const char* pszWhat) {
    return std::string(pszWhat) + ": " + std::strerror(errno);
}

} // namespace

CTftpPollDriver::CTftpPollDriver(const CTimings& timings)
    : m_engine(*this, timings), m_receiveBuffer(kTftpMaxDatagram) {}

CTftpPollDriver::~CTftpPollDriver() {
    if (m_nSocket >= 0) {
        ::close(m_nSocket);
    }
}

void CTftpPollDriver::SetEventHandler(std::function<void(const CTftpEvent&)> fnEvent) {
    m_fnEvent = std::move(fnEvent);
}

void CTftpPollDriver::SetProgressHandler(
    std::function<void(std::uint32_t, std::uint32_t)> fnProgress) {
    m_fnProgress = std::move(fnProgress);
}

bool CTftpPollDriver::Open(const std::string& strLocalAddress, std::string& strError) {
    if (m_nSocket >= 0) {
        return true;
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = 0;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    if (!strLocalAddress.empty() &&
        inet_pton(AF_INET, strLocalAddress.c_str(), &local.sin_addr) != 1) {
        strError = "not a dotted IPv4 address: " + strLocalAddress;
        m_engine.SetSocketReady(false);
        return false;
    }
    // Blocking: the loop waits in the receive itself, bounded by SO_RCVTIMEO.
    const int nSocket = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (nSocket < 0) {
        strError = ErrnoText("socket");
        m_engine.SetSocketReady(false);
        return false;
    }
    if (::bind(nSocket, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        strError = ErrnoText("bind");
        ::close(nSocket);
        m_engine.SetSocketReady(false);
        return false;
    }
    m_nSocket = nSocket;
    m_engine.SetSocketReady(true);
    return true;
}

int CTftpPollDriver::LocalPort() const {
    if (m_nSocket < 0) {
        return 0;
    }
    sockaddr_in local{};
    socklen_t nLength = sizeof local;
    if (::getsockname(m_nSocket, reinterpret_cast<sockaddr*>(&local), &nLength) != 0) {
        return 0;
    }
    return ntohs(local.sin_port);
}

bool CTftpPollDriver::LoadImage(std::span<const std::uint8_t> file,
                                const std::string& strApVersion) {
    return m_engine.LoadImage(file, strApVersion);
}

CTftpRunResult CTftpPollDriver::Run(const std::string& strHost, int nPort, int nDeadlineMs) {
    CTftpRunResult result;
    if (m_nSocket < 0) {
        result.strError = "no socket";
        return result;
    }
    if (nPort < 1 || nPort > 65535) {
        result.strError = "not a UDP port: " + std::to_string(nPort);
        return result;
    }
    // The engine matches answers by address text, so give it the canonical form.
    std::string strCanonical;
    if (!strHost.empty()) {
        in_addr address{};
        char szAddress[INET_ADDRSTRLEN] = {};
        if (inet_pton(AF_INET, strHost.c_str(), &address) != 1 ||
            inet_ntop(AF_INET, &address, szAddress, sizeof szAddress) == nullptr) {
            result.strError = "not a dotted IPv4 address: " + strHost;
            return result;
        }
        strCanonical = szAddress;
    }

    m_timers.clear();
    m_oOutcome.reset();
    m_strSendError.clear();
    m_peer = sockaddr_in{};
    m_strPeer.clear();
    // Answers left over from an earlier run must not be read as this run's.
    DrainSocket();

    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(nDeadlineMs);
    m_engine.BeginUpgrade(strCanonical, nPort);
    if (!m_oOutcome && !m_engine.IsTransferRunning()) {
        result.strError = "the transfer did not start";
        return result;
    }
    while (!m_oOutcome) {
        const Clock::time_point now = Clock::now();
        if (now >= deadline) {
            m_engine.CancelTransfer();
            m_timers.clear();
            result.bDeadlineExpired = true;
            break;
        }
        Clock::time_point wake = deadline;
        for (const auto& [nId, timer] : m_timers) {
            wake = std::min(wake, timer.due);
        }
        if (wake > now && !ReceiveOne(wake - now, result.strError)) {
            m_engine.CancelTransfer();
            m_timers.clear();
            break;
        }
        if (!m_oOutcome) {
            FireDueTimers();
        }
    }
    result.oOutcome = m_oOutcome;
    if (result.strError.empty() && !result.Completed()) {
        result.strError = m_strSendError;
    }
    return result;
}

bool CTftpPollDriver::ReceiveOne(Clock::duration wait, std::string& strError) {
    using std::chrono::milliseconds;
    // A long wait blocks in the receive itself, bounded by the socket's receive time-out:
    // one system call per datagram instead of poll() and a read. The kernel keeps that
    // time-out in timer-wheel steps that can end up to an eighth late, so it is set well
    // short of the wait and only changed when it leaves that band; the last stretch before
    // a timer is due goes through poll(), which keeps to the millisecond.
    int nFlags = 0;
    if (wait >= milliseconds(50)) {
        const auto low = wait / 2 - milliseconds(20);
        const auto high = wait - wait / 8 - milliseconds(10);
        if (m_receiveTimeout < low || m_receiveTimeout > high) {
            const auto target =
                std::chrono::duration_cast<std::chrono::microseconds>(wait - wait / 4) -
                milliseconds(20);
            timeval limit{};
            limit.tv_sec = static_cast<time_t>(target.count() / 1000000);
            limit.tv_usec = static_cast<suseconds_t>(target.count() % 1000000);
            if (::setsockopt(m_nSocket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit) != 0) {
                strError = ErrnoText("setsockopt");
                return false;
            }
            m_receiveTimeout = target;
        }
    } else {
        const auto waitMs = std::chrono::ceil<milliseconds>(wait);
        pollfd fd{m_nSocket, POLLIN, 0};
        const int nReady = ::poll(&fd, 1, static_cast<int>(waitMs.count()));
        if (nReady < 0 && errno != EINTR) {
            strError = ErrnoText("poll");
            return false;
        }
        if (nReady <= 0) {
            return true;
        }
        nFlags = MSG_DONTWAIT;
    }
    sockaddr_in source{};
    socklen_t nSourceLength = sizeof source;
    const ssize_t nRead = ::recvfrom(m_nSocket, m_receiveBuffer.data(), m_receiveBuffer.size(),
                                     nFlags, reinterpret_cast<sockaddr*>(&source), &nSourceLength);
    if (nRead < 0) {
        // Time-out, a signal, or an ICMP "port unreachable" from an earlier send (the
        // timers retry): the loop goes on.
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNREFUSED) {
            return true;
        }
        strError = ErrnoText("recvfrom");
        return false;
    }
    if (source.sin_family != AF_INET) {
        return true;
    }
    const std::span<const std::uint8_t> datagram(m_receiveBuffer.data(),
                                                 static_cast<std::size_t>(nRead));
    // The access point answers from the address it was sent to: its text is at hand.
    if (source.sin_addr.s_addr == m_peer.sin_addr.s_addr && m_peer.sin_family == AF_INET) {
        m_engine.OnReceive(m_strPeer, ntohs(source.sin_port), datagram);
        return true;
    }
    char szAddress[INET_ADDRSTRLEN] = {};
    if (inet_ntop(AF_INET, &source.sin_addr, szAddress, sizeof szAddress) != nullptr) {
        m_engine.OnReceive(szAddress, ntohs(source.sin_port), datagram);
    }
    return true;
}

void CTftpPollDriver::FireDueTimers() {
    const Clock::time_point now = Clock::now();
    // Called after every datagram: no allocation. The engine runs three timers at most; any
    // beyond the array fire on the next pass.
    std::array<int, 8> due{};
    std::size_t nDue = 0;
    for (const auto& [nId, timer] : m_timers) {
        if (timer.due <= now && nDue < due.size()) {
            due[nDue++] = nId;
        }
    }
    for (const int nId : std::span<const int>(due.data(), nDue)) {
        const auto it = m_timers.find(nId);
        // An earlier handler in this pass may have killed or re-armed it.
        if (it == m_timers.end() || it->second.due > now) {
            continue;
        }
        it->second.due = now + it->second.interval;
        m_engine.OnTransferTimer(nId);
        if (m_oOutcome) {
            return;
        }
    }
}

void CTftpPollDriver::DrainSocket() {
    for (int i = 0; i < kMaxDrained; ++i) {
        const ssize_t nRead =
            ::recv(m_nSocket, m_receiveBuffer.data(), m_receiveBuffer.size(), MSG_DONTWAIT);
        if (nRead < 0 && errno != ECONNREFUSED) {
            return;
        }
    }
}

void CTftpPollDriver::SendDatagram(const std::string& strHost, int nPort,
                                   std::span<const std::uint8_t> packet) {
    // Every datagram of a transfer goes to the same address: it is parsed once.
    if (strHost != m_strPeer || m_peer.sin_family != AF_INET) {
        sockaddr_in peer{};
        peer.sin_family = AF_INET;
        if (inet_pton(AF_INET, strHost.c_str(), &peer.sin_addr) != 1) {
            m_strSendError = "not a dotted IPv4 address: " + strHost;
            return;
        }
        m_peer = peer;
        m_strPeer = strHost;
    }
    sockaddr_in target = m_peer;
    target.sin_port = htons(static_cast<std::uint16_t>(nPort));
    if (::sendto(m_nSocket, packet.data(), packet.size(), 0,
                 reinterpret_cast<const sockaddr*>(&target), sizeof target) < 0) {
        m_strSendError = ErrnoText("sendto");
    }
}

void CTftpPollDriver::SetTransferTimer(int nTimerId, int nMilliseconds) {
    const std::chrono::milliseconds interval(std::max(nMilliseconds, 0));
    m_timers[nTimerId] = CTimer{Clock::now() + interval, interval};
}

void CTftpPollDriver::KillTransferTimer(int nTimerId) {
    m_timers.erase(nTimerId);
}

void CTftpPollDriver::OnTransferEvent(const CTftpEvent& event) {
    m_lastEvent = event;
    if (m_fnEvent) {
        m_fnEvent(event);
    }
}

void CTftpPollDriver::OnProgress(std::uint32_t nAcknowledged, std::uint32_t nImageLength) {
    if (m_fnProgress) {
        m_fnProgress(nAcknowledged, nImageLength);
    }
}

void CTftpPollDriver::OnTransferEnd(ETftpOutcome eOutcome) {
    m_oOutcome = eOutcome;
}

} // namespace orvan

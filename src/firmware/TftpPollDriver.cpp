#include "firmware/TftpPollDriver.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace orvan {

namespace {

// Datagrams handled per wake-up, so a flood cannot starve the timers.
constexpr int kMaxDatagramsPerWake = 64;

std::string ErrnoText(const char* pszWhat) {
    return std::string(pszWhat) + ": " + std::strerror(errno);
}

} // namespace

CTftpPollDriver::CTftpPollDriver(const CTimings& timings) : m_engine(*this, timings) {}

CTftpPollDriver::~CTftpPollDriver() {
    if (m_nSocket >= 0) {
        ::close(m_nSocket);
    }
}

void CTftpPollDriver::SetStatusHandler(std::function<void(const std::string&)> fnStatus) {
    m_fnStatus = std::move(fnStatus);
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
    const int nSocket = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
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
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(wake - now);
        const int nWaitMs = static_cast<int>(std::clamp<long long>(wait.count(), 0, 60000));
        pollfd fd{m_nSocket, POLLIN, 0};
        const int nReady = ::poll(&fd, 1, nWaitMs);
        if (nReady < 0 && errno != EINTR) {
            result.strError = ErrnoText("poll");
            m_engine.CancelTransfer();
            m_timers.clear();
            break;
        }
        if (nReady > 0 && !ReceivePending(result.strError)) {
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

bool CTftpPollDriver::ReceivePending(std::string& strError) {
    std::vector<std::uint8_t> buffer(kTftpMaxDatagram);
    for (int i = 0; i < kMaxDatagramsPerWake && !m_oOutcome; ++i) {
        sockaddr_in source{};
        socklen_t nSourceLength = sizeof source;
        const ssize_t nRead = ::recvfrom(m_nSocket, buffer.data(), buffer.size(), 0,
                                         reinterpret_cast<sockaddr*>(&source), &nSourceLength);
        if (nRead < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
                return true;
            }
            // An ICMP "port unreachable" from an earlier send: the timers retry.
            if (errno == ECONNREFUSED) {
                continue;
            }
            strError = ErrnoText("recvfrom");
            return false;
        }
        char szAddress[INET_ADDRSTRLEN] = {};
        if (source.sin_family != AF_INET ||
            inet_ntop(AF_INET, &source.sin_addr, szAddress, sizeof szAddress) == nullptr) {
            continue;
        }
        m_engine.OnReceive(
            szAddress, ntohs(source.sin_port),
            std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(nRead)));
    }
    return true;
}

void CTftpPollDriver::FireDueTimers() {
    const Clock::time_point now = Clock::now();
    std::vector<int> due;
    for (const auto& [nId, timer] : m_timers) {
        if (timer.due <= now) {
            due.push_back(nId);
        }
    }
    for (int nId : due) {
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
    std::vector<std::uint8_t> buffer(kTftpMaxDatagram);
    for (int i = 0; i < kMaxDatagramsPerWake; ++i) {
        const ssize_t nRead = ::recv(m_nSocket, buffer.data(), buffer.size(), 0);
        if (nRead < 0 && errno != ECONNREFUSED) {
            return;
        }
    }
}

void CTftpPollDriver::SendDatagram(const std::string& strHost, int nPort,
                                   std::span<const std::uint8_t> packet) {
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<std::uint16_t>(nPort));
    if (inet_pton(AF_INET, strHost.c_str(), &target.sin_addr) != 1) {
        m_strSendError = "not a dotted IPv4 address: " + strHost;
        return;
    }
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

void CTftpPollDriver::SetStatus(const std::string& strText) {
    m_strLastStatus = strText;
    if (m_fnStatus) {
        m_fnStatus(strText);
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

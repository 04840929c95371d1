// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/UdpSocket.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace orvan::test {

// Binds port 0 on every address so the kernel picks a port that is free on all of them, reads it
// back and closes the socket; a failed bind gives 0.
int FreeUdpPort() {
    const int nSocket = BindUdpSocket("0.0.0.0", 0, {.bNonBlocking = false});
    // Only bound here, never sent from.
    const int nPort = BoundPort(nSocket);
    if (nSocket >= 0)
        close(nSocket);
    return nPort;
}

sockaddr_in SocketAddress(const std::string& strAddress, int nPort) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(nPort));
    inet_pton(AF_INET, strAddress.c_str(), &address.sin_addr);
    return address;
}

int BindUdpSocket(const std::string& strAddress, int nPort, const CUdpOptions& options) {
    const int nSocket =
        socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | (options.bNonBlocking ? SOCK_NONBLOCK : 0), 0);
    if (nSocket < 0)
        return -1;
    const int nOn = 1;
    // The options are set before bind, which is where SO_REUSEADDR must already be in place for a
    // second socket to share the port.
    if (options.bReuseAddress)
        setsockopt(nSocket, SOL_SOCKET, SO_REUSEADDR, &nOn, sizeof(nOn));
    if (options.bBroadcast)
        setsockopt(nSocket, SOL_SOCKET, SO_BROADCAST, &nOn, sizeof(nOn));
    if (options.bArrivalStamps)
        setsockopt(nSocket, SOL_SOCKET, SO_TIMESTAMPNS, &nOn, sizeof(nOn));
    const sockaddr_in local = SocketAddress(strAddress, nPort);
    // On a failed bind the descriptor is closed here, so the caller gets either a bound socket or
    // -1.
    if (bind(nSocket, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0) {
        close(nSocket);
        return -1;
    }
    return nSocket;
}

int BoundPort(int nSocket) {
    sockaddr_in local{};
    socklen_t nLength = sizeof(local);
    // A negative descriptor gives 0 without a system call; after a bind to port 0, getsockname
    // reports the port the kernel chose.
    if (nSocket < 0 || getsockname(nSocket, reinterpret_cast<sockaddr*>(&local), &nLength) != 0)
        return 0;
    return ntohs(local.sin_port);
}

CUdpSocket& CUdpSocket::operator=(CUdpSocket&& other) noexcept {
    // The self check keeps a socket from closing the descriptor it is about to keep.
    if (this != &other) {
        Close();
        m_nSocket = other.m_nSocket;
        other.m_nSocket = -1;
    }
    return *this;
}

void CUdpSocket::Close() {
    if (m_nSocket >= 0)
        close(m_nSocket);
    // Resetting to -1 makes a later Close, and the destructor, do nothing.
    m_nSocket = -1;
}

bool CUdpSocket::SendTo(const std::string& strAddress, int nPort,
                        std::span<const std::uint8_t> bytes) const {
    const sockaddr_in target = SocketAddress(strAddress, nPort);
    // True only when the whole datagram went to the kernel; on a closed socket, or a non-blocking
    // one with a full buffer, sendto fails and this is false.
    return sendto(m_nSocket, bytes.data(), bytes.size(), 0,
                  reinterpret_cast<const sockaddr*>(&target),
                  sizeof(target)) == static_cast<ssize_t>(bytes.size());
}

std::optional<std::vector<std::uint8_t>> CUdpSocket::Receive(int nTimeoutMs,
                                                             sockaddr_in* pFrom) const {
    pollfd fd{m_nSocket, POLLIN, 0};
    // The descriptor is checked before poll runs; poll's 0 on timeout and -1 on error both give
    // nothing, and a negative nTimeoutMs waits without limit.
    if (m_nSocket < 0 || poll(&fd, 1, nTimeoutMs) != 1)
        return std::nullopt;
    // 65536 bytes hold any IPv4 UDP payload, so no datagram is cut short.
    std::vector<std::uint8_t> bytes(65536);
    sockaddr_in from{};
    socklen_t nLength = sizeof(from);
    const ssize_t nRead = recvfrom(m_nSocket, bytes.data(), bytes.size(), 0,
                                   reinterpret_cast<sockaddr*>(&from), &nLength);
    if (nRead < 0)
        return std::nullopt;
    // Shrinks the buffer to the datagram's size; an empty datagram gives an empty vector, not
    // nothing.
    bytes.resize(static_cast<std::size_t>(nRead));
    if (pFrom)
        *pFrom = from;
    return bytes;
}

} // namespace orvan::test

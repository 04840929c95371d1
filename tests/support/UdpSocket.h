// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <netinet/in.h>

// The one way tests open UDP sockets of their own on loopback: fake agents, taps, proxies
// and TFTP peers. Every socket is close-on-exec; nothing here sends outside 127.0.0.0/8
// unless a test names such an address itself.

namespace orvan::test {

// A UDP port that was free a moment ago, on every address: one a simulator holds on
// 127.0.0.2 and up is not handed out again.
int FreeUdpPort();

struct CUdpOptions {
    bool bNonBlocking = true;
    bool bReuseAddress = false;  // several sockets on one port (a broadcast address and more)
    bool bBroadcast = false;     // may send to a broadcast address
    bool bArrivalStamps = false; // every datagram carries the kernel's receive time
};

// The socket address of an IPv4 address text and a port.
sockaddr_in SocketAddress(const std::string& strAddress, int nPort);

// A UDP socket bound to the address and port (0: any free one); -1 when it could not be.
int BindUdpSocket(const std::string& strAddress, int nPort, const CUdpOptions& options = {});
// The port a socket is bound to; 0 when none.
int BoundPort(int nSocket);

// Owns one such socket, closed with it.
class CUdpSocket {
public:
    CUdpSocket() = default;
    CUdpSocket(const std::string& strAddress, int nPort, const CUdpOptions& options = {})
        : m_nSocket(BindUdpSocket(strAddress, nPort, options)) {}
    ~CUdpSocket() { Close(); }
    CUdpSocket(CUdpSocket&& other) noexcept : m_nSocket(other.m_nSocket) { other.m_nSocket = -1; }
    CUdpSocket& operator=(CUdpSocket&& other) noexcept;
    CUdpSocket(const CUdpSocket&) = delete;
    CUdpSocket& operator=(const CUdpSocket&) = delete;

    bool IsOpen() const { return m_nSocket >= 0; }
    int Fd() const { return m_nSocket; }
    int Port() const { return BoundPort(m_nSocket); }
    void Close();

    bool SendTo(const std::string& strAddress, int nPort,
                std::span<const std::uint8_t> bytes) const;
    // Waits at most nTimeoutMs for one datagram; nothing when none came. pFrom gets its sender.
    std::optional<std::vector<std::uint8_t>> Receive(int nTimeoutMs,
                                                     sockaddr_in* pFrom = nullptr) const;

private:
    int m_nSocket = -1;
};

} // namespace orvan::test

// SPDX-License-Identifier: GPL-3.0-or-later
// Times write transfers from the wire: listens on the loopback interface (receive only)
// and, for every write request to one of the given ports, reports the time from that
// request to the acknowledgement of the short last block, with the kernel's packet
// timestamps. Any client can be timed this way, whatever it prints itself.
// Needs CAP_NET_RAW. Stops after --seconds or on SIGTERM/SIGINT.

#include <arpa/inet.h>
#include <csignal>
#include <cstring>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <set>
#include <sstream>
#include <utility>

#include "BenchCommon.h"

using namespace orvan::bench;

namespace {

// Set from the signal handler and read by the main loop on each pass; the 200 ms poll time-out
// bounds how long a stop can go unseen.
volatile std::sig_atomic_t g_bStop = 0;
void OnSignal(int) {
    g_bStop = 1;
}

// One write transfer, keyed by the client's address and port. nFinalBlock stays -1 until a data
// packet shorter than 512 bytes arrives, so no acknowledgement can end the flow before then.
struct CFlow {
    timespec start{};
    int nServerPort = 0;
    int nFinalBlock = -1;
    int nPackets = 0;
    // Where the time goes: the server's turnaround (a packet in, its acknowledgement
    // out) and the client's (an acknowledgement in, the next block out).
    timespec lastToServer{};
    timespec lastToClient{};
    double dServerUs = 0;
    double dClientUs = 0;
};

// b minus a in microseconds. The nanosecond difference may be negative and is carried by the sum:
// a = 1 s 900000000 ns, b = 2 s 100000000 ns gives 1000000 - 800000 = 200000.
double Microseconds(const timespec& a, const timespec& b) {
    return static_cast<double>(b.tv_sec - a.tv_sec) * 1e6 +
           static_cast<double>(b.tv_nsec - a.tv_nsec) / 1e3;
}

} // namespace

int main(int argc, char** argv) {
    std::set<int> serverPorts;
    // A comma-separated list; empty items are skipped, and atoi turns non-numeric text into port
    // 0.
    std::stringstream ports(Option(argc, argv, "--ports"));
    for (std::string str; std::getline(ports, str, ',');)
        if (!str.empty())
            serverPorts.insert(std::atoi(str.c_str()));
    const int nSeconds = IntOption(argc, argv, "--seconds", 600);
    if (serverPorts.empty()) {
        std::fprintf(stderr, "usage: bench_packet_clock --ports P1[,P2...] [--seconds N]\n");
        return 2;
    }

    // With SOCK_DGRAM the link-layer header is stripped, so packet[0] is the first byte of the
    // IPv4 header.
    const int nSocket = socket(AF_PACKET, SOCK_DGRAM | SOCK_CLOEXEC, htons(ETH_P_IP));
    if (nSocket < 0) {
        std::perror("packet socket");
        return 1;
    }
    sockaddr_ll local{};
    local.sll_family = AF_PACKET;
    local.sll_protocol = htons(ETH_P_IP);
    // if_nametoindex returns 0 when there is no "lo", and the check below treats that as a
    // failure.
    local.sll_ifindex = static_cast<int>(if_nametoindex("lo"));
    int nOn = 1;
    int nBuffer = 8 << 20;
    if (local.sll_ifindex == 0 ||
        bind(nSocket, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        setsockopt(nSocket, SOL_SOCKET, SO_TIMESTAMPNS, &nOn, sizeof nOn) != 0) {
        std::perror("packet socket on lo");
        return 1;
    }
    // SO_RCVBUFFORCE may be refused without the right capability; its result is ignored, and the
    // default buffer stays.
    setsockopt(nSocket, SOL_SOCKET, SO_RCVBUFFORCE, &nBuffer, sizeof nBuffer);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);
    // Lets the runner start its transfers only once capture has begun.
    std::printf("{\"name\": \"packet_clock_ready\"}\n");
    std::fflush(stdout);

    // Flows by the client's (address, port).
    std::map<std::pair<std::uint32_t, int>, CFlow> flows;
    const Clock::time_point end = Clock::now() + std::chrono::seconds(nSeconds);
    std::uint8_t packet[2048];
    while (!g_bStop && Clock::now() < end) {
        pollfd fd{nSocket, POLLIN, 0};
        if (poll(&fd, 1, 200) <= 0)
            continue;
        sockaddr_ll from{};
        char control[256];
        iovec iov{packet, sizeof packet};
        msghdr message{};
        message.msg_name = &from;
        message.msg_namelen = sizeof from;
        message.msg_iov = &iov;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        const ssize_t n = recvmsg(nSocket, &message, 0);
        // Loopback shows each packet twice: once leaving, once arriving.
        if (n < 28 || from.sll_pkttype == PACKET_OUTGOING)
            continue;
        timespec stamp{};
        for (cmsghdr* p = CMSG_FIRSTHDR(&message); p; p = CMSG_NXTHDR(&message, p))
            if (p->cmsg_level == SOL_SOCKET && p->cmsg_type == SCM_TIMESTAMPNS)
                std::memcpy(&stamp, CMSG_DATA(p), sizeof stamp);
        // The header length is counted in 32-bit words: a first byte of 0x45 gives 20 bytes. The
        // check below then requires 4 payload bytes, for the opcode and the block number.
        const std::size_t nHeader = static_cast<std::size_t>(packet[0] & 0x0F) * 4;
        if ((packet[0] >> 4) != 4 || packet[9] != IPPROTO_UDP ||
            static_cast<std::size_t>(n) < nHeader + 8 + 4)
            continue;
        std::uint32_t nSource = 0;
        std::uint32_t nDestination = 0;
        std::memcpy(&nSource, packet + 12, 4);
        std::memcpy(&nDestination, packet + 16, 4);
        const std::uint8_t* pUdp = packet + nHeader;
        const int nSourcePort = (pUdp[0] << 8) | pUdp[1];
        const int nDestinationPort = (pUdp[2] << 8) | pUdp[3];
        const std::uint8_t* pPayload = pUdp + 8;
        const std::size_t nPayload = static_cast<std::size_t>(n) - nHeader - 8;
        // The opcode is a big-endian 16-bit field; only its low byte is read.
        const int nOpcode = pPayload[1];
        const int nBlock = (pPayload[2] << 8) | pPayload[3];

        // A new write request replaces any earlier flow from the same client address and port, and
        // restarts its clock.
        if (nOpcode == 2 && serverPorts.count(nDestinationPort)) {
            CFlow& flow = flows[{nSource, nSourcePort}];
            flow = CFlow{};
            flow.start = stamp;
            flow.nServerPort = nDestinationPort;
            flow.lastToServer = stamp;
            continue;
        }
        // nPayload - 4 is the data length after the 4-byte header. For a 1000-byte file, block 2
        // carries 488 bytes, so block 2 is final.
        if (auto it = flows.find({nSource, nSourcePort}); it != flows.end() && nOpcode == 3) {
            ++it->second.nPackets;
            it->second.dClientUs += Microseconds(it->second.lastToClient, stamp);
            it->second.lastToServer = stamp;
            if (nPayload - 4 < 512)
                it->second.nFinalBlock = nBlock;
            continue;
        }
        // Replies are matched by destination because the server answers from a port of its own,
        // not the one the request went to.
        auto it = flows.find({nDestination, nDestinationPort});
        if (it == flows.end())
            continue;
        if (nOpcode == 4) {
            it->second.dServerUs += Microseconds(it->second.lastToServer, stamp);
            it->second.lastToClient = stamp;
        }
        // An error packet ends the flow with a report but no timing.
        if (nOpcode == 5) {
            std::printf("{\"name\": \"packet_transfer_error\", \"server_port\": %d}\n",
                        it->second.nServerPort);
            std::fflush(stdout);
            flows.erase(it);
        } else if (nOpcode == 4 && nBlock == it->second.nFinalBlock) {
            std::printf("{\"name\": \"packet_transfer\", \"server_port\": %d, "
                        "\"client_port\": %d, \"data_packets\": %d, \"us\": %.3f, "
                        "\"server_us\": %.3f, \"client_us\": %.3f}\n",
                        it->second.nServerPort, it->first.second, it->second.nPackets,
                        Microseconds(it->second.start, stamp), it->second.dServerUs,
                        it->second.dClientUs);
            std::fflush(stdout);
            flows.erase(it);
        }
    }
    close(nSocket);
    return 0;
}

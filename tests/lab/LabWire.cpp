// SPDX-License-Identifier: GPL-3.0-or-later
// orvanap-lab-wire: the lab's impaired cable. Kernels without netem cannot put loss, delay,
// reordering, duplication or a pulled cable on a veth pair, so the lab runs this in a
// namespace of its own between the manager's side and the access points' side: each pair of
// interfaces (no addresses) is bridged frame by frame through AF_PACKET sockets, and the
// frames of the impaired direction meet the faults on their way. ARP passes unimpaired, so
// that a lost neighbour lookup does not stand in for the fault under test. A test tool: not
// installed, not packaged; it refuses to run in the machine's initial network namespace.

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <linux/if_packet.h>
#include <map>
#include <net/ethernet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <queue>
#include <random>
#include <set>
#include <string>
#include <sys/socket.h>
#include <tuple>
#include <unistd.h>
#include <vector>

#include <CLI/CLI.hpp>

#include "sim/SimLab.h"

namespace {

using Clock = std::chrono::steady_clock;

// Bridges each cable's two interfaces through raw packet sockets and puts loss, delay with jitter,
// reordering, duplication and outages on the frames of the chosen direction. main parses the
// faults, checks the namespace, gives one CWire two one-way ports per cable and installs the
// signal handlers. Run then loops: it sends queued frames that are due, polls every input until
// the next due time or 100 ms at most, and hands ready sockets to Receive. Receive completes the
// UDP checksum, counts firmware blocks, drops frames during an outage and queues the rest by due
// time and arrival. Report prints the tallies.
volatile std::sig_atomic_t g_bStop = 0;
// Set by SIGUSR1; Run clears it and starts an outage from that moment, replacing any window
// already set.
volatile std::sig_atomic_t g_bDownNow = 0;
// Run sees the flag at its next pass: the signal interrupts poll, or poll times out within 100 ms,
// and Report still runs.
void OnStop(int) {
    g_bStop = 1;
}
void OnDown(int) {
    g_bDownNow = 1;
}

constexpr std::size_t kMaxFrame = 65536;
constexpr std::uint16_t kEtherTypeIpv4 = 0x0800;
constexpr std::uint16_t kEtherTypeArp = 0x0806;
constexpr int kIpProtoUdp = 17;
// Two six-byte addresses and the two-byte EtherType, which is why the EtherType sits at bytes 12
// and 13 and the IPv4 header starts here; a VLAN tag is not parsed.
constexpr std::size_t kEthHeader = 14;

// Every default means no fault. A negative dDownAtSeconds and a zero nDownAtBlock leave the cable
// up unless SIGUSR1 takes it down.
struct CFaults {
    double dLossPct = 0;
    int nDelayMs = 0;
    int nJitterMs = 0;
    double dReorderPct = 0;
    double dDuplicatePct = 0;
    int nDuplicateLagMs = 0; // a duplicate trails its original by up to this long
    double dDownAtSeconds = -1;
    double dDownForSeconds = 5;
    int nDownAtBlock = 0; // or when this firmware data block first goes toward the access points
};

struct CCounts {
    long nForwarded = 0;
    long nLost = 0;
    long nDelayed = 0;
    long nReordered = 0;
    long nDuplicated = 0;
    long nDownDropped = 0;
    // Counted for each data block toward the access points before the outage and loss checks, so
    // blocks then dropped are included.
    long nTftpData = 0;
    long nTftpDataAgain = 0;
    long nTftpAcksDuplicated = 0;
};

// One frame waiting for its time to leave.
struct CPending {
    Clock::time_point due;
    // Ties in due are broken by this arrival number, so frames queued for the same moment leave in
    // the order they came in; priority_queue alone keeps no such order.
    long nSequence;
    int nSocket;
    std::vector<std::uint8_t> frame;
    // std::greater over this makes the queue a min-heap: earliest due, then lowest sequence, on
    // top.
    bool operator>(const CPending& other) const {
        return std::tie(due, nSequence) > std::tie(other.due, other.nSequence);
    }
};

// Returns a bound, promiscuous packet socket for the interface, or -1 with strError set and no
// socket left open.
int OpenPort(const std::string& strInterface, std::string& strError) {
    const unsigned nIndex = if_nametoindex(strInterface.c_str());
    if (nIndex == 0) {
        strError = strInterface + ": " + std::strerror(errno);
        return -1;
    }
    const int nSocket = socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, htons(ETH_P_ALL));
    if (nSocket < 0) {
        strError = std::string("packet socket: ") + std::strerror(errno);
        return -1;
    }
    sockaddr_ll address{};
    address.sll_family = AF_PACKET;
    address.sll_protocol = htons(ETH_P_ALL);
    address.sll_ifindex = static_cast<int>(nIndex);
    // Frames this process sends out of a port must not come back in on it.
    const int nOne = 1;
    packet_mreq member{};
    member.mr_ifindex = static_cast<int>(nIndex);
    // The interfaces carry no addresses and the frames are meant for hosts beyond them, so
    // promiscuous mode is needed to see frames with any destination MAC.
    member.mr_type = PACKET_MR_PROMISC;
    // Any failing step closes the socket; errno then comes from the step that failed.
    if (bind(nSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        setsockopt(nSocket, SOL_PACKET, PACKET_IGNORE_OUTGOING, &nOne, sizeof(nOne)) != 0 ||
        setsockopt(nSocket, SOL_PACKET, PACKET_AUXDATA, &nOne, sizeof(nOne)) != 0 ||
        setsockopt(nSocket, SOL_PACKET, PACKET_ADD_MEMBERSHIP, &member, sizeof(member)) != 0) {
        strError = strInterface + ": " + std::strerror(errno);
        close(nSocket);
        return -1;
    }
    return nSocket;
}

std::uint16_t EtherType(const std::vector<std::uint8_t>& frame) {
    // Big-endian from bytes 12 and 13, so 0x08 0x06 reads as 0x0806, ARP. A frame shorter than the
    // header yields 0, which matches neither constant.
    return frame.size() < kEthHeader ? 0 : static_cast<std::uint16_t>((frame[12] << 8) | frame[13]);
}

// Where an IPv4 UDP datagram's UDP header starts in the frame; 0 when it is none (or a
// later fragment).
std::size_t UdpOffset(const std::vector<std::uint8_t>& frame) {
    if (EtherType(frame) != kEtherTypeIpv4 || frame.size() < kEthHeader + 20)
        return 0;
    // The header length is the low nibble of the first IP byte, in 32-bit words: 0x45 gives 5 × 4
    // = 20.
    const std::size_t nIpHeader = static_cast<std::size_t>(frame[kEthHeader] & 0x0F) * 4;
    // The fragment offset is the low 13 bits of bytes 6 and 7; masking 0x1F drops the flag bits. A
    // nonzero offset marks a later fragment, which carries no UDP header. A first fragment, offset
    // 0, still passes.
    const bool bLaterFragment = ((frame[kEthHeader + 6] & 0x1F) | frame[kEthHeader + 7]) != 0;
    // Byte 9 is the protocol; a header length below 20 is malformed, and the frame must hold the
    // 8-byte UDP header. 0 serves as the none value because a real offset is at least 34.
    if (frame[kEthHeader + 9] != kIpProtoUdp || nIpHeader < 20 || bLaterFragment ||
        frame.size() < kEthHeader + nIpHeader + 8)
        return 0;
    return kEthHeader + nIpHeader;
}

// The sender's kernel leaves the UDP checksum to the device (veth offloads it); a frame
// read from a packet socket and sent out again must carry it worked out.
void CompleteUdpChecksum(std::vector<std::uint8_t>& frame) {
    const std::size_t nUdp = UdpOffset(frame);
    if (nUdp == 0)
        return;
    // The UDP length covers header and payload; one shorter than the header or running past the
    // captured frame leaves the frame as it was.
    const std::size_t nLength = static_cast<std::size_t>((frame[nUdp + 4] << 8) | frame[nUdp + 5]);
    if (nLength < 8 || nUdp + nLength > frame.size())
        return;
    std::uint32_t nSum = 0;
    auto add = [&nSum](std::uint8_t nHigh, std::uint8_t nLow) {
        nSum += static_cast<std::uint32_t>((nHigh << 8) | nLow);
    };
    // The pseudo-header's source and destination addresses, IP bytes 12 to 19, taken as four
    // 16-bit words.
    for (std::size_t i = 0; i < 8; i += 2) // source and destination address
        add(frame[kEthHeader + 12 + i], frame[kEthHeader + 13 + i]);
    // Protocol and UDP length complete the pseudo-header. Even at the largest UDP length the
    // 32-bit sum cannot overflow before folding.
    nSum += kIpProtoUdp + static_cast<std::uint32_t>(nLength);
    // The checksum field lies inside the summed range, so it is zeroed first.
    frame[nUdp + 6] = 0;
    frame[nUdp + 7] = 0;
    for (std::size_t i = 0; i < nLength; i += 2)
        add(frame[nUdp + i], i + 1 < nLength ? frame[nUdp + i + 1] : 0);
    // Folds carries back into 16 bits: 0x1FFFE becomes 0xFFFE + 1 = 0xFFFF.
    while (nSum >> 16)
        nSum = (nSum & 0xFFFF) + (nSum >> 16);
    std::uint16_t nChecksum = static_cast<std::uint16_t>(~nSum & 0xFFFF);
    // In UDP over IPv4 a zero checksum means none, so a computed 0 goes out as 0xFFFF, its
    // ones'-complement equal. The sum 0x1FFFE, for example, folds to 0xFFFF and complements to 0.
    if (nChecksum == 0)
        nChecksum = 0xFFFF;
    frame[nUdp + 6] = static_cast<std::uint8_t>(nChecksum >> 8);
    frame[nUdp + 7] = static_cast<std::uint8_t>(nChecksum & 0xFF);
}

// Holds the ports, the pending frames, the outage window and the counts. Everything runs on one
// thread; the handlers touch only the signal flags.
class CWire {
public:
    // The seed fixes the sequence of random draws, so a run repeats when the same frames arrive in
    // the same order.
    CWire(const CFaults& faults, unsigned nSeed, bool bImpairToAp, bool bImpairToManager,
          int nTftpPort)
        : m_faults(faults), m_random(nSeed), m_bImpairToAp(bImpairToAp),
          m_bImpairToManager(bImpairToManager), m_nTftpPort(nTftpPort) {}

    // A cable: the manager's end and the access points' end.
    bool AddCable(const std::string& strManagerSide, const std::string& strApSide,
                  std::string& strError) {
        const int nManager = OpenPort(strManagerSide, strError);
        if (nManager < 0)
            return false;
        const int nAp = OpenPort(strApSide, strError);
        if (nAp < 0) {
            // The manager socket already opened is closed, so a failed cable leaves nothing open.
            close(nManager);
            return false;
        }
        // Two one-way ports per cable, each reading one socket and writing to the other; bTowardAp
        // marks the manager-to-access-point direction. Run builds its poll list from these, so
        // every cable must be added before Run.
        m_ports.push_back({nManager, nAp, true});
        m_ports.push_back({nAp, nManager, false});
        return true;
    }

    void Run(double dDurationSeconds) {
        const Clock::time_point start = Clock::now();
        const Clock::time_point end =
            start + std::chrono::milliseconds(static_cast<long>(dDurationSeconds * 1000));
        // Only a non-negative --down-at schedules an outage, counted from the start of Run.
        if (m_faults.dDownAtSeconds >= 0)
            m_downStart = start + std::chrono::milliseconds(
                                      static_cast<long>(m_faults.dDownAtSeconds * 1000));
        std::vector<pollfd> polls;
        // polls[i] stands for m_ports[i]; the read loop at the end relies on that match.
        for (const CPort& port : m_ports)
            polls.push_back({port.nIn, POLLIN, 0});
        while (!g_bStop && Clock::now() < end) {
            // A SIGUSR1 starts a fresh outage from now, even during one already running.
            if (g_bDownNow) {
                g_bDownNow = 0;
                m_downStart = Clock::now();
                std::cout << "link down for " << m_faults.dDownForSeconds << " s" << std::endl;
            }
            const Clock::time_point now = Clock::now();
            SendDue(now);
            // Waking at least every 100 ms bounds how late the stop flag, the end time and SIGUSR1
            // are noticed; with a frame due in 30 ms, poll waits 30 ms.
            Clock::time_point wake = std::min(end, now + std::chrono::milliseconds(100));
            if (!m_pending.empty())
                wake = std::min(wake, m_pending.top().due);
            // A due time already past gives a wait of 0, never a negative timeout, which poll
            // would take as waiting forever.
            const auto nWaitMs = std::max<long>(
                0, std::chrono::duration_cast<std::chrono::milliseconds>(wake - now).count());
            const int nReady = poll(polls.data(), polls.size(), static_cast<int>(nWaitMs));
            // A signal makes poll fail with EINTR; nReady is then negative, so no port is read and
            // the loop goes round to check the flags.
            if (nReady < 0 && errno != EINTR) {
                std::perror("orvanap-lab-wire: poll");
                return;
            }
            // One frame is read per ready socket per pass; poll reports the socket again next pass
            // while frames remain.
            for (std::size_t i = 0; nReady > 0 && i < polls.size(); ++i)
                if (polls[i].revents & POLLIN)
                    Receive(m_ports[i]);
        }
    }

    // Printed whether Run ended by time, by signal or after a poll error.
    void Report() const {
        std::cout << "forwarded " << m_counts.nForwarded << ", lost " << m_counts.nLost
                  << ", delayed " << m_counts.nDelayed << ", reordered " << m_counts.nReordered
                  << ", duplicated " << m_counts.nDuplicated << ", dropped while down "
                  << m_counts.nDownDropped << "\n"
                  << "firmware data blocks toward the access points " << m_counts.nTftpData
                  << ", of them sent again " << m_counts.nTftpDataAgain
                  << "; firmware acknowledgements duplicated " << m_counts.nTftpAcksDuplicated
                  << std::endl;
    }

private:
    struct CPort {
        int nIn;
        int nOut;
        bool bTowardAp;
    };

    // The outage is the half-open span from m_downStart lasting dDownForSeconds: with --down-at 10
    // and --down-for 5, frames from 10 s to just before 15 s are dropped. Unset means never down.
    bool Down(Clock::time_point now) const {
        return m_downStart && now >= *m_downStart &&
               now < *m_downStart + std::chrono::milliseconds(
                                        static_cast<long>(m_faults.dDownForSeconds * 1000));
    }

    // A zero percentage makes no draw, so an unused fault does not shift the others' draws. The
    // draw is uniform in [0, 100), so 100 always hits.
    bool Chance(double dPct) { return dPct > 0 && m_percent(m_random) < dPct; }

    void Receive(const CPort& port) {
        std::vector<std::uint8_t> frame(kMaxFrame);
        // MSG_DONTWAIT keeps the loop from blocking here; an empty or failed read is ignored.
        const ssize_t nRead = recv(port.nIn, frame.data(), frame.size(), MSG_DONTWAIT);
        if (nRead <= 0)
            return;
        frame.resize(static_cast<std::size_t>(nRead));
        // Completed for every frame, impaired or not, before anything reads it.
        CompleteUdpChecksum(frame);
        const Clock::time_point now = Clock::now();
        // CountFirmwareBlock runs first, so blocks are counted for every frame toward the access
        // points even without --down-at-block. The cut fires once, the first time that block
        // number arrives.
        if (port.bTowardAp && CountFirmwareBlock(frame) == m_faults.nDownAtBlock &&
            m_faults.nDownAtBlock > 0 && !m_bBlockCut) {
            m_bBlockCut = true;
            m_downStart = now;
            std::cout << "link down for " << m_faults.dDownForSeconds << " s at firmware block "
                      << m_faults.nDownAtBlock << std::endl;
        }
        // A pulled cable carries nothing, ARP included.
        if (Down(now)) {
            m_counts.nDownDropped += 1;
            return;
        }
        // Only the direction chosen by --direction is impaired, and ARP passes even there.
        const bool bImpaired = (port.bTowardAp ? m_bImpairToAp : m_bImpairToManager) &&
                               EtherType(frame) != kEtherTypeArp;
        if (!bImpaired) {
            // Unimpaired frames still go through the queue, due now, so they keep their order
            // behind frames already due.
            Queue(port.nOut, now, frame);
            return;
        }
        // Loss is drawn first, so a lost frame is neither delayed nor duplicated.
        if (Chance(m_faults.dLossPct)) {
            m_counts.nLost += 1;
            return;
        }
        Clock::time_point due = now;
        // As netem does: a reordered frame leaves at once, ahead of those being delayed.
        if (Chance(m_faults.dReorderPct) && m_faults.nDelayMs > 0) {
            m_counts.nReordered += 1;
        } else if (m_faults.nDelayMs > 0 || m_faults.nJitterMs > 0) {
            std::uniform_int_distribution<int> jitter(-m_faults.nJitterMs, m_faults.nJitterMs);
            // Jitter is uniform in [-nJitterMs, nJitterMs] and the total is clamped at 0: a 20 ms
            // delay with a draw of -25 leaves at once.
            due += std::chrono::milliseconds(std::max(0, m_faults.nDelayMs + jitter(m_random)));
            m_counts.nDelayed += 1;
        }
        Queue(port.nOut, due, frame);
        // The copy trails the original's due time by a lag drawn from 0 to nDuplicateLagMs. At a
        // lag of 0 its larger sequence number still sends it second.
        if (Chance(m_faults.dDuplicatePct)) {
            std::uniform_int_distribution<int> lag(0, m_faults.nDuplicateLagMs);
            Queue(port.nOut, due + std::chrono::milliseconds(lag(m_random)), frame);
            m_counts.nDuplicated += 1;
            if (!port.bTowardAp && IsFirmwareAcknowledgement(frame))
                m_counts.nTftpAcksDuplicated += 1;
        }
    }

    // True for a datagram whose UDP source port is the TFTP port and whose two-byte opcode, right
    // after the UDP header, is 4. A port of 0 turns this off.
    bool IsFirmwareAcknowledgement(const std::vector<std::uint8_t>& frame) const {
        const std::size_t nUdp = UdpOffset(frame);
        return nUdp != 0 && m_nTftpPort != 0 && frame.size() >= nUdp + 12 &&
               ((frame[nUdp] << 8) | frame[nUdp + 1]) == m_nTftpPort && frame[nUdp + 8] == 0 &&
               frame[nUdp + 9] == 4;
    }

    // A data block seen again from the same sender is a block sent twice. Returns the
    // block's number; 0 for any other frame.
    int CountFirmwareBlock(const std::vector<std::uint8_t>& frame) {
        const std::size_t nUdp = UdpOffset(frame);
        if (nUdp == 0 || m_nTftpPort == 0 || frame.size() < nUdp + 12)
            return 0;
        const int nDestination = (frame[nUdp + 2] << 8) | frame[nUdp + 3];
        // Only frames to the TFTP port count, and the opcode's high byte must be 0.
        if (nDestination != m_nTftpPort || frame[nUdp + 8] != 0)
            return 0;
        const int nOpcode = frame[nUdp + 9];
        std::uint64_t nSender = 0;
        for (std::size_t i = 0; i < 4; ++i)
            nSender = (nSender << 8) | frame[kEthHeader + 12 + i];
        nSender =
            (nSender << 16) | static_cast<std::uint64_t>((frame[nUdp] << 8) | frame[nUdp + 1]);
        if (nOpcode == 2) { // a write request starts the sender's count anew
            // Erasing the sender's set keeps the blocks of a restarted upload from being tallied
            // as sent again.
            m_blocksSeen.erase(nSender);
            return 0;
        }
        if (nOpcode != 3)
            return 0;
        // The block number follows the opcode, after the 8-byte UDP header and 2-byte opcode.
        const int nBlock = (frame[nUdp + 10] << 8) | frame[nUdp + 11];
        m_counts.nTftpData += 1;
        // insert returns false for a block number already in this sender's set, which counts as
        // sent again. The number is returned either way; Receive's m_bBlockCut keeps the cut to
        // one.
        if (!m_blocksSeen[nSender].insert(nBlock).second)
            m_counts.nTftpDataAgain += 1;
        return nBlock;
    }

    void Queue(int nSocket, Clock::time_point due, const std::vector<std::uint8_t>& frame) {
        m_pending.push({due, m_nSequence++, nSocket, frame});
    }

    void SendDue(Clock::time_point now) {
        while (!m_pending.empty() && m_pending.top().due <= now) {
            const CPending& next = m_pending.top();
            // A frame delayed into the outage is lost with the cable.
            if (Down(now)) {
                m_counts.nDownDropped += 1;
            } else if (send(next.nSocket, next.frame.data(), next.frame.size(), 0) >= 0) {
                m_counts.nForwarded += 1;
            }
            m_pending.pop();
        }
    }

    CFaults m_faults;
    std::mt19937 m_random;
    std::uniform_real_distribution<double> m_percent{0.0, 100.0};
    bool m_bImpairToAp;
    bool m_bImpairToManager;
    int m_nTftpPort;
    std::vector<CPort> m_ports;
    std::priority_queue<CPending, std::vector<CPending>, std::greater<>> m_pending;
    long m_nSequence = 0;
    // Start of the current outage. --down-at, SIGUSR1 and the firmware-block cut each set it,
    // replacing the window before.
    std::optional<Clock::time_point> m_downStart;
    bool m_bBlockCut = false; // --down-at-block cuts once
    // Per sender key, the data block numbers seen since that sender's last write request.
    std::map<std::uint64_t, std::set<int>> m_blocksSeen;
    CCounts m_counts;
};

} // namespace

// Exits 2 for a bad --cable, 1 outside a lab namespace and 0 after a run; on a parse error or
// --help, CLI11_PARSE returns from main.
int main(int argc, char** argv) {
    CLI::App app{"orvanap-lab-wire: the lab's impaired cable between the manager's namespace "
                 "and the access points' namespaces (for kernels without netem)."};
    std::vector<std::string> cables;
    CFaults faults;
    unsigned nSeed = 1;
    double dDuration = 120;
    std::string strDirection = "to-manager";
    int nTftpPort = 69;
    app.add_option("--cable", cables,
                   "MANAGER_SIDE:AP_SIDE: two interfaces of this namespace bridged (repeatable)")
        ->required();
    app.add_option("--loss", faults.dLossPct, "Percent of frames lost")
        ->check(CLI::Range(0.0, 100.0));
    app.add_option("--delay", faults.nDelayMs, "Delay of every frame (ms)")
        ->check(CLI::Range(0, 10000));
    app.add_option("--jitter", faults.nJitterMs, "The delay varies by up to this much (ms)")
        ->check(CLI::Range(0, 10000));
    app.add_option("--reorder", faults.dReorderPct,
                   "Percent of frames sent at once, ahead of the delayed ones (needs --delay)")
        ->check(CLI::Range(0.0, 100.0));
    app.add_option("--duplicate", faults.dDuplicatePct, "Percent of frames sent twice")
        ->check(CLI::Range(0.0, 100.0));
    app.add_option("--duplicate-lag", faults.nDuplicateLagMs,
                   "The copy trails the original by up to this long (ms)")
        ->check(CLI::Range(0, 10000));
    // Left at -1 when not given, which Run reads as no timed outage.
    app.add_option("--down-at", faults.dDownAtSeconds,
                   "Take the cable down this many seconds after the start (also on SIGUSR1)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--down-at-block", faults.nDownAtBlock,
                   "Take the cable down when this firmware data block first goes toward the "
                   "access points (with --tftp-port)")
        ->check(CLI::Range(1, 65535));
    app.add_option("--down-for", faults.dDownForSeconds, "How long the cable stays down (s)")
        ->check(CLI::Range(0.0, 600.0))
        ->capture_default_str();
    app.add_option("--direction", strDirection,
                   "Frames that meet the faults: to-manager (those the access points send, as "
                   "netem on their side), to-ap, or both")
        ->check(CLI::IsMember({"to-manager", "to-ap", "both"}))
        ->capture_default_str();
    app.add_option("--tftp-port", nTftpPort,
                   "Count firmware data blocks sent to this port twice (0: none)")
        ->check(CLI::Range(0, 65535))
        ->capture_default_str();
    app.add_option("--seed", nSeed, "Seed of the faults, so that a run can be repeated")
        ->capture_default_str();
    app.add_option("--duration", dDuration, "Stop after this many seconds")
        ->check(CLI::Range(1.0, 3600.0))
        ->capture_default_str();
    CLI11_PARSE(app, argc, argv);

    std::string strWhy;
    // On refusal strWhy holds the reason InLabNamespace gives.
    if (!orvan::sim::InLabNamespace(strWhy)) {
        std::cerr << "orvanap-lab-wire: refuses to start: " << strWhy << "\n";
        return 1;
    }
    // Each flag is off only for the other single direction: to-ap impairs toward the access points
    // alone, to-manager toward the manager alone, both impairs both.
    CWire wire(faults, nSeed, strDirection != "to-manager", strDirection != "to-ap", nTftpPort);
    for (const std::string& strCable : cables) {
        // Split at the first colon: eth1:eth2 gives eth1 and eth2. Without a colon strError stays
        // empty and the generic hint is printed.
        const std::size_t nColon = strCable.find(':');
        std::string strError;
        if (nColon == std::string::npos ||
            !wire.AddCable(strCable.substr(0, nColon), strCable.substr(nColon + 1), strError)) {
            std::cerr << "orvanap-lab-wire: --cable " << strCable << ": "
                      << (strError.empty() ? "give MANAGER_SIDE:AP_SIDE" : strError) << "\n";
            return 2;
        }
    }
    // Handlers go in only after the cables are open. sa_flags stays 0, with no SA_RESTART, so a
    // signal interrupts poll instead of resuming it.
    struct sigaction stop {};
    stop.sa_handler = OnStop;
    sigaction(SIGINT, &stop, nullptr);
    sigaction(SIGTERM, &stop, nullptr);
    struct sigaction down {};
    down.sa_handler = OnDown;
    sigaction(SIGUSR1, &down, nullptr);
    // The pid, for SIGUSR1: whoever started the wire may have started it through timeout.
    std::cout << "ready " << getpid() << std::endl;
    // Returns at the duration's end, on SIGINT or SIGTERM, or after a poll error.
    wire.Run(dDuration);
    wire.Report();
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "FaultTap.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fstream>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "snmp/ApTypes.h"
#include "snmp/SnmpCodec.h"
#include "support/TestSupport.h"

namespace orvan::test {

namespace {

// The tap gives up by itself after this long, whatever the test does.
constexpr long long MAX_LIFETIME_MS = 280000;
// Caps m_requests in a long run; past it requests are still forwarded and still checked against
// the trigger, only no longer kept.
constexpr std::size_t MAX_RECORDED_REQUESTS = 20000;
// Rounds Start tries to find one SNMP and TFTP port pair that binds on every address the tap
// needs.
constexpr int BROADCAST_PORT_TRIES = 20;

// Steady clock in milliseconds, for deadlines that a wall-clock change cannot move.
long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// --- a small BER reader --------------------------------------------------------------------

struct CTlv {
    // The raw tag byte; only one-byte tags are read.
    uint8_t nTag = 0;
    // Points into the caller's buffer, not a copy, so it is valid only while that buffer lives.
    std::span<const uint8_t> value;
};

// Reads one TLV at the front of data and drops it from data.
bool TakeTlv(std::span<const uint8_t>& data, CTlv& tlv) {
    if (data.size() < 2)
        return false;
    tlv.nTag = data[0];
    // Short form: a byte below 0x80 is itself the length, e.g. 30 05 gives five value bytes.
    std::size_t nLength = data[1];
    std::size_t nHeader = 2;
    // Long form: the low seven bits count the big-endian length bytes that follow, e.g. 30 82 01
    // F4 gives length 500 after a four-byte header. A count of zero or above four is refused.
    if (nLength & 0x80) {
        const std::size_t nBytes = nLength & 0x7F;
        if (nBytes == 0 || nBytes > 4 || data.size() < 2 + nBytes)
            return false;
        nLength = 0;
        for (std::size_t i = 0; i < nBytes; ++i)
            nLength = (nLength << 8) | data[2 + i];
        nHeader += nBytes;
    }
    // nHeader is at most data.size() here, so the subtraction cannot wrap; a value running past
    // the datagram fails.
    if (data.size() - nHeader < nLength)
        return false;
    tlv.value = data.subspan(nHeader, nLength);
    // Only on success does data move past the whole TLV; every failure leaves it unchanged.
    data = data.subspan(nHeader + nLength);
    return true;
}

// The first byte packs two arcs as 40*X+Y, and from 80 up the first arc is 2, e.g. 0x2B gives 1.3.
// Later arcs are base 128 with the high bit meaning more follows, e.g. 0x81 0x00 gives 128.
bool ReadOid(std::span<const uint8_t> bytes, std::vector<uint32_t>& oid) {
    oid.clear();
    if (bytes.empty())
        return false;
    oid.push_back(bytes[0] < 80 ? bytes[0] / 40u : 2u);
    oid.push_back(bytes[0] < 80 ? bytes[0] % 40u : bytes[0] - 80u);
    uint64_t nValue = 0;
    for (std::size_t i = 1; i < bytes.size(); ++i) {
        nValue = (nValue << 7) | (bytes[i] & 0x7F);
        // An arc beyond 32 bits makes the whole OID unreadable.
        if (nValue > UINT32_MAX)
            return false;
        if (!(bytes[i] & 0x80)) {
            oid.push_back(static_cast<uint32_t>(nValue));
            nValue = 0;
        }
    }
    return true;
}

// Every socket gets broadcast enabled; address reuse is asked for only where the caller passes
// bReuse.
bool MakeSocket(const std::string& strAddress, int nPort, bool bReuse, int& nSocket) {
    nSocket = BindUdpSocket(strAddress, nPort, {.bReuseAddress = bReuse, .bBroadcast = true});
    return nSocket >= 0;
}

void CloseSocket(int& nSocket) {
    if (nSocket >= 0)
        close(nSocket);
    // Left at -1, so closing again, as the destructor does after Start's cleanup, does nothing.
    nSocket = -1;
}

// The process state letter of /proc/<pid>/stat ('T' when stopped).
char ProcessState(pid_t nPid) {
    std::ifstream stat("/proc/" + std::to_string(nPid) + "/stat");
    std::string strStat;
    std::getline(stat, strStat);
    // The stat line is "pid (comm) state ...", and comm may hold spaces or ')', so the state is
    // found two characters after the last ')'; '?' when the file cannot be read.
    const std::size_t nParen = strStat.rfind(')');
    return nParen != std::string::npos && nParen + 2 < strStat.size() ? strStat[nParen + 2] : '?';
}

} // namespace

// Expects a SEQUENCE holding an INTEGER version, an OCTET STRING community and a PDU whose tag is
// kept as its type, then three INTEGERs and the binding SEQUENCE. Only the first binding's OID,
// and its bytes when they are an OCTET STRING, are kept; the rest are counted. On false the
// request may be partly filled.
bool ReadTapRequest(std::span<const uint8_t> datagram, CTapRequest& request) {
    CTlv message;
    CTlv field;
    if (!TakeTlv(datagram, message) || message.nTag != 0x30)
        return false;
    std::span<const uint8_t> body = message.value;
    if (!TakeTlv(body, field) || field.nTag != 0x02) // version
        return false;
    if (!TakeTlv(body, field) || field.nTag != 0x04)
        return false;
    request.strCommunity.assign(field.value.begin(), field.value.end());
    CTlv pdu;
    if (!TakeTlv(body, pdu))
        return false;
    request.nPduType = pdu.nTag;
    std::span<const uint8_t> pduBody = pdu.value;
    for (int i = 0; i < 3; ++i) // request ID, error status, error index
        if (!TakeTlv(pduBody, field) || field.nTag != 0x02)
            return false;
    CTlv list;
    if (!TakeTlv(pduBody, list) || list.nTag != 0x30)
        return false;
    std::span<const uint8_t> variables = list.value;
    request.nVariables = 0;
    request.firstOid.clear();
    request.firstOctets.clear();
    // At most 1000 bindings are counted; any beyond are left unread and the parse still succeeds.
    while (!variables.empty() && request.nVariables < 1000) {
        CTlv variable;
        if (!TakeTlv(variables, variable) || variable.nTag != 0x30)
            return false;
        std::span<const uint8_t> pair = variable.value;
        CTlv name;
        CTlv value;
        if (!TakeTlv(pair, name) || name.nTag != 0x06 || !TakeTlv(pair, value))
            return false;
        if (request.nVariables == 0) {
            if (!ReadOid(name.value, request.firstOid))
                return false;
            if (value.nTag == 0x04)
                request.firstOctets.assign(value.value.begin(), value.value.end());
        }
        ++request.nVariables;
    }
    return true;
}

// Each agent address becomes an endpoint whose sockets Start binds later.
CFaultTap::CFaultTap(pid_t nSimPid, std::vector<std::string> agents, int nSimSnmpPort,
                     int nSimTftpPort)
    : m_nSimPid(nSimPid), m_nSimSnmpPort(nSimSnmpPort), m_nSimTftpPort(nSimTftpPort) {
    for (std::string& strAgent : agents)
        m_endpoints.push_back({std::move(strAgent)});
}

// The thread is stopped and joined before anything else, so DoThaw can run without the mutex and
// no socket closes under poll; the thaw keeps a test that ends mid-freeze from leaving the
// simulator stopped.
CFaultTap::~CFaultTap() {
    m_bStop = true;
    if (m_thread.joinable())
        m_thread.join();
    DoThaw();
    for (CEndpoint& endpoint : m_endpoints) {
        CloseSocket(endpoint.nSnmpSocket);
        CloseSocket(endpoint.nTftpSocket);
    }
    CloseSocket(m_nBroadcastSocket);
    CloseSocket(m_nUpSnmpSocket);
    CloseSocket(m_nUpTftpSocket);
}

// Must run before any traffic. Upstream sockets on ephemeral ports talk to the simulator; then one
// port pair is sought that binds on the broadcast address and on every endpoint, and only then is
// the poll thread started.
bool CFaultTap::Start(std::string& strError) {
    if (!MakeSocket("127.0.0.1", 0, false, m_nUpSnmpSocket) ||
        !MakeSocket("127.0.0.1", 0, false, m_nUpTftpSocket)) {
        strError = std::string("no upstream socket: ") + strerror(errno);
        return false;
    }
    // Ports free on every address the tap needs, and not the simulator's.
    for (int nTry = 0; nTry < BROADCAST_PORT_TRIES && m_nSnmpPort == 0; ++nTry) {
        const int nSnmp = FreeUdpPort();
        const int nTftp = FreeUdpPort();
        // A round is skipped when the two ports collide or either is one of the simulator's.
        if (nSnmp == nTftp || nSnmp == m_nSimSnmpPort || nSnmp == m_nSimTftpPort ||
            nTftp == m_nSimSnmpPort || nTftp == m_nSimTftpPort)
            continue;
        bool bBound = MakeSocket("127.255.255.255", nSnmp, true, m_nBroadcastSocket);
        // && stops at the first failed bind, so later endpoints are not tried in that round.
        for (CEndpoint& endpoint : m_endpoints)
            bBound = bBound &&
                     MakeSocket(endpoint.strAddress, nSnmp, false, endpoint.nSnmpSocket) &&
                     MakeSocket(endpoint.strAddress, nTftp, false, endpoint.nTftpSocket);
        if (bBound) {
            m_nSnmpPort = nSnmp;
            m_nTftpPort = nTftp;
            break;
        }
        // Partial binds are closed so the next round starts with every socket at -1.
        for (CEndpoint& endpoint : m_endpoints) {
            CloseSocket(endpoint.nSnmpSocket);
            CloseSocket(endpoint.nTftpSocket);
        }
        CloseSocket(m_nBroadcastSocket);
    }
    if (m_nSnmpPort == 0) {
        strError = "no free pair of ports for the tap";
        return false;
    }
    m_thread = std::thread([this] { Run(); });
    return true;
}

// Arms a one-shot SNMP trigger and disarms any TFTP one, so one trigger is armed at a time.
// nThawAfterMs of 0 or less leaves the simulator stopped until Thaw or the destructor; m_bFired is
// reset so WaitFired waits for this trigger.
void CFaultTap::FreezeAt(SnmpTrigger trigger, int nThawAfterMs) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_snmpTrigger = std::move(trigger);
    m_tftpTrigger = nullptr;
    m_nThawAfterMs = nThawAfterMs;
    m_bFired = false;
}

void CFaultTap::FreezeAtTftp(TftpTrigger trigger, int nThawAfterMs) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_tftpTrigger = std::move(trigger);
    m_snmpTrigger = nullptr;
    m_nThawAfterMs = nThawAfterMs;
    m_bFired = false;
}

// Checks m_bFired every 5 ms without taking the mutex, and says whether it was set by the
// deadline.
bool CFaultTap::WaitFired(int nTimeoutMs) const {
    const long long nDeadline = NowMs() + nTimeoutMs;
    while (!m_bFired && NowMs() < nDeadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return m_bFired;
}

// Takes the mutex; DoThaw itself does not, so Run and the destructor can call it while holding it
// or after the join.
void CFaultTap::Thaw() {
    std::lock_guard<std::mutex> lock(m_mutex);
    DoThaw();
}

void CFaultTap::DoThaw() {
    // exchange means SIGCONT goes out once per freeze even if Thaw and a timed thaw both run;
    // clearing m_nThawAtMs stops Run from thawing again.
    if (m_bFrozen.exchange(false))
        kill(m_nSimPid, SIGCONT);
    m_nThawAtMs = 0;
}

std::vector<CTapRequest> CFaultTap::Requests() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_requests;
}

// Called from FromClient with m_mutex held. SIGSTOP takes effect asynchronously, so it waits up to
// 2 s for state 'T'. With nThawAfterMs 300, Run thaws at about now+300 ms, within one 5 ms poll.
void CFaultTap::Freeze(int nThawAfterMs) {
    kill(m_nSimPid, SIGSTOP);
    // The datagram must not reach a simulator that has not stopped yet.
    const long long nDeadline = NowMs() + 2000;
    while (ProcessState(m_nSimPid) != 'T' && NowMs() < nDeadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m_bFrozen = true;
    m_nThawAtMs = nThawAfterMs > 0 ? NowMs() + nThawAfterMs : 0;
    m_bFired = true;
}

// Keeps the sender's address per protocol for the answers. SNMP datagrams are parsed and recorded;
// one that does not parse is still forwarded but never trips a trigger. The datagram that trips it
// is dropped along with all later ones until a thaw; otherwise each is sent on to strAgent at the
// simulator's port.
void CFaultTap::FromClient(int nSocket, const std::string& strAgent, bool bTftp) {
    uint8_t buffer[65536];
    sockaddr_in peer{};
    socklen_t nPeerLength = sizeof(peer);
    const ssize_t nReceived = recvfrom(nSocket, buffer, sizeof(buffer), 0,
                                       reinterpret_cast<sockaddr*>(&peer), &nPeerLength);
    if (nReceived <= 0)
        return;
    const std::span<const uint8_t> datagram(buffer, static_cast<std::size_t>(nReceived));
    std::lock_guard<std::mutex> lock(m_mutex);
    (bTftp ? m_tftpClient : m_snmpClient) = peer;
    if (bTftp) {
        if (!m_bFrozen && m_tftpTrigger && m_tftpTrigger(datagram)) {
            m_tftpTrigger = nullptr;
            Freeze(m_nThawAfterMs);
        }
    } else {
        CTapRequest request;
        if (ReadTapRequest(datagram, request)) {
            if (m_requests.size() < MAX_RECORDED_REQUESTS)
                m_requests.push_back(request);
            if (!m_bFrozen && m_snmpTrigger && m_snmpTrigger(request)) {
                m_snmpTrigger = nullptr;
                Freeze(m_nThawAfterMs);
            }
        }
    }
    // Also counts the datagram that has just frozen the simulator.
    if (m_bFrozen) {
        ++m_nDropped;
        return;
    }
    // For the broadcast socket strAgent is the broadcast address, so the simulator receives a
    // broadcast too.
    const sockaddr_in target = SocketAddress(strAgent, bTftp ? m_nSimTftpPort : m_nSimSnmpPort);
    sendto(bTftp ? m_nUpTftpSocket : m_nUpSnmpSocket, buffer, static_cast<std::size_t>(nReceived),
           0, reinterpret_cast<const sockaddr*>(&target), sizeof(target));
}

// The answer's source address picks the endpoint, so the client sees it come from that access
// point's address; an answer from no endpoint's address is dropped.
void CFaultTap::FromSimulator(int nSocket, bool bTftp) {
    uint8_t buffer[65536];
    sockaddr_in peer{};
    socklen_t nPeerLength = sizeof(peer);
    const ssize_t nReceived = recvfrom(nSocket, buffer, sizeof(buffer), 0,
                                       reinterpret_cast<sockaddr*>(&peer), &nPeerLength);
    if (nReceived <= 0)
        return;
    char szPeer[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &peer.sin_addr, szPeer, sizeof(szPeer));
    std::lock_guard<std::mutex> lock(m_mutex);
    // Each answer leaves from the address of the access point that gave it.
    for (const CEndpoint& endpoint : m_endpoints) {
        if (endpoint.strAddress != szPeer)
            continue;
        const sockaddr_in& client = bTftp ? m_tftpClient : m_snmpClient;
        sendto(bTftp ? endpoint.nTftpSocket : endpoint.nSnmpSocket, buffer,
               static_cast<std::size_t>(nReceived), 0, reinterpret_cast<const sockaddr*>(&client),
               sizeof(client));
        return;
    }
}

// Builds the poll set once from the sockets Start bound. Each round applies a due timed thaw
// first, then polls. Ends on m_bStop or after MAX_LIFETIME_MS. Endpoint 1's TFTP socket has role
// 3: 3/2 is endpoint 1 and 3%2 is 1, TFTP.
void CFaultTap::Run() {
    const long long nEnd = NowMs() + MAX_LIFETIME_MS;
    std::vector<pollfd> fds;
    // What each polled socket is: -2 upstream SNMP, -3 upstream TFTP, -1 broadcast,
    // else 2 x endpoint + (0 SNMP, 1 TFTP).
    std::vector<int> roles;
    fds.push_back({m_nUpSnmpSocket, POLLIN, 0});
    roles.push_back(-2);
    fds.push_back({m_nUpTftpSocket, POLLIN, 0});
    roles.push_back(-3);
    fds.push_back({m_nBroadcastSocket, POLLIN, 0});
    roles.push_back(-1);
    for (std::size_t i = 0; i < m_endpoints.size(); ++i) {
        fds.push_back({m_endpoints[i].nSnmpSocket, POLLIN, 0});
        roles.push_back(static_cast<int>(2 * i));
        fds.push_back({m_endpoints[i].nTftpSocket, POLLIN, 0});
        roles.push_back(static_cast<int>(2 * i + 1));
    }
    while (!m_bStop && NowMs() < nEnd) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_bFrozen && m_nThawAtMs > 0 && NowMs() >= m_nThawAtMs)
                DoThaw();
        }
        // The 5 ms timeout bounds how late a timed thaw or a stop is noticed; a poll error is
        // treated like a timeout.
        if (poll(fds.data(), fds.size(), 5) <= 0)
            continue;
        for (std::size_t i = 0; i < fds.size(); ++i) {
            if (!(fds[i].revents & POLLIN))
                continue;
            const int nRole = roles[i];
            if (nRole == -2 || nRole == -3)
                FromSimulator(fds[i].fd, nRole == -3);
            else if (nRole == -1)
                FromClient(fds[i].fd, "127.255.255.255", false);
            else
                FromClient(fds[i].fd, m_endpoints[static_cast<std::size_t>(nRole / 2)].strAddress,
                           nRole % 2 == 1);
        }
    }
}

// Fires on the nOccurrence-th request of this PDU type whose first OID is strObject's: with 2, the
// first match is let through and the second fires.
CFaultTap::SnmpTrigger RequestFor(uint8_t nPduType, const std::string& strObject, int nOccurrence) {
    const std::vector<uint32_t> oid = ObjectOid(strObject);
    // mutable because nLeft counts down in the closure's own copy; each copy of the trigger keeps
    // its own count.
    return [oid, nPduType, nLeft = nOccurrence](const CTapRequest& request) mutable {
        return request.nPduType == nPduType && request.firstOid == oid && --nLeft == 0;
    };
}

namespace {

// Matches a set of AuthorizedMac whose first value is 12 bytes, with bytes 0-1 a little-endian
// command and bytes 4-5 a little-endian index, e.g. index 3 is 03 00.
CFaultTap::SnmpTrigger MacEntry(uint16_t wCommand, int nIndex) {
    const std::vector<uint32_t> oid = ObjectOid("AuthorizedMac");
    return [oid, wCommand, nIndex](const CTapRequest& request) {
        const auto& b = request.firstOctets;
        // << binds tighter than |, so each pair reads as b[0] | (b[1] << 8).
        return request.nPduType == PDU_SET && request.firstOid == oid && b.size() == 12 &&
               (b[0] | b[1] << 8) == wCommand && (b[4] | b[5] << 8) == nIndex;
    };
}

} // namespace

CFaultTap::SnmpTrigger MacEntryWrite(int nIndex) {
    return MacEntry(MAC_BLOCK_WRITE, nIndex);
}

CFaultTap::SnmpTrigger MacEntryRead(int nIndex) {
    return MacEntry(MAC_BLOCK_READ, nIndex);
}

// A TFTP DATA packet has opcode 3 and then a big-endian block number, so 00 03 00 02 is block 2.
CFaultTap::TftpTrigger TftpDataBlock(int nBlock) {
    return [nBlock](std::span<const uint8_t> datagram) {
        return datagram.size() >= 4 && datagram[0] == 0 && datagram[1] == 3 &&
               (datagram[2] << 8 | datagram[3]) == nBlock;
    };
}

} // namespace orvan::test

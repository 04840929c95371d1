// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TestSupport.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "snmp/SnmpComponent.h"
#include "snmp/SnmpManager.h"
#include "support/ProcessRunner.h"
#include "words/Words.h"

namespace orvan::test {

// Only these three fields differ from ShortTimings; all others keep its values.
CTimings FastTimings() {
    CTimings timings = ShortTimings();
    // Long enough that a loaded machine still answers within the first attempt, the MAC
    // exchanges (two attempts only) too.
    timings.nRequestTimeoutStepMs = 250;
    timings.nMacSwitchTimeoutMs = 250;
    timings.nMacBlockTimeoutMs = 250;
    return timings;
}

// Sleeps after every failed attempt, the last included, so the default 40 attempts spend about 2 s
// sleeping plus the connects' own time. With nAttempts of 0 or less it returns false without
// trying.
bool ConnectWhenBack(CSnmpManager& manager, const std::string& strAddress,
                     const std::string& strPassword, int nAttempts) {
    for (int i = 0; i < nAttempts; ++i) {
        if (manager.ConnectToAgent(strAddress, strPassword))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Every call is recorded first. OK-only boxes return IDOK without taking an answer, so m_answers
// is used only by boxes that offer a choice.
int CRecordingFrontEnd::MessageBox(const std::string& strText, const std::string& strCaption,
                                   unsigned nStyle) {
    m_messages.push_back({strText, strCaption, nStyle});
    const unsigned nButtons = nStyle & MB_BUTTON_MASK;
    if (nButtons == MB_OK)
        return IDOK;
    if (!m_answers.empty()) {
        int nAnswer = m_answers.front();
        // Taken from the front, so the first scripted answer goes to the first box with a choice.
        m_answers.erase(m_answers.begin());
        return nAnswer;
    }
    // With no answers left, yes/no boxes get IDNO and every other button set gets IDCANCEL.
    return nButtons == MB_YESNO ? IDNO : IDCANCEL;
}

bool CRecordingFrontEnd::Confirm(const CQuestion& question) {
    m_questions.push_back(question);
    // Worded as the front ends word it, so that tests may read what a person would.
    const CWording wording = QuestionWording(question);
    // The question lands in m_questions and, worded, in m_messages, so a test may check either.
    return IsGoOn(MessageBox(wording.m_strText, wording.m_strCaption, wording.m_nStyle));
}

void CRecordingFrontEnd::Noticed(const CDiagnostic& diagnostic) {
    m_diagnostics.push_back(diagnostic);
    const CWording wording = DiagnosticWording(diagnostic);
    // The button is ignored, but a diagnostic worded with a choice still takes an answer from
    // m_answers, which shifts the answers meant for later questions.
    MessageBox(wording.m_strText, wording.m_strCaption, wording.m_nStyle);
}

void CRecordingFrontEnd::KeepAlive() {
    ++m_nKeepAlives;
    // m_fnOnIdle lets a test serve fake agents while the code under test waits on this thread.
    if (m_fnOnIdle)
        m_fnOnIdle();
}

void CRecordingFrontEnd::PumpMessages(int) {
    ++m_nPumps;
    // The pass count is ignored; each call counts as one pump and runs the idle hook once.
    if (m_fnOnIdle)
        m_fnOnIdle();
}

// --- simulator process -------------------------------------------------------------------

bool CSimProcess::Start(const std::vector<std::string>& args, int nSnmpPort, int nTftpPort) {
    // The SNMP port is used as given. A TFTP port of 0 is replaced by one from FreeUdpPort.
    std::vector<std::string> argv = {SimProgramPath(), "--snmp-port", std::to_string(nSnmpPort),
                                     "--tftp-port",
                                     std::to_string(nTftpPort ? nTftpPort : FreeUdpPort())};
    argv.insert(argv.end(), args.begin(), args.end());
    // Its messages go where the test's own go.
    CProgramCall call{argv};
    call.bInheritErr = true;
    int nOutput = -1;
    // nOutput receives the reading end of a pipe on the child's standard output, which is where
    // the ready line is read from.
    m_nPid = StartProgram(call, {}, {}, &nOutput);
    if (m_nPid < 0)
        return false;
    // Wait (at most 20 s) for the line that says every socket is bound.
    std::string strOutput;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool bReady = false;
    while (!bReady && std::chrono::steady_clock::now() < deadline) {
        pollfd fd{nOutput, POLLIN, 0};
        // The 100 ms poll bound lets the loop check the deadline even while the child prints
        // nothing.
        if (poll(&fd, 1, 100) <= 0)
            continue;
        char buffer[256];
        ssize_t n = read(nOutput, buffer, sizeof(buffer));
        // End of file (the child closed its output or ended) or a read error stops waiting,
        // leaving bReady false.
        if (n <= 0)
            break;
        strOutput.append(buffer, static_cast<std::size_t>(n));
        // Output accumulates, because "ready\n" can be split across two reads.
        bReady = strOutput.find("ready\n") != std::string::npos;
    }
    close(nOutput);
    // A start that never said ready still kills the child and resets m_nPid to -1, so no process
    // is left behind.
    if (!bReady)
        Stop();
    return bReady;
}

bool CSimProcess::StartWithSetLog(const std::vector<std::string>& args, int nSnmpPort,
                                  int nTftpPort) {
    // Each call makes a new folder; replacing the pointer removes the previous folder together
    // with its log.
    m_pLogFolder = std::make_unique<CTempFolder>();
    if (!m_pLogFolder->IsValid())
        return false;
    std::vector<std::string> logArgs = args;
    logArgs.insert(logArgs.end(), {"--set-log", SetLogPath()});
    return Start(logArgs, nSnmpPort, nTftpPort);
}

std::string CSimProcess::SetLogPath() const {
    // Without StartWithSetLog the path is empty, and ReadSetLog of an empty path yields no
    // entries.
    return m_pLogFolder ? m_pLogFolder->Path("sets.jsonl") : std::string();
}

void CSimProcess::Stop() {
    // The guard makes Stop harmless to repeat, as the destructor and a failed Start both call it.
    if (m_nPid <= 0)
        return;
    StopProgram(m_nPid);
    m_nPid = -1;
}

// --- fake agent --------------------------------------------------------------------------

namespace {
int BindUdp(const std::string& strAddress, int nPort, bool bReuse) {
    // Every datagram carries the time it arrived (CFakeAgent::m_arrivals).
    return BindUdpSocket(strAddress, nPort, {.bReuseAddress = bReuse, .bArrivalStamps = true});
}

// Reads one datagram with its sender and the kernel's receive time (the epoch when it gave
// none, so that a test measuring with it fails rather than measure the wrong thing).
ssize_t ReceiveStamped(int nSocket, uint8_t* pBuffer, std::size_t nSize, sockaddr_in& peer,
                       std::chrono::system_clock::time_point& arrival) {
    iovec data{pBuffer, nSize};
    // Room and alignment for exactly one timestamp control message, so the CMSG macros can walk
    // it.
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
    msghdr message{};
    message.msg_name = &peer;
    message.msg_namelen = sizeof(peer);
    message.msg_iov = &data;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof(control);
    const ssize_t nRead = recvmsg(nSocket, &message, 0);
    // Reset before the scan, so a failed read or a datagram without a stamp reports the epoch.
    arrival = {};
    for (cmsghdr* pHeader = CMSG_FIRSTHDR(&message); nRead > 0 && pHeader != nullptr;
         pHeader = CMSG_NXTHDR(&message, pHeader)) {
        if (pHeader->cmsg_level != SOL_SOCKET || pHeader->cmsg_type != SCM_TIMESTAMPNS)
            continue;
        timespec stamp{};
        // Copied out because CMSG_DATA need not be aligned for timespec.
        std::memcpy(&stamp, CMSG_DATA(pHeader), sizeof(stamp));
        arrival = std::chrono::system_clock::time_point(
            std::chrono::duration_cast<std::chrono::system_clock::duration>(
                std::chrono::seconds(stamp.tv_sec) + std::chrono::nanoseconds(stamp.tv_nsec)));
    }
    return nRead;
}
} // namespace

CFakeAgent::CFakeAgent(const std::string& strAddress, int nPort, bool bListenBroadcast) {
    // The agent's own socket is bound without address reuse.
    m_nSocket = BindUdp(strAddress, nPort, false);
    if (bListenBroadcast)
        m_nBroadcastSocket = BindUdp("127.255.255.255", nPort, true);
    // The default handler answers every request with itself as a response with error status 0.
    m_handler = [](const CSnmpPdu& request) {
        return std::vector<CSnmpPdu>{MakeResponse(request)};
    };
}

CFakeAgent::~CFakeAgent() {
    if (m_nSocket >= 0)
        close(m_nSocket);
    if (m_nBroadcastSocket >= 0)
        close(m_nBroadcastSocket);
}

// Drains the agent's socket, then the broadcast socket, then sends the held answers that are due.
// Answers due later stay for a later call, so with a delay nothing is sent unless Serve runs
// again.
void CFakeAgent::Serve() {
    ServeSocket(m_nSocket);
    if (m_nBroadcastSocket >= 0)
        ServeSocket(m_nBroadcastSocket);
    const auto now = std::chrono::steady_clock::now();
    for (auto it = m_held.begin(); it != m_held.end();) {
        if (it->due > now) {
            ++it;
            continue;
        }
        SendTo(it->bytes, it->strPeer, it->nPeerPort);
        // erase returns the next element, so the loop neither skips nor revisits one.
        it = m_held.erase(it);
    }
}

void CFakeAgent::ServeSocket(int nSocket) {
    if (nSocket < 0)
        return;
    // At most 64 datagrams per socket per call, so Serve returns even under a steady stream; the
    // rest wait for the next call.
    for (int i = 0; i < 64; ++i) {
        // 65536 bytes hold any UDP datagram whole.
        uint8_t buffer[65536];
        sockaddr_in peer{};
        std::chrono::system_clock::time_point arrival;
        const ssize_t n = ReceiveStamped(nSocket, buffer, sizeof(buffer), peer, arrival);
        if (n <= 0)
            return;
        CSnmpPdu request;
        if (!DecodeSnmpPdu(buffer, static_cast<std::size_t>(n), request))
            continue;
        m_requests.push_back(request);
        m_arrivals.push_back(arrival);
        char szPeer[INET_ADDRSTRLEN];
        inet_ntop(AF_INET, &peer.sin_addr, szPeer, sizeof(szPeer));
        m_strLastPeer = szPeer;
        m_nLastPeerPort = ntohs(peer.sin_port);
        // A handler may return no answers or several; each is encoded on its own, and one that
        // fails to encode is skipped.
        for (const CSnmpPdu& response : m_handler(request)) {
            std::vector<uint8_t> bytes;
            std::string strError;
            if (!EncodeSnmpPdu(response, bytes, strError))
                continue;
            if (m_answerDelay.count() > 0)
                m_held.push_back({std::chrono::steady_clock::now() + m_answerDelay,
                                  std::move(bytes), m_strLastPeer, m_nLastPeerPort});
            else
                SendRaw(bytes);
        }
    }
}

bool CFakeAgent::WaitForArrivalStamps() {
    sockaddr_in self{};
    socklen_t nLength = sizeof(self);
    // getsockname gives the socket's own address, so the probe is sent to itself.
    if (m_nSocket < 0 || getsockname(m_nSocket, reinterpret_cast<sockaddr*>(&self), &nLength) != 0)
        return false;
    // A datagram to itself, read 10 ms later: stamped on arrival, it shows an earlier time.
    const uint8_t probe = 0;
    for (int i = 0; i < 100; ++i) {
        const auto sent = std::chrono::system_clock::now();
        if (sendto(m_nSocket, &probe, sizeof(probe), 0, reinterpret_cast<const sockaddr*>(&self),
                   sizeof(self)) != sizeof(probe))
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        uint8_t buffer[16];
        sockaddr_in peer{};
        std::chrono::system_clock::time_point arrival;
        // Example: sent at t and read at t+10 ms. A stamp of t+0.2 ms was taken on arrival and
        // passes the 5 ms bound. A stamp of t+10.1 ms was taken on reading and fails, so it tries
        // again, up to 100 times.
        if (ReceiveStamped(m_nSocket, buffer, sizeof(buffer), peer, arrival) > 0 &&
            arrival != std::chrono::system_clock::time_point{} &&
            arrival - sent < std::chrono::milliseconds(5))
            return true;
    }
    return false;
}

void CFakeAgent::SendRaw(const std::vector<uint8_t>& bytes) {
    SendTo(bytes, m_strLastPeer, m_nLastPeerPort);
}

void CFakeAgent::SendTo(const std::vector<uint8_t>& bytes, const std::string& strPeer,
                        int nPeerPort) {
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<uint16_t>(nPeerPort));
    // The result of inet_pton is not checked; text that is not an IPv4 address leaves the address
    // zero.
    inet_pton(AF_INET, strPeer.c_str(), &peer.sin_addr);
    // Always from the agent's own address, even for a broadcast request.
    sendto(m_nSocket, bytes.data(), bytes.size(), 0, reinterpret_cast<sockaddr*>(&peer),
           sizeof(peer));
}

CSnmpPdu MakeResponse(const CSnmpPdu& request, long nErrorStatus) {
    // A copy of the request keeps its ID, community and variables; only the type and error status
    // change.
    CSnmpPdu response = request;
    response.nType = PDU_RESPONSE;
    response.nErrorStatus = nErrorStatus;
    return response;
}

CSnmpVarBind IntVar(const std::vector<uint32_t>& oid, long nValue) {
    CSnmpVarBind var;
    var.oid = oid;
    var.nType = ASN_TYPE_INTEGER;
    var.nInteger = nValue;
    return var;
}

CSnmpVarBind BytesVar(const std::vector<uint32_t>& oid, const std::vector<uint8_t>& bytes) {
    CSnmpVarBind var;
    var.oid = oid;
    var.nType = ASN_TYPE_OCTET_STRING;
    var.bytes = bytes;
    return var;
}

CSnmpVarBind TextVar(const std::vector<uint32_t>& oid, const std::string& strText) {
    // The text's bytes are used as they are, with no terminator.
    return BytesVar(oid, std::vector<uint8_t>(strText.begin(), strText.end()));
}

CSnmpVarBind AddressVar(const std::vector<uint32_t>& oid, const std::string& strAddress) {
    CSnmpVarBind var;
    var.oid = oid;
    var.nType = ASN_TYPE_IPADDRESS;
    in_addr addr{};
    inet_pton(AF_INET, strAddress.c_str(), &addr);
    const auto* p = reinterpret_cast<const uint8_t*>(&addr.s_addr);
    var.bytes.assign(p, p + 4);
    return var;
}

CSnmpVarBind PlausibleAnswer(const CSnmpVarBind& asked, const std::string& strAddress) {
    // The whole OID is compared, .0 included, as ObjectOid builds it.
    const auto is = [&](const char* pszName) { return asked.oid == ObjectOid(pszName); };
    if (is("sysDescr"))
        return TextVar(asked.oid, "11Mbps Wireless Access Point (Version 2.0)");
    if (is("sysDeviceInfo")) {
        std::vector<uint8_t> info(16, 0);
        info[12] = 0x10;
        return BytesVar(asked.oid, info);
    }
    if (is("operEthernetAddress"))
        return BytesVar(asked.oid, {0x00, 0x90, 0xD1, 0x00, 0x00, 0x02});
    if (is("operIPAddress"))
        return AddressVar(asked.oid, strAddress);
    if (is("operIPMask"))
        return AddressVar(asked.oid, "255.0.0.0");
    if (is("operGateway"))
        return AddressVar(asked.oid, "127.0.0.1");
    if (is("operESSID"))
        return TextVar(asked.oid, "orvan");
    if (is("operAccessPointName"))
        return TextVar(asked.oid, "");
    for (const char* pszKey :
         {"defaultWEPKey1", "defaultWEPKey2", "defaultWEPKey3", "defaultWEPKey4"})
        if (is(pszKey))
            return BytesVar(asked.oid, std::vector<uint8_t>(5, 0));
    if (is("operRTSThreshold"))
        return IntVar(asked.oid, 2346);
    if (is("privacyWEPEnable") || is("operDHCP") || is("AuthorizationMacEnable"))
        return IntVar(asked.oid, 2);
    // Any object not named above is answered with INTEGER 1.
    return IntVar(asked.oid, 1);
}

std::string TestMibPath() {
    // ORVANAP_BIN_DIR is fixed when the tests are compiled.
    return std::string(ORVANAP_BIN_DIR) + "/KV93L204.mib";
}

std::vector<uint32_t> ObjectOid(const std::string& strName) {
    static CSnmpMib mib;
    // The MIB is loaded on first use and shared by every later call. While loading has not
    // succeeded, each call tries again.
    if (!mib.IsLoaded())
        mib.LoadMib(TestMibPath());
    std::vector<uint32_t> oid;
    ParseOid(mib.NameToOid(strName), oid);
    // The .0 instance is appended, so a.b.c from the MIB becomes a.b.c.0.
    oid.push_back(0);
    return oid;
}

} // namespace orvan::test

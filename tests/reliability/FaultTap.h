// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <netinet/in.h>
#include <sys/types.h>

// A tap between orvanap-cli and orvanap-sim that makes access points go silent at an
// exact step of an operation. It forwards every SNMP and firmware datagram of the
// simulator's access points (and the discovery broadcast) and, at the first datagram a
// trigger picks, stops the simulator with SIGSTOP before that datagram reaches it. What
// is sent to a stopped simulator is lost, as with a hung device; Thaw (or a set time)
// sends SIGCONT and forwarding goes on.
//
// The tap runs on a thread of its own, so it reads SNMP with its own small reader:
// net-snmp is not thread-safe and the command line uses it on the test's thread.

namespace orvan::test {

// What the tap reads of an SNMP request.
struct CTapRequest {
    uint8_t nPduType = 0;
    std::string strCommunity;
    std::vector<uint32_t> firstOid;   // with its trailing .0
    std::vector<uint8_t> firstOctets; // the first variable's value, when an octet string
    std::size_t nVariables = 0;
};

// Reads an SNMPv1 message far enough for CTapRequest; false for anything else.
bool ReadTapRequest(std::span<const uint8_t> datagram, CTapRequest& request);

class CFaultTap {
public:
    using SnmpTrigger = std::function<bool(const CTapRequest&)>;
    using TftpTrigger = std::function<bool(std::span<const uint8_t>)>;

    // A tap for the simulator nSimPid serving these access point addresses.
    CFaultTap(pid_t nSimPid, std::vector<std::string> agents, int nSimSnmpPort, int nSimTftpPort);
    ~CFaultTap();
    CFaultTap(const CFaultTap&) = delete;
    CFaultTap& operator=(const CFaultTap&) = delete;

    // Binds the tap's sockets (on free ports) and starts forwarding.
    bool Start(std::string& strError);
    int SnmpPort() const { return m_nSnmpPort; }
    int TftpPort() const { return m_nTftpPort; }

    // The first SNMP request (or firmware datagram) from now on that the trigger picks
    // stops the simulator; nThawAfterMs > 0 lets it go on that long afterwards.
    void FreezeAt(SnmpTrigger trigger, int nThawAfterMs = 0);
    void FreezeAtTftp(TftpTrigger trigger, int nThawAfterMs = 0);
    // Whether a trigger fired (and the simulator was stopped at it).
    bool Fired() const { return m_bFired; }
    // Waits at most nTimeoutMs for a trigger to fire.
    bool WaitFired(int nTimeoutMs) const;
    // SIGCONT; forwarding goes on.
    void Thaw();
    // Datagrams lost while the simulator was stopped.
    int Dropped() const { return m_nDropped; }
    // Every SNMP request forwarded or dropped, in order.
    std::vector<CTapRequest> Requests() const;

private:
    struct CEndpoint {
        std::string strAddress;
        int nSnmpSocket = -1;
        int nTftpSocket = -1;
    };

    void Run();
    void FromClient(int nSocket, const std::string& strAgent, bool bTftp);
    void FromSimulator(int nSocket, bool bTftp);
    void Freeze(int nThawAfterMs);
    void DoThaw();

    pid_t m_nSimPid;
    std::vector<CEndpoint> m_endpoints;
    int m_nBroadcastSocket = -1;
    int m_nUpSnmpSocket = -1;
    int m_nUpTftpSocket = -1;
    int m_nSimSnmpPort;
    int m_nSimTftpPort;
    int m_nSnmpPort = 0;
    int m_nTftpPort = 0;

    mutable std::mutex m_mutex;
    SnmpTrigger m_snmpTrigger;
    TftpTrigger m_tftpTrigger;
    int m_nThawAfterMs = 0;
    std::vector<CTapRequest> m_requests;
    std::atomic<bool> m_bFired{false};
    std::atomic<bool> m_bFrozen{false};
    std::atomic<bool> m_bStop{false};
    std::atomic<int> m_nDropped{0};
    long long m_nThawAtMs = 0; // steady clock, tap thread only
    sockaddr_in m_snmpClient{};
    sockaddr_in m_tftpClient{};
    std::thread m_thread;
};

// Triggers.
// A request of this type (PDU_GET or PDU_SET) whose first variable is this object,
// the nOccurrence-th such request from the time the trigger is set.
CFaultTap::SnmpTrigger RequestFor(uint8_t nPduType, const std::string& strObject,
                                  int nOccurrence = 1);
// The write of MAC table entry nIndex (from 1).
CFaultTap::SnmpTrigger MacEntryWrite(int nIndex);
// The read of MAC table entry nIndex (from 1).
CFaultTap::SnmpTrigger MacEntryRead(int nIndex);
// The firmware data block nBlock (from 1).
CFaultTap::TftpTrigger TftpDataBlock(int nBlock);

} // namespace orvan::test

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <csignal>
#include <deque>
#include <memory>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "sim/SimAccessPoint.h"
#include "sim/SimSetLog.h"

struct sockaddr_in;

// The simulator's sockets: each access point answers SNMP from its own loopback
// address; one socket on the broadcast address hears discovery for all of them. In the
// lab (a network namespace of its own) the access points have documentation addresses,
// and discovery is heard on the limited broadcast and on each subnet's broadcast address.

namespace orvan::sim {

struct CSimOptions {
    std::vector<CSimApConfig> accessPoints;
    std::string strBroadcast = "127.255.255.255";
    int nSnmpPort = 161;
    int nTftpPort = 69;
    double dDurationSeconds = 0; // 0: until a signal
    int nRestartMs = 2000;
    double dLoss = 0;     // fraction of SNMP datagrams dropped on receipt
    int nDelayMs = 0;     // every SNMP answer leaves this much later
    double dTftpLoss = 0; // fraction of firmware datagrams dropped on receipt
    unsigned nSeed = 1;
    std::string strMibPath;
    // Addresses beyond loopback, in a network namespace other than the machine's own.
    bool bLab = false;
    // The firmware port behaves as a plain TFTP server does with our request: it refuses
    // it from a port of its own (ERROR 4 "Unknown mode").
    bool bPlainTftp = false;
    // Every set request handled is appended here as a JSON line (SimSetLog.h); none when empty.
    std::string strSetLogPath;
    // Restarts nobody asked for, once per access point: right after it answered its N-th
    // request (counted from the start, every request it answered), or acknowledged the N-th
    // firmware data block it took; 0: never. Silent for nRestartMs, then back with what it
    // held, or with bForgetUnsaved what the last restart request stored.
    int nRebootAfterRequests = 0;
    int nRebootAfterBlocks = 0;
    bool bForgetUnsaved = false;
};

class CSimServer {
public:
    explicit CSimServer(CSimOptions options);
    ~CSimServer();
    CSimServer(const CSimServer&) = delete;
    CSimServer& operator=(const CSimServer&) = delete;

    // Loads the MIB and binds every socket.
    bool Start(std::string& strError);
    // Serves until *pStop is set or the duration is over. Returns the exit status.
    int Run(const volatile std::sig_atomic_t* pStop);

    std::size_t AccessPointCount() const { return m_aps.size(); }

private:
    struct CApSlot;
    struct CDelayed;

    bool BindSocket(const std::string& strAddress, int nPort, bool bReuse, int& nSocket,
                    std::string& strError);
    // The lab's access points take their masks from the interfaces that hold their
    // addresses; the broadcast addresses to listen on follow from them.
    bool PrepareLab(std::vector<std::string>& broadcasts, std::string& strError);
    void RefuseAsPlainTftp(CApSlot& slot, std::span<const uint8_t> datagram,
                           const std::string& strPeer, int nPeerPort);
    void OnSnmpDatagram(int nReceiver, bool bBroadcast);
    void OnTftpDatagram(CApSlot& slot);
    void SendFrom(int nSocket, const std::string& strAddress, int nPort,
                  const std::vector<uint8_t>& bytes);
    void SendFrom(int nSocket, const sockaddr_in& peer, const std::vector<uint8_t>& bytes);
    void AnswerFrom(CApSlot& slot, const CSnmpPdu& request, const std::string& strPeer,
                    int nPeerPort);
    // Rebinds access points that restarted onto a new address; true when a socket moved.
    bool FinishRestarts(Clock::time_point now);
    // A restart nobody asked for; a transfer in progress is lost with it.
    void RestartUnplanned(CApSlot& slot, Clock::time_point now);
    bool Drop(double dLoss);

    CSimOptions m_options;
    CSimCatalogue m_catalogue;
    std::vector<std::unique_ptr<CApSlot>> m_aps;
    std::vector<int> m_broadcastSockets;
    std::deque<CDelayed> m_delayed;
    std::mt19937 m_random;
    CSimSetLog m_setLog;
};

} // namespace orvan::sim

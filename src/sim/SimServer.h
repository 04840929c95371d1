#pragma once

#include <csignal>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "sim/SimAccessPoint.h"

// The simulator's sockets: each access point answers SNMP from its own loopback
// address; one socket on the broadcast address hears discovery for all of them.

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
    void OnSnmpDatagram(int nReceiver, bool bBroadcast);
    void OnTftpDatagram(CApSlot& slot);
    void SendFrom(int nSocket, const std::string& strAddress, int nPort,
                  const std::vector<uint8_t>& bytes);
    void AnswerFrom(CApSlot& slot, const CSnmpPdu& request, const std::string& strPeer,
                    int nPeerPort);
    void FinishRestarts(Clock::time_point now);
    bool Drop(double dLoss);

    CSimOptions m_options;
    CSimCatalogue m_catalogue;
    std::vector<std::unique_ptr<CApSlot>> m_aps;
    int m_nBroadcastSocket = -1;
    std::deque<CDelayed> m_delayed;
    std::mt19937 m_random;
};

} // namespace orvan::sim

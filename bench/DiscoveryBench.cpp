// SPDX-License-Identifier: GPL-3.0-or-later
// One discovery poll on the manager: how many access points it keeps, when the last
// one was stored, how long the poll took, and whether the kernel dropped datagrams
// for want of buffer space meanwhile (a machine-wide count, read before and after).

#include <fstream>
#include <sstream>

#include "BenchCommon.h"
#include "common/FrontEnd.h"
#include "snmp/SnmpManager.h"

using namespace orvan;
using namespace orvan::bench;

namespace {

// The Udp line of /proc/net/snmp: InErrors and RcvbufErrors.
std::pair<long, long> UdpErrors() {
    std::ifstream in("/proc/net/snmp");
    std::string strHeader, strValues, strLine;
    while (std::getline(in, strLine)) {
        if (strLine.rfind("Udp: ", 0) != 0)
            continue;
        if (strHeader.empty())
            strHeader = strLine;
        else
            strValues = strLine;
    }
    std::istringstream names(strHeader), values(strValues);
    std::string strName, strValue;
    long nInErrors = -1, nRcvbufErrors = -1;
    while (names >> strName && values >> strValue) {
        if (strName == "InErrors")
            nInErrors = std::atol(strValue.c_str());
        if (strName == "RcvbufErrors")
            nRcvbufErrors = std::atol(strValue.c_str());
    }
    return {nInErrors, nRcvbufErrors};
}

// Notes when the table grows, from the manager's keep-alive calls while it waits.
class CWatchingFrontEnd : public CSilentFrontEnd {
public:
    explicit CWatchingFrontEnd(const std::vector<CAPEntry>& table) : m_table(table) {}
    void KeepAlive() override {
        const int nCount = static_cast<int>(m_table.size());
        if (nCount != m_nSeen) {
            m_nSeen = nCount;
            m_lastGrowth = Clock::now();
        }
    }
    int MessageBox(const std::string& strText, const std::string&, unsigned nStyle) override {
        std::fprintf(stderr, "message: %s\n", strText.c_str());
        ++m_nMessages;
        return DefaultAnswer(nStyle);
    }
    Clock::time_point m_lastGrowth{};
    int m_nMessages = 0;

private:
    const std::vector<CAPEntry>& m_table;
    int m_nSeen = 0;
};

} // namespace

int main(int argc, char** argv) {
    const int nPort = IntOption(argc, argv, "--port", 0);
    const std::string strAddress = Option(argc, argv, "--address", "127.255.255.255");
    RequireLoopback(strAddress);
    const int nExpected = IntOption(argc, argv, "--expected", 0);
    std::vector<CAPEntry> table;
    CWatchingFrontEnd frontEnd(table);
    CNetworkSettings settings;
    settings.nAgentPort = nPort;
    settings.strDiscoveryAddress = strAddress;
    CTimings timings = DefaultTimings();
    // Keep-alive every millisecond, so that the growth of the table is seen closely.
    timings.nKeepAliveIntervalMs = 1;
    CSnmpManager manager(frontEnd, settings, timings);

    const auto errorsBefore = UdpErrors();
    const Clock::time_point start = Clock::now();
    const bool bOk = manager.DiscoverAccessPoints(table);
    const int nCount = static_cast<int>(table.size());
    const Clock::time_point end = Clock::now();
    const auto errorsAfter = UdpErrors();
    frontEnd.KeepAlive();

    int nDistinct = 0;
    for (const CAPEntry& entry : table)
        nDistinct += !entry.m_strIpAddress.empty();
    const double dLastMs =
        nCount > 0 ? MicrosecondsSince(start, frontEnd.m_lastGrowth) / 1000.0 : 0.0;
    std::printf("{\"name\": \"discovery\", \"expected\": %d, \"found\": %d, \"filled\": %d, "
                "\"ok\": %s, \"messages\": %d, \"poll_ms\": %.3f, \"last_answer_ms\": %.3f, "
                "\"not_taken\": %d, \"udp_in_errors\": %ld, \"udp_rcvbuf_errors\": %ld}\n",
                nExpected, nCount, nDistinct, bOk ? "true" : "false", frontEnd.m_nMessages,
                MicrosecondsSince(start, end) / 1000.0, dLastMs,
                manager.Control()->DroppedDatagrams(), errorsAfter.first - errorsBefore.first,
                errorsAfter.second - errorsBefore.second);
    return bOk ? 0 : 1;
}

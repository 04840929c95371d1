// SPDX-License-Identifier: GPL-3.0-or-later
// SNMP benchmarks, one mode per process (net-snmp keeps global state):
//   manager    GetConfigurationValues (three gets) on CSnmpManager, timed per call
//   netsnmp    the same three gets through net-snmp's synchronous session API
//   throughput one synchronous net-snmp client: gets of one object per second
//   oid        the numeric OIDs of MIB names, and the first one's value in hexadecimal

#include <arpa/inet.h>
#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include <sstream>

#include "BenchCommon.h"
#include "common/FrontEnd.h"
#include "snmp/SnmpManager.h"

using namespace orvan;
using namespace orvan::bench;

namespace {

// The three requests of one configuration read on firmware 1.4 and later.
const std::vector<std::vector<std::string>> kConfigRequests = {
    {"sysDeviceInfo", "operIPAddress", "operIPMask", "operEthernetAddress", "operChannelID",
     "operGateway"},
    {"operESSID", "privacyWEPEnable", "AssociatedSTAsNum", "operRTSThreshold",
     "operAccessPointName", "operDHCP"},
    {"operSSIDBroadcasting"},
};

// Set once in main from --samples before any mode runs; when true, the raw per-call times are
// appended to the printed statistics.
bool g_bSamples = false;

// Returns an empty string without --samples, so PrintStats then gets no extra fields; RunNetSnmp
// passes it through as is.
std::string SamplesExtra(const std::vector<double>& samples) {
    return g_bSamples ? SamplesJson(samples) : std::string();
}

// Times each GetConfigurationValues call on the project's own manager, after one connect.
// Connection failure or any failed read returns 1 before anything is printed, so a partial run
// never reports statistics.
int RunManager(const std::string& strHost, int nPort, const std::string& strCommunity,
               int nIterations) {
    CSilentFrontEnd frontEnd;
    CNetworkSettings settings;
    settings.nAgentPort = nPort;
    CSnmpManager manager(frontEnd, settings);
    if (!manager.ConnectToAgent(strHost, strCommunity)) {
        std::fprintf(stderr, "connect failed: %d\n", manager.GetLastError());
        return 1;
    }
    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(nIterations));
    // The loop runs a twentieth more than asked and drops those first calls: with the default 2000
    // iterations, 2100 reads are made, the first 100 are discarded and 2000 samples are kept.
    for (int i = 0; i < nIterations / 20 + nIterations; ++i) {
        const Clock::time_point start = Clock::now();
        const std::optional<CAPConfig> config = manager.GetConfigurationValues();
        const double dUs = MicrosecondsSince(start, Clock::now());
        // A reply whose ESSID is empty counts as a failed read as well, so the run stops instead
        // of timing incomplete answers.
        if (!config || config->m_strEssid.empty()) {
            std::fprintf(stderr, "read failed: %d\n", manager.GetLastError());
            return 1;
        }
        // The first twentieth warms caches and is not counted.
        if (i >= nIterations / 20)
            samples.push_back(dUs);
    }
    // The manager's count of dropped datagrams is reported with the statistics, so lost packets
    // that were retried show up next to the times they lengthened.
    PrintStats("config_read_manager", "us", Summarise(samples),
               "\"dropped\": " + std::to_string(manager.Control()->DroppedDatagrams()) +
                   (g_bSamples ? ", " + SamplesJson(samples) : ""));
    return 0;
}

// net-snmp as a client program would start it, minus configuration files and the
// default MIB modules; then our MIB file, so that the requests name the same objects.
bool StartNetSnmp(const std::string& strMib) {
    // Not reading configuration files or persistent state keeps every process starting from the
    // same library settings, whatever is in the user's net-snmp folders.
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DONT_READ_CONFIGS, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_LOAD, 1);
    netsnmp_ds_set_boolean(NETSNMP_DS_LIBRARY_ID, NETSNMP_DS_LIB_DISABLE_PERSISTENT_SAVE, 1);
    // An empty MIBS must be set before init_snmp, which reads it at start-up; only the MIB file
    // read next is then known.
    setenv("MIBS", "", 1);
    init_snmp("orvanap-bench");
    // An empty path skips the MIB read; the throughput mode relies on this and resolves its OID
    // without it.
    if (!strMib.empty() && !read_mib(strMib.c_str())) {
        std::fprintf(stderr, "cannot read %s\n", strMib.c_str());
        return false;
    }
    return true;
}

// Tries the name as a MIB node first and then as an object identifier in text form. On success
// oidOut is replaced by the resolved sub-identifiers; on failure it is left as it was.
bool ResolveName(const std::string& strName, std::vector<oid>& oidOut) {
    oid buffer[MAX_OID_LEN];
    size_t nLength = MAX_OID_LEN;
    if (!get_node(strName.c_str(), buffer, &nLength) &&
        !read_objid(strName.c_str(), buffer, &nLength))
        return false;
    oidOut.assign(buffer, buffer + nLength);
    return true;
}

// The peer is built as "udp:host:port" and the session is SNMPv1 with the given community. On
// failure net-snmp's own error text is printed and null is returned, which every caller checks.
netsnmp_session* OpenSession(const std::string& strHost, int nPort,
                             const std::string& strCommunity) {
    netsnmp_session session;
    snmp_sess_init(&session);
    const std::string strPeer = "udp:" + strHost + ":" + std::to_string(nPort);
    session.peername = const_cast<char*>(strPeer.c_str());
    session.version = SNMP_VERSION_1;
    session.community = reinterpret_cast<u_char*>(const_cast<char*>(strCommunity.c_str()));
    session.community_len = strCommunity.size();
    // The manager's schedule: four attempts, 1, 2, 3 and 4 s; net-snmp doubles instead.
    session.timeout = 1000000;
    // Retries count the attempts after the first, so 3 here gives the four attempts.
    session.retries = 3;
    netsnmp_session* pSession = snmp_open(&session);
    if (!pSession)
        snmp_perror("snmp_open");
    return pSession;
}

// What a client keeps of an answer: integers, texts and dotted addresses.
struct CValues {
    std::vector<long> numbers;
    std::vector<std::string> texts;
};

// Sends one GET carrying a null-valued binding per OID and appends the answer to values without
// clearing it. The caller can therefore gather several requests into one CValues, as RunNetSnmp
// does. Any binding of another type, such as a counter, makes the whole get fail, though the
// values kept before it stay appended.
bool Get(netsnmp_session* pSession, const std::vector<std::vector<oid>>& oids, CValues& values) {
    netsnmp_pdu* pRequest = snmp_pdu_create(SNMP_MSG_GET);
    for (const auto& name : oids)
        snmp_add_null_var(pRequest, name.data(), name.size());
    netsnmp_pdu* pResponse = nullptr;
    const int nStatus = snmp_synch_response(pSession, pRequest, &pResponse);
    // Success needs the transport to succeed, a response to exist and the agent's error status to
    // be noError.
    bool bOk = nStatus == STAT_SUCCESS && pResponse && pResponse->errstat == SNMP_ERR_NOERROR;
    if (bOk) {
        for (netsnmp_variable_list* p = pResponse->variables; p; p = p->next_variable) {
            if (p->type == ASN_INTEGER) {
                values.numbers.push_back(*p->val.integer);
            } else if (p->type == ASN_OCTET_STR) {
                values.texts.emplace_back(reinterpret_cast<const char*>(p->val.string), p->val_len);
            } else if (p->type == ASN_IPADDRESS && p->val_len == 4) {
                char sz[INET_ADDRSTRLEN];
                inet_ntop(AF_INET, p->val.string, sz, sizeof sz);
                values.texts.emplace_back(sz);
            } else {
                bOk = false;
            }
        }
    }
    // The response is freed on both paths; values were copied out of it first.
    if (pResponse)
        snmp_free_pdu(pResponse);
    return bOk;
}

// Resolves every name of the three configuration requests once, before timing, so each timed
// iteration holds only the three round trips.
int RunNetSnmp(const std::string& strHost, int nPort, const std::string& strCommunity,
               int nIterations, const std::string& strMib) {
    if (!StartNetSnmp(strMib))
        return 1;
    std::vector<std::vector<std::vector<oid>>> requests;
    for (const auto& names : kConfigRequests) {
        requests.emplace_back();
        for (const auto& strName : names) {
            std::vector<oid> name;
            if (!ResolveName(strName, name)) {
                std::fprintf(stderr, "unknown object %s\n", strName.c_str());
                return 1;
            }
            // The appended 0 is the instance of a scalar object: a bare object name would not be a
            // gettable instance.
            name.push_back(0);
            requests.back().push_back(name);
        }
    }
    netsnmp_session* pSession = OpenSession(strHost, nPort, strCommunity);
    if (!pSession)
        return 1;
    std::vector<double> samples;
    for (int i = 0; i < nIterations / 20 + nIterations; ++i) {
        CValues values;
        const Clock::time_point start = Clock::now();
        bool bOk = true;
        for (const auto& request : requests)
            bOk = Get(pSession, request, values) && bOk;
        const double dUs = MicrosecondsSince(start, Clock::now());
        if (!bOk || values.texts.empty()) {
            std::fprintf(stderr, "read failed\n");
            snmp_close(pSession);
            return 1;
        }
        // The same warm-up rule as the manager mode applies, so the two modes' samples are
        // comparable.
        if (i >= nIterations / 20)
            samples.push_back(dUs);
    }
    snmp_close(pSession);
    PrintStats("config_read_netsnmp", "us", Summarise(samples), SamplesExtra(samples));
    return 0;
}

// Sends back-to-back gets of one OID for nSeconds. Each sample runs from the end of the previous
// get to the end of this one, so loop overhead is included. The OID is used as given, with no
// instance appended.
int RunThroughput(const std::string& strHost, int nPort, const std::string& strCommunity,
                  const std::string& strOid, int nSeconds, const std::string& strLabel) {
    if (!StartNetSnmp({}))
        return 1;
    std::vector<oid> name;
    if (!ResolveName(strOid, name)) {
        std::fprintf(stderr, "bad OID %s\n", strOid.c_str());
        return 1;
    }
    netsnmp_session* pSession = OpenSession(strHost, nPort, strCommunity);
    if (!pSession)
        return 1;
    // One attempt of one second: a lost answer counts as a failure, not a slow get.
    pSession->retries = 0;
    long nGets = 0;
    long nFailures = 0;
    std::size_t nValueBytes = 0;
    std::vector<double> samples;
    const Clock::time_point start = Clock::now();
    const Clock::time_point end = start + std::chrono::seconds(nSeconds);
    Clock::time_point now = start;
    while (now < end) {
        CValues values;
        const bool bOk = Get(pSession, {name}, values);
        const Clock::time_point after = Clock::now();
        // A get counts only when exactly one value came back; a failed or unexpected answer is
        // counted as a failure and gives no sample.
        if (bOk && values.texts.size() + values.numbers.size() == 1) {
            ++nGets;
            // The size of the last good value is kept: sizeof(long) for an integer, or the text
            // length for a string or address.
            nValueBytes = values.texts.empty() ? sizeof(long) : values.texts.front().size();
            samples.push_back(MicrosecondsSince(now, after));
        } else {
            ++nFailures;
        }
        now = after;
    }
    snmp_close(pSession);
    // Measured up to the last get's end, which can pass the deadline by up to one get, at most the
    // one-second timeout; using the actual span keeps the rate honest.
    const double dSeconds = MicrosecondsSince(start, now) / 1e6;
    PrintStats("gets_" + strLabel, "us", Summarise(samples),
               "\"gets\": " + std::to_string(nGets) + ", \"failures\": " +
                   std::to_string(nFailures) + ", \"seconds\": " + std::to_string(dSeconds) +
                   ", \"value_bytes\": " + std::to_string(nValueBytes) + ", \"gets_per_second\": " +
                   std::to_string(static_cast<double>(nGets) / dSeconds));
    // A run with no successful get returns 1 even though its statistics were printed.
    return nGets > 0 ? 0 : 1;
}

// Splits strNames on commas, resolves each name, appends the scalar instance 0 and prints the
// dotted form; for example, "sysDescr" is printed with its numeric OID followed by ".0".
int RunOid(const std::string& strHost, int nPort, const std::string& strCommunity,
           const std::string& strNames, const std::string& strMib) {
    if (!StartNetSnmp(strMib))
        return 1;
    std::string strOids;
    std::vector<oid> first;
    std::stringstream names(strNames);
    for (std::string strName; std::getline(names, strName, ',');) {
        std::vector<oid> name;
        if (!ResolveName(strName, name)) {
            std::fprintf(stderr, "unknown object %s\n", strName.c_str());
            return 1;
        }
        name.push_back(0);
        if (first.empty())
            first = name;
        std::string strOid;
        for (oid n : name)
            strOid += (strOid.empty() ? "" : ".") + std::to_string(n);
        strOids += (strOids.empty() ? "" : ", ") + JsonText(strName) + ": " + JsonText(strOid);
    }
    // The first object's value as the agent holds it, in hexadecimal.
    std::string strHex;
    // The agent is queried only when a port was given; without one the output carries an empty
    // value_hex.
    if (nPort > 0 && !first.empty()) {
        netsnmp_session* pSession = OpenSession(strHost, nPort, strCommunity);
        CValues values;
        // The first object must come back as exactly one text value; an integer answer is refused
        // here.
        if (!pSession || !Get(pSession, {first}, values) || values.texts.size() != 1) {
            std::fprintf(stderr, "cannot read the first object\n");
            return 1;
        }
        snmp_close(pSession);
        // Each byte becomes two uppercase hexadecimal digits; sz holds the two digits and the
        // terminator.
        for (unsigned char c : values.texts.front()) {
            char sz[3];
            std::snprintf(sz, sizeof sz, "%02X", c);
            strHex += sz;
        }
    }
    std::printf("{\"name\": \"oid\", \"oids\": {%s}, \"value_hex\": \"%s\"}\n", strOids.c_str(),
                strHex.c_str());
    return 0;
}

} // namespace

// The mode must be the first argument and is matched exactly. Options may follow in any order, and
// an unknown mode returns 2, the same as the usage error.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_snmp manager|netsnmp|throughput|oid --host H "
                             "--port P [--community C] [--iterations N] [--samples] "
                             "[--seconds S] [--oid OID] [--objects NAME,...] [--label L]\n");
        return 2;
    }
    const std::string strMode = argv[1];
    g_bSamples = HasFlag(argc, argv, "--samples");
    const std::string strHost = Option(argc, argv, "--host", "127.0.0.2");
    // Every mode talks only to a loopback host, so this check comes before any mode runs.
    RequireLoopback(strHost);
    const int nPort = IntOption(argc, argv, "--port", 0);
    const std::string strCommunity = Option(argc, argv, "--community", "vindle");
    const int nIterations = IntOption(argc, argv, "--iterations", 2000);
    // --mib replaces the file FindMibFile finds; only the netsnmp and oid modes read a MIB file.
    const std::string strMib = Option(argc, argv, "--mib", FindMibFile());
    if (strMode == "manager")
        return RunManager(strHost, nPort, strCommunity, nIterations);
    if (strMode == "netsnmp")
        return RunNetSnmp(strHost, nPort, strCommunity, nIterations, strMib);
    if (strMode == "throughput")
        return RunThroughput(strHost, nPort, strCommunity, Option(argc, argv, "--oid"),
                             IntOption(argc, argv, "--seconds", 10),
                             Option(argc, argv, "--label", "agent"));
    if (strMode == "oid")
        return RunOid(strHost, nPort, strCommunity, Option(argc, argv, "--objects", "sysDescr"),
                      strMib);
    std::fprintf(stderr, "unknown mode %s\n", strMode.c_str());
    return 2;
}

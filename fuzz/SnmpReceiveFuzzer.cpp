// SPDX-License-Identifier: GPL-3.0-or-later
// The SNMP component's receive checks on the real Send: a request goes out over loopback
// UDP to a fake agent on 127.0.0.2 (or to 127.255.255.255), and while Send waits, the
// agent and strangers (the agent's address on another port, 127.0.0.3 on the agent's port
// and on another) answer with built messages, any bytes, or built messages with one byte
// changed. Only an answer from the agent's address and port (any address after a
// broadcast), with the request's identifier and community and the response type, is
// ever delivered; everything else is dropped and counted.

#include "FuzzFormats.h"

#include "snmp/SnmpComponent.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using namespace orvan;
using namespace orvan::fuzz;

namespace {

const char kAgentHost[] = "127.0.0.2";
const char kOtherHost[] = "127.0.0.3";
const char kBroadcast[] = "127.255.255.255";
// Send returns at the agent's last answer; this only bounds a run that went wrong.
constexpr int kAnswerTimeoutMs = 2000;
// A broadcast, or a request without the agent's last answer, waits out its time-out.
constexpr int kShortTimeoutMs = 5;
constexpr int kBindAttempts = 20;

int BoundSocket(const char* pszHost, int nPort) {
    const int nSocket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (nSocket < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(nPort));
    inet_pton(AF_INET, pszHost, &address.sin_addr);
    if (bind(nSocket, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        close(nSocket);
        return -1;
    }
    return nSocket;
}

int PortOf(int nSocket) {
    sockaddr_in address{};
    socklen_t nLength = sizeof(address);
    getsockname(nSocket, reinterpret_cast<sockaddr*>(&address), &nLength);
    return ntohs(address.sin_port);
}

// The fake agent and the strangers, one socket for each source, bound once.
struct CPeers {
    int sockets[RECEIVE_SOURCES] = {-1, -1, -1, -1};
    int ports[RECEIVE_SOURCES] = {};
    int nAgentPort = 0;
    bool bReady = false;

    CPeers() {
        for (int nAttempt = 0; nAttempt < kBindAttempts && !bReady; ++nAttempt) {
            Close();
            sockets[RECEIVE_FROM_AGENT] = BoundSocket(kAgentHost, 0);
            if (sockets[RECEIVE_FROM_AGENT] < 0)
                continue;
            nAgentPort = PortOf(sockets[RECEIVE_FROM_AGENT]);
            sockets[RECEIVE_FROM_AGENT_OTHER_PORT] = BoundSocket(kAgentHost, 0);
            // The agent's port on another address may be taken: then try another port.
            sockets[RECEIVE_FROM_OTHER_HOST] = BoundSocket(kOtherHost, nAgentPort);
            sockets[RECEIVE_FROM_OTHER_HOST_OTHER_PORT] = BoundSocket(kOtherHost, 0);
            bReady = true;
            for (int i = 0; i < RECEIVE_SOURCES; ++i) {
                bReady = bReady && sockets[i] >= 0;
                ports[i] = sockets[i] >= 0 ? PortOf(sockets[i]) : 0;
            }
        }
    }
    ~CPeers() { Close(); }
    void Close() {
        for (int& nSocket : sockets) {
            if (nSocket >= 0)
                close(nSocket);
            nSocket = -1;
        }
    }
    // What an earlier run left in the agent's socket (its requests).
    void Drain() {
        std::uint8_t buffer[2048];
        for (int i = 0;
             i < 64 && recv(sockets[RECEIVE_FROM_AGENT], buffer, sizeof(buffer), MSG_DONTWAIT) >= 0;
             ++i) {
        }
    }
};

CPeers& Peers() {
    static CPeers peers;
    return peers;
}

struct CSent {
    std::string strHost;
    int nPort = 0;
    std::vector<std::uint8_t> bytes;
};

struct CDelivery {
    std::string strRemoteHost;
    int nType = 0;
    long nRequestId = 0;
    std::string strCommunity;
    long nErrorStatus = 0;
    std::vector<std::string> values;
};

class CRecorder : public ISnmpControlEvents {
public:
    explicit CRecorder(CSnmpManagerControl& control) : m_control(control) {}
    void OnResponse() override {
        // Every event comes from inside Send.
        FUZZ_CHECK(m_control.GetState() == 1);
        CSnmpMessage& message = m_control.Message();
        CDelivery delivery;
        delivery.strRemoteHost = m_control.GetRemoteHost();
        delivery.nType = message.GetType();
        delivery.nRequestId = message.GetRequestId();
        delivery.strCommunity = message.GetCommunity();
        delivery.nErrorStatus = message.GetErrorStatus();
        for (int i = 1; i <= message.Variables().GetCount(); ++i)
            delivery.values.push_back(message.Variables().Item(i).GetValueText());
        m_deliveries.push_back(std::move(delivery));
    }
    void OnError(int nNumber, const std::string&) override {
        FUZZ_CHECK(nNumber == SNMP_ERROR_TIMEOUT);
        ++m_nErrors;
    }

    std::vector<CDelivery> m_deliveries;
    int m_nErrors = 0;

private:
    CSnmpManagerControl& m_control;
};

std::string CommunityFor(const CReceiveDatagram& d, const std::string& strRequest) {
    switch (d.nCommunity) {
    case RECEIVE_COMMUNITY_LONGER:
        return strRequest + "x";
    case RECEIVE_COMMUNITY_SHORTER:
        return strRequest.empty() ? strRequest : strRequest.substr(0, strRequest.size() - 1);
    case RECEIVE_COMMUNITY_CASE: {
        std::string strOther = strRequest;
        for (char& c : strOther) {
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
                c = static_cast<char>(c ^ 0x20);
                break;
            }
        }
        return strOther;
    }
    case RECEIVE_COMMUNITY_ANY:
        return d.strCommunity;
    default:
        return strRequest;
    }
}

std::vector<std::uint8_t> DatagramBytes(const CReceiveDatagram& d, long nRequestId,
                                        const std::string& strCommunity) {
    if (d.nKind == RECEIVE_RAW)
        return d.raw;
    CSnmpPdu pdu;
    pdu.nType = d.nPduType;
    pdu.nRequestId = nRequestId + d.nIdOffset;
    pdu.strCommunity = CommunityFor(d, strCommunity);
    pdu.nErrorStatus = d.nErrorStatus;
    CSnmpVarBind var;
    var.oid = {1, 3, 6, 1, 2, 1, 1, 1, 0};
    var.nType = ASN_TYPE_OCTET_STRING;
    var.bytes = d.value;
    pdu.vars.push_back(var);
    std::vector<std::uint8_t> bytes;
    std::string strError;
    if (!EncodeSnmpPdu(pdu, bytes, strError))
        return d.value; // a type SNMPv1 cannot carry: its value's bytes stand in
    if (d.nKind == RECEIVE_MUTATED && !bytes.empty()) {
        const std::size_t nAt = d.nMutateAt % bytes.size();
        if (d.nMutateXor == 0)
            bytes.resize(nAt);
        else
            bytes[nAt] = static_cast<std::uint8_t>(bytes[nAt] ^ d.nMutateXor);
    }
    return bytes;
}

void SendFrom(int nSocket, int nPort, const std::vector<std::uint8_t>& bytes) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(nPort));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    const ssize_t nSent = sendto(nSocket, bytes.data(), bytes.size(), 0,
                                 reinterpret_cast<const sockaddr*>(&to), sizeof(to));
    FUZZ_CHECK(nSent == static_cast<ssize_t>(bytes.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    static const bool bStarted = [] {
        std::string strError;
        return StartSnmpLibrary(strError);
    }();
    FUZZ_CHECK(bStarted);
    CPeers& peers = Peers();
    FUZZ_CHECK(peers.bReady);
    peers.Drain();

    CFuzzInput input(pData, nSize);
    const CReceiveCase c = ReadReceiveCase(input);
    const long nRequestId = static_cast<long>(c.nRequestId) + 1;
    const bool bLastAnswer = !c.bBroadcast && !c.bNoLastAnswer;
    const std::string strDestination = c.bBroadcast ? kBroadcast : kAgentHost;

    CSnmpManagerControl control;
    CRecorder recorder(control);
    control.Advise(&recorder);
    control.Open();
    control.SetTimeout(bLastAnswer ? kAnswerTimeoutMs : kShortTimeoutMs);
    control.SetRemoteHost(strDestination);
    control.SetRemotePort(peers.nAgentPort);
    CSnmpMessage& message = control.Message();
    message.Clear();
    message.SetCommunity(c.strCommunity);
    // A broadcast goes out as a set request: no simulator of another test answers that.
    const bool bSet = c.bSet || c.bBroadcast;
    message.SetType(bSet ? 0x23 : 0x20);
    message.SetRequestId(nRequestId);
    CSnmpVariable variable;
    variable.SetOid("1.3.6.1.2.1.1.1.0");
    variable.SetType(SNMP_VAR_OCTETS);
    variable.SetValueText("orvan");
    message.Variables().Add(variable);

    // The datagrams in the order they are sent, the agent's last answer at the end.
    std::vector<CSent> sent;
    const char* const hosts[RECEIVE_SOURCES] = {kAgentHost, kAgentHost, kOtherHost, kOtherHost};
    for (const CReceiveDatagram& d : c.datagrams)
        sent.push_back({hosts[d.nSource], peers.ports[d.nSource],
                        DatagramBytes(d, nRequestId, c.strCommunity)});
    if (bLastAnswer) {
        CReceiveDatagram last;
        last.value = {'l', 'a', 's', 't'};
        sent.push_back(
            {kAgentHost, peers.nAgentPort, DatagramBytes(last, nRequestId, c.strCommunity)});
    }

    // While Send waits: check the request the agent got, then every datagram goes out.
    bool bSentAll = false;
    control.SetKeepAlive(
        [&] {
            if (bSentAll)
                return;
            bSentAll = true;
            if (!c.bBroadcast) {
                std::uint8_t buffer[2048];
                const ssize_t nReceived =
                    recv(peers.sockets[RECEIVE_FROM_AGENT], buffer, sizeof(buffer), MSG_DONTWAIT);
                FUZZ_CHECK(nReceived > 0);
                CSnmpPdu request;
                FUZZ_CHECK(DecodeSnmpPdu(buffer, static_cast<std::size_t>(nReceived), request));
                FUZZ_CHECK(request.nType == (bSet ? PDU_SET : PDU_GET));
                FUZZ_CHECK(request.nRequestId == nRequestId);
                FUZZ_CHECK(request.strCommunity == c.strCommunity);
            }
            const int nManagerPort = control.LocalPort();
            FUZZ_CHECK(nManagerPort > 0);
            for (const CSent& datagram : sent) {
                for (int nSource = 0; nSource < RECEIVE_SOURCES; ++nSource) {
                    if (hosts[nSource] == datagram.strHost &&
                        peers.ports[nSource] == datagram.nPort) {
                        SendFrom(peers.sockets[nSource], nManagerPort, datagram.bytes);
                        break;
                    }
                }
            }
        },
        1);

    control.Send();

    FUZZ_CHECK(control.GetState() == 0);
    FUZZ_CHECK(control.GetRemoteHost() == strDestination);
    const std::vector<CDelivery>& deliveries = recorder.m_deliveries;
    // A unicast request ends with one answer or with the time-out; a broadcast always
    // waits out its time-out.
    if (c.bBroadcast) {
        FUZZ_CHECK(recorder.m_nErrors == 1);
    } else {
        FUZZ_CHECK(deliveries.size() <= 1);
        FUZZ_CHECK(recorder.m_nErrors == (deliveries.empty() ? 1 : 0));
    }
    if (bLastAnswer)
        FUZZ_CHECK(deliveries.size() == 1);

    // The datagrams read so far are the first ones sent: each was delivered or dropped.
    const std::size_t nRead =
        deliveries.size() + static_cast<std::size_t>(control.DroppedDatagrams());
    FUZZ_CHECK(nRead <= sent.size());
    std::size_t nDelivered = 0;
    for (std::size_t i = 0; i < nRead; ++i) {
        const CSent& datagram = sent[i];
        CSnmpPdu pdu;
        const bool bAnswer = datagram.nPort == peers.nAgentPort &&
                             (c.bBroadcast || datagram.strHost == kAgentHost) &&
                             DecodeSnmpPdu(datagram.bytes.data(), datagram.bytes.size(), pdu) &&
                             pdu.nType == PDU_RESPONSE && pdu.nRequestId == nRequestId &&
                             pdu.strCommunity == c.strCommunity;
        if (!bAnswer)
            continue;
        FUZZ_CHECK(nDelivered < deliveries.size());
        const CDelivery& delivery = deliveries[nDelivered++];
        FUZZ_CHECK(delivery.strRemoteHost == datagram.strHost);
        FUZZ_CHECK(delivery.nType == 0x22 && delivery.nRequestId == nRequestId);
        FUZZ_CHECK(delivery.strCommunity == c.strCommunity);
        FUZZ_CHECK(delivery.nErrorStatus == pdu.nErrorStatus);
        FUZZ_CHECK(delivery.values.size() == pdu.vars.size());
        for (std::size_t n = 0; n < pdu.vars.size(); ++n)
            FUZZ_CHECK(delivery.values[n] ==
                       CSnmpVariable::FromVarBind(pdu.vars[n]).GetValueText());
        // A unicast request takes the first answer and reads nothing after it.
        if (!c.bBroadcast)
            FUZZ_CHECK(i + 1 == nRead);
    }
    FUZZ_CHECK(nDelivered == deliveries.size());
    return 0;
}

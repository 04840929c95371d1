// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "snmp/SnmpCodec.h"

struct sockaddr_in;

// The SNMP component: a manager that sends one message and delivers the answers as
// events, the message with its variables, and the MIB that turns names into OIDs.
// A failure is thrown as CSnmpException with a source and a description; the
// operations of CSnmpManager catch it at their boundary.

namespace orvan {

class CSnmpException : public std::runtime_error {
public:
    CSnmpException(std::string strSource, std::string strDescription)
        : std::runtime_error(strSource + strDescription), m_strSource(std::move(strSource)),
          m_strDescription(std::move(strDescription)) {}
    const std::string& Source() const { return m_strSource; }
    const std::string& Description() const { return m_strDescription; }

private:
    std::string m_strSource;
    std::string m_strDescription;
};

// Variable types as the manager sets them.
enum ESnmpVariableType : int {
    SNMP_VAR_INTEGER = 1,
    SNMP_VAR_OCTETS = 2,
    SNMP_VAR_IPADDRESS = 4,
};

class CSnmpVariable {
public:
    void SetOid(const std::string& strOid);
    // An OID already in numbers (resolved once by the caller): nothing to parse.
    void SetNumericOid(const std::vector<uint32_t>& oid);
    // Dotted text, made when asked: answers are read by position, rarely by name.
    std::string GetOid() const;
    // 1 integer, 2 octet string, 4 IP address.
    void SetType(int nType);
    int GetType() const;
    // Integers in decimal, addresses dotted, octet strings as their bytes.
    void SetValueText(const std::string& strText);
    std::string GetValueText() const;
    // Octet strings as bytes.
    void SetValue(const std::vector<uint8_t>& bytes);
    std::vector<uint8_t> GetValue() const;

    // The wire form, for the manager and for received answers.
    CSnmpVarBind ToVarBind() const;
    static CSnmpVariable FromVarBind(const CSnmpVarBind& var);
    static CSnmpVariable FromVarBind(CSnmpVarBind&& var);

    // Overwrites the value's bytes (a password set or echoed travels as one), then empties it.
    void Wipe();

private:
    CSnmpVarBind m_var;
};

class CSnmpVariables {
public:
    int GetCount() const { return static_cast<int>(m_items.size()); }
    // 1-based, in request order; an index out of range is a component failure.
    const CSnmpVariable& Item(int nIndex) const;
    void Add(const CSnmpVariable& variable) { m_items.push_back(variable); }
    void Add(CSnmpVariable&& variable) { m_items.push_back(std::move(variable)); }
    void Clear() { m_items.clear(); }
    // Overwrites every value, then empties the collection.
    void Wipe();

private:
    std::vector<CSnmpVariable> m_items;
};

// Message types of CSnmpMessage: the requests we send, and the answer.
inline constexpr int SNMP_MESSAGE_GET = 0x20;
inline constexpr int SNMP_MESSAGE_GET_NEXT = 0x21;
inline constexpr int SNMP_MESSAGE_RESPONSE = 0x22;
inline constexpr int SNMP_MESSAGE_SET = 0x23;

class CSnmpMessage {
public:
    // Empties the variables and the error fields; the community stays.
    void Clear();
    void SetCommunity(const std::string& strCommunity) { m_strCommunity = strCommunity; }
    const std::string& GetCommunity() const { return m_strCommunity; }
    // One of SNMP_MESSAGE_*.
    void SetType(int nType);
    int GetType() const { return m_nType; }
    void SetRequestId(long nId) { m_nRequestId = nId; }
    long GetRequestId() const { return m_nRequestId; }
    long GetErrorStatus() const { return m_nErrorStatus; }
    long GetErrorIndex() const { return m_nErrorIndex; }
    CSnmpVariables& Variables() { return m_variables; }
    const CSnmpVariables& Variables() const { return m_variables; }

    CSnmpPdu ToPdu() const;
    void FromPdu(const CSnmpPdu& pdu);
    // Takes the answer's variables over instead of copying them.
    void FromPdu(CSnmpPdu&& pdu);

    // Overwrites the community and the variables' values, then empties the message.
    void Wipe();

private:
    std::string m_strCommunity;
    int m_nType = SNMP_MESSAGE_GET;
    long m_nRequestId = 0;
    long m_nErrorStatus = 0;
    long m_nErrorIndex = 0;
    CSnmpVariables m_variables;
};

// Who hears the manager's events.
class ISnmpControlEvents {
public:
    virtual ~ISnmpControlEvents() = default;
    virtual void OnResponse() = 0;
    virtual void OnError(int nNumber, const std::string& strDescription) = 0;
};

inline constexpr int SNMP_ERROR_TIMEOUT = 10060;
// The user ended the wait (the number of an interrupted call).
inline constexpr int SNMP_ERROR_CANCELLED = 10004;

// States of CSnmpManagerControl.
inline constexpr int SNMP_CONTROL_IDLE = 0;
inline constexpr int SNMP_CONTROL_SENDING = 1;

class CSnmpManagerControl {
public:
    CSnmpManagerControl();
    ~CSnmpManagerControl();
    CSnmpManagerControl(const CSnmpManagerControl&) = delete;
    CSnmpManagerControl& operator=(const CSnmpManagerControl&) = delete;

    void Advise(ISnmpControlEvents* pEvents) { m_pEvents = pEvents; }
    // Called every nIntervalMs while Send waits.
    void SetKeepAlive(std::function<void()> fnKeepAlive, int nIntervalMs);
    // Asked after every keep-alive: true ends the wait at once with event Error 10004.
    void SetCancelCheck(std::function<bool()> fnCancelled) {
        m_fnCancelled = std::move(fnCancelled);
    }

    // Opens the UDP socket; nothing can be sent before.
    void Open();
    void SetTimeout(int nMilliseconds) { m_nTimeoutMs = nMilliseconds; }
    int GetTimeout() const { return m_nTimeoutMs; }
    // While an answer is delivered, the address of the agent that sent it.
    void SetRemoteHost(const std::string& strHost) { m_strRemoteHost = strHost; }
    const std::string& GetRemoteHost() const { return m_strRemoteHost; }
    void SetRemotePort(int nPort) { m_nRemotePort = nPort; }
    int GetRemotePort() const { return m_nRemotePort; }
    // The interfaces a message to the limited broadcast goes out of, one
    // datagram each; empty: every up interface that can broadcast, loopback never.
    void SetBroadcastInterfaces(std::vector<std::string> names) {
        m_broadcastInterfaces = std::move(names);
    }
    // While an answer is delivered, the interface it came in on (empty if unknown).
    const std::string& GetReceivingInterface() const { return m_strReceivingInterface; }
    // SNMP_CONTROL_SENDING while a message is out, else SNMP_CONTROL_IDLE.
    int GetState() const { return m_nState; }
    CSnmpMessage& Message() { return m_message; }
    // Overwrites what the component keeps of the last exchange: the message (community and
    // values) and the last datagram received.
    void ForgetSecrets();

    // For the next Send only: another request to the same agent, sent right after the
    // message with its own request ID and community. Its answer is delivered like the
    // message's; GetAnsweredRequestId tells them apart.
    void AddRequest(const CSnmpMessage& message) { m_extraRequests.push_back(message); }
    // For the next Send only: an answer that carries nEarlierId, the ID of an earlier attempt
    // of the request with nRequestId, counts as that request's answer (an agent that
    // answers late is still heard). An answer to any other request is never taken.
    void AcceptEarlierAttempt(long nRequestId, long nEarlierId) {
        m_earlierAttempts.emplace_back(nRequestId, nEarlierId);
    }
    // While an answer is delivered: the request it answers (its ID in this Send, also when
    // the answer carries an earlier attempt's).
    long GetAnsweredRequestId() const { return m_nAnsweredRequestId; }
    // Called from an event: the wait of a Send to one agent ends after this answer, though
    // other requests of the Send are still unanswered.
    void StopWaiting() { m_bStopWaiting = true; }

    // Sends the message (and the requests added) and waits. To one agent: returns once
    // each request has its answer (event Response for each) or after the time-out (event
    // Error 10060 when a request went unanswered). To a broadcast address: delivers every
    // answer that arrives within the time-out, then Error 10060. The
    // limited broadcast goes out of each broadcast interface; when interfaces are named and
    // none of them can broadcast, nothing is sent and the failure names them. A wait the
    // cancel check ends gives Error 10004 instead.
    void Send();

    // Datagrams dropped because they were malformed or did not answer our request.
    int DroppedDatagrams() const { return m_nDropped; }
    // The local port of the socket, once open.
    int LocalPort() const;

private:
    bool IsBroadcast(uint32_t nAddress) const;
    // Sends the datagram to the limited broadcast once per broadcast interface.
    void SendLimitedBroadcast(const std::vector<uint8_t>& datagram, const sockaddr_in& destination);

    ISnmpControlEvents* m_pEvents = nullptr;
    std::function<void()> m_fnKeepAlive;
    std::function<bool()> m_fnCancelled;
    int m_nKeepAliveMs = 10;
    int m_nSocket = -1;
    int m_nTimeoutMs = 1000;
    std::string m_strRemoteHost;
    std::string m_strDestination;
    int m_nRemotePort = 161;
    std::vector<std::string> m_broadcastInterfaces;
    std::string m_strReceivingInterface;
    int m_nState = SNMP_CONTROL_IDLE;
    int m_nDropped = 0;
    CSnmpMessage m_message;
    std::vector<CSnmpMessage> m_extraRequests;
    std::vector<std::pair<long, long>> m_earlierAttempts;
    long m_nAnsweredRequestId = 0;
    bool m_bStopWaiting = false;
    std::vector<uint8_t> m_receiveBuffer;
    bool m_bBroadcastKnown = false;
    bool m_bBroadcastCached = false;
    uint32_t m_nBroadcastChecked = 0;
};

// The MIB file's places, in the order it is looked for: each of DataFolders().
std::vector<std::string> MibFileCandidates();
// The first of them that exists; empty when none does.
std::string FindMibFile();

class CSnmpMib {
public:
    // Reads a MIB file; a failure carries what the parser said. An empty path is the
    // answer of FindMibFile when it found nothing: the failure names every place it tried.
    void LoadMib(const std::string& strPath);
    // The object's OID as dotted text, without the instance.
    std::string NameToOid(const std::string& strName) const;
    bool IsLoaded() const { return m_bLoaded; }

private:
    bool m_bLoaded = false;
};

} // namespace orvan

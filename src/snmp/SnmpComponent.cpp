// SPDX-License-Identifier: GPL-3.0-or-later
#include "snmp/SnmpComponent.h"

#include "common/SecretMemory.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>

#include "common/NetworkSettings.h"
#include "common/Platform.h"
#include "rules/SettingsRules.h"
#include "snmp/NetInterfaces.h"

// Declared by no header, but it is how net-snmp counts the MIB modules it could not parse.
extern "C" int gMibError;

namespace orvan {

namespace {

// Each exception thrown below carries one of these prefixes as its source, naming the part of the
// component that refused the call.
const char SOURCE_VARIABLE[] = "SNMP variable: ";
const char SOURCE_MESSAGE[] = "SNMP message: ";
const char SOURCE_MANAGER[] = "SNMP manager: ";
const char SOURCE_MIB[] = "SNMP MIB: ";
// Looked for in each data folder by MibFileCandidates, and named in LoadMib's error when none of
// them holds it.
const char MIB_FILE_NAME[] = "KV93L204.mib";

// The rules' address form, the one every check before a write applies: an address they
// take is never refused here, after other parts of the write have gone out.
bool AddressValue(const std::string& strText, uint32_t& nAddress) {
    const std::optional<CIpOctets> octets = ParseDottedAddress(strText);
    if (!octets)
        return false;
    nAddress = 0;
    for (const int nOctet : *octets)
        nAddress = nAddress << 8 | static_cast<uint32_t>(nOctet);
    return true;
}

// The inverse of AddressValue: it takes the same host-order number and gives the dotted text back.
std::string FormatAddress(uint32_t nAddress) {
    return DottedAddress(nAddress);
}

// Names are joined with ", "; an empty list gives an empty string.
std::string JoinedNames(const std::vector<std::string>& names) {
    std::string strNames;
    for (const std::string& strName : names)
        strNames += (strNames.empty() ? "" : ", ") + strName;
    return strNames;
}

} // namespace

// --- CSnmpVariable -------------------------------------------------------------------

void CSnmpVariable::SetOid(const std::string& strOid) {
    // The text is parsed into a local vector first, so a refused identifier leaves the variable's
    // old one in place.
    std::vector<uint32_t> oid;
    if (!ParseOid(strOid, oid))
        throw CSnmpException(SOURCE_VARIABLE, "\"" + strOid + "\" is not an object identifier.");
    m_var.oid = std::move(oid);
}

void CSnmpVariable::SetNumericOid(const std::vector<uint32_t>& oid) {
    // Unlike SetOid, only the count is checked here: at least two numbers, as ParseOid also
    // demands.
    if (oid.size() < 2)
        throw CSnmpException(SOURCE_VARIABLE, "An object identifier has at least two numbers.");
    m_var.oid = oid;
}

std::string CSnmpVariable::GetOid() const {
    // An identifier never set reads as an empty string.
    return m_var.oid.empty() ? std::string() : FormatOid(m_var.oid);
}

// Only three public types can be set; an unknown one throws before the variable changes.
void CSnmpVariable::SetType(int nType) {
    switch (nType) {
    case SNMP_VAR_INTEGER:
        m_var.nType = ASN_TYPE_INTEGER;
        break;
    case SNMP_VAR_OCTETS:
        m_var.nType = ASN_TYPE_OCTET_STRING;
        break;
    case SNMP_VAR_IPADDRESS:
        m_var.nType = ASN_TYPE_IPADDRESS;
        break;
    default:
        throw CSnmpException(SOURCE_VARIABLE,
                             "Unknown variable type " + std::to_string(nType) + ".");
    }
    m_var.nInteger = 0;
    m_var.bytes.clear();
    if (m_var.nType == ASN_TYPE_IPADDRESS)
        m_var.bytes.assign(4, 0);
}

// Types that only arrive in received messages (Counter, Gauge, TimeTicks, Opaque, OBJECT
// IDENTIFIER, Null) all read as 0.
int CSnmpVariable::GetType() const {
    switch (m_var.nType) {
    case ASN_TYPE_INTEGER:
        return SNMP_VAR_INTEGER;
    case ASN_TYPE_OCTET_STRING:
        return SNMP_VAR_OCTETS;
    case ASN_TYPE_IPADDRESS:
        return SNMP_VAR_IPADDRESS;
    default:
        return 0;
    }
}

void CSnmpVariable::SetValueText(const std::string& strText) {
    switch (m_var.nType) {
    case ASN_TYPE_INTEGER: {
        // strtoll sets errno only on overflow, so a value left from an earlier call would
        // otherwise read as a range error.
        errno = 0;
        char* pEnd = nullptr;
        long long nValue = strtoll(strText.c_str(), &pEnd, 10);
        // Empty text needs its own test: strtoll gives 0 with pEnd at the terminator. The range
        // takes both signed and unsigned 32-bit text, so "-1" and "4294967295" pass, while "12x"
        // fails on pEnd and "4294967296" on the upper bound.
        if (strText.empty() || *pEnd != 0 || errno == ERANGE || nValue < INT32_MIN ||
            nValue > UINT32_MAX)
            throw CSnmpException(SOURCE_VARIABLE, "\"" + strText + "\" is not an integer.");
        m_var.nInteger = static_cast<long>(nValue);
        break;
    }
    case ASN_TYPE_IPADDRESS: {
        uint32_t nAddress = 0;
        if (!AddressValue(strText, nAddress))
            throw CSnmpException(SOURCE_VARIABLE, "\"" + strText + "\" is not an IP address.");
        m_var.bytes = {static_cast<uint8_t>(nAddress >> 24), static_cast<uint8_t>(nAddress >> 16),
                       static_cast<uint8_t>(nAddress >> 8), static_cast<uint8_t>(nAddress)};
        break;
    }
    case ASN_TYPE_OCTET_STRING:
        // The text's bytes are taken as they are, with no terminator added.
        m_var.bytes.assign(strText.begin(), strText.end());
        break;
    default:
        // Reached while the type is still the default Null or a type that only comes from received
        // messages.
        throw CSnmpException(SOURCE_VARIABLE, "Set the variable's type before its value.");
    }
}

// The unsigned types come from DecodeSnmpPdu masked to 32 bits, so they print as non-negative
// decimals.
std::string CSnmpVariable::GetValueText() const {
    switch (m_var.nType) {
    case ASN_TYPE_INTEGER:
    case ASN_TYPE_COUNTER:
    case ASN_TYPE_GAUGE:
    case ASN_TYPE_TIMETICKS:
        return std::to_string(m_var.nInteger);
    case ASN_TYPE_IPADDRESS:
        // Bytes of any other length, which only a received message can hold, give empty text.
        if (m_var.bytes.size() != 4)
            return {};
        return FormatAddress(static_cast<uint32_t>(m_var.bytes[0]) << 24 |
                             static_cast<uint32_t>(m_var.bytes[1]) << 16 |
                             static_cast<uint32_t>(m_var.bytes[2]) << 8 | m_var.bytes[3]);
    case ASN_TYPE_OCTET_STRING:
    case ASN_TYPE_OPAQUE:
        // The bytes are returned raw and may include bytes that are not printable text.
        return std::string(m_var.bytes.begin(), m_var.bytes.end());
    case ASN_TYPE_OBJECT_ID:
        return FormatOid(m_var.oidValue);
    default:
        return {};
    }
}

// Only octet strings take raw bytes; an IpAddress goes through SetValueText, which keeps it at 4
// bytes.
void CSnmpVariable::SetValue(const std::vector<uint8_t>& bytes) {
    if (m_var.nType != ASN_TYPE_OCTET_STRING)
        throw CSnmpException(SOURCE_VARIABLE, "Only an octet string takes a byte array.");
    m_var.bytes = bytes;
}

// Opaque and IpAddress bytes are returned as well; every numeric or identifier type throws.
std::vector<uint8_t> CSnmpVariable::GetValue() const {
    switch (m_var.nType) {
    case ASN_TYPE_OCTET_STRING:
    case ASN_TYPE_OPAQUE:
    case ASN_TYPE_IPADDRESS:
        return m_var.bytes;
    default:
        throw CSnmpException(SOURCE_VARIABLE, "The value is not an octet string.");
    }
}

// The bytes are overwritten before clear(), because clear() keeps the old storage with its
// contents; the identifier and integer are left as they are.
void CSnmpVariable::Wipe() {
    std::fill(m_var.bytes.begin(), m_var.bytes.end(), uint8_t{0});
    m_var.bytes.clear();
}

// Encoding needs a name for every variable, so one without an identifier is refused here rather
// than in EncodeSnmpPdu.
CSnmpVarBind CSnmpVariable::ToVarBind() const {
    if (m_var.oid.empty())
        throw CSnmpException(SOURCE_VARIABLE, "The variable has no object identifier.");
    return m_var;
}

// Takes any type as it is, including those SetType cannot set, so received values keep their tags.
CSnmpVariable CSnmpVariable::FromVarBind(const CSnmpVarBind& var) {
    CSnmpVariable variable;
    variable.m_var = var;
    return variable;
}

CSnmpVariable CSnmpVariable::FromVarBind(CSnmpVarBind&& var) {
    CSnmpVariable variable;
    variable.m_var = std::move(var);
    return variable;
}

// --- CSnmpVariables, CSnmpMessage -------------------------------------------------------

const CSnmpVariable& CSnmpVariables::Item(int nIndex) const {
    // Indexes are 1-based: with three variables, 1 to 3 are valid, and 0 or 4 throws.
    if (nIndex < 1 || nIndex > GetCount())
        throw CSnmpException(SOURCE_MESSAGE,
                             "The message has no variable " + std::to_string(nIndex) + ".");
    return m_items[static_cast<std::size_t>(nIndex - 1)];
}

// Each variable's bytes are overwritten before the list is dropped.
void CSnmpVariables::Wipe() {
    for (CSnmpVariable& variable : m_items)
        variable.Wipe();
    m_items.clear();
}

// The community is overwritten and every variable wiped; the type and request ID are kept.
void CSnmpMessage::Wipe() {
    WipeSecret(m_strCommunity);
    m_variables.Wipe();
    m_nErrorStatus = 0;
    m_nErrorIndex = 0;
}

// Unlike Wipe, this keeps the community and drops the variables without overwriting them.
void CSnmpMessage::Clear() {
    m_variables.Clear();
    m_nErrorStatus = 0;
    m_nErrorIndex = 0;
}

void CSnmpMessage::SetType(int nType) {
    if (nType != SNMP_MESSAGE_GET && nType != SNMP_MESSAGE_GET_NEXT &&
        nType != SNMP_MESSAGE_RESPONSE && nType != SNMP_MESSAGE_SET)
        throw CSnmpException(SOURCE_MESSAGE, "Unknown message type " + std::to_string(nType) + ".");
    m_nType = nType;
}

CSnmpPdu CSnmpMessage::ToPdu() const {
    CSnmpPdu pdu;
    // The stored type is the PDU tag without its top bit (FromPdu masks it off), so setting 0x80
    // restores it: a GET kept as 0x20 goes out as 0xA0.
    pdu.nType = static_cast<uint8_t>(0x80 | m_nType);
    pdu.nRequestId = m_nRequestId;
    pdu.strCommunity = m_strCommunity;
    // Get and GetNext requests carry Null values: the copy loses any value that was set, while the
    // stored variable keeps it. Error status and index are never copied, so every request goes out
    // with 0.
    const bool bGet = m_nType == SNMP_MESSAGE_GET || m_nType == SNMP_MESSAGE_GET_NEXT;
    pdu.vars.reserve(static_cast<std::size_t>(m_variables.GetCount()));
    for (int i = 1; i <= m_variables.GetCount(); ++i) {
        CSnmpVarBind var = m_variables.Item(i).ToVarBind();
        if (bGet) {
            var.nType = ASN_TYPE_NULL;
            var.bytes.clear();
        }
        pdu.vars.push_back(std::move(var));
    }
    return pdu;
}

void CSnmpMessage::FromPdu(const CSnmpPdu& pdu) {
    // Masking with 0x7F gives the same form SetType and ToPdu use, e.g. PDU_RESPONSE 0xA2 becomes
    // 0x22.
    m_nType = pdu.nType & 0x7F;
    m_nRequestId = pdu.nRequestId;
    m_nErrorStatus = pdu.nErrorStatus;
    m_nErrorIndex = pdu.nErrorIndex;
    m_strCommunity = pdu.strCommunity;
    // Clear, not Wipe: the variables being replaced are dropped without overwriting.
    m_variables.Clear();
    for (const auto& var : pdu.vars)
        m_variables.Add(CSnmpVariable::FromVarBind(var));
}

void CSnmpMessage::FromPdu(CSnmpPdu&& pdu) {
    m_nType = pdu.nType & 0x7F;
    m_nRequestId = pdu.nRequestId;
    m_nErrorStatus = pdu.nErrorStatus;
    m_nErrorIndex = pdu.nErrorIndex;
    // The rvalue overload moves the community and each variable's contents instead of copying
    // them.
    m_strCommunity = std::move(pdu.strCommunity);
    m_variables.Clear();
    for (auto& var : pdu.vars)
        m_variables.Add(CSnmpVariable::FromVarBind(std::move(var)));
}

// --- CSnmpManagerControl -------------------------------------------------------------

CSnmpManagerControl::CSnmpManagerControl() = default;

CSnmpManagerControl::~CSnmpManagerControl() {
    // The socket is closed only when Open succeeded.
    if (m_nSocket >= 0)
        close(m_nSocket);
}

void CSnmpManagerControl::SetKeepAlive(std::function<void()> fnKeepAlive, int nIntervalMs) {
    m_fnKeepAlive = std::move(fnKeepAlive);
    // An interval of zero or less falls back to 10 ms.
    m_nKeepAliveMs = nIntervalMs > 0 ? nIntervalMs : 10;
}

void CSnmpManagerControl::Open() {
    // Open can be called again; an open socket is kept as it is.
    if (m_nSocket >= 0)
        return;
    // SOCK_CLOEXEC keeps the socket out of any program the process later starts.
    int nSocket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (nSocket < 0)
        throw CSnmpException(SOURCE_MANAGER,
                             std::string("Cannot create a UDP socket: ") + strerror(errno) + ".");
    int nOn = 1;
    // Discovery sends to a broadcast address; the kernel refuses that without the flag.
    if (setsockopt(nSocket, SOL_SOCKET, SO_BROADCAST, &nOn, sizeof(nOn)) != 0) {
        std::string strError = strerror(errno);
        close(nSocket);
        throw CSnmpException(SOURCE_MANAGER, "Cannot enable broadcasts: " + strError + ".");
    }
    // Each answer says which interface it came in on: the list shows it. Without it the
    // answers are still taken, only the interface stays unknown.
    setsockopt(nSocket, IPPROTO_IP, IP_PKTINFO, &nOn, sizeof(nOn));
    // The descriptor is kept only once the broadcast flag is set; a failure closes it before
    // throwing.
    m_nSocket = nSocket;
}

void CSnmpManagerControl::ForgetSecrets() {
    m_message.Wipe();
    // The buffer keeps its size, and only its contents are zeroed.
    std::fill(m_receiveBuffer.begin(), m_receiveBuffer.end(), uint8_t{0});
}

// Reads 0 when the manager is not open or the port cannot be read; a UDP socket that has not sent
// yet has no port and also reads 0.
int CSnmpManagerControl::LocalPort() const {
    if (m_nSocket < 0)
        return 0;
    sockaddr_in local{};
    socklen_t nLength = sizeof(local);
    if (getsockname(m_nSocket, reinterpret_cast<sockaddr*>(&local), &nLength) != 0)
        return 0;
    return ntohs(local.sin_port);
}

bool CSnmpManagerControl::IsBroadcast(uint32_t nAddress) const {
    // The mask test leaves out single-host interfaces, whose computed broadcast would be their own
    // address.
    if (nAddress == LIMITED_BROADCAST)
        return true;
    // A directed broadcast of one of this machine's networks (127.255.255.255 on loopback).
    for (const CNetInterface& item : ListNetInterfaces())
        if (item.m_nMask != 0xFFFFFFFFu && item.DirectedBroadcast() == nAddress)
            return true;
    return false;
}

void CSnmpManagerControl::SendLimitedBroadcast(const std::vector<uint8_t>& datagram,
                                               const sockaddr_in& destination) {
    // Only interfaces named in m_broadcastInterfaces are used when it has names; an empty list
    // imposes no names.
    const std::vector<CNetInterface> targets =
        BroadcastInterfaces(ListNetInterfaces(), m_broadcastInterfaces);
    if (targets.empty() && !m_broadcastInterfaces.empty())
        throw CSnmpException(SOURCE_MANAGER, "No interface named " +
                                                 JoinedNames(m_broadcastInterfaces) +
                                                 " is up, can broadcast and has an IPv4 address.");
    if (targets.empty()) {
        // A machine without a broadcast interface: the kernel routes it as it can.
        if (sendto(m_nSocket, datagram.data(), datagram.size(), 0,
                   reinterpret_cast<const sockaddr*>(&destination), sizeof(destination)) < 0)
            throw CSnmpException(SOURCE_MANAGER, std::string("Cannot send to ") +
                                                     LIMITED_BROADCAST_ADDRESS + ": " +
                                                     strerror(errno) + ".");
        return;
    }
    // Each interface is tried; the send fails only when every one refused.
    int nSent = 0;
    std::string strFailures;
    for (const CNetInterface& target : targets) {
        // The interface and its own address ride along with the datagram: the limited
        // broadcast leaves by that interface, whatever the routes say.
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
        iovec part{const_cast<uint8_t*>(datagram.data()), datagram.size()};
        msghdr message{};
        message.msg_name = const_cast<sockaddr_in*>(&destination);
        message.msg_namelen = sizeof(destination);
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof(control);
        cmsghdr* pHeader = CMSG_FIRSTHDR(&message);
        pHeader->cmsg_level = IPPROTO_IP;
        pHeader->cmsg_type = IP_PKTINFO;
        pHeader->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
        in_pktinfo info{};
        // The index picks the leaving interface and the source address is given in network order,
        // as the kernel expects.
        info.ipi_ifindex = static_cast<int>(target.m_nIndex);
        info.ipi_spec_dst.s_addr = htonl(target.m_nAddress);
        std::memcpy(CMSG_DATA(pHeader), &info, sizeof(info));
        if (sendmsg(m_nSocket, &message, 0) >= 0)
            ++nSent;
        else
            strFailures +=
                (strFailures.empty() ? "" : "; ") + target.m_strName + ": " + strerror(errno);
    }
    // One interface that took it is a search; the others may simply be down by now.
    if (nSent == 0)
        throw CSnmpException(SOURCE_MANAGER, std::string("Cannot send to ") +
                                                 LIMITED_BROADCAST_ADDRESS + " (" + strFailures +
                                                 ").");
}

void CSnmpManagerControl::Send() {
    // What was added for this Send is gone once it ends, however it ends.
    struct CRequestsGuard {
        CSnmpManagerControl& control;
        // Declared first, so its destructor runs last, after every other guard below, and also on
        // the early throws. Each Send then starts from m_message alone, with no extras, attempt
        // pairs or stop request left over.
        ~CRequestsGuard() {
            for (CSnmpMessage& extra : control.m_extraRequests)
                extra.Wipe();
            control.m_extraRequests.clear();
            control.m_earlierAttempts.clear();
            control.m_bStopWaiting = false;
        }
    } requestsGuard{*this};
    // Every check up to the state change throws with the state and host untouched.
    if (m_nSocket < 0)
        throw CSnmpException(SOURCE_MANAGER, "The manager is not open.");
    // Also refuses a Send started from an event handler while this one still waits.
    if (m_nState == SNMP_CONTROL_SENDING)
        throw CSnmpException(SOURCE_MANAGER, "A message is already being sent.");
    uint32_t nAddress = 0;
    if (!AddressValue(m_strRemoteHost, nAddress))
        throw CSnmpException(SOURCE_MANAGER,
                             "\"" + m_strRemoteHost + "\" is not a dotted IPv4 address.");
    if (m_nRemotePort <= 0 || m_nRemotePort > 65535)
        throw CSnmpException(SOURCE_MANAGER,
                             "Port " + std::to_string(m_nRemotePort) + " is not a UDP port.");

    // One entry per request of this Send: what its answer must carry, and whether it came.
    struct CPending {
        // The request ID and community an answer must repeat, the encoded bytes, and whether an
        // answer came.
        long nRequestId = 0;
        std::string strCommunity;
        std::vector<uint8_t> datagram;
        bool bAnswered = false;
    };
    std::vector<CPending> pending;
    // Every request is encoded before anything is sent, so an encoding failure throws with nothing
    // on the wire. m_message goes first, then the extras in order.
    auto addPending = [&](const CSnmpMessage& message) {
        const CSnmpPdu request = message.ToPdu();
        CPending entry{request.nRequestId, request.strCommunity, {}, false};
        std::string strError;
        if (!EncodeSnmpPdu(request, entry.datagram, strError))
            throw CSnmpException(SOURCE_MESSAGE, "Cannot encode the message: " + strError + ".");
        pending.push_back(std::move(entry));
    };
    // The datagrams hold communities: overwritten when the Send ends.
    struct CDatagramWiper {
        std::vector<CPending>& pending;
        ~CDatagramWiper() {
            for (CPending& entry : pending) {
                std::fill(entry.datagram.begin(), entry.datagram.end(), uint8_t{0});
                WipeSecret(entry.strCommunity);
            }
        }
    } datagramWiper{pending};
    addPending(m_message);
    for (const CSnmpMessage& extra : m_extraRequests)
        addPending(extra);

    sockaddr_in destination{};
    destination.sin_family = AF_INET;
    destination.sin_addr.s_addr = htonl(nAddress);
    destination.sin_port = htons(static_cast<uint16_t>(m_nRemotePort));
    // Asking the kernel for its interfaces costs more than the request: once per destination.
    if (!m_bBroadcastKnown || m_nBroadcastChecked != nAddress) {
        m_bBroadcastCached = IsBroadcast(nAddress);
        m_nBroadcastChecked = nAddress;
        m_bBroadcastKnown = true;
    }
    const bool bBroadcast = m_bBroadcastCached;
    // Broadcast answers never mark a request answered, so with one request every agent's answer
    // matches it.
    if (bBroadcast && pending.size() > 1)
        throw CSnmpException(SOURCE_MANAGER, "A broadcast carries one request only.");
    // A copy, because m_strRemoteHost is overwritten for each answer's handler and restored
    // afterwards.
    const std::string strDestination = m_strRemoteHost;

    struct CStateGuard {
        CSnmpManagerControl& control;
        ~CStateGuard() {
            control.m_nState = SNMP_CONTROL_IDLE;
            control.m_strRemoteHost = control.m_strDestination;
        }
    };
    // m_strDestination is set before the guard exists, so the guard restores the host from this
    // Send's value on any exit, including a throw from sending or from OnResponse.
    m_nState = SNMP_CONTROL_SENDING;
    m_strDestination = strDestination;
    CStateGuard guard{*this};

    // Answers to an earlier message that arrive late fail the request ID check below and
    // are counted there: no separate draining pass (one system call less per request).
    for (const CPending& entry : pending) {
        // Only the limited broadcast is sent interface by interface; a directed broadcast and a
        // single agent go through one plain sendto.
        if (nAddress == LIMITED_BROADCAST)
            SendLimitedBroadcast(entry.datagram, destination);
        else if (sendto(m_nSocket, entry.datagram.data(), entry.datagram.size(), 0,
                        reinterpret_cast<const sockaddr*>(&destination), sizeof(destination)) < 0)
            throw CSnmpException(SOURCE_MANAGER,
                                 "Cannot send to " + strDestination + ": " + strerror(errno) + ".");
    }

    // The request of this Send an answer's ID and community belong to; null for any other.
    auto answered = [&](long nId, const std::string& strCommunity) -> CPending* {
        for (CPending& entry : pending) {
            if (entry.bAnswered || entry.strCommunity != strCommunity)
                continue;
            if (entry.nRequestId == nId)
                return &entry;
            for (const auto& [nRequestId, nEarlierId] : m_earlierAttempts)
                if (nRequestId == entry.nRequestId && nEarlierId == nId)
                    return &entry;
        }
        return nullptr;
    };

    using Clock = std::chrono::steady_clock;
    // A negative time-out counts as 0: the loop ends at once and reports a time-out after sending.
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, m_nTimeoutMs));
    auto nextKeepAlive = Clock::now() + std::chrono::milliseconds(m_nKeepAliveMs);
    std::vector<uint8_t>& buffer = m_receiveBuffer;
    buffer.resize(65536);
    // A handler may set this during OnResponse to end the wait before every request is answered.
    m_bStopWaiting = false;
    for (;;) {
        const auto now = Clock::now();
        if (now >= deadline)
            break;
        // Cancellation is checked only right after a keep-alive call, so without m_fnKeepAlive the
        // wait cannot be cancelled.
        if (m_fnKeepAlive && now >= nextKeepAlive) {
            m_fnKeepAlive();
            nextKeepAlive = Clock::now() + std::chrono::milliseconds(m_nKeepAliveMs);
            if (m_fnCancelled && m_fnCancelled()) {
                // The state is set to idle before OnError, so the handler already sees the manager
                // idle.
                m_nState = SNMP_CONTROL_IDLE;
                if (m_pEvents)
                    m_pEvents->OnError(SNMP_ERROR_CANCELLED, "The wait was cancelled.");
                return;
            }
            continue;
        }
        // The wait ends at the deadline or at the next keep-alive, whichever comes first. One is
        // added because the cast drops fractions: 0.4 ms left gives 0, and 1 ms keeps poll from
        // returning at once over and over.
        auto wait = std::min(deadline, m_fnKeepAlive ? nextKeepAlive : deadline) - now;
        int nWaitMs =
            static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(wait).count()) +
            1;
        pollfd fd{m_nSocket, POLLIN, 0};
        int nReady = poll(&fd, 1, nWaitMs);
        // An interrupted poll and a poll that times out both go back round, where the deadline is
        // checked again.
        if (nReady < 0 && errno != EINTR)
            throw CSnmpException(SOURCE_MANAGER, std::string("Waiting for an answer failed: ") +
                                                     strerror(errno) + ".");
        if (nReady <= 0)
            continue;
        sockaddr_in source{};
        // Filled with the IP_PKTINFO header when Open could enable it; otherwise no header arrives
        // and the interface stays unknown.
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
        iovec part{buffer.data(), buffer.size()};
        msghdr message{};
        message.msg_name = &source;
        message.msg_namelen = sizeof(source);
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof(control);
        ssize_t nReceived = recvmsg(m_nSocket, &message, 0);
        // An empty datagram is one too: dropped and counted below like any other.
        if (nReceived < 0)
            continue;
        // Host order, to compare with nAddress from AddressValue.
        const uint32_t nSource = ntohl(source.sin_addr.s_addr);
        CSnmpPdu response;
        // Only an answer to a request of this Send counts (its request ID, or an earlier
        // attempt's, and its community), from the agent's port, and from the agent itself
        // unless we broadcast; to one agent, each request once.
        CPending* pAnswered = nullptr;
        // The checks run from cheapest to costliest, and decoding happens only for the agent's
        // port and address. Each datagram refused anywhere in the chain adds one to m_nDropped.
        if (ntohs(source.sin_port) != m_nRemotePort || (!bBroadcast && nSource != nAddress) ||
            !DecodeSnmpPdu(buffer.data(), static_cast<std::size_t>(nReceived), response) ||
            response.nType != PDU_RESPONSE ||
            (pAnswered = answered(response.nRequestId, response.strCommunity)) == nullptr) {
            ++m_nDropped;
            continue;
        }
        // When broadcasting, requests stay unanswered so that every agent's answer counts, and the
        // wait lasts the full time-out.
        if (!bBroadcast)
            pAnswered->bAnswered = true;
        // For a late answer to an earlier attempt this is the current request's ID, not the ID the
        // answer carries.
        m_nAnsweredRequestId = pAnswered->nRequestId;
        // m_message now holds the answer; the pending entries still hold what later answers must
        // match.
        m_message.FromPdu(std::move(response));
        // While OnResponse runs, the host names the agent that answered, which for a broadcast
        // differs from the destination.
        m_strRemoteHost = FormatAddress(nSource);
        m_strReceivingInterface.clear();
        // The receiving interface is looked up only for broadcasts; otherwise it stays empty.
        for (cmsghdr* pHeader = bBroadcast ? CMSG_FIRSTHDR(&message) : nullptr; pHeader;
             pHeader = CMSG_NXTHDR(&message, pHeader)) {
            if (pHeader->cmsg_level == IPPROTO_IP && pHeader->cmsg_type == IP_PKTINFO) {
                in_pktinfo info{};
                std::memcpy(&info, CMSG_DATA(pHeader), sizeof(info));
                m_strReceivingInterface = InterfaceNameOf(static_cast<unsigned>(info.ipi_ifindex));
            }
        }
        if (m_pEvents)
            m_pEvents->OnResponse();
        // The destination is restored right after the handler, so the next answer and the caller
        // see it again.
        m_strRemoteHost = strDestination;
        m_strReceivingInterface.clear();
        // Only a direct request ends early, once all requests are answered or the handler set
        // m_bStopWaiting; the guard then sets the state to idle.
        if (!bBroadcast &&
            (m_bStopWaiting || std::all_of(pending.begin(), pending.end(),
                                           [](const CPending& entry) { return entry.bAnswered; })))
            return;
    }
    // Reached only at the deadline: a broadcast always ends here, with a time-out reported even
    // after answers came.
    m_nState = SNMP_CONTROL_IDLE;
    if (m_pEvents)
        m_pEvents->OnError(SNMP_ERROR_TIMEOUT, "No answer within the time-out.");
}

// --- CSnmpMib --------------------------------------------------------------------------

std::vector<std::string> MibFileCandidates() {
    // One path per data folder, in the order DataFolders gives them.
    std::vector<std::string> candidates;
    for (const std::filesystem::path& folder : DataFolders())
        candidates.push_back((folder / MIB_FILE_NAME).string());
    return candidates;
}

std::string FindMibFile() {
    for (const std::string& strPath : MibFileCandidates()) {
        // The error code makes an unreadable place count as absent instead of throwing; the first
        // regular file wins, and none gives an empty string.
        std::error_code ec;
        if (std::filesystem::is_regular_file(strPath, ec))
            return strPath;
    }
    return {};
}

void CSnmpMib::LoadMib(const std::string& strPath) {
    // An empty path, as FindMibFile returns when it finds nothing, is reported with every place
    // looked at.
    if (strPath.empty()) {
        std::string strPlaces;
        for (const std::string& strCandidate : MibFileCandidates())
            strPlaces += (strPlaces.empty() ? "" : ", ") + strCandidate;
        throw CSnmpException(SOURCE_MIB, std::string("Cannot find the MIB file ") + MIB_FILE_NAME +
                                             "; looked for " + strPlaces + ".");
    }
    // The mutex is recursive because StartSnmpLibrary and TakeSnmpLog lock it again on this
    // thread.
    const std::lock_guard lock(SnmpLibraryMutex());
    std::string strError;
    if (!StartSnmpLibrary(strError))
        throw CSnmpException(SOURCE_MIB, strError);
    // Guarded by the library lock held above, so the tree is set up once even with several
    // threads.
    static bool bTreeReady = false;
    if (!bTreeReady) {
        netsnmp_init_mib_internals();
        // The tree lives as long as the process; give it back at the end so that
        // leak checks see only our own allocations.
        std::atexit([] { shutdown_mib(); });
        bTreeReady = true;
    }
    // The tree is global: a file read once stays loaded for every later user.
    static std::vector<std::string> loadedPaths;
    // Paths are compared as text: another spelling of the same file is read again.
    if (std::find(loadedPaths.begin(), loadedPaths.end(), strPath) != loadedPaths.end()) {
        m_bLoaded = true;
        return;
    }
    // Emptying the log first leaves only this read's messages in the log taken below.
    TakeSnmpLog();
    // Any of four signs fails the load: no tree, a change in either error counter, or any logged
    // line.
    const int nErrorsBefore = gMibError;
    const int nParseErrorsBefore = get_mib_parse_error_count();
    tree* pTree = read_mib(strPath.c_str());
    // Nodes read before their parent are attached to the tree once the parent is known.
    adopt_orphans();
    auto log = TakeSnmpLog();
    if (!pTree || gMibError != nErrorsBefore || get_mib_parse_error_count() != nParseErrorsBefore ||
        !log.empty()) {
        std::string strDescription = "Cannot load the MIB file " + strPath + ".";
        for (const auto& strLine : log)
            strDescription += " " + strLine;
        throw CSnmpException(SOURCE_MIB, strDescription);
    }
    // Only a file that loaded cleanly is remembered, so a failed one is read again on the next
    // call.
    loadedPaths.push_back(strPath);
    m_bLoaded = true;
}

std::string CSnmpMib::NameToOid(const std::string& strName) const {
    if (!m_bLoaded)
        throw CSnmpException(SOURCE_MIB, "No MIB is loaded.");
    const std::lock_guard lock(SnmpLibraryMutex());
    // get_node writes at most MAX_OID_LEN numbers and sets nLength to the count it wrote.
    oid name[MAX_OID_LEN];
    size_t nLength = MAX_OID_LEN;
    // An empty name is refused before net-snmp sees it; the log of a failed lookup is thrown away
    // so it does not reach a later caller.
    if (strName.empty() || !get_node(strName.c_str(), name, &nLength)) {
        TakeSnmpLog();
        throw CSnmpException(SOURCE_MIB, "Unknown object name \"" + strName + "\".");
    }
    // The identifier is returned as dotted numbers without a leading dot, the form ParseOid and
    // SetOid accept.
    return FormatOid(std::vector<uint32_t>(name, name + nLength));
}

} // namespace orvan

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FuzzInput.h"

#include "snmp/ApTypes.h"
#include "snmp/SnmpCodec.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

// The input layouts of the structured fuzz targets, read by the targets and written by the
// seed maker, side by side so that they stay each other's inverse.

namespace orvan::fuzz {

// Writes what CFuzzInput reads.
class CFuzzOutput {
public:
    void Byte(std::uint8_t n) { m_bytes.push_back(n); }
    void U16(std::uint16_t n) {
        Byte(static_cast<std::uint8_t>(n & 0xFF));
        Byte(static_cast<std::uint8_t>(n >> 8));
    }
    void U32(std::uint32_t n) {
        U16(static_cast<std::uint16_t>(n & 0xFFFF));
        U16(static_cast<std::uint16_t>(n >> 16));
    }
    void U64(std::uint64_t n) {
        U32(static_cast<std::uint32_t>(n & 0xFFFFFFFFu));
        U32(static_cast<std::uint32_t>(n >> 32));
    }
    // For CFuzzInput::Bytes / Text: the length, then the bytes.
    void Bytes(const std::vector<std::uint8_t>& bytes) {
        U16(static_cast<std::uint16_t>(bytes.size()));
        Raw(bytes);
    }
    void Text(const std::string& str) { Bytes(std::vector<std::uint8_t>(str.begin(), str.end())); }
    void Raw(const std::vector<std::uint8_t>& bytes) {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    }
    const std::vector<std::uint8_t>& Data() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

// --- the transfer engine: an image, then events ------------------------------------------

// Image: U16 size choice (20 + n % 6000; 0xFFFF is the largest image), fill byte, major
// digit, minor digit. Then one byte per event (% TFTP_EVENT_COUNT) with its arguments.
enum ETftpEvent : std::uint8_t {
    TFTP_EVENT_ACK_IN_FLIGHT = 0, // (1 too) the access point acknowledges the block in flight
    TFTP_EVENT_ACK_ANY = 2,       // U16 block
    TFTP_EVENT_DATAGRAM = 3,      // Bytes(64): any datagram from the access point
    TFTP_EVENT_ERROR = 4,         // U16 number, Bytes(32) text
    TFTP_EVENT_STRANGER = 5,      // Byte: odd = the access point's other port, even = another host
    TFTP_EVENT_TIMER = 6,         // Byte: odd = a running timer (U16 picks it), even = Byte id
    TFTP_EVENT_USER = 7,          // Byte: odd = cancel; even = start again (Byte: odd = address)
    TFTP_EVENT_LOAD = 8,          // Bytes(64): another file chosen
    TFTP_EVENT_ACK_NEIGHBOUR = 9, // Byte: odd = the next block, even = the one before
    TFTP_EVENT_COUNT = 10,
};
inline constexpr std::uint16_t TFTP_LARGEST_IMAGE = 0xFFFF;

inline std::size_t TftpImageSize(std::uint16_t nChoice, std::size_t nLargest) {
    return nChoice == TFTP_LARGEST_IMAGE ? nLargest : 20 + nChoice % 6000;
}

// --- a manager continuation and its response ---------------------------------------------

inline constexpr std::size_t MANAGER_CONTINUATIONS = 17;

enum EManagerContinuation : std::size_t {
    MC_CONNECT,
    MC_DISCOVERY,
    MC_CONFIG1,
    MC_CONFIG2,
    MC_CONFIG3,
    MC_CONFIG_SET,
    MC_PRIVACY_GET,
    MC_PRIVACY_SET,
    MC_RESET,
    MC_PREAMBLE,
    MC_PASSWORD,
    MC_MAC_ENABLE_GET,
    MC_MAC_ENABLE_SET,
    MC_MAC_BLOCK_SET,
    MC_MAC_BLOCK_GET,
    // The probe and the password's connect sent together: bOldFirmware says the answer is
    // the probe's, bNoSsidBroadcast that its description settles the open.
    MC_PROBE_AND_CONNECT,
    // The read of the preamble type that the write-access check writes back.
    MC_PREAMBLE_GET,
};

struct CManagerCase {
    std::size_t nContinuation = MC_CONNECT;
    bool bOldFirmware = false;
    bool bNoSsidBroadcast = false;
    bool bOtherRequestId = false; // the answer carries another request's identifier
    std::uint8_t nRequestId = 0;  // the identifier the request carried
    std::uint8_t nOtherIdOffset = 0;
    int nMacTableEnable = 1;
    CMacBlock macBlock{};
    std::string strNewCommunity;
    std::uint8_t nRemoteHost = 2; // the answer comes from 127.0.0.<this>
    std::uint8_t nEntries = 0;    // access points listed before (127.0.0.0, .2, .4, ...)
    CSnmpPdu response;            // its type and request identifier are set by the reader
};

inline const std::uint8_t kManagerVarTypes[] = {ASN_TYPE_INTEGER,
                                                ASN_TYPE_OCTET_STRING,
                                                ASN_TYPE_NULL,
                                                ASN_TYPE_OBJECT_ID,
                                                ASN_TYPE_IPADDRESS,
                                                ASN_TYPE_COUNTER,
                                                ASN_TYPE_GAUGE,
                                                ASN_TYPE_TIMETICKS,
                                                ASN_TYPE_OPAQUE,
                                                0x46 /* Counter64 */,
                                                0x80 /* noSuchObject */};
inline const long kManagerStatuses[] = {SNMP_NO_ERROR,     SNMP_NO_ERROR,
                                        SNMP_NO_ERROR,     SNMP_AUTHORIZATION_ERROR,
                                        SNMP_NO_SUCH_NAME, SNMP_GEN_ERR};
inline constexpr std::size_t kManagerMaxVars = 11;
inline constexpr std::size_t kManagerMaxOctets = 80;
inline constexpr std::size_t kManagerMaxOidValue = 11;

inline CManagerCase ReadManagerCase(CFuzzInput& input) {
    CManagerCase c;
    c.nContinuation = input.Byte() % MANAGER_CONTINUATIONS;
    const std::uint8_t nFlags = input.Byte();
    c.bOldFirmware = nFlags & 1;
    c.bNoSsidBroadcast = nFlags & 2;
    c.bOtherRequestId = (nFlags & 0x1C) == 0x1C;
    c.nRequestId = input.Byte();
    c.nOtherIdOffset = input.Byte();
    const std::uint8_t nEnable = input.Byte();
    c.nMacTableEnable = nEnable < 0xF0 ? nEnable % 5 : static_cast<int>(input.U32());
    const std::vector<std::uint8_t> block = input.Take(c.macBlock.size());
    std::copy(block.begin(), block.end(), c.macBlock.begin());
    c.strNewCommunity = input.Text(40);
    c.nRemoteHost = input.Byte();
    c.nEntries = static_cast<std::uint8_t>(input.Byte() % (MAX_AP_ENTRIES + 1));

    CSnmpPdu& response = c.response;
    response.nType = PDU_RESPONSE;
    response.nRequestId = c.bOtherRequestId ? c.nRequestId + 1 + c.nOtherIdOffset : c.nRequestId;
    const std::uint8_t nStatus = input.Byte();
    response.nErrorStatus = nStatus < std::size(kManagerStatuses)
                                ? kManagerStatuses[nStatus]
                                : static_cast<long>(static_cast<std::int32_t>(input.U32()));
    response.nErrorIndex = input.Byte();
    response.strCommunity = input.Text(16);
    const std::size_t nVars = input.Byte() % (kManagerMaxVars + 1);
    for (std::size_t i = 0; i < nVars; ++i) {
        CSnmpVarBind var;
        const std::uint8_t nLast = input.Byte();
        var.oid = {1, 3, 6, 1, 4, 1, 4242, nLast, 0};
        const std::uint8_t nType = input.Byte();
        var.nType =
            nType < 0xF0 ? kManagerVarTypes[nType % std::size(kManagerVarTypes)] : input.Byte();
        switch (var.nType) {
        case ASN_TYPE_INTEGER: // the decoder gives 32-bit signed values
            var.nInteger = static_cast<long>(static_cast<std::int32_t>(input.U32()));
            break;
        case ASN_TYPE_COUNTER:
        case ASN_TYPE_GAUGE:
        case ASN_TYPE_TIMETICKS:
            var.nInteger = static_cast<long>(input.U32());
            break;
        case ASN_TYPE_OCTET_STRING:
        case ASN_TYPE_OPAQUE:
        case ASN_TYPE_IPADDRESS:
            var.bytes = input.Bytes(kManagerMaxOctets);
            break;
        case ASN_TYPE_OBJECT_ID: {
            const std::size_t nLength = input.Byte() % (kManagerMaxOidValue + 1);
            for (std::size_t n = 0; n < nLength; ++n)
                var.oidValue.push_back(input.U32());
            break;
        }
        default:
            break;
        }
        response.vars.push_back(std::move(var));
    }
    return c;
}

// The bytes ReadManagerCase reads back as c (variables' OIDs as it makes them: only their
// last arc counts).
inline std::vector<std::uint8_t> WriteManagerCase(const CManagerCase& c) {
    CFuzzOutput out;
    out.Byte(static_cast<std::uint8_t>(c.nContinuation));
    out.Byte(static_cast<std::uint8_t>((c.bOldFirmware ? 1 : 0) | (c.bNoSsidBroadcast ? 2 : 0) |
                                       (c.bOtherRequestId ? 0x1C : 0)));
    out.Byte(c.nRequestId);
    out.Byte(c.nOtherIdOffset);
    if (c.nMacTableEnable >= 0 && c.nMacTableEnable < 5) {
        out.Byte(static_cast<std::uint8_t>(c.nMacTableEnable));
    } else {
        out.Byte(0xF0);
        out.U32(static_cast<std::uint32_t>(c.nMacTableEnable));
    }
    out.Raw(std::vector<std::uint8_t>(c.macBlock.begin(), c.macBlock.end()));
    out.Text(c.strNewCommunity);
    out.Byte(c.nRemoteHost);
    out.Byte(c.nEntries);
    const long nStatus = c.response.nErrorStatus;
    const auto* pStatus =
        std::find(std::begin(kManagerStatuses), std::end(kManagerStatuses), nStatus);
    if (pStatus != std::end(kManagerStatuses)) {
        out.Byte(static_cast<std::uint8_t>(pStatus - std::begin(kManagerStatuses)));
    } else {
        out.Byte(0xFF);
        out.U32(static_cast<std::uint32_t>(nStatus));
    }
    out.Byte(static_cast<std::uint8_t>(c.response.nErrorIndex));
    out.Text(c.response.strCommunity);
    out.Byte(static_cast<std::uint8_t>(c.response.vars.size()));
    for (const CSnmpVarBind& var : c.response.vars) {
        out.Byte(var.oid.size() >= 2 ? static_cast<std::uint8_t>(var.oid[var.oid.size() - 2]) : 0);
        const auto* pType =
            std::find(std::begin(kManagerVarTypes), std::end(kManagerVarTypes), var.nType);
        if (pType != std::end(kManagerVarTypes)) {
            out.Byte(static_cast<std::uint8_t>(pType - std::begin(kManagerVarTypes)));
        } else {
            out.Byte(0xF0);
            out.Byte(var.nType);
        }
        switch (var.nType) {
        case ASN_TYPE_INTEGER:
        case ASN_TYPE_COUNTER:
        case ASN_TYPE_GAUGE:
        case ASN_TYPE_TIMETICKS:
            out.U32(static_cast<std::uint32_t>(var.nInteger));
            break;
        case ASN_TYPE_OCTET_STRING:
        case ASN_TYPE_OPAQUE:
        case ASN_TYPE_IPADDRESS:
            out.Bytes(var.bytes);
            break;
        case ASN_TYPE_OBJECT_ID:
            out.Byte(static_cast<std::uint8_t>(var.oidValue.size()));
            for (std::uint32_t n : var.oidValue)
                out.U32(n);
            break;
        default:
            break;
        }
    }
    return out.Data();
}

// --- the component's receive checks: one request, then the datagrams that reach it -------

// Where a datagram comes from: the agent's address and port, or not.
enum EReceiveSource : std::uint8_t {
    RECEIVE_FROM_AGENT,
    RECEIVE_FROM_AGENT_OTHER_PORT,
    RECEIVE_FROM_OTHER_HOST, // the agent's port on another address
    RECEIVE_FROM_OTHER_HOST_OTHER_PORT,
    RECEIVE_SOURCES,
};
// What it holds: a message built from choices, any bytes, or a built message with one
// byte changed (or cut short there when the change is 0).
enum EReceiveKind : std::uint8_t { RECEIVE_PDU, RECEIVE_RAW, RECEIVE_MUTATED, RECEIVE_KINDS };
// The message's community against the request's.
enum EReceiveCommunity : std::uint8_t {
    RECEIVE_COMMUNITY_SAME,
    RECEIVE_COMMUNITY_LONGER,  // the request's and one byte more
    RECEIVE_COMMUNITY_SHORTER, // the request's less its last byte
    RECEIVE_COMMUNITY_CASE,    // the request's with its first letter's case changed
    RECEIVE_COMMUNITY_ANY,     // a text of its own
    RECEIVE_COMMUNITIES,
};
inline const std::uint8_t kReceivePduTypes[] = {PDU_RESPONSE, PDU_GET,         PDU_GETNEXT,
                                                PDU_SET,      0xA4 /* trap */, 0xA7 /* v2 trap */};
inline constexpr std::size_t kReceiveMaxDatagrams = 6;
inline constexpr std::size_t kReceiveMaxRaw = 300;

struct CReceiveDatagram {
    std::uint8_t nSource = RECEIVE_FROM_AGENT;
    std::uint8_t nKind = RECEIVE_PDU;
    // RECEIVE_PDU and RECEIVE_MUTATED:
    std::uint8_t nPduType = PDU_RESPONSE;
    std::int16_t nIdOffset = 0; // added to the request's identifier
    std::uint8_t nCommunity = RECEIVE_COMMUNITY_SAME;
    std::string strCommunity; // RECEIVE_COMMUNITY_ANY
    std::uint8_t nErrorStatus = 0;
    std::vector<std::uint8_t> value; // one octet string variable
    // RECEIVE_MUTATED:
    std::uint16_t nMutateAt = 0;
    std::uint8_t nMutateXor = 0;
    // RECEIVE_RAW:
    std::vector<std::uint8_t> raw;
};

struct CReceiveCase {
    bool bBroadcast = false;
    bool bSet = false;            // a set request, else a get request
    bool bNoLastAnswer = false;   // without the agent's own answer after the datagrams
    std::uint16_t nRequestId = 0; // the request carries this + 1
    std::string strCommunity;
    std::vector<CReceiveDatagram> datagrams;
};

inline CReceiveCase ReadReceiveCase(CFuzzInput& input) {
    CReceiveCase c;
    const std::uint8_t nFlags = input.Byte();
    c.bBroadcast = nFlags & 1;
    c.bSet = nFlags & 2;
    c.bNoLastAnswer = nFlags & 4;
    c.nRequestId = input.U16();
    c.strCommunity = input.Text(16);
    const std::size_t nCount = input.Byte() % (kReceiveMaxDatagrams + 1);
    for (std::size_t i = 0; i < nCount; ++i) {
        CReceiveDatagram d;
        d.nSource = static_cast<std::uint8_t>(input.Byte() % RECEIVE_SOURCES);
        d.nKind = static_cast<std::uint8_t>(input.Byte() % RECEIVE_KINDS);
        if (d.nKind == RECEIVE_RAW) {
            d.raw = input.Bytes(kReceiveMaxRaw);
        } else {
            d.nPduType = kReceivePduTypes[input.Byte() % std::size(kReceivePduTypes)];
            d.nIdOffset = static_cast<std::int16_t>(input.U16());
            d.nCommunity = static_cast<std::uint8_t>(input.Byte() % RECEIVE_COMMUNITIES);
            if (d.nCommunity == RECEIVE_COMMUNITY_ANY)
                d.strCommunity = input.Text(16);
            d.nErrorStatus = input.Byte();
            d.value = input.Bytes(32);
            if (d.nKind == RECEIVE_MUTATED) {
                d.nMutateAt = input.U16();
                d.nMutateXor = input.Byte();
            }
        }
        c.datagrams.push_back(std::move(d));
    }
    return c;
}

inline std::vector<std::uint8_t> WriteReceiveCase(const CReceiveCase& c) {
    CFuzzOutput out;
    out.Byte(static_cast<std::uint8_t>((c.bBroadcast ? 1 : 0) | (c.bSet ? 2 : 0) |
                                       (c.bNoLastAnswer ? 4 : 0)));
    out.U16(c.nRequestId);
    out.Text(c.strCommunity);
    out.Byte(static_cast<std::uint8_t>(c.datagrams.size()));
    for (const CReceiveDatagram& d : c.datagrams) {
        out.Byte(d.nSource);
        out.Byte(d.nKind);
        if (d.nKind == RECEIVE_RAW) {
            out.Bytes(d.raw);
            continue;
        }
        const auto* pType =
            std::find(std::begin(kReceivePduTypes), std::end(kReceivePduTypes), d.nPduType);
        out.Byte(static_cast<std::uint8_t>(pType - std::begin(kReceivePduTypes)));
        out.U16(static_cast<std::uint16_t>(d.nIdOffset));
        out.Byte(d.nCommunity);
        if (d.nCommunity == RECEIVE_COMMUNITY_ANY)
            out.Text(d.strCommunity);
        out.Byte(d.nErrorStatus);
        out.Bytes(d.value);
        if (d.nKind == RECEIVE_MUTATED) {
            out.U16(d.nMutateAt);
            out.Byte(d.nMutateXor);
        }
    }
    return out.Data();
}

// --- the simulator's request handler: an access point, then requests ----------------------

inline const char* const kSimFirmware[] = {"1.3", "1.4b.2", "2.0"};
inline const std::uint8_t kSimPduTypes[] = {PDU_GET, PDU_SET, PDU_GETNEXT, PDU_RESPONSE,
                                            0xA4 /* trap */};
// Whose community a request carries.
enum ESimCommunity : std::uint8_t {
    SIM_COMMUNITY_PASSWORD, // the access point's password as it is now
    SIM_COMMUNITY_PUBLIC,   // the read community
    SIM_COMMUNITY_ANY,      // a text of its own
    SIM_COMMUNITY_NEAR,     // the password with its last byte changed
    SIM_COMMUNITY_EMPTY,
    SIM_COMMUNITIES,
};
// A variable's value.
enum ESimValue : std::uint8_t {
    SIM_VALUE_NULL,
    SIM_VALUE_SMALL_INTEGER, // Byte - 8
    SIM_VALUE_INTEGER,       // U32, signed
    SIM_VALUE_OCTETS,        // Bytes(40)
    SIM_VALUE_ADDRESS,       // IpAddress, Bytes(6): mostly 4
    SIM_VALUE_MAC_BLOCK,     // command, count, index, address as the manager makes them
    SIM_VALUE_OBJECT_ID,     // Byte arcs, each U16
    SIM_VALUES,
};
inline constexpr std::size_t kSimMaxRequests = 24;
inline constexpr std::size_t kSimMaxVars = 8;

struct CSimVar {
    // An object of the catalogue (MibObjectNames order); past its end an object
    // identifier of no object (oidArcs).
    std::uint8_t nObject = 0;
    std::vector<std::uint16_t> oidArcs;
    std::uint8_t nValue = SIM_VALUE_NULL;
    long nInteger = 0;
    std::vector<std::uint8_t> bytes;
    std::uint8_t nMacCommand = 0;
    std::uint8_t nMacCount = 0;
    std::uint8_t nMacIndex = 0;
};

struct CSimRequest {
    std::uint8_t nType = PDU_GET;
    std::uint8_t nCommunity = SIM_COMMUNITY_PASSWORD;
    std::string strCommunity; // SIM_COMMUNITY_ANY
    std::uint32_t nRequestId = 0;
    std::vector<CSimVar> vars;
};

struct CSimRequestCase {
    std::uint8_t nFirmware = 0;
    std::string strPassword;
    std::vector<CSimRequest> requests;
};

inline CSimVar ReadSimVar(CFuzzInput& input, std::size_t nObjects) {
    CSimVar var;
    var.nObject = static_cast<std::uint8_t>(input.Byte() % (nObjects + 1));
    if (var.nObject == nObjects) {
        const std::size_t nArcs = input.Byte() % 12;
        for (std::size_t i = 0; i < nArcs; ++i)
            var.oidArcs.push_back(input.U16());
    }
    var.nValue = static_cast<std::uint8_t>(input.Byte() % SIM_VALUES);
    switch (var.nValue) {
    case SIM_VALUE_SMALL_INTEGER:
        var.nInteger = static_cast<long>(input.Byte()) - 8;
        break;
    case SIM_VALUE_INTEGER:
        var.nInteger = static_cast<long>(static_cast<std::int32_t>(input.U32()));
        break;
    case SIM_VALUE_OCTETS:
        var.bytes = input.Bytes(40);
        break;
    case SIM_VALUE_ADDRESS:
        var.bytes = input.Bytes(6);
        break;
    case SIM_VALUE_MAC_BLOCK:
        var.nMacCommand = input.Byte();
        var.nMacCount = input.Byte();
        var.nMacIndex = input.Byte();
        var.bytes = input.Take(6);
        break;
    case SIM_VALUE_OBJECT_ID: {
        const std::size_t nArcs = input.Byte() % 12;
        for (std::size_t i = 0; i < nArcs; ++i)
            var.oidArcs.push_back(input.U16());
        break;
    }
    default:
        break;
    }
    return var;
}

inline CSimRequestCase ReadSimRequestCase(CFuzzInput& input, std::size_t nObjects) {
    CSimRequestCase c;
    c.nFirmware = static_cast<std::uint8_t>(input.Byte() % std::size(kSimFirmware));
    c.strPassword = input.Text(20);
    while (!input.IsEmpty() && c.requests.size() < kSimMaxRequests) {
        CSimRequest request;
        request.nType = kSimPduTypes[input.Byte() % std::size(kSimPduTypes)];
        request.nCommunity = static_cast<std::uint8_t>(input.Byte() % SIM_COMMUNITIES);
        if (request.nCommunity == SIM_COMMUNITY_ANY)
            request.strCommunity = input.Text(20);
        request.nRequestId = input.U32();
        const std::size_t nVars = input.Byte() % (kSimMaxVars + 1);
        for (std::size_t i = 0; i < nVars; ++i)
            request.vars.push_back(ReadSimVar(input, nObjects));
        c.requests.push_back(std::move(request));
    }
    return c;
}

inline std::vector<std::uint8_t> WriteSimRequestCase(const CSimRequestCase& c,
                                                     std::size_t nObjects) {
    CFuzzOutput out;
    out.Byte(c.nFirmware);
    out.Text(c.strPassword);
    for (const CSimRequest& request : c.requests) {
        const auto* pType =
            std::find(std::begin(kSimPduTypes), std::end(kSimPduTypes), request.nType);
        out.Byte(static_cast<std::uint8_t>(pType - std::begin(kSimPduTypes)));
        out.Byte(request.nCommunity);
        if (request.nCommunity == SIM_COMMUNITY_ANY)
            out.Text(request.strCommunity);
        out.U32(request.nRequestId);
        out.Byte(static_cast<std::uint8_t>(request.vars.size()));
        for (const CSimVar& var : request.vars) {
            out.Byte(var.nObject);
            if (var.nObject == nObjects) {
                out.Byte(static_cast<std::uint8_t>(var.oidArcs.size()));
                for (std::uint16_t n : var.oidArcs)
                    out.U16(n);
            }
            out.Byte(var.nValue);
            switch (var.nValue) {
            case SIM_VALUE_SMALL_INTEGER:
                out.Byte(static_cast<std::uint8_t>(var.nInteger + 8));
                break;
            case SIM_VALUE_INTEGER:
                out.U32(static_cast<std::uint32_t>(var.nInteger));
                break;
            case SIM_VALUE_OCTETS:
            case SIM_VALUE_ADDRESS:
                out.Bytes(var.bytes);
                break;
            case SIM_VALUE_MAC_BLOCK:
                out.Byte(var.nMacCommand);
                out.Byte(var.nMacCount);
                out.Byte(var.nMacIndex);
                out.Raw(var.bytes);
                break;
            case SIM_VALUE_OBJECT_ID:
                out.Byte(static_cast<std::uint8_t>(var.oidArcs.size()));
                for (std::uint16_t n : var.oidArcs)
                    out.U16(n);
                break;
            default:
                break;
            }
        }
    }
    return out.Data();
}

// --- the simulator's firmware receiver: an image, then datagrams --------------------------

// Who sends: the uploader, the uploader's address on another port, another host.
inline constexpr std::size_t kFirmwarePeers = 3;
enum EFirmwareEvent : std::uint8_t {
    FIRMWARE_EVENT_NEXT_BLOCK,    // Byte peer: the image's next block, as the sender would
    FIRMWARE_EVENT_REQUEST,       // Byte peer, Byte change: the image's write request
    FIRMWARE_EVENT_ANY_BLOCK,     // Byte peer, U16 block, Bytes(600) data
    FIRMWARE_EVENT_CHANGED_BLOCK, // Byte peer, U16 where, Byte xor: the next block changed
    FIRMWARE_EVENT_DATAGRAM,      // Byte peer, Bytes(64): any datagram
    FIRMWARE_EVENT_ERROR,         // Byte peer, U16 code
    FIRMWARE_EVENT_AGAIN,         // Byte peer: the block sent last, once more
    FIRMWARE_EVENTS,
};
// How a write request differs from the image's own.
enum EFirmwareRequestChange : std::uint8_t {
    FIRMWARE_REQUEST_EXACT,
    FIRMWARE_REQUEST_LENGTH,   // U16 added to the length
    FIRMWARE_REQUEST_CHECKSUM, // U16 xor into the checksum
    FIRMWARE_REQUEST_TYPE,     // Byte: another image type
    FIRMWARE_REQUEST_CUT,      // Byte: fewer bytes
    FIRMWARE_REQUEST_CHANGES,
};
inline constexpr std::uint16_t FIRMWARE_LARGEST_IMAGE = 0xFFFF;
inline constexpr std::size_t kFirmwareMaxEvents = 800;

// Image: Byte major, Byte minor, Bytes(8) what follows in the version, U16 size choice
// (40 + n % 3000 bytes; 0xFFFF the largest). Then one byte per event with its arguments.
inline std::size_t FirmwareImageSize(std::uint16_t nChoice, std::size_t nLargest) {
    return nChoice == FIRMWARE_LARGEST_IMAGE ? nLargest : 40 + nChoice % 3000;
}

} // namespace orvan::fuzz

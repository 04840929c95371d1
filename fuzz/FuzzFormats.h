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

inline constexpr std::size_t MANAGER_CONTINUATIONS = 15;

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

} // namespace orvan::fuzz

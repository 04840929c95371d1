// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// SNMPv1 messages to and from bytes, with net-snmp doing the BER work, and the
// one-time quiet start of net-snmp. Shared by the manager and the simulator.
// net-snmp keeps global state without locks: call all of this from one thread.

namespace orvan {

// ASN.1 tags of the values we meet.
enum ESnmpAsnType : uint8_t {
    ASN_TYPE_INTEGER = 0x02,
    ASN_TYPE_OCTET_STRING = 0x04,
    ASN_TYPE_NULL = 0x05,
    ASN_TYPE_OBJECT_ID = 0x06,
    ASN_TYPE_IPADDRESS = 0x40,
    ASN_TYPE_COUNTER = 0x41,
    ASN_TYPE_GAUGE = 0x42,
    ASN_TYPE_TIMETICKS = 0x43,
    ASN_TYPE_OPAQUE = 0x44,
};

enum ESnmpPduType : uint8_t {
    PDU_GET = 0xA0,
    PDU_GETNEXT = 0xA1,
    PDU_RESPONSE = 0xA2,
    PDU_SET = 0xA3,
};

enum ESnmpErrorStatus : long {
    SNMP_NO_ERROR = 0,
    SNMP_TOO_BIG = 1,
    SNMP_NO_SUCH_NAME = 2,
    SNMP_BAD_VALUE = 3,
    SNMP_READ_ONLY = 4,
    SNMP_GEN_ERR = 5,
    SNMP_AUTHORIZATION_ERROR = 16,
};

struct CSnmpVarBind {
    std::vector<uint32_t> oid;
    uint8_t nType = ASN_TYPE_NULL;
    long nInteger = 0;              // INTEGER, and the unsigned types
    std::vector<uint8_t> bytes;     // OCTET STRING, IpAddress (4 bytes), Opaque
    std::vector<uint32_t> oidValue; // OBJECT IDENTIFIER
};

struct CSnmpPdu {
    uint8_t nType = PDU_GET;
    long nRequestId = 0;
    long nErrorStatus = 0;
    long nErrorIndex = 0;
    std::string strCommunity;
    std::vector<CSnmpVarBind> vars;
};

// Dotted numbers, with or without a leading ".". False when it is not one.
bool ParseOid(const std::string& strText, std::vector<uint32_t>& oid);
std::string FormatOid(const std::vector<uint32_t>& oid);

// net-snmp keeps process-wide state (its start-up, the MIB tree, counters, our log
// buffer) and is not built reentrant: every call into it holds this lock, so that
// sessions on several threads (the fleet commands) never touch it at once.
std::recursive_mutex& SnmpLibraryMutex();

// Starts net-snmp once: its log goes into a buffer (nothing is printed), it reads no
// configuration and writes no file. False when it could not start; strError says why.
bool StartSnmpLibrary(std::string& strError);
// What net-snmp logged since the last call, one line per entry.
std::vector<std::string> TakeSnmpLog();

// False (and strError) when the message cannot be encoded.
bool EncodeSnmpPdu(const CSnmpPdu& pdu, std::vector<uint8_t>& datagram, std::string& strError);
// False for anything that is not a well-formed SNMPv1 message.
bool DecodeSnmpPdu(const uint8_t* pData, std::size_t nLength, CSnmpPdu& pdu);

} // namespace orvan

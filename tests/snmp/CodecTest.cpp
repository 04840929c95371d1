// The message encoder byte by byte (it writes BER itself), and its output read back by
// net-snmp's parser.

#include <gtest/gtest.h>

#include <algorithm>

#include "snmp/SnmpCodec.h"

using namespace orvan;

namespace {

CSnmpPdu OneVariable(uint8_t nType, long nInteger) {
    CSnmpPdu pdu;
    pdu.nType = PDU_SET;
    pdu.nRequestId = 1;
    pdu.strCommunity = "ab";
    CSnmpVarBind var;
    var.oid = {1, 3};
    var.nType = nType;
    var.nInteger = nInteger;
    pdu.vars.push_back(var);
    return pdu;
}

std::vector<uint8_t> Encoded(const CSnmpPdu& pdu) {
    std::vector<uint8_t> datagram;
    std::string strError;
    EXPECT_TRUE(EncodeSnmpPdu(pdu, datagram, strError)) << strError;
    return datagram;
}

bool EndsWith(const std::vector<uint8_t>& bytes, const std::vector<uint8_t>& tail) {
    return bytes.size() >= tail.size() &&
           std::equal(tail.begin(), tail.end(),
                      bytes.end() - static_cast<std::ptrdiff_t>(tail.size()));
}

} // namespace

TEST(Codec, GetRequestBytes) {
    CSnmpPdu pdu;
    pdu.nType = PDU_GET;
    pdu.nRequestId = 7;
    pdu.strCommunity = "ab";
    CSnmpVarBind var;
    var.oid = {1, 3, 6, 1, 4, 1, 32473, 1, 0};
    pdu.vars.push_back(var);
    const std::vector<uint8_t> expected = {
        0x30, 0x24, 0x02, 0x01, 0x00, 0x04, 0x02, 'a',  'b',  0xA0, 0x1B, 0x02, 0x01,
        0x07, 0x02, 0x01, 0x00, 0x02, 0x01, 0x00, 0x30, 0x10, 0x30, 0x0E, 0x06, 0x0A,
        0x2B, 0x06, 0x01, 0x04, 0x01, 0x81, 0xFD, 0x59, 0x01, 0x00, 0x05, 0x00};
    EXPECT_EQ(Encoded(pdu), expected);
}

TEST(Codec, NumbersTakeTheShortestForm) {
    struct CCase {
        uint8_t nType;
        long nValue;
        std::vector<uint8_t> tail;
    };
    const CCase cases[] = {
        {ASN_TYPE_INTEGER, 0, {0x02, 0x01, 0x00}},
        {ASN_TYPE_INTEGER, 127, {0x02, 0x01, 0x7F}},
        {ASN_TYPE_INTEGER, 128, {0x02, 0x02, 0x00, 0x80}},
        {ASN_TYPE_INTEGER, -1, {0x02, 0x01, 0xFF}},
        {ASN_TYPE_INTEGER, -129, {0x02, 0x02, 0xFF, 0x7F}},
        {ASN_TYPE_INTEGER, INT32_MIN, {0x02, 0x04, 0x80, 0x00, 0x00, 0x00}},
        // A typed-in 4294967295 has always gone out as five octets; beyond 32 bits only
        // the low 32 are kept.
        {ASN_TYPE_INTEGER, 4294967295L, {0x02, 0x05, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
        {ASN_TYPE_INTEGER, 4294967296L, {0x02, 0x01, 0x00}},
        {ASN_TYPE_GAUGE, 127, {0x42, 0x01, 0x7F}},
        {ASN_TYPE_GAUGE, 4294967295L, {0x42, 0x05, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
        {ASN_TYPE_TIMETICKS, 128, {0x43, 0x02, 0x00, 0x80}},
    };
    for (const CCase& c : cases)
        EXPECT_TRUE(EndsWith(Encoded(OneVariable(c.nType, c.nValue)), c.tail))
            << "type " << int{c.nType} << " value " << c.nValue;
}

TEST(Codec, LongValuesAndUnsetErrorFieldsReadBack) {
    for (const std::size_t nLength : {std::size_t{127}, std::size_t{200}, std::size_t{300}}) {
        CSnmpPdu pdu = OneVariable(ASN_TYPE_OCTET_STRING, 0);
        pdu.nType = PDU_RESPONSE;
        pdu.nErrorStatus = -1; // net-snmp's "not set": goes out as 0
        pdu.vars[0].bytes.assign(nLength, 0x5A);
        pdu.vars[0].oid = {1, 3, 6, 1, 4294967295u, 0};
        const std::vector<uint8_t> datagram = Encoded(pdu);
        CSnmpPdu back;
        ASSERT_TRUE(DecodeSnmpPdu(datagram.data(), datagram.size(), back)) << nLength;
        EXPECT_EQ(back.nType, PDU_RESPONSE);
        EXPECT_EQ(back.nErrorStatus, 0);
        ASSERT_EQ(back.vars.size(), 1u);
        EXPECT_EQ(back.vars[0].oid, pdu.vars[0].oid);
        EXPECT_EQ(back.vars[0].bytes, pdu.vars[0].bytes);
    }
}

TEST(Codec, WhatCannotBeEncodedLeavesNoBytes) {
    CSnmpPdu shortAddress = OneVariable(ASN_TYPE_IPADDRESS, 0);
    shortAddress.vars[0].bytes = {127, 0, 1};
    CSnmpPdu badOid = OneVariable(ASN_TYPE_INTEGER, 1);
    badOid.vars[0].oid = {3, 1};
    for (const CSnmpPdu& pdu : {shortAddress, badOid}) {
        std::vector<uint8_t> datagram = {1, 2, 3};
        std::string strError;
        EXPECT_FALSE(EncodeSnmpPdu(pdu, datagram, strError));
        EXPECT_FALSE(strError.empty());
        EXPECT_TRUE(datagram.empty());
    }
}

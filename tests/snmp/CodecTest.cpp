// SPDX-License-Identifier: GPL-3.0-or-later
// The message encoder byte by byte (it writes BER itself), and its output read back by
// net-snmp's parser.

#include <gtest/gtest.h>

#include <algorithm>

#include "snmp/SnmpCodec.h"

using namespace orvan;

namespace {

// Builds a SET with request ID 1, community "ab" and one variable at OID 1.3 that carries the
// given type and integer. That variable is the last element of the message, so its encoded bytes
// end the datagram, and a test only needs to compare the tail with EndsWith.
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

// Uses EXPECT rather than ASSERT, so a failed encode records its error text and the calling test
// goes on with whatever datagram came back.
std::vector<uint8_t> Encoded(const CSnmpPdu& pdu) {
    std::vector<uint8_t> datagram;
    std::string strError;
    EXPECT_TRUE(EncodeSnmpPdu(pdu, datagram, strError)) << strError;
    return datagram;
}

// The size check comes first, so the end-minus-size iterator never points before the start of a
// shorter vector.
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
    // Traced: 30 24 is the message sequence (36 bytes); 02 01 00 is version 0; 04 02 'a' 'b' is
    // the community; A0 1B is the GetRequest (27 bytes); then request ID 7, error status 0 and
    // error index 0; 30 10 and 30 0E wrap the variable list and the one variable; 06 0A is the
    // OID, where 2B packs 1*40+3 and 32473 = 1*16384 + 125*128 + 89 gives 81 FD 59; 05 00 is the
    // NULL value a variable without a value gets.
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
    // BER integers are two's complement in the fewest octets. For 128, a lone 0x80 would read back
    // as -128, so a 00 octet goes first. For -129 the encoding is FF 7F. For 4294967295 a 00 octet
    // goes first to keep the value positive, which makes five octets. For 4294967296 the low 32
    // bits are 0, so it is written as 02 01 00. Gauge (42) and TimeTicks (43) follow the same rule
    // under their own tags.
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
    // int{} prints the tag as a number; streamed as a uint8_t it would come out as a character.
    for (const CCase& c : cases)
        EXPECT_TRUE(EndsWith(Encoded(OneVariable(c.nType, c.nValue)), c.tail))
            << "type " << int{c.nType} << " value " << c.nValue;
}

TEST(Codec, LongValuesAndUnsetErrorFieldsReadBack) {
    // The three lengths cover BER's length forms: 127 fits in one short-form octet, 200 needs 81
    // C8, and 300 needs 82 01 2C.
    for (const std::size_t nLength : {std::size_t{127}, std::size_t{200}, std::size_t{300}}) {
        CSnmpPdu pdu = OneVariable(ASN_TYPE_OCTET_STRING, 0);
        pdu.nType = PDU_RESPONSE;
        pdu.nErrorStatus = -1; // net-snmp's "not set": goes out as 0
        pdu.vars[0].bytes.assign(nLength, 0x5A);
        // 4294967295 is the largest 32-bit sub-identifier, and it takes five base-128 groups, so
        // the OID encoder is driven to its widest arc.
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
    // shortAddress has three octets where an IpAddress needs four. badOid starts with arc 3, which
    // cannot be packed into BER's first octet (X*40+Y with X at most 2).
    for (const CSnmpPdu& pdu : {shortAddress, badOid}) {
        // The datagram starts out non-empty so the test shows that a failure clears it rather than
        // leaving earlier bytes.
        std::vector<uint8_t> datagram = {1, 2, 3};
        std::string strError;
        EXPECT_FALSE(EncodeSnmpPdu(pdu, datagram, strError));
        EXPECT_FALSE(strError.empty());
        EXPECT_TRUE(datagram.empty());
    }
}

namespace {

// One element of a hand-made message (contents shorter than 128 bytes).
std::vector<uint8_t> Element(uint8_t nTag, const std::vector<uint8_t>& contents) {
    // Writes only the short length form: the size is cast to one octet, so every caller keeps
    // contents under 128 bytes.
    std::vector<uint8_t> bytes = {nTag, static_cast<uint8_t>(contents.size())};
    bytes.insert(bytes.end(), contents.begin(), contents.end());
    return bytes;
}

std::vector<uint8_t> Joined(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> bytes;
    for (const std::vector<uint8_t>& part : parts)
        bytes.insert(bytes.end(), part.begin(), part.end());
    return bytes;
}

// A response with one variable, its value and request ID as they are encoded: net-snmp's
// own encoder never writes a number wider than it takes, so these are made by hand.
std::vector<uint8_t> Response(const std::vector<uint8_t>& value,
                              const std::vector<uint8_t>& requestId = {0x07}) {
    const std::vector<uint8_t> variable =
        Element(0x30, Joined({Element(ASN_TYPE_OBJECT_ID, {0x2B, 0x06, 0x01}), value}));
    const std::vector<uint8_t> pdu =
        Element(PDU_RESPONSE,
                Joined({Element(ASN_TYPE_INTEGER, requestId), Element(ASN_TYPE_INTEGER, {0x00}),
                        Element(ASN_TYPE_INTEGER, {0x00}), Element(0x30, variable)}));
    return Element(0x30, Joined({Element(ASN_TYPE_INTEGER, {0x00}),
                                 Element(ASN_TYPE_OCTET_STRING, {'a', 'b'}), pdu}));
}

} // namespace

// Numbers are 32 bits. net-snmp reads up to 64 and keeps the low 32, so 2^32 + 1 read as 1
// (an answer that said channel 2^32 + 1 and DHCP 2^32 + 1 wrote channel 1 and DHCP on back):
// the encoded length is checked before the value is taken, and such a message is dropped.
TEST(Codec, NumbersWiderThan32BitsAreRefusedNotWrapped) {
    // nValue is compared only for cases that decode. Cases that do not decode expect DecodeSnmpPdu
    // to return false for the whole datagram.
    const struct {
        const char* pszCase;
        std::vector<uint8_t> value;
        std::vector<uint8_t> requestId;
        bool bDecodes;
        long nValue;
    } cases[] = {
        {"largest INTEGER",
         Element(ASN_TYPE_INTEGER, {0x7F, 0xFF, 0xFF, 0xFF}),
         {0x07},
         true,
         INT32_MAX},
        {"smallest INTEGER",
         Element(ASN_TYPE_INTEGER, {0x80, 0x00, 0x00, 0x00}),
         {0x07},
         true,
         INT32_MIN},
        {"INTEGER 2^32 + 1",
         Element(ASN_TYPE_INTEGER, {0x01, 0x00, 0x00, 0x00, 0x01}),
         {0x07},
         false,
         0},
        {"INTEGER 1 in five octets",
         Element(ASN_TYPE_INTEGER, {0x00, 0x00, 0x00, 0x00, 0x01}),
         {0x07},
         false,
         0},
        {"INTEGER 2^32 - 1",
         Element(ASN_TYPE_INTEGER, {0x00, 0xFF, 0xFF, 0xFF, 0xFF}),
         {0x07},
         false,
         0},
        {"INTEGER of eight octets",
         Element(ASN_TYPE_INTEGER, {1, 0, 0, 0, 0, 0, 0, 6}),
         {0x07},
         false,
         0},
        {"INTEGER of nine octets",
         Element(ASN_TYPE_INTEGER, {0, 1, 0, 0, 0, 0, 0, 0, 6}),
         {0x07},
         false,
         0},
        {"largest Gauge",
         Element(ASN_TYPE_GAUGE, {0x00, 0xFF, 0xFF, 0xFF, 0xFF}),
         {0x07},
         true,
         4294967295L},
        {"Gauge 2^32 + 1",
         Element(ASN_TYPE_GAUGE, {0x01, 0x00, 0x00, 0x00, 0x01}),
         {0x07},
         false,
         0},
        {"negative Counter", Element(ASN_TYPE_COUNTER, {0x80, 0x00, 0x00, 0x00}), {0x07}, false, 0},
        {"TimeTicks of six octets",
         Element(ASN_TYPE_TIMETICKS, {0, 0, 0, 0, 0, 1}),
         {0x07},
         false,
         0},
        // The request ID too: 2^32 + 7 must not answer request 7.
        {"request ID 2^32 + 7",
         Element(ASN_TYPE_INTEGER, {0x01}),
         {0x01, 0x00, 0x00, 0x00, 0x07},
         false,
         0},
        // What an Opaque or an OCTET STRING holds is not a number of ours.
        {"Opaque",
         Element(ASN_TYPE_OPAQUE, {0x02, 0x05, 0x01, 0x00, 0x00, 0x00, 0x01}),
         {0x07},
         true,
         0},
        {"OCTET STRING",
         Element(ASN_TYPE_OCTET_STRING, {0x02, 0x05, 0x01, 0x00, 0x00, 0x00, 0x01}),
         {0x07},
         true,
         0},
    };
    for (const auto& c : cases) {
        // Every datagram is the same except for its value element or its request-ID octets, so a
        // refusal can only come from those bytes.
        const std::vector<uint8_t> datagram = Response(c.value, c.requestId);
        CSnmpPdu pdu;
        ASSERT_EQ(DecodeSnmpPdu(datagram.data(), datagram.size(), pdu), c.bDecodes) << c.pszCase;
        if (!c.bDecodes)
            continue;
        // Request ID 7 is also checked on the accepted cases, to show that the value was read
        // without disturbing the header before it.
        EXPECT_EQ(pdu.nRequestId, 7) << c.pszCase;
        ASSERT_EQ(pdu.vars.size(), 1u) << c.pszCase;
        EXPECT_EQ(pdu.vars[0].nInteger, c.nValue) << c.pszCase;
    }
}

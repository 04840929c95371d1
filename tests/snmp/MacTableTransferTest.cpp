// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing the whole MAC table against a fake access point served on this
// thread, and the backup file lines of what was read.

#include "files/MacTableLines.h"
#include "snmp/MacTable.h"

#include "res/StringTable.h"
#include "res/resource.h"
#include "snmp/SnmpManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

using namespace orvan;
using namespace orvan::test;

namespace {

// Combines two bytes little-endian, with the low byte at nOffset and the high byte after it; for
// example {0x03, 0x00} at offset 2 gives 3. There is no bounds check, so callers pass blocks of at
// least six bytes.
uint16_t Word(const std::vector<uint8_t>& bytes, std::size_t nOffset) {
    return static_cast<uint16_t>(bytes[nOffset] | bytes[nOffset + 1] << 8);
}

// An opened access point whose MAC table lives in m_table; writes of the entries in
// m_refused are echoed with a changed byte, so they are never confirmed.
class MacTableTransfer : public testing::Test {
protected:
    // The front end's idle hook serves the fake agent, so the manager answers its own requests on
    // this thread while it waits; without the hook every request would time out. The requests and
    // messages from connecting are cleared so that each test counts only its own traffic.
    void SetUp() override {
        m_frontEnd.m_fnOnIdle = [this] { m_agent.Serve(); };
        m_agent.SetHandler([this](const CSnmpPdu& request) { return Answer(request); });
        CNetworkSettings settings;
        settings.nAgentPort = m_nPort;
        m_pManager =
            std::make_unique<CSnmpManager>(m_frontEnd, settings, FastTimings(), TestMibPath());
        ASSERT_TRUE(m_pManager->ConnectToAgent("127.0.0.2", "vindle"));
        m_agent.m_requests.clear();
        m_frontEnd.m_messages.clear();
    }

    // Gets are answered with an access-point description, which is enough for the connect. Any
    // other request is handled as a MAC block: byte 0 is the operation, bytes 2-3 the count, bytes
    // 4-5 the 1-based index, and the address starts at byte 6. A write resizes the table to the
    // count and stores the address at the index; index 0 stores nothing, so count 0 at index 0
    // empties the table. A read answers with the count and the entry at the index, if there is
    // one.
    std::vector<CSnmpPdu> Answer(const CSnmpPdu& request) {
        CSnmpPdu response = MakeResponse(request);
        if (request.nType == PDU_GET) {
            response.vars[0] = TextVar(request.vars[0].oid, "AP (Version 2.0)");
            return {response};
        }
        std::vector<uint8_t>& block = response.vars[0].bytes;
        const uint16_t wCount = Word(block, 2);
        const uint16_t wIndex = Word(block, 4);
        if (block[0] == MAC_BLOCK_WRITE) {
            // Flipping byte 11, which falls inside the echoed address, makes the echo differ from
            // the request, so the entry is never confirmed; the table is left unchanged.
            if (m_refused.count(wIndex)) {
                block[11] ^= 0x01;
                return {response};
            }
            m_table.resize(wCount);
            if (wIndex >= 1 && wIndex <= wCount)
                std::copy(block.begin() + 6, block.end(), m_table[wIndex - 1].begin());
        } else {
            // m_nReportedCount lets a test announce a count that the table does not actually hold.
            const uint16_t wAnswer = m_nReportedCount.value_or(m_table.size());
            block[2] = static_cast<uint8_t>(wAnswer & 0xFF);
            block[3] = static_cast<uint8_t>(wAnswer >> 8);
            if (wIndex >= 1 && wIndex <= m_table.size())
                std::copy(m_table[wIndex - 1].begin(), m_table[wIndex - 1].end(),
                          block.begin() + 6);
        }
        return {response};
    }

    // Members initialize in declaration order, so the port is chosen before m_agent is built with
    // it.
    int m_nPort = FreeUdpPort();
    CRecordingFrontEnd m_frontEnd;
    CFakeAgent m_agent{"127.0.0.2", m_nPort};
    std::unique_ptr<CSnmpManager> m_pManager;
    std::vector<CMacAddress> m_table;
    std::set<uint16_t> m_refused;
    std::optional<uint16_t> m_nReportedCount;
};

const std::vector<CMacAddress> kThree = {
    {0x00, 0x90, 0xD1, 0, 0, 1}, {0x00, 0x90, 0xD1, 0, 0, 2}, {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}};

// Each entry becomes one CRLF-terminated line of the form index = "XX-XX-XX-XX-XX-XX", numbered
// from 1, followed by a line giving the count.
TEST_F(MacTableTransfer, ReadTakesEveryEntryAndTheLinesFollowThem) {
    m_table = kThree;
    std::vector<CMacAddress> read;
    ASSERT_TRUE(ReadMacTable(*m_pManager, read));
    EXPECT_EQ(read, kThree);
    CBackupWriter writer;
    ASSERT_TRUE(AppendMacTableLines(writer, read));
    EXPECT_EQ(writer.Text(), "1 = \"00-90-D1-00-00-01\"\r\n"
                             "2 = \"00-90-D1-00-00-02\"\r\n"
                             "3 = \"AA-BB-CC-DD-EE-FF\"\r\n"
                             "MAC_Table_Number = \"3\"\r\n");
}

// A count above MAX_MAC_TABLE_ENTRIES fails the read after the first block alone; the output stays
// empty and no entry blocks are requested.
TEST_F(MacTableTransfer, AnImpossibleTableIsNotRead) {
    m_nReportedCount = MAX_MAC_TABLE_ENTRIES + 1;
    std::vector<CMacAddress> read;
    EXPECT_FALSE(ReadMacTable(*m_pManager, read));
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(m_agent.m_requests.size(), 1u);
}

// The result lists the 1-based indices that were not confirmed. The callback runs once per entry,
// including the failed one, so three times here. The failure shows no message, and entries 1 and 3
// are still stored.
TEST_F(MacTableTransfer, WriteGoesOnPastAFailedEntry) {
    m_refused = {2};
    int nAfter = 0;
    EXPECT_EQ(WriteMacTable(*m_pManager, kThree, [&] { ++nAfter; }), std::vector<int>{2});
    EXPECT_EQ(nAfter, 3);
    EXPECT_TRUE(m_frontEnd.m_messages.empty());
    EXPECT_EQ(m_table[0], kThree[0]);
    EXPECT_EQ(m_table[2], kThree[2]);
}

TEST_F(MacTableTransfer, AnEmptyTableIsOneWriteOfCountZero) {
    m_table = kThree;
    EXPECT_TRUE(WriteMacTable(*m_pManager, {}).empty());
    ASSERT_EQ(m_agent.m_requests.size(), 1u);
    const std::vector<uint8_t>& block = m_agent.m_requests[0].vars[0].bytes;
    EXPECT_EQ(Word(block, 2), 0); // count 0 at index 0 empties the table
    EXPECT_EQ(Word(block, 4), 0);
    EXPECT_TRUE(m_table.empty());

    // With index 0 refused, the single emptying write fails, and 0 is reported as the failed
    // index.
    m_refused = {0};
    EXPECT_EQ(WriteMacTable(*m_pManager, {}), std::vector<int>{0});
}

} // namespace

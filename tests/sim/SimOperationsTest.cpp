// SPDX-License-Identifier: GPL-3.0-or-later
// Every manager operation end to end against the simulator process.

#include <gtest/gtest.h>

#include "snmp/MacTable.h"
#include "snmp/SnmpManager.h"
#include "support/TestSupport.h"

using namespace orvan;
using namespace orvan::test;

namespace {

struct SimOperations : ::testing::Test {
    // A UDP port that is free when the fixture is built; StartSim gives it to the simulator and to
    // the manager as its agent port, so both sides use this one port.
    int m_nPort = FreeUdpPort();
    CSimProcess m_sim;
    CRecordingFrontEnd m_frontEnd;
    std::unique_ptr<CSnmpManager> m_pManager;

    // The caller's arguments come first, then a 120 duration and a 300 ms restart time are
    // appended. The manager is built only after the simulator has started, so a test body can rely
    // on m_pManager pointing at a running simulator.
    void StartSim(std::vector<std::string> args) {
        args.insert(args.end(), {"--duration", "120", "--restart-ms", "300"});
        ASSERT_TRUE(m_sim.Start(args, m_nPort));
        CNetworkSettings settings;
        settings.nAgentPort = m_nPort;
        settings.strDiscoveryAddress = "127.255.255.255";
        m_pManager =
            std::make_unique<CSnmpManager>(m_frontEnd, settings, FastTimings(), TestMibPath());
    }
    // No extra arguments, so every test here runs against the simulator's default access points.
    void SetUp() override { StartSim({}); }

    // Waits out a restart: the access point answers again within a bounded time.
    bool Reconnect(const std::string& strAddress, const std::string& strPassword) {
        // The 30 is passed through as ConnectWhenBack's bound. The result is false if the access
        // point does not answer at this address and password within it.
        return ConnectWhenBack(*m_pManager, strAddress, strPassword, 30);
    }
};

} // namespace

TEST_F(SimOperations, DiscoveryListsEachAccessPointOnce) {
    std::vector<CAPEntry> entries;
    // Each round adds to the same vector. Ending with exactly three entries after three rounds
    // shows that an access point already listed is not appended again.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(m_pManager->DiscoverAccessPoints(entries));
    ASSERT_EQ(entries.size(), 3u);
    // The addresses are compared as strings. That sorting is enough here because the three
    // addresses differ only in their last, single-digit part.
    std::sort(entries.begin(), entries.end(), [](const CAPEntry& a, const CAPEntry& b) {
        return a.m_strIpAddress < b.m_strIpAddress;
    });
    EXPECT_EQ(entries[0].m_strName, "");
    EXPECT_EQ(entries[0].m_firmware.m_nMajor, 1);
    EXPECT_EQ(entries[0].m_firmware.m_nMinor, 3);
    EXPECT_EQ(entries[1].m_strName, "AP-3");
    EXPECT_EQ(entries[1].m_strMacAddress, "00:90:D1:00:00:03");
    EXPECT_EQ(entries[1].m_strSubnetMask, "255.0.0.0");
    EXPECT_EQ(entries[2].m_firmware.m_nMajor, 2);
}

// Settings only take effect through ResetAccessPoint. The read-back is valid only after
// reconnecting at the address that was written.
TEST_F(SimOperations, SettingsWriteRestartAndReadBack) {
    ASSERT_TRUE(m_pManager->ConnectToAgent("127.0.0.4", "vindle"));
    CAPConfig config;
    ASSERT_TRUE(Take(m_pManager->GetConfigurationValues(), config));
    EXPECT_EQ(config.m_nRegDomain, 0x41);
    EXPECT_EQ(config.m_strEssid, "orvan-4");
    EXPECT_EQ(config.m_strApName, "AP-4");
    EXPECT_EQ(config.m_strFirmwareVersion, "2.0");
    config.m_strEssid = "lab-net";
    config.m_strApName = "Lab";
    config.m_nChannel = 3;
    config.m_nRtsThreshold = 512;
    config.m_bDhcp = true;
    config.m_bSsidBroadcast = false;
    config.m_strIpAddress = "127.0.0.44";
    ASSERT_TRUE(m_pManager->SetConfiguration(config));
    // The write alone does not change the address the simulator answers at; only the restart moves
    // the access point to 127.0.0.44.
    ASSERT_TRUE(m_pManager->ResetAccessPoint());
    // After its restart the access point answers at its new address only.
    ASSERT_TRUE(Reconnect("127.0.0.44", "vindle"));
    CAPConfig readBack;
    ASSERT_TRUE(Take(m_pManager->GetConfigurationValues(), readBack));
    EXPECT_EQ(readBack.m_strEssid, "lab-net");
    EXPECT_EQ(readBack.m_strApName, "Lab");
    EXPECT_EQ(readBack.m_nChannel, 3);
    EXPECT_EQ(readBack.m_nRtsThreshold, 512);
    EXPECT_TRUE(readBack.m_bDhcp);
    EXPECT_FALSE(readBack.m_bSsidBroadcast);
    // After the restart, nothing answers at the old address any more, so connecting to it fails.
    EXPECT_FALSE(m_pManager->ConnectToAgent("127.0.0.4", "vindle"));

    // An address off loopback is stored but never used.
    ASSERT_TRUE(m_pManager->ConnectToAgent("127.0.0.44", "vindle"));
    readBack.m_strIpAddress = "192.0.2.10";
    ASSERT_TRUE(m_pManager->SetConfiguration(readBack));
    ASSERT_TRUE(m_pManager->ResetAccessPoint());
    ASSERT_TRUE(Reconnect("127.0.0.44", "vindle"));
    ASSERT_TRUE(Take(m_pManager->GetConfigurationValues(), readBack));
    EXPECT_EQ(readBack.m_strIpAddress, "192.0.2.10");
}

// The 1.3 firmware access point reports an all-zero gateway and an empty name. A channel write
// still survives the restart.
TEST_F(SimOperations, OldFirmwareReadsAndWritesWhatItHas) {
    ASSERT_TRUE(m_pManager->ConnectToAgent("127.0.0.2", "vindle"));
    CAPConfig config;
    ASSERT_TRUE(Take(m_pManager->GetConfigurationValues(), config));
    EXPECT_EQ(config.m_strGateway, "0.0.0.0");
    EXPECT_EQ(config.m_strApName, "");
    config.m_nChannel = 7;
    ASSERT_TRUE(m_pManager->SetConfiguration(config));
    ASSERT_TRUE(m_pManager->ResetAccessPoint());
    ASSERT_TRUE(Reconnect("127.0.0.2", "vindle"));
    ASSERT_TRUE(Take(m_pManager->GetConfigurationValues(), config));
    EXPECT_EQ(config.m_nChannel, 7);
}

// Key 0 has 26 hex digits, the 13 bytes of a 128-bit WEP key, and the other keys have 10 digits,
// or 5 bytes. The keys are sent as bytes and read back as uppercase hex. The WEP mode also shows
// in the general configuration.
TEST_F(SimOperations, PrivacyKeysGoAsBytesAndComeBackUpperCase) {
    ASSERT_TRUE(m_pManager->ConnectToAgent("127.0.0.4", "vindle"));
    CPrivacySettings privacy;
    privacy.m_strKey[0] = "0a1b2c3d4e5f60718293a4b5c6";
    privacy.m_strKey[1] = "1111111111";
    privacy.m_strKey[2] = "2222222222";
    privacy.m_strKey[3] = "3333333333";
    privacy.m_nDefaultKeyId = 1;
    privacy.m_eWepMode = EWepMode::Bits128;
    ASSERT_TRUE(m_pManager->SetPrivacySettings(privacy));
    CPrivacySettings readBack;
    ASSERT_TRUE(Take(m_pManager->GetPrivacySettings(), readBack));
    EXPECT_EQ(readBack.m_strKey[0], "0A1B2C3D4E5F60718293A4B5C6");
    EXPECT_EQ(readBack.m_strKey[3], "3333333333");
    EXPECT_EQ(readBack.m_eWepMode, EWepMode::Bits128);
    CAPConfig config;
    ASSERT_TRUE(Take(m_pManager->GetConfigurationValues(), config));
    EXPECT_EQ(config.m_eWepMode, EWepMode::Bits128);
}

TEST_F(SimOperations, PasswordChangeThenFactoryDefaults) {
    ASSERT_TRUE(m_pManager->ConnectToAgent("127.0.0.3", "vindle"));
    ASSERT_TRUE(m_pManager->SetPassword("s3cret"));
    // CheckWriteAccess passes without reconnecting, so after SetPassword the manager already uses
    // the new password for its own requests.
    EXPECT_TRUE(m_pManager->CheckWriteAccess()); // already with the new password
    CAPConfig config;
    ASSERT_TRUE(Take(m_pManager->GetConfigurationValues(), config));
    config.m_strEssid = "changed";
    ASSERT_TRUE(m_pManager->SetConfiguration(config));
    // The old password no longer opens it.
    EXPECT_FALSE(m_pManager->ConnectToAgent("127.0.0.3", "vindle"));
    // A wrong password is reported as SNMP_RESULT_REFUSED, not as an unanswered request.
    EXPECT_EQ(m_pManager->GetLastError(), SNMP_RESULT_REFUSED);
    ASSERT_TRUE(m_pManager->ConnectToAgent("127.0.0.3", "s3cret"));
    // Factory defaults restore both the password "vindle" and the ESSID "orvan-3". That is why the
    // reconnect uses the old password.
    ASSERT_TRUE(m_pManager->LoadDefaults());
    ASSERT_TRUE(Reconnect("127.0.0.3", "vindle"));
    EXPECT_TRUE(m_pManager->CheckWriteAccess());
    ASSERT_TRUE(Take(m_pManager->GetConfigurationValues(), config));
    EXPECT_EQ(config.m_strEssid, "orvan-3");
}

TEST_F(SimOperations, MacTableAndSwitch) {
    ASSERT_TRUE(m_pManager->ConnectToAgent("127.0.0.4", "vindle"));
    EXPECT_EQ(m_pManager->GetMacTableEnable(), SNMP_FALSE);
    ASSERT_TRUE(m_pManager->SetMacTableEnable(SNMP_TRUE));
    // 70 addresses that differ only in their last byte (0 to 69): six more than the 64 a table
    // read returns.
    std::vector<CMacAddress> table(70);
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = {0x00, 0x90, 0xD1, 0x00, 0x01, static_cast<uint8_t>(i)};
    // An empty result from WriteMacTable is the success case checked here, for both the 70-entry
    // and the empty table.
    EXPECT_TRUE(WriteMacTable(*m_pManager, table).empty());
    // The simulator keeps what it is sent; a read takes only what a table holds (64).
    std::vector<CMacAddress> readBack;
    CMacTableDrops drops;
    ASSERT_TRUE(ReadMacTable(*m_pManager, readBack, &drops));
    EXPECT_EQ(readBack, std::vector<CMacAddress>(table.begin(), table.begin() + 64));
    // 70 written minus 64 read back gives the 6 counted past capacity.
    EXPECT_EQ(drops.m_nPastCapacity, 6);
    EXPECT_TRUE(WriteMacTable(*m_pManager, {}).empty());
    ASSERT_TRUE(ReadMacTable(*m_pManager, readBack));
    EXPECT_TRUE(readBack.empty());
    // Clearing the table does not touch the enable switch set earlier.
    EXPECT_EQ(m_pManager->GetMacTableEnable(), SNMP_TRUE);

    // Firmware 1.3 has no access control objects: a read answered with an error (whose
    // status the block read does not look at) gives an empty table, nothing more.
    ASSERT_TRUE(m_pManager->ConnectToAgent("127.0.0.2", "vindle"));
    // The return value is deliberately not checked. readBack is already empty from the read above,
    // so the check is that an error answer adds nothing to it.
    ReadMacTable(*m_pManager, readBack);
    EXPECT_TRUE(readBack.empty());
}

// Starts a separate simulator with 130 access points and raises the discovery timeout to 1000 ms.
// The manager's default entry limit, MAX_AP_ENTRIES, is then compared with what discovery keeps.
TEST(SimScale, MoreThanATableOfAccessPointsIsCappedAndSaysSo) {
    const int nPort = FreeUdpPort();
    CSimProcess sim;
    ASSERT_TRUE(sim.Start({"--count", "130", "--duration", "60"}, nPort));
    CRecordingFrontEnd frontEnd;
    CNetworkSettings settings;
    settings.nAgentPort = nPort;
    settings.strDiscoveryAddress = "127.255.255.255";
    CTimings timings = FastTimings();
    timings.nDiscoveryTimeoutMs = 1000;
    CSnmpManager manager(frontEnd, settings, timings, TestMibPath());
    std::vector<CAPEntry> entries;
    bool bLimitMet = false;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(manager.DiscoverAccessPoints(entries));
        // The flag is combined over all rounds, so the test passes if any round reports the limit.
        bLimitMet = bLimitMet || manager.DiscoveryLimitMet();
    }
    EXPECT_EQ(entries.size(), static_cast<std::size_t>(MAX_AP_ENTRIES));
    // The caller learns that answers were left out.
    EXPECT_TRUE(bLimitMet);
    // Reaching the limit is reported only through DiscoveryLimitMet; the front end gets no message
    // about it.
    EXPECT_TRUE(frontEnd.m_messages.empty());

    // The limit is the caller's: a higher one keeps every answer, and is not met.
    std::vector<CAPEntry> all;
    bLimitMet = false;
    for (int i = 0; i < 3; ++i) {
        // The last argument is the entry limit. 4096 is above 130, so every access point is kept
        // and the limit is never reported.
        ASSERT_TRUE(manager.DiscoverAccessPoints(all, 0, {}, 4096));
        bLimitMet = bLimitMet || manager.DiscoveryLimitMet();
    }
    EXPECT_EQ(all.size(), 130u);
    EXPECT_FALSE(bLimitMet);
}

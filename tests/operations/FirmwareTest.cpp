// SPDX-License-Identifier: GPL-3.0-or-later
// Firmware images and the upgrade through the operations layer.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include "OperationsFixture.h"
#include "operations/Firmware.h"
#include "res/resource.h"
#include "sim/SimFirmware.h"

namespace orvan::test {
namespace {

// Checks each refusal LoadFirmwareImage makes, the version rule DecideUpgrade applies, and an
// upgrade that is refused, one that is skipped and one that is sent.
TEST_F(Operations, AnImageIsReadCheckedAndSent) {
    const std::string strImage = m_strDir + "/fw.rom";
    std::string strError;
    // A 1500-byte image with version 2.1; that size comes back later as the progress total.
    ASSERT_TRUE(sim::WriteFirmwareImage("2.1", 1500, strImage, strError)) << strError;

    struct CImageCase {
        std::string strPath;
        std::string strApFirmware;
        EFailure eFailure;
    };
    const std::string strLater = m_strDir + "/fw15.rom";
    ASSERT_TRUE(sim::WriteFirmwareImage("1.5", 1500, strLater, strError)) << strError;
    const std::string strCfg = m_strDir + "/settings.cfg";
    // The bytes are the same as the valid image's, yet under a .cfg name it is refused as a
    // configuration.
    std::filesystem::copy_file(strImage, strCfg);
    const std::string strPipe = m_strDir + "/pipe.rom";
    ASSERT_EQ(mkfifo(strPipe.c_str(), 0600), 0);
    const std::string strEmpty = m_strDir + "/empty.rom";
    std::ofstream(strEmpty).flush();
    const std::string strText = m_strDir + "/notes.rom";
    std::ofstream(strText) << "not firmware at all";
    std::string strBytes;
    {
        std::ifstream in(strImage, std::ios::binary);
        strBytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string strBadSum = m_strDir + "/badsum.rom";
    // Flipping the lowest bit of the last byte keeps the size, so only the checksum check can
    // catch it.
    strBytes.back() = static_cast<char>(strBytes.back() ^ 1);
    std::ofstream(strBadSum, std::ios::binary) << strBytes;
    for (const CImageCase& c :
         std::vector<CImageCase>{{strCfg, "2.0", EFailure::ImageIsConfiguration},
                                 {strPipe, "2.0", EFailure::ImageUnreadable},
                                 {m_strDir, "2.0", EFailure::ImageUnreadable},
                                 {strEmpty, "2.0", EFailure::ImageBadSize},
                                 {strText, "2.0", EFailure::ImageNoVersion},
                                 {strBadSum, "2.0", EFailure::ImageBadChecksum},
                                 {strLater, "1.3", EFailure::ImageVersionRefused},
                                 {strImage, "2.0", EFailure::None}}) {
        SCOPED_TRACE(c.strPath);
        const CImageOutcome image = LoadFirmwareImage(c.strPath, c.strApFirmware);
        EXPECT_EQ(image.m_eFailure, c.eFailure);
        // m_bOk is true exactly when the failure is None.
        EXPECT_EQ(image.m_bOk, c.eFailure == EFailure::None);
    }

    // The rule with both versions for the front ends' words; an unknown version is sent.
    const CImageOutcome loaded = LoadFirmwareImage(strImage, "2.0");
    EXPECT_EQ(ImageVersionText(loaded), "2.1");
    // Image 2.1 against an access point on 2.2 is a downgrade, and the decision keeps both version
    // texts.
    const CUpgradeDecision older = DecideUpgrade(loaded, "2.2", {});
    EXPECT_EQ(older.m_eAction, EUpgradeAction::RefuseDowngrade);
    EXPECT_EQ(older.m_strImageVersion, "2.1");
    EXPECT_EQ(older.m_strApFirmware, "2.2");
    EXPECT_EQ(DecideUpgrade(loaded, "2.1", {}).m_eAction, EUpgradeAction::SkipInstalled);
    EXPECT_EQ(DecideUpgrade(loaded, "", {}).m_eAction, EUpgradeAction::Send);
    EXPECT_EQ(DecideUpgrade(LoadFirmwareImage(strText, "2.0"), "9.9", {}).m_eAction,
              EUpgradeAction::Send);
    // An image with no readable version has empty version text, and DecideUpgrade sends it
    // whatever the access point runs.
    EXPECT_EQ(ImageVersionText(LoadFirmwareImage(strText, "2.0")), "");

    ASSERT_TRUE(Open("127.0.0.4").m_bOk);
    // Older firmware and the version the access point runs are not sent without leave.
    const std::string strOlder = m_strDir + "/fw13.rom";
    const std::string strSame = m_strDir + "/fw20.rom";
    ASSERT_TRUE(sim::WriteFirmwareImage("1.3", 1500, strOlder, strError)) << strError;
    ASSERT_TRUE(sim::WriteFirmwareImage("2.0", 1500, strSame, strError)) << strError;
    // A 1.3 image on a 2.0 access point is refused before anything is sent; the decision notes
    // that protection would be lost.
    const CUpgradeOutcome refused =
        UpgradeFirmware(Session(), LoadFirmwareImage(strOlder, Session().FirmwareVersion()), {});
    EXPECT_FALSE(refused.m_bOk);
    EXPECT_EQ(refused.m_eFailure, EFailure::ImageOlderFirmware);
    EXPECT_EQ(refused.m_decision.m_eAction, EUpgradeAction::RefuseDowngrade);
    EXPECT_TRUE(refused.m_decision.m_bLosesProtection);
    EXPECT_EQ(refused.m_decision.m_strApFirmware, "2.0");
    // Only the plan's read went out; the plan says why nothing else does.
    EXPECT_EQ(refused.m_done, std::vector<EStep>{EStep::ReadSettings});
    ASSERT_TRUE(refused.m_pPlan);
    EXPECT_EQ(refused.m_pPlan->FirstRefused()->m_eRefusal, EPlanRefusal::DowngradeRefused);
    EXPECT_TRUE(refused.m_pPlan->Has(EPlanFlag::Downgrade));
    // The plan lists the settings the downgrade would remove, in this order.
    EXPECT_EQ(refused.m_pPlan->m_removed,
              (std::vector<std::string>{"password", "mac_access_control"}));
    const CUpgradeOutcome installed =
        UpgradeFirmware(Session(), LoadFirmwareImage(strSame, Session().FirmwareVersion()), {});
    // The same version counts as success, yet only the settings read went out and the plan changes
    // nothing.
    EXPECT_TRUE(installed.m_bOk);
    EXPECT_EQ(installed.m_decision.m_eAction, EUpgradeAction::SkipInstalled);
    EXPECT_EQ(installed.m_done, std::vector<EStep>{EStep::ReadSettings});
    ASSERT_TRUE(installed.m_pPlan);
    EXPECT_FALSE(installed.m_pPlan->Changes());

    const CImageOutcome image = LoadFirmwareImage(strImage, Session().FirmwareVersion());
    ASSERT_TRUE(image.m_bOk);
    ASSERT_TRUE(image.m_version);
    // The minor part of 2.1 parses as 1.
    EXPECT_EQ(image.m_version->nMinor, 1);
    long long nLastProgress = 0;
    const CUpgradeOutcome upgrade =
        UpgradeFirmware(Session(), image, {}, [&](EStep, long long nDone, long long nTotal) {
            // Every progress call reports the image's 1500 bytes as the total, and the last one
            // reports all 1500 as done.
            EXPECT_EQ(nTotal, 1500);
            nLastProgress = nDone;
        });
    ASSERT_TRUE(upgrade.m_bOk) << upgrade.m_eFailure;
    EXPECT_EQ(nLastProgress, 1500);
    ASSERT_TRUE(OpenWhenBack("127.0.0.4"));
    // After the restart the reopened session reports the image's version, 2.1.
    EXPECT_EQ(Session().FirmwareVersion(), "2.1");
}

} // namespace
} // namespace orvan::test

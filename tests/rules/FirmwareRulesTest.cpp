// SPDX-License-Identifier: GPL-3.0-or-later
// The upgrade rule: what happens to an image by its version against the access point's.

#include <gtest/gtest.h>

#include "rules/FirmwareRules.h"

using namespace orvan;

TEST(UpgradeRule, ComparesMajorThenMinorAndNeedsLeaveForOlderOrTheSame) {
    using enum EUpgradeAction;
    const struct {
        const char* szImage;
        const char* szAccessPoint;
        EImageAge eAge;
        EUpgradeAction eAction;        // without leave
        EUpgradeAction eWithDowngrade; // --allow-downgrade
        EUpgradeAction eWithForce;     // --force
        bool bLosesProtection;
    } cases[] = {
        {"2.1", "2.0", EImageAge::Newer, Send, Send, Send, false},
        {"2.0", "1.9", EImageAge::Newer, Send, Send, Send, false},
        // The minor number counts as a number: 1.10 is newer than 1.9.
        {"1.10", "1.9", EImageAge::Newer, Send, Send, Send, false},
        {"1.4", "1.3", EImageAge::Newer, Send, Send, Send, false},
        // An image names no build: 1.4 is what "1.4b.2" runs.
        {"1.4", "1.4b.2", EImageAge::Same, SkipInstalled, SkipInstalled, Send, false},
        {"2.0", "2.0", EImageAge::Same, SkipInstalled, SkipInstalled, Send, false},
        {"2.0", "2.1", EImageAge::Older, RefuseDowngrade, Send, RefuseDowngrade, false},
        {"1.9", "2.0", EImageAge::Older, RefuseDowngrade, Send, RefuseDowngrade, false},
        {"1.4", "2.0", EImageAge::Older, RefuseDowngrade, Send, RefuseDowngrade, false},
        // Below 1.4 the password and MAC access control are gone.
        {"1.3", "2.0", EImageAge::Older, RefuseDowngrade, Send, RefuseDowngrade, true},
        {"1.3", "1.4b.2", EImageAge::Older, RefuseDowngrade, Send, RefuseDowngrade, true},
        {"1.2", "1.3", EImageAge::Older, RefuseDowngrade, Send, RefuseDowngrade, false},
        {"0.9", "1.0", EImageAge::Older, RefuseDowngrade, Send, RefuseDowngrade, false},
        // No two numbers to compare with: sent, as before there was a rule.
        {"1.3", "", EImageAge::Unknown, Send, Send, Send, false},
        {"1.3", "beta", EImageAge::Unknown, Send, Send, Send, false},
        {"1.3", "2", EImageAge::Unknown, Send, Send, Send, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.szImage) + " on " + c.szAccessPoint);
        const CFirmwareVersion image = ParseFirmwareVersion(c.szImage);
        const CFirmwareVersion accessPoint = ParseFirmwareVersion(c.szAccessPoint);
        const CUpgradeRule rule = DecideUpgrade(image, accessPoint, {});
        EXPECT_EQ(rule.m_eAge, c.eAge);
        EXPECT_EQ(rule.m_eAction, c.eAction);
        EXPECT_EQ(rule.m_bLosesProtection, c.bLosesProtection);
        EXPECT_EQ(DecideUpgrade(image, accessPoint, {.m_bAllowDowngrade = true}).m_eAction,
                  c.eWithDowngrade);
        EXPECT_EQ(DecideUpgrade(image, accessPoint, {.m_bForce = true}).m_eAction, c.eWithForce);
        // Both leaves together send anything.
        EXPECT_EQ(DecideUpgrade(image, accessPoint, {true, true}).m_eAction, Send);
    }
}

// SPDX-License-Identifier: GPL-3.0-or-later
// What names a fleet's access points and their passwords, without a network.
#include <gtest/gtest.h>

#include "operations/FleetPlan.h"

namespace orvan::test {
namespace {

TEST(FleetPlan, ListsAndInventoriesNameAccessPointsOrSayWhereTheyDoNot) {
    const struct {
        const char* pszName;
        CFleetInput input;
        EFleetInputError eError;
        std::size_t nWhere;
        std::vector<std::string> addresses;
    } cases[] = {
        {"list",
         ParseAddressList("127.0.0.3, 127.0.0.2"),
         EFleetInputError::None,
         0,
         {"127.0.0.3", "127.0.0.2"}},
        {"list with a word",
         ParseAddressList("127.0.0.2,ap-3"),
         EFleetInputError::NotAnAddress,
         2,
         {}},
        {"list with a broadcast",
         ParseAddressList("127.0.0.255"),
         EFleetInputError::NotAnAddress,
         1,
         {}},
        {"lines",
         ParseInventory({"# office", "", " 127.0.0.4 ", "127.0.0.2"}),
         EFleetInputError::None,
         0,
         {"127.0.0.4", "127.0.0.2"}},
        {"bad line",
         ParseInventory({"127.0.0.2", "# x", "ap"}),
         EFleetInputError::NotAnAddress,
         3,
         {}},
        {"json",
         ParseInventory({R"([{"ip": "127.0.0.5", "mac": "00-90-d1-00-00-05"}])"}),
         EFleetInputError::None,
         0,
         {"127.0.0.5"}},
        {"json entry without ip",
         ParseInventory({R"([{"ip": "127.0.0.5"}, {"mac": "x"}])"}),
         EFleetInputError::EntryWithoutAddress,
         2,
         {}},
        {"not json", ParseInventory({"[1, 2"}), EFleetInputError::NotJson, 0, {}},
        {"nothing", ParseInventory({"# nobody"}), EFleetInputError::NothingNamed, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(c.input.m_eError, c.eError);
        EXPECT_EQ(c.input.m_nWhere, c.nWhere);
        std::vector<std::string> addresses;
        for (const CFleetTarget& target : c.input.m_targets)
            addresses.push_back(target.m_strAddress);
        EXPECT_EQ(addresses, c.addresses);
    }
    // An inventory's MAC address is kept in the form access points report it.
    EXPECT_EQ(ParseInventory({R"([{"ip": "127.0.0.5", "mac": "0090d1000005"}])"})
                  .m_targets.at(0)
                  .m_strMac,
              "00:90:D1:00:00:05");
}

TEST(FleetPlan, TargetsGoInAddressOrderEachOnce) {
    std::vector<CFleetTarget> targets = {
        {"127.0.0.10", "00:90:D1:00:00:0A"}, {"127.0.0.9", {}}, {"127.0.0.10", {}}};
    SortTargets(targets);
    ASSERT_EQ(targets.size(), 2u);
    EXPECT_EQ(targets[0].m_strAddress, "127.0.0.9");
    EXPECT_EQ(targets[1].m_strMac, "00:90:D1:00:00:0A");
}

TEST(FleetPlan, APasswordMapFindsByMacAddressFirstAndRefusesWhatItCannotUse) {
    CFleetPasswordMap map;
    ASSERT_TRUE(map.Parse({"# passwords", "127.0.0.2 by-address", "00-90-D1-00-00-02\tby mac",
                           "127.0.0.3 three"})
                    .IsOk());
    ASSERT_NE(map.Find({"127.0.0.2", "00:90:D1:00:00:02"}), nullptr);
    EXPECT_EQ(map.Find({"127.0.0.2", "00:90:D1:00:00:02"})->m_strPassword, "by mac");
    EXPECT_EQ(map.Find({"127.0.0.2", {}})->m_strPassword, "by-address");
    EXPECT_EQ(map.Find({"127.0.0.3", "00:90:D1:00:00:03"})->m_nLine, 4u);
    EXPECT_EQ(map.Find({"127.0.0.4", {}}), nullptr);

    const struct {
        std::vector<std::string> lines;
        EFleetInputError eError;
        std::size_t nLine;
    } refused[] = {
        {{"127.0.0.2"}, EFleetInputError::NoPassword, 1},
        {{"", "ap-2 secret"}, EFleetInputError::NoKey, 2},
        {{"127.0.0.2 a", "  127.0.0.2 b"}, EFleetInputError::KeyNamedBefore, 2},
        {{"0090D1000002 a", "00:90:d1:00:00:02 b"}, EFleetInputError::KeyNamedBefore, 2},
    };
    for (const auto& c : refused) {
        const CFleetInput parsed = CFleetPasswordMap().Parse(c.lines);
        EXPECT_EQ(parsed.m_eError, c.eError) << c.lines.back();
        EXPECT_EQ(parsed.m_nWhere, c.nLine) << c.lines.back();
    }
}

} // namespace
} // namespace orvan::test

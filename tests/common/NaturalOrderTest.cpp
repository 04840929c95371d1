// SPDX-License-Identifier: GPL-3.0-or-later
// The list's order of names and numbers.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/NaturalOrder.h"

namespace orvan {
namespace {

TEST(NaturalOrder, Pairs) {
    struct CCase {
        const char* szA;
        const char* szB;
        int nOrder; // the sign of NaturalCompare(A, B)
    };
    const CCase cases[] = {
        {"AP-2", "AP-10", -1},
        {"AP-10", "AP-2", 1},
        {"ap-2", "AP-10", -1}, // case does not decide
        {"AP-9", "ap-10", -1},
        {"Hall", "hall", -1}, // ... but breaks a tie, in byte order
        {"hall", "hall", 0},
        {"AP-2", "AP-02", -1}, // equal numbers: fewer leading zeros first
        {"AP-02", "AP-3", -1},
        {"127.0.0.9", "127.0.0.10", -1}, // addresses by their numbers
        {"127.0.0.10", "127.0.1.2", -1},
        {"10.0.0.1", "9.255.255.255", 1},
        {"", "A", -1},
        {"AP", "AP-1", -1}, // a prefix first
        {"AP-1a", "AP-1b", -1},
        {"x99999999999999999999999", "x100000000000000000000000", -1}, // past any integer
        {"x007", "x7", 1},
        {"B", "a2", 1},
    };
    for (const CCase& c : cases) {
        const int nOrder = NaturalCompare(c.szA, c.szB);
        EXPECT_EQ((nOrder > 0) - (nOrder < 0), c.nOrder) << c.szA << " / " << c.szB;
        const int nReverse = NaturalCompare(c.szB, c.szA);
        EXPECT_EQ((nReverse > 0) - (nReverse < 0), -c.nOrder) << c.szB << " / " << c.szA;
    }
}

// A list sorted with it comes out as people count.
TEST(NaturalOrder, SortsAList) {
    std::vector<std::string> names{"AP-10", "ap-1", "AP-2", "AP-02", "Lobby", "AP-1b", "AP-100"};
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return NaturalLess(a, b); });
    EXPECT_EQ(names, (std::vector<std::string>{"ap-1", "AP-1b", "AP-2", "AP-02", "AP-10", "AP-100",
                                               "Lobby"}));
}

} // namespace
} // namespace orvan

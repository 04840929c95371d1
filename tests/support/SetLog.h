// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// What the simulator's set log (orvanap-sim --set-log FILE) says was written: one entry per
// variable of each set request, in the order they came.

namespace orvan::test {

struct CLoggedSet {
    std::string strAp;     // the access point's address
    std::string strObject; // "operChannelID"; "AuthorizedMac.3" for an instance other than 0
    std::string strValue;  // as logged: decimal, dotted, text (UTF-8) or lower-case hex
    long nRequestId = 0;
    long nStatus = 0;      // the answer's error status: 0 when the set was taken
    bool bIgnored = false; // answered as taken but not stored (--ignore-writes)
    // Requests the access point had answered with this one (what --reboot-after-requests
    // counts); 0 when the log does not say.
    long nAnsweredCount = 0;
};

// Every logged variable of the log at strPath; none when there is no file. A line that is
// not one of the log's fails the calling test, naming the line.
std::vector<CLoggedSet> ReadSetLog(const std::string& strPath);

// Only the entries of one object (and one access point, when strAp is not empty).
std::vector<CLoggedSet> LoggedSetsOf(const std::vector<CLoggedSet>& sets,
                                     const std::string& strObject, const std::string& strAp = {});

} // namespace orvan::test

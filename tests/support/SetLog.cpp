// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/SetLog.h"

#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace orvan::test {

// Each line of the log is parsed on its own as one JSON object. Every element of its "vars" array
// becomes one entry, and the line's ap, request_id, status and answered_count are copied into each
// entry. A missing file leaves the stream failed, so the first getline ends the loop and the
// result is empty.
std::vector<CLoggedSet> ReadSetLog(const std::string& strPath) {
    std::vector<CLoggedSet> sets;
    std::ifstream in(strPath);
    std::string strLine;
    // nLine starts at 1, so a failure names the line as an editor numbers it.
    for (int nLine = 1; std::getline(in, strLine); ++nLine) {
        try {
            const nlohmann::json line = nlohmann::json::parse(strLine);
            for (const nlohmann::json& var : line.at("vars")) {
                CLoggedSet set;
                set.strAp = line.at("ap").get<std::string>();
                set.nRequestId = line.at("request_id").get<long>();
                set.nStatus = line.at("status").get<long>();
                set.strObject = var.at("object").get<std::string>();
                set.strValue = var.at("value").get<std::string>();
                // A missing "ignored" reads as false, and a missing "answered_count" (next line)
                // as 0.
                set.bIgnored = var.value("ignored", false);
                set.nAnsweredCount = line.value("answered_count", 0L);
                sets.push_back(std::move(set));
            }
        } catch (const nlohmann::json::exception& e) {
            // A bad line fails the test, and reading goes on with the next line. Entries the line
            // already pushed before the throw stay in the result.
            ADD_FAILURE() << strPath << ":" << nLine << ": " << e.what() << ": " << strLine;
        }
    }
    return sets;
}

std::vector<CLoggedSet> LoggedSetsOf(const std::vector<CLoggedSet>& sets,
                                     const std::string& strObject, const std::string& strAp) {
    std::vector<CLoggedSet> found;
    for (const CLoggedSet& set : sets)
        if (set.strObject == strObject && (strAp.empty() || set.strAp == strAp))
            found.push_back(set);
    return found;
}

} // namespace orvan::test

// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/qt/SessionSupport.h"

#include <chrono>
#include <thread>

namespace orvan::test {

bool OpenWhenBack(CSession& session, const std::string& strAddress, const std::string& strPassword,
                  int nAttempts) {
    // Each attempt gets a fresh password source. With nAttempts of 0 or less nothing is tried and
    // false comes back at once. A 50 ms sleep follows every failed attempt.
    for (int i = 0; i < nAttempts; ++i) {
        CFixedPasswords passwords(strPassword);
        if (OpenAccessPoint(session, {strAddress, EAccess::Write, std::nullopt, {}}, passwords)
                .m_bOk)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

} // namespace orvan::test

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "operations/OpenAccessPoint.h"
#include "operations/Session.h"

// Opening a session the way the desktop program does, for the Qt tests.

namespace orvan::test {

// Answers every password question with one password (none: the user cancelled) and
// remembers which access points asked.
class CFixedPasswords : public IPasswordSource {
public:
    explicit CFixedPasswords(std::optional<std::string> password)
        : m_password(std::move(password)) {}
    std::optional<std::string> Password(const std::string& strAddress) override {
        m_asked.push_back(strAddress);
        return m_password;
    }

    std::optional<std::string> m_password;
    std::vector<std::string> m_asked;
};

// Opens the access point for writing, as the desktop program opens one by its address,
// trying again every 50 ms (nAttempts times at most) while it restarts.
bool OpenWhenBack(CSession& session, const std::string& strAddress,
                  const std::string& strPassword = "vindle", int nAttempts = 40);

} // namespace orvan::test

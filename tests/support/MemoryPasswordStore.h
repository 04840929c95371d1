// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <optional>
#include <string>

#include "operations/PasswordStore.h"

namespace orvan::test {

// A password store in memory: what the tests' programs remember goes nowhere else (never
// the user's keyring). m_eState stands for a keyring that cannot be used.
class CMemoryPasswordStore : public IPasswordStore {
public:
    EStoreState State() override { return m_eState; }
    std::optional<std::string> Find(const std::string& strKey) override {
        ++m_nFinds;
        const auto it = m_passwords.find(strKey);
        if (m_eState != EStoreState::Available || it == m_passwords.end())
            return std::nullopt;
        return it->second;
    }
    bool Remember(const std::string& strKey, const std::string& strPassword) override {
        if (m_eState != EStoreState::Available || m_bRefuseWrites)
            return false;
        m_passwords[strKey] = strPassword;
        return true;
    }
    bool Forget(const std::string& strKey) override {
        if (m_eState != EStoreState::Available)
            return false;
        m_passwords.erase(strKey);
        return true;
    }

    EStoreState m_eState = EStoreState::Available;
    bool m_bRefuseWrites = false;
    int m_nFinds = 0;
    std::map<std::string, std::string> m_passwords;
};

} // namespace orvan::test

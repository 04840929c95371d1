// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "operations/PasswordStore.h"

namespace QKeychain {
class Job;
}

namespace orvan {

// Passwords remembered in the desktop's Secret Service (through QtKeychain), under the
// service "OrvanAP" with the access point's MAC address as the key; never in the settings
// file. Each request waits for the keyring at most nTimeoutMs with the window painted (user
// input held back); a keyring that does not answer is not asked again in this run.
class CKeychainPasswordStore : public IPasswordStore {
public:
    static constexpr int DEFAULT_TIMEOUT_MS = 5000;
    explicit CKeychainPasswordStore(int nTimeoutMs = DEFAULT_TIMEOUT_MS);

    // Looked at once: a session bus, and a Secret Service on it (running or startable).
    EStoreState State() override;
    std::optional<std::string> Find(const std::string& strKey) override;
    bool Remember(const std::string& strKey, const std::string& strPassword) override;
    bool Forget(const std::string& strKey) override;

private:
    enum class EJobEnd { Done, NotFound, Failed };
    // Starts the job and waits for it, bounded; a read's secret goes to pSecret.
    EJobEnd Run(QKeychain::Job* pJob, std::string* pSecret = nullptr);

    int m_nTimeoutMs;
    std::optional<EStoreState> m_state;
};

} // namespace orvan

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// Keeping passwords, pass phrases and keys out of the places they could leak from
// after use: core files and freed memory.

namespace orvan {

// Marks the process as not dumpable and sets its core file size to 0, so that a crash
// leaves no core file holding a password. Best effort: false when either failed. Call it
// first thing in main, before any secret is read. (Not dumpable also keeps other users'
// debuggers and readers of /proc/<pid> out.)
bool KeepSecretsOutOfCoreDumps();

// Overwrites every byte of the text's buffer, then empties it: a password the program no
// longer needs does not stay behind in memory that is handed out again.
void WipeSecret(std::string& strSecret);

// Wipes a text when the scope ends, whichever way it ends.
class CSecretWiper {
public:
    explicit CSecretWiper(std::string& strSecret) : m_strSecret(strSecret) {}
    ~CSecretWiper() { WipeSecret(m_strSecret); }
    CSecretWiper(const CSecretWiper&) = delete;
    CSecretWiper& operator=(const CSecretWiper&) = delete;

private:
    std::string& m_strSecret;
};

} // namespace orvan

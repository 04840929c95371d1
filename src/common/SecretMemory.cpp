// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/SecretMemory.h"

#include <cstring>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace orvan {

bool KeepSecretsOutOfCoreDumps() {
    const bool bNotDumpable = ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
    const rlimit noCore{0, 0};
    const bool bNoCore = ::setrlimit(RLIMIT_CORE, &noCore) == 0;
    return bNotDumpable && bNoCore;
}

void WipeSecret(std::string& strSecret) {
    // The bytes past the text's end belong to its buffer too: take them in first.
    strSecret.resize(strSecret.capacity());
    ::explicit_bzero(strSecret.data(), strSecret.size());
    strSecret.clear();
}

} // namespace orvan

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace orvan {

// Sets a flag for the life of a scope.
class CScopedFlag {
public:
    explicit CScopedFlag(bool& bFlag) : m_bFlag(bFlag) { m_bFlag = true; }
    ~CScopedFlag() { m_bFlag = false; }
    CScopedFlag(const CScopedFlag&) = delete;
    CScopedFlag& operator=(const CScopedFlag&) = delete;

private:
    bool& m_bFlag;
};

} // namespace orvan

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "rules/FirmwareRules.h"
#include "rules/RuleCheck.h"

// Which field broke which rule, as the check that refused it found: a front end names the
// field (the command line's option) or focuses it (the dialog's control), and words the
// rule with the range it gives.

namespace orvan {

struct CFieldFact {
    ERuleCheck m_eCheck = ERuleCheck::Ok; // Ok: no field broke a rule
    ESettingField m_eField = ESettingField::Essid;
    // The range the value must keep, when the rule has one: the channels of the regulatory
    // domain, the RTS threshold, an address octet (the one at m_nPart, 0 to 3).
    bool m_bHasRange = false;
    long long m_nMin = 0;
    long long m_nMax = 0;
    int m_nPart = -1;

    bool Broken() const { return m_eCheck != ERuleCheck::Ok; }
};

} // namespace orvan

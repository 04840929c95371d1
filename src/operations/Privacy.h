// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>

#include "domain/ApRecords.h"
#include "operations/Outcome.h"
#include "operations/Session.h"
#include "rules/PrivacyRules.h"
#include "rules/RuleCheck.h"
#include "wep/WepKeys.h"

// WEP privacy of the opened access point: read it; apply new settings, which restarts the
// access point, and wait until it answers again.

namespace orvan {

struct CPrivacyReadOutcome : COutcome {
    CPrivacySettings m_privacy;
};

// Step ReadPrivacy. EPrivacyRead::WithoutKeys asks for the mode and the default key only,
// for what never shows a key (an answer no key could be does not stop it).
enum class EPrivacyRead { WithKeys, WithoutKeys };
CPrivacyReadOutcome ReadPrivacy(CSession& session, EPrivacyRead eRead = EPrivacyRead::WithKeys);

// What the privacy dialog (or the command line) collected.
struct CPrivacyRequest {
    int m_nModeIndex = -1; // WEP_INDEX_OFF, WEP_INDEX_64 or WEP_INDEX_128
    bool m_bPassPhraseMode = false;
    std::string m_strPassPhrase; // Latin-1
    // The key fields' hexadecimal texts; generated keys take their place.
    std::array<std::string, 4> m_keys;
    // Which of them the user typed whole (for 128-bit, key 1 is the 26 digits of its layout);
    // the others hold the zeros the fields start with.
    std::array<bool, 4> m_typedKeys{};
    int m_nDefaultKeyId = 1;
};

// Where the keys of the request come from, and the rule they must keep (CheckWepKeysGiven):
// the key WEP sends with is typed whole or made from a pass phrase.
CWepKeysGiven KeysGivenOf(const CPrivacyRequest& request);
ERuleCheck CheckPrivacyKeys(const CPrivacyRequest& request);

struct CPrivacyOutcome : COutcome {
    // The keys as made before the write, and how to show them (the dialog shows what
    // was sent); empty keys when nothing could be made.
    CWepApplyKeys m_applied;
    std::array<std::string, 4> m_keys;
    int m_nPolls = 0; // polls made while the access point restarted
    // WepKeyNotGiven when the request was refused by CheckPrivacyKeys (WepKeyMissing,
    // nothing made or written).
    ERuleCheck m_eRuleCheck = ERuleCheck::Ok;
};

// Makes the keys (PrepareApplyKeys), writes them in two requests (WriteKeys for keys 1 to 3,
// WriteWepMode for key 4, the default key and the mode; the access point does not say which
// of the two it took when one fails), restarts the access point (Restart), then polls it
// every nPrivacyPollIntervalMs, at most nPrivacyPolls times, until it answers
// (WaitRestart). 128-bit WEP needs firmware 1.4 (NeedsOtherFirmware); WEP on needs the
// key it sends with from the user (CheckPrivacyKeys), checked before anything is made.
CPrivacyOutcome ApplyPrivacy(CSession& session, const CPrivacyRequest& request,
                             const FnProgress& fnProgress = {});

} // namespace orvan

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/FrontEnd.h"
#include "operations/Fleet.h"
#include "operations/Inventory.h"
#include "operations/Outcome.h"
#include "operations/PasswordStore.h"
#include "rules/RuleCheck.h"

// The words both front ends give the core's typed facts: a failure kind, a question, a
// diagnostic. Each front end adds what only it has (the command line's exit status, the
// desktop program's titles); none of them words a fact the core reports any other way.

namespace orvan {

struct CWording {
    std::string m_strText;
    std::string m_strCaption; // empty: the program's title
    unsigned m_nStyle = MB_OK;
};

// The message of a failure kind (the string table's text); empty for None.
unsigned FailureTextId(EFailure eFailure);
std::string FailureText(EFailure eFailure);

// The failure of an outcome in a sentence: the kind's text, or for a new password that
// breaks the rule, the rule it breaks.
std::string OutcomeText(const COutcome& outcome);
// Why a new password is refused.
std::string NewPasswordText(ERuleCheck eCheck);

// A question as a message box asks it: its text, caption, buttons and default (always the
// button that declines).
CWording QuestionWording(const CQuestion& question);
// Whether nAnswer to the box of QuestionWording goes on.
bool IsGoOn(int nAnswer);

// What the manager noticed, as a sentence, and how a message box shows it.
CWording DiagnosticWording(const CDiagnostic& diagnostic);

// A plan in words: its heading ("These changes will be written to AP-4 (127.0.0.4):", or
// that nothing changes), a flag as a sentence, an item's value as shown (a secret only as
// changed or unchanged), why an item is not written (empty when it is).
std::string PlanHeading(const CPlan& plan);
std::string PlanFlagText(const CPlan& plan, EPlanFlag eFlag);
std::string PlanValueText(const CPlanItem& item, bool bNew);
std::string PlanRefusalText(const CPlanItem& item);
// What the read-back found: a sentence, then one line per item not taken.
std::vector<std::string> VerifyLines(const CVerifyResult& verify);
// What the access point holds after a write that failed part-way, as the read-back after the
// failure found it: a sentence, one per value it does not hold (the MAC table's entries, the
// image's bytes), and what to do. Empty when nothing was read back (it did not answer).
std::vector<std::string> HeldLines(const COutcome& outcome);

// Why the journal could not be used, as a clause: the folder or file and what is wrong
// with it ("/x/orvanap: it is owned by another user").
std::string JournalFaultText(const CJournalFault& fault);
// Undo: the items a snapshot cannot bring back (UndoNotKept), and after a partial undo what
// stays as the change left it; one MAC address with entries at other addresses (SharedMac);
// a snapshot of another access point (MacChanged).
std::string UndoNotHeldText(const std::vector<std::string>& keys);
std::string UndoPartialText(const std::vector<std::string>& keys);
std::string SharedMacText(const std::vector<std::string>& otherAddresses);
std::string SnapshotOtherMacText(const std::string& strSnapshotMac,
                                 const std::string& strReportedMac);
// A journal entry's outcome code in words ("unknown": the write never said how it ended).
std::string JournalOutcomeText(const std::string& strCode);

// The keys a backup left out, as a sentence; empty when none was.
std::string BackupLeftOutText(const std::vector<std::string>& keys);
// What a MAC table read left out of the access point's answer; empty when nothing was.
std::string MacTableDropsText(const CMacTableDrops& drops);
// Why a restore folder's file named by a MAC address is not used.
std::string FleetFileRefusalText(EFleetFileRefusal eRefusal);

// The list's inventory cells; empty for what was not read. Security: "Off", "64-bit WEP",
// "128-bit WEP". MAC filter: "On" or "Off". Last seen: the local time, with its date
// when that is not today's (as now says).
std::string SecurityText(EWepMode eMode);
std::string MacFilterText(std::optional<bool> bOn);
std::string LastSeenText(std::optional<CInventoryClock::time_point> seen,
                         CInventoryClock::time_point now);
// Why the keyring cannot keep a password; empty when it can.
std::string StoreStateText(EStoreState eState);

} // namespace orvan

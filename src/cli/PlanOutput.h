// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "domain/Plan.h"
#include "operations/Journal.h"
#include "operations/Outcome.h"

// How orvanap-cli shows a write's plan, what the read-back found and the journal: the
// core's typed plan in a table or as JSON, worded by the words both front ends share.

namespace orvan::cli {

class CCliContext;
class CAccessPoint;

// A plan's items as JSON: key, current, new, changed, and "refused" with its code; a
// secret has "secret" and neither value.
nlohmann::ordered_json PlanItemsJson(const std::vector<CPlanItem>& items);
// One access point's plan: {"address", "mac", "name", "operation", "changes", "writable",
// "items", "flags", and "address_after", "image_version", "removed" when they apply}.
nlohmann::ordered_json PlanJson(const CPlan& plan);
// {"result": VerifyCode, "not_taken": [items]}.
nlohmann::ordered_json VerifyJson(const CVerifyResult& verify);

// The plan as a person reads it: the heading, what changes (with why an item is not
// written), how many values stay as they are, then what must be seen, in sentences.
std::vector<std::string> PlanLines(const CPlan& plan);
void PrintPlan(CCliContext& context, const CPlan& plan);

// What every writing command does right after its operation: a dry run prints its plan
// (EXIT_DONE); a journal that could not be written, a value the access point did not take
// and an access point silent after its restart are reported here with the plan and the
// read-back. Nothing when the command goes on with its own report.
std::optional<int> PlannedOutcome(CCliContext& context, CAccessPoint& accessPoint,
                                  const COutcome& outcome);

// A successful write's report: "plan", "verify" and "snapshot" added to its JSON object,
// or in text the items that changed and what the read-back found, after its own sentence.
void AddWriteReport(nlohmann::ordered_json& object, const COutcome& outcome);
void PrintWriteReport(CCliContext& context, const COutcome& outcome);

// A failure's sentence followed by what the access point holds now, when the write that
// failed was read back afterwards (HeldLines); the sentence alone otherwise.
std::string WithHeld(const std::string& strSentence, const COutcome& outcome);
// For a failure's JSON: the write report (AddWriteReport) when the write that failed was read
// back afterwards; an empty object otherwise.
nlohmann::ordered_json HeldReport(const COutcome& outcome);
// Whether the read-back after a failure found every value written (the advice to restart by
// hand holds then, or when nothing could be read back).
bool HeldEverything(const COutcome& outcome);

// A journal entry as history --json lists it, numbered from 1 (the newest).
nlohmann::ordered_json JournalEntryJson(const CJournalEntry& entry, int nEntry);

} // namespace orvan::cli

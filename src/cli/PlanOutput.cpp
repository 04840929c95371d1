// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/PlanOutput.h"

#include <sstream>

#include "cli/AccessPoint.h"
#include "cli/CliContext.h"
#include "cli/Command.h"
#include "cli/ExitStatus.h"
#include "cli/TextOutput.h"
#include "rules/DeviceText.h"
#include "words/Words.h"

namespace orvan::cli {

namespace {

// Changed items first, then those refused or kept as they are; the rest only counted.
std::vector<const CPlanItem*> ShownItems(const CPlan& plan, int& nUnchanged) {
    // Three passes keep each group in plan order. An item that is both changed and refused goes
    // only in the second group. Example: A changed, B refused, C unchanged, D changed gives shown
    // A, D, B and nUnchanged 1.
    std::vector<const CPlanItem*> shown;
    nUnchanged = 0;
    for (const CPlanItem& item : plan.m_items)
        if (item.m_bChanged && item.m_eRefusal == EPlanRefusal::None)
            shown.push_back(&item);
    for (const CPlanItem& item : plan.m_items)
        if (item.m_eRefusal != EPlanRefusal::None)
            shown.push_back(&item);
    for (const CPlanItem& item : plan.m_items)
        if (!item.m_bChanged && item.m_eRefusal == EPlanRefusal::None)
            ++nUnchanged;
    return shown;
}

std::string JoinedLines(const std::vector<std::string>& lines) {
    // Joins with single spaces: {"a", "b"} gives "a b". A line after an empty first line gets no
    // space before it.
    std::string strText;
    for (const std::string& strLine : lines)
        strText += (strText.empty() ? "" : " ") + strLine;
    return strText;
}

// A sentence that holds device text (a name, a value): escaped, never cut.
std::string DeviceSentence(std::string_view strLatin1) {
    return DisplayDeviceText(strLatin1, 0);
}

// The journal's folder as a sentence names it.
std::string JournalPlace(const CJournalSettings& journal) {
    // An empty folder gets the reason there is none; otherwise "in " prefixes the folder, so the
    // failure sentence reads "saved in the journal in FOLDER".
    return journal.m_strFolder.empty()
               ? std::string("(there is no folder for it: neither XDG_STATE_HOME nor HOME is set)")
               : "in " + journal.m_strFolder;
}

} // namespace

nlohmann::ordered_json PlanItemsJson(const std::vector<CPlanItem>& items) {
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const CPlanItem& item : items) {
        nlohmann::ordered_json object = {{"key", item.m_strKey}};
        // A secret item carries neither value, so its text never reaches the JSON. "changed" is
        // always present; "refused" appears only with a refusal.
        if (item.m_bSecret) {
            object["secret"] = true;
        } else {
            object["current"] = JsonDeviceText(item.m_strCurrent);
            object["new"] = JsonDeviceText(item.m_strNew);
        }
        object["changed"] = item.m_bChanged;
        if (item.m_eRefusal != EPlanRefusal::None)
            object["refused"] = PlanRefusalCode(item.m_eRefusal);
        array.push_back(std::move(object));
    }
    return array;
}

nlohmann::ordered_json PlanJson(const CPlan& plan) {
    nlohmann::ordered_json flags = nlohmann::ordered_json::array();
    for (const EPlanFlag eFlag : plan.m_flags)
        flags.push_back(PlanFlagCode(eFlag));
    // mac is null when the plan has none. writable is true exactly when no item is refused.
    nlohmann::ordered_json object = {{"address", plan.m_strAddress},
                                     {"mac", plan.m_strMacAddress.empty()
                                                 ? nlohmann::ordered_json(nullptr)
                                                 : JsonDeviceText(plan.m_strMacAddress)},
                                     {"name", JsonDeviceText(plan.m_strApName)},
                                     {"operation", PlanOperationCode(plan.m_eOperation)},
                                     {"changes", plan.Changes()},
                                     {"writable", plan.FirstRefused() == nullptr},
                                     {"items", PlanItemsJson(plan.m_items)},
                                     {"flags", flags}};
    // address_after appears only when the plan carries the AddressChanges flag.
    if (plan.Has(EPlanFlag::AddressChanges))
        object["address_after"] = plan.m_strAddressAfter;
    if (!plan.m_strImageVersion.empty())
        object["image_version"] = JsonDeviceText(plan.m_strImageVersion);
    if (!plan.m_removed.empty())
        object["removed"] = plan.m_removed;
    return object;
}

nlohmann::ordered_json VerifyJson(const CVerifyResult& verify) {
    nlohmann::ordered_json object = {{"result", VerifyCode(verify.m_eResult)},
                                     {"not_taken", PlanItemsJson(verify.m_notTaken)}};
    if (!verify.m_unchecked.empty())
        object["unchecked"] = verify.m_unchecked;
    // The after-failure block appears only for a read-back after a failed write. A negative count
    // means it is not known, and that pair is left out.
    if (verify.m_bAfterFailure) {
        object["after_failure"] = true;
        object["kept_old"] = verify.m_keptOld;
        if (verify.m_nMacEntriesHeld >= 0) {
            object["mac_entries_held"] = verify.m_nMacEntriesHeld;
            object["mac_entries_planned"] = verify.m_nMacEntriesPlanned;
        }
        if (verify.m_nImageBytesAcknowledged >= 0) {
            object["image_bytes_acknowledged"] = verify.m_nImageBytesAcknowledged;
            object["image_bytes"] = verify.m_nImageBytes;
        }
    }
    return object;
}

std::string WithHeld(const std::string& strSentence, const COutcome& outcome) {
    const std::vector<std::string> held = HeldLines(outcome);
    if (held.empty())
        return strSentence;
    // The held lines are joined into one sentence and escaped as device text, then set after the
    // failure's own sentence.
    return strSentence + " " + DeviceSentence(JoinedLines(held));
}

nlohmann::ordered_json HeldReport(const COutcome& outcome) {
    nlohmann::ordered_json report = nlohmann::ordered_json::object();
    if (outcome.m_verify.m_bAfterFailure)
        AddWriteReport(report, outcome);
    return report;
}

bool HeldEverything(const COutcome& outcome) {
    // True when there was no read-back after a failure, or when the read-back's result is anything
    // but NotTaken.
    return !outcome.m_verify.m_bAfterFailure || outcome.m_verify.m_eResult != EVerify::NotTaken;
}

std::vector<std::string> PlanLines(const CPlan& plan) {
    // The heading always comes first. The table appears only when some item is shown, so a plan
    // with only unchanged items is just its heading.
    std::vector<std::string> lines = {DeviceSentence(PlanHeading(plan))};
    int nUnchanged = 0;
    const std::vector<const CPlanItem*> shown = ShownItems(plan, nUnchanged);
    if (!shown.empty()) {
        std::vector<CTableRow> rows = {
            {CCell::Own("  Key"), CCell::Own("Current"), CCell::Own("New"), CCell::Own("")}};
        for (const CPlanItem* pItem : shown)
            rows.push_back({CCell::Own("  " + pItem->m_strKey),
                            CCell::Device(pItem->m_bSecret ? std::string("(hidden)")
                                                           : PlanValueText(*pItem, false)),
                            CCell::Device(PlanValueText(*pItem, true)),
                            CCell::Own(PlanRefusalText(*pItem))});
        // The table is printed to a string and split into lines so that the trailing padding, left
        // by an empty last column, can be trimmed from each line.
        std::ostringstream table;
        PrintTable(table, rows);
        std::istringstream tableLines(table.str());
        for (std::string strLine; std::getline(tableLines, strLine);) {
            while (!strLine.empty() && strLine.back() == ' ')
                strLine.pop_back();
            lines.push_back(strLine);
        }
    }
    // The count follows a table only. Example: nUnchanged 1 gives "(1 other value stays as it
    // is)"; 3 gives "(3 other values stay as they are)".
    if (nUnchanged > 0 && !shown.empty())
        lines.push_back(
            "  (" + std::to_string(nUnchanged) +
            (nUnchanged == 1 ? " other value stays as it is)" : " other values stay as they are)"));
    // Flag sentences appear only when the plan changes something.
    if (plan.Changes())
        for (const EPlanFlag eFlag : plan.m_flags)
            lines.push_back(DeviceSentence(PlanFlagText(plan, eFlag)));
    // Only the first refused item is named, as the reason nothing would be written.
    if (const CPlanItem* pRefused = plan.FirstRefused())
        lines.push_back("Nothing would be written (" + pRefused->m_strKey + ": " +
                        PlanRefusalText(*pRefused) + ").");
    return lines;
}

void PrintPlan(CCliContext& context, const CPlan& plan) {
    for (const std::string& strLine : PlanLines(plan))
        context.Out() << strLine << '\n';
}

namespace {

// The kind a write fails with when its plan holds this refusal.
EFailure RefusalFailure(EPlanRefusal eRefusal) {
    // Refusals without a failure kind of their own, None and KeptAsIs included, fall through to
    // SettingsInvalid.
    switch (eRefusal) {
    case EPlanRefusal::NeedsOtherFirmware:
        return EFailure::NeedsOtherFirmware;
    case EPlanRefusal::WepKeyMissing:
        return EFailure::WepKeyMissing;
    case EPlanRefusal::DowngradeRefused:
        return EFailure::ImageOlderFirmware;
    case EPlanRefusal::InvalidValue:
    case EPlanRefusal::ChannelOutsideDomain:
    case EPlanRefusal::None:
    case EPlanRefusal::KeptAsIs:
        break;
    }
    return EFailure::SettingsInvalid;
}

} // namespace

std::optional<int> PlannedOutcome(CCliContext& context, CAccessPoint& accessPoint,
                                  const COutcome& outcome) {
    // A dry run with a plan shows it, then returns a failure status when an item is refused and
    // EXIT_DONE otherwise; nothing is written either way.
    if (outcome.m_bPlanOnly && outcome.m_pPlan) {
        context.ReportWarnings();
        context.PlanShown(outcome.m_pPlan);
        if (context.Json())
            PrintJson(context, PlanJson(*outcome.m_pPlan));
        else
            PrintPlan(context, *outcome.m_pPlan);
        // The plan says what blocks it; the status tells a script the write would be refused.
        if (const CPlanItem* pRefused = outcome.m_pPlan->FirstRefused())
            return context.Fail(RefusalFailure(pRefused->m_eRefusal),
                                "The plan for " + accessPoint.Address() +
                                    " would be refused: nothing would be written (" +
                                    pRefused->m_strKey + ": " + PlanRefusalText(*pRefused) + ").");
        return EXIT_DONE;
    }
    // The report is built once and attached to each failure reported below.
    nlohmann::ordered_json report = nlohmann::ordered_json::object();
    AddWriteReport(report, outcome);
    // The snapshot before the first write failed (whatever its reason: no folder, a value
    // a backup cannot hold, which only a snapshot reports for a write): nothing was written.
    if (outcome.m_eFailure == EFailure::JournalFailed || outcome.IsUnconfirmed(EStep::Snapshot) ||
        outcome.m_eFailure == EFailure::BackupValueNotStorable) {
        // A journal failure is explained by its fault; the other two cases are explained by the
        // outcome's own text.
        const std::string strWhy = outcome.m_eFailure == EFailure::JournalFailed
                                       ? " (" + JournalFaultText(outcome.m_journalFault) + ")"
                                       : " (" + OutcomeText(outcome) + ")";
        return context.Fail(outcome,
                            "The settings of " + accessPoint.Address() +
                                " could not be saved in the journal " +
                                JournalPlace(accessPoint.Session().Journal()) + strWhy +
                                " before the write, so nothing was written: use --no-journal to "
                                "write without a snapshot.",
                            report);
    }
    // Failures not named here give nothing, so the calling command reports them its own way.
    switch (outcome.m_eFailure) {
    case EFailure::NotTaken: {
        // The verdict, then each item not taken on a line of its own.
        const std::vector<std::string> verify = VerifyLines(outcome.m_verify);
        std::vector<std::string> items;
        for (std::size_t i = 1; i < verify.size(); ++i)
            items.push_back(DeviceSentence(verify[i]));
        return context.Fail(outcome,
                            verify.empty() ? OutcomeText(outcome) : DeviceSentence(verify.front()),
                            items, report);
    }
    case EFailure::VerifyNoAnswer:
        // With unchecked values, the read-back lines say which ones. Otherwise the fixed sentence
        // gives both the address written to and the address the read-back tried.
        if (!outcome.m_verify.m_unchecked.empty())
            return context.Fail(outcome, DeviceSentence(JoinedLines(VerifyLines(outcome.m_verify))),
                                report);
        return context.Fail(outcome,
                            "The change was written to " + accessPoint.Address() +
                                ", but the access point did not answer at " +
                                outcome.m_verify.m_strAddress +
                                " after its restart, so it could not be checked.",
                            report);
    default:
        return std::nullopt;
    }
}

void AddWriteReport(nlohmann::ordered_json& object, const COutcome& outcome) {
    // Without a plan the object is left unchanged.
    if (!outcome.m_pPlan)
        return;
    object["plan"] = PlanJson(*outcome.m_pPlan);
    object["verify"] = VerifyJson(outcome.m_verify);
    object["snapshot"] = outcome.m_strSnapshot.empty() ? nlohmann::ordered_json(nullptr)
                                                       : JsonOutsideText(outcome.m_strSnapshot);
}

void PrintWriteReport(CCliContext& context, const COutcome& outcome) {
    if (!outcome.m_pPlan)
        return;
    // Only changed, unrefused items are listed, the same as the table's first group.
    for (const CPlanItem& item : outcome.m_pPlan->m_items) {
        if (!item.m_bChanged || item.m_eRefusal != EPlanRefusal::None)
            continue;
        context.Out() << "  " << item.m_strKey << ": ";
        // A secret has no values: only that it changed.
        if (!item.m_bSecret)
            context.Out() << TerminalDeviceText(PlanValueText(item, false)) << " -> ";
        context.Out() << TerminalDeviceText(PlanValueText(item, true)) << '\n';
    }
    // The read-back's lines follow the items, then the snapshot's path when one was taken.
    for (const std::string& strLine : VerifyLines(outcome.m_verify))
        context.Out() << DeviceSentence(strLine) << '\n';
    if (!outcome.m_strSnapshot.empty())
        context.Out() << "Snapshot taken before the write: " << TerminalText(outcome.m_strSnapshot)
                      << '\n';
}

nlohmann::ordered_json JournalEntryJson(const CJournalEntry& entry, int nEntry) {
    // The number comes from the caller; the "snapshot" field is null when the entry has none.
    return {{"n", nEntry},
            {"time", entry.m_strTime},
            {"address", entry.m_strAddress},
            {"mac", JsonDeviceText(entry.m_strMacAddress)},
            {"operation", entry.m_strOperation},
            {"outcome", entry.m_strOutcome},
            {"verify", entry.m_strVerify},
            {"snapshot", entry.m_strSnapshot.empty() ? nlohmann::ordered_json(nullptr)
                                                     : JsonOutsideText(entry.m_strSnapshot)},
            {"items", PlanItemsJson(entry.m_items)}};
}

} // namespace orvan::cli

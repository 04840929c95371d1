// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/JournalCommands.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "cli/AccessPoint.h"
#include "cli/BackupCommands.h"
#include "cli/ExitStatus.h"
#include "cli/NumberOption.h"
#include "cli/PlanOutput.h"
#include "cli/TextOutput.h"
#include "common/RegularFile.h"
#include "operations/BackupRestore.h"
#include "operations/History.h"
#include "operations/Settings.h"
#include "words/Words.h"

namespace orvan::cli {

namespace {

// diff(1)'s status for trouble: a failure is never taken for "different".
constexpr int EXIT_DIFF_TROUBLE = 2;

// Joins the keys of the items that changed and were not refused, in item order, separated by
// commas. For example, A changed, B changed but refused and C changed gives "A, C". With no such
// item it returns "-", so the Changed cell of the history table is never blank.
std::string ChangedKeys(const std::vector<CPlanItem>& items) {
    std::string strKeys;
    for (const CPlanItem& item : items)
        if (item.m_bChanged && item.m_eRefusal == EPlanRefusal::None)
            strKeys += (strKeys.empty() ? "" : ", ") + item.m_strKey;
    return strKeys.empty() ? std::string("-") : strKeys;
}

// The message for an entry number the journal does not hold with a snapshot. It points to the
// history command, whose numbering is the N that --journal takes.
std::string JournalSentence(const std::string& strAddress, int nEntry) {
    return "The journal holds no entry " + std::to_string(nEntry) + " with a snapshot for " +
           strAddress + " (orvanap-cli history " + strAddress + " lists them).";
}

// The journal's folder, index or snapshot was refused or could not be read: where, and why.
int JournalFailed(CCliContext& context, const COutcome& outcome) {
    // The fault text goes through TerminalText before it reaches the terminal, like the other
    // journal texts printed here.
    return context.Fail(outcome, "The journal could not be read (" +
                                     TerminalText(JournalFaultText(outcome.m_journalFault)) +
                                     "), so nothing was done.");
}

// Entries of the same MAC address made elsewhere are not this access point's.
void WarnOtherAddresses(CCliContext& context, const std::vector<std::string>& others) {
    // With no other address there is no warning at all, not even an empty one.
    if (others.empty())
        return;
    // Builds a comma-separated list of the other addresses for one warning line.
    std::string strOthers;
    for (const std::string& strOther : others)
        strOthers += (strOthers.empty() ? "" : ", ") + strOther;
    context.Err() << PROGRAM_NAME << ": warning: the journal also has changes of this MAC "
                  << "address made at " << strOthers
                  << "; they are not shown, and undo writes nothing while it does.\n";
}

} // namespace

// ADDR is the only argument, so history always lists every entry it reads for that access point.
CLI::App* CHistoryCommand::Register(CLI::App& app) {
    CLI::App* pApp = app.add_subcommand(
        "history", "List the changes the journal keeps of an access point, newest first");
    pApp->add_option("ADDR", m_strAddress, "The access point's IP address")
        ->type_name("ADDR")
        ->required();
    return pApp;
}

// The access point is opened only to learn its MAC address. ReadHistory then works from the
// session, and the journal is read without writing anything to the device.
int CHistoryCommand::Execute(CCliContext& context) {
    CAccessPoint accessPoint(context);
    // Its MAC address names its entries; reading it needs no write access.
    if (const int nStatus = accessPoint.Open(m_strAddress, EAccess::Read); nStatus != EXIT_DONE)
        return nStatus;
    const CHistoryOutcome outcome = ReadHistory(accessPoint.Session());
    // Journal faults get the journal's own sentence, and every other failure is reported by the
    // access point.
    if (!outcome.m_bOk) {
        if (outcome.m_eFailure == EFailure::JournalFailed)
            return JournalFailed(context, outcome);
        return accessPoint.Fail(outcome);
    }
    // Warnings are printed before any listing, so stderr notes come ahead of the output.
    context.ReportWarnings();
    // Unreadable index lines do not stop the listing; they are only counted here.
    if (outcome.m_nUnreadable > 0)
        context.Err() << PROGRAM_NAME << ": warning: " << outcome.m_nUnreadable
                      << " line(s) of the journal's index could not be read and are left out.\n";
    WarnOtherAddresses(context, outcome.m_otherAddresses);
    // In JSON, each entry is numbered by its position from 1, matching the N column of the table.
    if (context.Json()) {
        nlohmann::ordered_json array = nlohmann::ordered_json::array();
        for (std::size_t i = 0; i < outcome.m_entries.size(); ++i)
            array.push_back(JournalEntryJson(outcome.m_entries[i], static_cast<int>(i + 1)));
        PrintJson(context, array);
        return EXIT_DONE;
    }
    // The empty case has its own sentence in text mode only; JSON prints an empty array instead.
    if (outcome.m_entries.empty()) {
        context.Out() << "The journal holds no change of " << accessPoint.Address() << " ("
                      << TerminalDeviceText(outcome.m_strMacAddress) << ").\n";
        return EXIT_DONE;
    }
    // The first row is the header and the rest follow in entry order.
    std::vector<CTableRow> rows = {{CCell::Own("N"), CCell::Own("Time"), CCell::Own("Operation"),
                                    CCell::Own("Outcome"), CCell::Own("Verify"),
                                    CCell::Own("Changed")}};
    for (std::size_t i = 0; i < outcome.m_entries.size(); ++i) {
        const CJournalEntry& entry = outcome.m_entries[i];
        rows.push_back({CCell::Own(std::to_string(i + 1)), CCell::Own(entry.m_strTime),
                        CCell::Own(entry.m_strOperation), CCell::Own(entry.m_strOutcome),
                        CCell::Own(entry.m_strVerify), CCell::Own(ChangedKeys(entry.m_items))});
    }
    // PrintTable gets the header and data rows together.
    PrintTable(context.Out(), rows);
    return EXIT_DONE;
}

// The exit status written in the help text is the contract Execute keeps: 0, 1, or 2 and above.
CLI::App* CDiffCommand::Register(CLI::App& app) {
    CLI::App* pApp = app.add_subcommand(
        "diff", "Compare an access point key by key with a backup file or a journal snapshot "
                "(exit status 0 equal, 1 different, 2 or more trouble)");
    pApp->add_option("ADDR", m_strAddress, "The access point's IP address")
        ->type_name("ADDR")
        ->required();
    // m_pFile is kept so Execute can ask CLI11 whether FILE was given at all, rather than testing
    // whether the string is empty.
    m_pFile =
        pApp->add_option("FILE", m_strFile, "The backup file to compare with")->type_name("FILE");
    // N is limited to 1 through 1000000. The default of 1 is used when neither FILE nor --journal
    // is given.
    CLI::Option* pJournal =
        AddNumberOption(*pApp, "--journal", m_nEntry,
                        "Compare with the snapshot taken before journal entry N (1: the last "
                        "change; the default without FILE)")
            ->type_name("N")
            ->check(CLI::Range(1, 1000000));
    // Giving both FILE and --journal is a usage error raised by CLI11 before Execute runs.
    m_pFile->excludes(pJournal);
    return pApp;
}

// Every failure from here on exits with at least 2, so trouble is never read as 1, "different".
int CDiffCommand::Execute(CCliContext& context) {
    context.SetMinimumFailStatus(EXIT_DIFF_TROUBLE);
    // The null test covers an Execute without a Register, where m_pFile stays nullptr and the
    // journal is compared with.
    const bool bFile = m_pFile && m_pFile->count() > 0;
    CAccessPoint accessPoint(context);
    if (const int nStatus = accessPoint.Open(m_strAddress, EAccess::Read); nStatus != EXIT_DONE)
        return nStatus;
    // Without FILE the comparison is with the snapshot of entry m_nEntry, and that entry is 1
    // unless --journal was given.
    const CDiffOutcome outcome = bFile ? DiffWithFile(accessPoint.Session(), m_strFile)
                                       : DiffWithJournal(accessPoint.Session(), m_nEntry);
    if (!outcome.m_bOk) {
        // An entry that does not exist, or has no snapshot, gets the same sentence as undo gives.
        if (outcome.m_eFailure == EFailure::JournalEmpty)
            return context.Fail(outcome, JournalSentence(accessPoint.Address(), m_nEntry));
        if (outcome.m_eFailure == EFailure::JournalFailed)
            return JournalFailed(context, outcome);
        // A read error of the compared file. With no FILE and no snapshot path in the outcome, the
        // snapshot is named by its entry number.
        if (outcome.m_fileError) {
            // The file compared with is named: the one given, or the entry's snapshot.
            const std::string strWhich =
                bFile ? "The backup file " + TerminalText(outcome.m_strFile)
                : outcome.m_strFile.empty()
                    ? "The snapshot of journal entry " + std::to_string(m_nEntry)
                    : "The snapshot " + TerminalText(outcome.m_strFile);
            return context.Fail(outcome, strWhich + " could not be read (" +
                                             outcome.m_fileError.message() + ").");
        }
        // Any remaining failure is the access point's, reported with status 2 or more because of
        // the minimum set above.
        return accessPoint.Fail(outcome);
    }
    context.ReportWarnings();
    WarnOtherAddresses(context, outcome.m_otherAddresses);
    // bEqual decides both the printed form and the exit status.
    const bool bEqual = outcome.Equal();
    // The name shown for the other side is the given FILE, or the snapshot path the outcome
    // reports.
    const std::string strOther = bFile ? m_strFile : outcome.m_strFile;
    if (context.Json()) {
        nlohmann::ordered_json lines = nlohmann::ordered_json::array();
        // JSON lists every compared key, same or not. For a secret key, both values are left out
        // and only key, in_file and same are written.
        for (const CDiffLine& line : outcome.m_lines) {
            nlohmann::ordered_json object = {{"key", line.m_strKey}};
            if (line.m_bSecret) {
                object["secret"] = true;
            } else {
                object["access_point"] = JsonDeviceText(line.m_strAccessPoint);
                // A key the file does not hold has a null file value, not an empty string.
                object["file"] = line.m_bInFile ? JsonDeviceText(line.m_strFile)
                                                : nlohmann::ordered_json(nullptr);
            }
            object["in_file"] = line.m_bInFile;
            object["same"] = line.m_bSame;
            lines.push_back(std::move(object));
        }
        PrintJson(context, {{"address", accessPoint.Address()},
                            {"file", JsonOutsideText(strOther)},
                            {"equal", bEqual},
                            {"lines", lines}});
    } else if (bEqual) {
        // Equal output is a single sentence with no key lines.
        context.Out() << accessPoint.Address() << " holds what " << TerminalText(strOther)
                      << " holds.\n";
    } else {
        // The header reads like diff's unified form: the file side is "---" and the access point
        // is "+++".
        context.Out() << "--- " << TerminalText(strOther) << "\n+++ access point "
                      << accessPoint.Address() << '\n';
        for (const CDiffLine& line : outcome.m_lines) {
            // Text output shows only keys the file holds whose values differ. Keys absent from the
            // file appear only in JSON.
            if (!line.m_bInFile || line.m_bSame)
                continue;
            // A differing secret is marked with "!" and its values are never printed.
            if (line.m_bSecret) {
                context.Out() << "! " << line.m_strKey << ": differs (not shown)\n";
                continue;
            }
            context.Out() << "- " << line.m_strKey << ": " << TerminalDeviceText(line.m_strFile)
                          << " (file)\n+ " << line.m_strKey << ": "
                          << TerminalDeviceText(line.m_strAccessPoint) << " (access point)\n";
        }
    }
    // "Different" returns EXIT_FAILED, not the trouble status of 2.
    return bEqual ? EXIT_DONE : EXIT_FAILED;
}

// The help text describes undo as a restore, and Execute ends in ReportRestore just as a restore's
// report does.
CLI::App* CUndoCommand::Register(CLI::App& app) {
    CLI::App* pApp = app.add_subcommand(
        "undo", "Write back the snapshot the journal took before an access point's last change "
                "(or entry N), reviewed and read back as a restore is");
    pApp->add_option("ADDR", m_strAddress, "The access point's IP address")
        ->type_name("ADDR")
        ->required();
    // N is limited to 1 through 1000000, like diff's --journal. The default of 1 is the newest
    // entry.
    AddNumberOption(*pApp, "--journal", m_nEntry,
                    "Undo journal entry N (1: the last change, the default; see history)")
        ->type_name("N")
        ->check(CLI::Range(1, 1000000));
    // m_bYes takes effect through the front end before UndoChange asks anything.
    pApp->add_flag("--yes,-y", m_bYes,
                   "Answer the restore's questions with yes (values missing from the snapshot, "
                   "MAC filtering on with an empty list)");
    // Without --partial, an undo that cannot be complete fails with UndoNotKept and writes
    // nothing.
    pApp->add_flag("--partial", m_bPartial,
                   "When the change set what a snapshot cannot hold (WEP, firmware, the factory "
                   "defaults), write back the rest and name what stays");
    return pApp;
}

// The access point is opened for writing, since the snapshot is written back to it.
int CUndoCommand::Execute(CCliContext& context) {
    CAccessPoint accessPoint(context);
    if (const int nStatus = accessPoint.Open(m_strAddress, EAccess::Write); nStatus != EXIT_DONE)
        return nStatus;
    // This is set before UndoChange, because the restore's questions are asked while it runs.
    context.FrontEnd().SetAssumeYes(m_bYes);
    const CRestoreOutcome outcome = UndoChange(accessPoint.Session(), m_nEntry, m_bPartial);
    // Some failures stop with their own message. Every case that breaks out, and success too, is
    // reported by ReportRestore.
    switch (outcome.m_eFailure) {
    case EFailure::JournalEmpty:
        return context.Fail(outcome, JournalSentence(accessPoint.Address(), m_nEntry));
    case EFailure::JournalFailed:
        // A journal failure is reported as such only when the snapshot step was not done. After
        // it, the failure belongs to the restore and ReportRestore tells what was written.
        if (!outcome.WasDone(EStep::Snapshot))
            return JournalFailed(context, outcome);
        break;
    // In JSON, the other addresses with this MAC are added under same_mac_at.
    case EFailure::SharedMac:
        return context.Fail(outcome, SharedMacText(outcome.m_otherAddresses),
                            {{"same_mac_at", outcome.m_otherAddresses}});
    case EFailure::MacChanged:
        // The MAC-mismatch message needs the snapshot's MAC. When that is empty, the failure falls
        // through to ReportRestore.
        if (!outcome.m_strExpectedMac.empty())
            return context.Fail(outcome,
                                TerminalText(SnapshotOtherMacText(outcome.m_strExpectedMac,
                                                                  outcome.m_strReportedMac)),
                                {{"snapshot_mac", JsonDeviceText(outcome.m_strExpectedMac)},
                                 {"reported_mac", JsonDeviceText(outcome.m_strReportedMac)}});
        break;
    case EFailure::UndoNotKept:
        // This status is reached only without --partial, and the message says which settings the
        // snapshot cannot hold.
        return context.Fail(outcome,
                            UndoNotHeldText(outcome.m_notUndone) +
                                " Nothing was written: give --partial to write back the rest.",
                            {{"not_undone", outcome.m_notUndone}});
    default:
        break;
    }
    // The undone snapshot's path is passed so the restore report can name it.
    return ReportRestore(context, accessPoint, outcome, outcome.m_strUndoneSnapshot);
}

} // namespace orvan::cli

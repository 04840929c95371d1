// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Fleet.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "cli/AccessPoint.h"
#include "cli/CliContext.h"
#include "cli/Command.h"
#include "cli/ExitStatus.h"
#include "cli/FleetInputs.h"
#include "cli/Interrupts.h"
#include "cli/PlanOutput.h"
#include "cli/TextOutput.h"
#include "common/MacAddress.h"
#include "common/TextScan.h"
#include "files/BackupWriter.h"
#include "operations/FleetPlan.h"
#include "operations/Settings.h"
#include "rules/DeviceText.h"
#include "words/Words.h"

namespace orvan::cli {

namespace {

// An environment without a terminal: a worker never prompts.
CCliEnvironment WorkerEnvironment(const CCliEnvironment& environment) {
    CCliEnvironment worker = environment;
    worker.bTerminalInput = false;
    worker.bTerminalOutput = false;
    worker.fnReadSecret = {};
    worker.fnReadLine = {};
    worker.oPassword.reset();
    worker.strPasswordOrigin.clear();
    return worker;
}

// A question a worker's command asks, put once to the person at the terminal (or
// answered by its default); every worker that asks the same kind gets the same answer.
class CFleetQuestions {
public:
    CFleetQuestions(CTerminalFrontEnd& frontEnd, const CFleetStop& stop)
        : m_frontEnd(frontEnd), m_stop(stop) {}

    bool Ask(const CQuestion& question, bool& bDeclinedByDefault) {
        // Once the run is interrupted nobody is asked: No writes nothing.
        if (m_stop.IsRequested()) {
            bDeclinedByDefault = false;
            return false;
        }
        const std::lock_guard lock(m_mutex);
        // The access point it is asked for is not part of it: one answer for the run.
        const auto key = std::make_pair(question.m_eKind, question.m_strNewAddress);
        auto it = m_answers.find(key);
        if (it == m_answers.end()) {
            CQuestion asked = question;
            asked.m_strAddress.clear();
            // One answer for every access point: no one access point's plan is shown.
            asked.m_pPlan = nullptr;
            const bool bGoOn = m_frontEnd.Confirm(asked);
            it = m_answers
                     .emplace(key, std::make_pair(bGoOn, m_frontEnd.QuestionDeclinedByDefault()))
                     .first;
        }
        bDeclinedByDefault = it->second.second;
        return it->second.first;
    }

private:
    std::mutex m_mutex;
    CTerminalFrontEnd& m_frontEnd;
    const CFleetStop& m_stop;
    std::map<std::pair<EQuestion, std::string>, std::pair<bool, bool>> m_answers;
};

// What every job of a run shares: the command as parsed, the program's options and an
// environment without a terminal.
struct CJobPlan {
    const CCommand* pCommand = nullptr;
    CGlobalOptions options; // the environment gives the timings
    CCliEnvironment environment;
};

// A context of the job's own, with the run's options, its password and the MAC address
// the run expects, in which fnBody runs; what it reported comes back typed.
struct CJobRun {
    int nStatus = EXIT_FAILED;
    std::optional<CCliFailure> failure;
    std::optional<nlohmann::ordered_json> json; // the object it printed with --json
    std::string strOut;                         // what it printed otherwise
    std::shared_ptr<const CPlan> pPlan;         // a dry run's plan
};

template <typename Fn>
CJobRun RunInJob(const CJobPlan& plan, bool bJson, const std::optional<CFleetPassword>& password,
                 const std::string& strExpectedMac, const std::string& strMask, Fn fnBody) {
    CCliEnvironment environment = plan.environment;
    if (password) {
        environment.oPassword = password->strPassword;
        environment.strPasswordOrigin = password->strOrigin;
    }
    environment.strExpectedMac = strExpectedMac;
    environment.strSubnetMask = strMask;
    std::ostringstream out;
    std::ostringstream err;
    CCliContext job(out, err, environment);
    job.Options() = plan.options;
    job.Options().bJson = bJson;
    CJobRun run;
    run.nStatus = fnBody(job);
    run.failure = job.LastFailure();
    run.json = job.LastJson();
    run.strOut = out.str();
    run.pPlan = job.LastPlan();
    return run;
}

// The command's body on one access point, as it runs for one address.
CJobRun RunCommand(const CJobPlan& plan, bool bJson, const CFleetTarget& target,
                   const std::string& strFile, const std::optional<CFleetPassword>& password,
                   const std::string& strExpectedMac = {}) {
    return RunInJob(plan, bJson, password, strExpectedMac, target.m_strMask, [&](CCliContext& job) {
        const std::unique_ptr<CCommand> pCommand = plan.pCommand->Clone();
        pCommand->SetTarget(target.m_strAddress, strFile);
        return pCommand->Execute(job);
    });
}

// The sentence a failed job reported.
std::string FailureText(const CJobRun& run) {
    return run.failure ? run.failure->m_strText
                       : "failed (exit status " + std::to_string(run.nStatus) + ")";
}

// The code of a failed job: the one it reported.
std::string FailureCodeOf(const CJobRun& run) {
    if (run.failure)
        return run.failure->m_strCode;
    return CFailureKind(ECliFailure::Failed).Code();
}

// A row's fields, as they go back through the result's output, for a failure of the run's own.
std::string ErrorFields(CFailureKind kind) {
    return nlohmann::ordered_json{{"error", kind.Code()}}.dump();
}

// What a successful run said first (its sentence; the plan's items and the read-back
// follow it); "done" when it said nothing.
std::string SuccessText(const std::string& strCommand, const CJobRun& run, bool bJson) {
    if (strCommand == "show")
        return "settings read";
    if (bJson)
        return "done";
    std::istringstream lines(run.strOut);
    for (std::string strLine; std::getline(lines, strLine);)
        if (!TrimmedText(strLine).empty())
            return strLine;
    return "done";
}

// One access point's run and what the table and the JSON show of it.
struct CFleetRow {
    CFleetResult result;
    nlohmann::ordered_json fields = nlohmann::ordered_json::object();
    std::string strFile; // restore: a file no access point was found for
};

void PrintResults(CCliContext& context, const std::vector<CFleetRow>& rows) {
    if (context.Json()) {
        nlohmann::ordered_json array = nlohmann::ordered_json::array();
        for (const CFleetRow& row : rows) {
            const CFleetResult& result = row.result;
            nlohmann::ordered_json object = {
                {"address", result.m_strAddress.empty()
                                ? nlohmann::ordered_json(nullptr)
                                : nlohmann::ordered_json(result.m_strAddress)},
                {"mac", result.m_strMac.empty() ? nlohmann::ordered_json(nullptr)
                                                : nlohmann::ordered_json(result.m_strMac)},
                {"outcome", JsonOutsideText(result.m_strText)},
                {"status", result.m_nStatus}};
            if (!row.strFile.empty())
                object["file"] = JsonOutsideText(row.strFile);
            for (const auto& [strKey, value] : row.fields.items())
                if (!object.contains(strKey))
                    object[strKey] = value;
            array.push_back(std::move(object));
        }
        PrintJson(context, array);
        return;
    }
    std::vector<CTableRow> table = {
        {CCell::Own("Address"), CCell::Own("MAC"), CCell::Own("Outcome"), CCell::Own("Status")}};
    for (const CFleetRow& row : rows) {
        const CFleetResult& result = row.result;
        table.push_back({CCell::Own(result.m_strAddress.empty() ? "-" : result.m_strAddress),
                         CCell::Own(result.m_strMac.empty() ? "-" : result.m_strMac),
                         CCell::Own(row.strFile.empty() ? result.m_strText
                                                        : row.strFile + ": " + result.m_strText),
                         CCell::Own(std::to_string(result.m_nStatus))});
    }
    PrintTable(context.Out(), table);
}

// A dry run on several access points: one table of what would change on each, then
// what a person must see of each.
void PrintPlans(CCliContext& context, const std::vector<CFleetRow>& rows,
                const std::map<std::string, std::shared_ptr<const CPlan>>& plans) {
    std::vector<CTableRow> table = {{CCell::Own("Address"), CCell::Own("Key"),
                                     CCell::Own("Current"), CCell::Own("New"), CCell::Own("Note")}};
    std::vector<std::string> notes;
    for (const CFleetRow& row : rows) {
        const CFleetResult& result = row.result;
        const std::string strAddress = result.m_strAddress.empty() ? "-" : result.m_strAddress;
        // A refused plan is shown with its refusals; its note says nothing would be written.
        const auto it = plans.find(result.m_strAddress);
        if (it == plans.end()) {
            table.push_back({CCell::Own(strAddress), CCell::Own("-"), CCell::Own(""),
                             CCell::Own(""),
                             CCell::Own(result.m_nStatus != EXIT_DONE
                                            ? "failed (" + std::to_string(result.m_nStatus) +
                                                  "): " + result.m_strText
                                            : result.m_strText)});
            continue;
        }
        const CPlan& plan = *it->second;
        bool bShown = false;
        for (const CPlanItem& item : plan.m_items) {
            if (!item.m_bChanged && item.m_eRefusal == EPlanRefusal::None)
                continue;
            table.push_back({CCell::Own(strAddress), CCell::Own(item.m_strKey),
                             CCell::Device(PlanValueText(item, false)),
                             CCell::Device(PlanValueText(item, true)),
                             CCell::Own(PlanRefusalText(item))});
            bShown = true;
        }
        if (!bShown)
            table.push_back({CCell::Own(strAddress), CCell::Own("-"), CCell::Own(""),
                             CCell::Own(""), CCell::Own("nothing changes")});
        if (plan.Changes())
            for (const EPlanFlag eFlag : plan.m_flags)
                notes.push_back(strAddress + ": " +
                                DisplayDeviceText(PlanFlagText(plan, eFlag), 0));
        if (const CPlanItem* pRefused = plan.FirstRefused())
            notes.push_back(strAddress + ": nothing would be written (" + pRefused->m_strKey +
                            ").");
    }
    // Rows without a note end without the padding before it.
    std::ostringstream printed;
    PrintTable(printed, table);
    std::istringstream lines(printed.str());
    for (std::string strLine; std::getline(lines, strLine);)
        context.Out() << strLine.substr(0, strLine.find_last_not_of(' ') + 1) << '\n';
    for (const std::string& strNote : notes)
        context.Out() << strNote << '\n';
}

// The argument ADDR (or FILE) was given as, found in the command's words.
std::optional<std::string> PositionalText(const CLI::App& command, const std::string& strName) {
    const CLI::Option* pOption = command.get_option_no_throw(strName);
    if (pOption == nullptr || pOption->results().empty())
        return std::nullopt;
    return pOption->results().front();
}

// A file of restore's folder that restores nothing, why, and the kind of that failure.
struct CUnmatchedFile {
    std::string strPath;
    std::string strWhy;
    ECliFailure eKind = ECliFailure::FileUnmatched;
    bool operator<(const CUnmatchedFile& other) const { return strPath < other.strPath; }
};

// restore's folder: the backup files by the MAC address their names hold, and those
// that cannot be matched with why.
struct CBackupFolder {
    std::map<std::string, std::string> byMac; // shown MAC -> path
    std::vector<CUnmatchedFile> unmatched;
    // shown MAC -> the first file named by it that was refused, and why, when no other
    // file names it
    std::map<std::string, std::pair<std::string, std::string>> refusedByMac;
};

CBackupFolder IndexBackupFolder(const std::string& strFolder) {
    const CFleetFolderIndex index = IndexFleetFolder(strFolder);
    CBackupFolder folder;
    for (const auto& [mac, paths] : index.m_byMac) {
        if (const std::optional<std::string> file = index.FileOf(mac)) {
            folder.byMac[ReportedMacText(mac)] = *file;
            continue;
        }
        for (const std::string& strPath : paths)
            folder.unmatched.push_back({strPath, "another file names the same MAC address"});
    }
    for (const std::string& strPath : index.m_withoutMac)
        folder.unmatched.push_back({strPath, "its name holds no MAC address"});
    for (const CFleetRefusedFile& refused : index.m_refused) {
        const std::string strWhy = FleetFileRefusalText(refused.m_eRefusal);
        folder.unmatched.push_back({refused.m_strPath, strWhy, ECliFailure::FileUntrusted});
        // Beside other files named by it, the refusal is not the whole reason.
        if (!index.m_byMac.contains(refused.m_mac))
            folder.refusedByMac.emplace(ReportedMacText(refused.m_mac),
                                        std::make_pair(refused.m_strPath, strWhy));
    }
    std::stable_sort(folder.unmatched.begin(), folder.unmatched.end());
    return folder;
}

bool IsFolder(const std::string& strPath) {
    std::error_code error;
    return std::filesystem::is_directory(strPath, error);
}

} // namespace

std::optional<int> RunFleetCommand(CCliContext& context, const CLI::App& command,
                                   const CCommand& body, const CFleetOptions& options) {
    const std::string strCommand = command.get_name();
    const std::optional<std::string> addressText = PositionalText(command, "ADDR");
    if (!addressText)
        return std::nullopt;
    const bool bListed = options.bAll || !options.strInventory.empty();
    const bool bFleet = bListed || addressText->find(',') != std::string::npos;
    if (!bFleet && options.strPasswordMap.empty())
        return std::nullopt;
    if (!bListed && *addressText == FLEET_STAND_IN)
        return context.Fail(EFailure::InvalidAddress,
                            "ADDR is not an access point address: expected a dotted IPv4 address "
                            "such as 192.0.2.20.");

    const bool bFiles = strCommand == "backup" || strCommand == "restore";
    const std::optional<std::string> fileText =
        bFiles ? PositionalText(command, "FILE") : std::nullopt;
    if (bFiles && !fileText)
        return context.Fail(ECliFailure::Usage, "The command line is not valid.");
    CJobPlan plan;
    plan.pCommand = &body;
    plan.options = context.Options();

    CPasswordMap passwordMap;
    int nStatus = EXIT_DONE;
    if (!options.strPasswordMap.empty() &&
        !passwordMap.Read(context, options.strPasswordMap, nStatus))
        return nStatus;

    if (!bFleet) {
        // One address: the command as usual, with the map's password when it has one.
        const std::optional<std::string> strAddress = FleetAddress(*addressText);
        const std::optional<CFleetPassword> password =
            strAddress ? passwordMap.Find({*strAddress, {}}) : std::nullopt;
        if (!password)
            return std::nullopt;
        CCliEnvironment environment = context.Environment();
        environment.oPassword = password->strPassword;
        environment.strPasswordOrigin = password->strOrigin;
        CCliContext single(context.Out(), context.Err(), environment);
        single.Options() = context.Options();
        const std::unique_ptr<CCommand> pCommand = body.Clone();
        pCommand->SetTarget(*strAddress, fileText.value_or(std::string()));
        return pCommand->Execute(single);
    }

    // What cannot work on several access points is refused before anything is sent.
    const auto given = [&](const char* pszOption) {
        const CLI::Option* pOption = command.get_option_no_throw(pszOption);
        return pOption != nullptr && pOption->count() > 0;
    };
    if (strCommand == "set" && given("--ip"))
        return context.Fail(ECliFailure::Usage,
                            "--ip cannot be given for several access points: they "
                            "would all take the same address.");
    if (strCommand == "passwd" && !given("--new-password-file"))
        return context.Fail(ECliFailure::Usage, "passwd for several access points takes the new "
                                                "password from --new-password-file.");
    if (strCommand == "backup") {
        // A folder not made yet is made, for its owner only, when the one it goes in is there.
        bool bCreated = false;
        const std::error_code error = MakeBackupFolder(*fileText, bCreated);
        if (error == std::errc::no_such_file_or_directory)
            return context.Fail(EFailure::BackupTargetRefused,
                                "backup for several access points takes a folder in "
                                "place of FILE: " +
                                    *fileText +
                                    " does not exist, nor does the folder it would "
                                    "be made in.");
        if (error && error != std::errc::not_a_directory)
            return context.Fail(EFailure::BackupFileFailed,
                                "The folder " + *fileText + " could not be made (" +
                                    error.message() + "); nothing was written.");
    }
    if (bFiles && !IsFolder(*fileText))
        return context.Fail(strCommand == "backup" ? EFailure::BackupTargetRefused
                                                   : EFailure::RestoreNotABackup,
                            strCommand + " for several access points takes a folder "
                                         "in place of FILE, and the one given is "
                                         "none.");

    std::vector<CFleetTarget> targets;
    {
        // Nothing has been sent to an access point while discovery runs: a signal then ends
        // the program at once, saying so.
        std::optional<CDiscoveryInterrupts> interrupts;
        if (options.bAll)
            interrupts.emplace(context.Err(), context.Environment().bTerminalOutput);
        if (!CollectTargets(context, *addressText, options, targets, nStatus))
            return nStatus;
    }

    std::optional<CFleetPassword> common;
    if (std::any_of(targets.begin(), targets.end(),
                    [&](const auto& target) { return !passwordMap.Find(target); }) &&
        !ReadCommonPassword(context, common, nStatus))
        return nStatus;
    // Each access point's password, settled once from what named it: every request of
    // the run sends the same.
    std::map<std::string, std::optional<CFleetPassword>> passwords;
    for (const CFleetTarget& target : targets) {
        std::optional<CFleetPassword> password = passwordMap.Find(target);
        passwords[target.m_strAddress] = password ? std::move(password) : common;
    }

    CFleetStop stop;
    CFleetQuestions questions(context.FrontEnd(), stop);
    plan.environment = WorkerEnvironment(context.Environment());
    plan.environment.bBackupNamedByMac = strCommand == "backup";
    plan.environment.fnAskQuestion = [&questions](const CQuestion& question,
                                                  bool& bDeclinedByDefault) {
        return questions.Ask(question, bDeclinedByDefault);
    };
    const bool bJson = context.Json();
    const bool bDryRun = context.Options().bDryRun;
    // A dry run's plans, by address, for its table.
    std::mutex plansMutex;
    std::map<std::string, std::shared_ptr<const CPlan>> plans;
    const std::string strFolder = fileText.value_or(std::string());
    CBackupFolder folder;
    if (strCommand == "restore")
        folder = IndexBackupFolder(strFolder);

    // Without any password for it an access point is not asked at all.
    const auto lacksPassword = [&](const CFleetTarget& target, CFleetResult& result) {
        if (passwords.at(target.m_strAddress) || options.strPasswordMap.empty())
            return false;
        result.m_nStatus = ExitStatusOf(ECliFailure::PasswordMissing);
        result.m_strText = "no password for it in the password map, and no other password "
                           "was given";
        result.m_strOutput = ErrorFields(ECliFailure::PasswordMissing);
        return true;
    };

    // The command on one access point, as it runs for one address.
    const auto runCommand = [&](const CFleetTarget& target, const std::string& strFile,
                                const std::string& strExpectedMac) {
        CFleetRow row;
        CFleetResult& result = row.result;
        result.m_strAddress = target.m_strAddress;
        result.m_strMac = target.m_strMac;
        if (lacksPassword(target, result))
            return result;
        const bool bWorkerJson = bJson || strCommand == "show" || bDryRun;
        const CJobRun run = RunCommand(plan, bWorkerJson, target, strFile,
                                       passwords.at(target.m_strAddress), strExpectedMac);
        result.m_nStatus = run.nStatus;
        const nlohmann::ordered_json own = run.json.value_or(nlohmann::ordered_json());
        // A dry run's plan, written or refused.
        if (bDryRun && run.pPlan) {
            result.m_strMac =
                run.pPlan->m_strMacAddress.empty() ? result.m_strMac : run.pPlan->m_strMacAddress;
            if (bJson)
                row.fields["plan"] = own;
            const std::lock_guard lock(plansMutex);
            plans[target.m_strAddress] = run.pPlan;
        }
        if (run.nStatus != EXIT_DONE) {
            result.m_strText = FailureText(run);
            row.fields["error"] = FailureCodeOf(run);
            // A write that went out but did not hold: its plan and read-back.
            if (bJson && run.json && run.json->is_object())
                for (const char* pszKey : {"plan", "verify", "snapshot"})
                    if (run.json->contains(pszKey))
                        row.fields[pszKey] = run.json->at(pszKey);
            result.m_strOutput = row.fields.dump();
            return result;
        }
        result.m_strText = SuccessText(strCommand, run, bWorkerJson);
        if (bDryRun && run.pPlan) {
            result.m_strText = PlanHeading(*run.pPlan);
        } else if (own.is_object()) {
            if (own.contains("mac") && own["mac"].is_string())
                if (const std::optional<std::string> mac = FleetMac(own["mac"].get<std::string>()))
                    result.m_strMac = *mac;
            if (bJson)
                for (const auto& [strKey, value] : own.items())
                    if (strKey != "address" && strKey != "mac")
                        row.fields[strKey] = value;
            // A template is written, or found there already.
            if (own.contains("unchanged") && own["unchanged"].is_boolean())
                result.m_strText = own["unchanged"].get<bool>() ? "unchanged" : "ok";
        }
        // The row's fields go back through the result's output.
        result.m_strOutput = row.fields.dump();
        return result;
    };

    // A signal from here on stops the run between access points; the rows are printed
    // whatever happens, and the program then ends by that signal.
    const CFleetInterrupts interrupts(stop, context.Err());
    std::vector<CFleetResult> results;
    // restore --all: access points that reported a MAC address the folder has no file for.
    std::mutex withoutFileMutex;
    std::set<std::string> withoutFile;
    // restore by address: the refused file each row names, by address (withoutFileMutex).
    std::map<std::string, std::string> refusedFileOf;
    if (!bFiles) {
        results = RunFleet(
            targets, options.nJobs,
            [&](const CFleetTarget& target) { return runCommand(target, {}, {}); }, {}, &stop);
    } else {
        // Files go by the MAC address each access point reports when asked now.
        const std::string strNothing =
            strCommand == "backup" ? "nothing backed up: " : "nothing restored: ";
        CFleetByMacJobs jobs;
        jobs.fnIdentify = [&](const CFleetTarget& target) {
            CFleetResult result;
            result.m_strAddress = target.m_strAddress;
            if (lacksPassword(target, result))
                return result;
            // The access point is asked its settings: they hold its MAC address.
            const CJobRun run =
                RunInJob(plan, false, passwords.at(target.m_strAddress), {}, target.m_strMask,
                         [&](CCliContext& job) {
                             CAccessPoint accessPoint(job);
                             const int nOpened =
                                 accessPoint.Open(target.m_strAddress, EAccess::Read);
                             if (nOpened != EXIT_DONE)
                                 return nOpened;
                             const CSettingsOutcome read = ReadSettings(accessPoint.Session());
                             if (!read.m_bOk)
                                 return accessPoint.Fail(read);
                             // An answer without a MAC address is the rule's to refuse.
                             result.m_strMac = read.m_config.m_strMacAddress;
                             return static_cast<int>(EXIT_DONE);
                         });
            result.m_nStatus = run.nStatus;
            if (run.nStatus != EXIT_DONE) {
                result.m_strText = FailureText(run);
                result.m_strOutput = nlohmann::ordered_json{{"error", FailureCodeOf(run)}}.dump();
            }
            return result;
        };
        jobs.fnRefuse = [&](const CFleetTarget&, const CFleetIdentity& identity) {
            CFleetResult result;
            CFailureKind kind = ECliFailure::MacUnread;
            switch (identity.m_eKind) {
            case EFleetIdentity::SharedMac: {
                std::string strOthers;
                for (const std::string& strOther : identity.m_otherAddresses)
                    strOthers += (strOthers.empty() ? "" : ", ") + strOther;
                result.m_strText = strNothing + "its MAC address " + identity.m_strReportedMac +
                                   " answers at " + strOthers + " too";
                kind = EFailure::SharedMac;
                break;
            }
            case EFleetIdentity::MacMismatch:
                result.m_strText =
                    strNothing + "it reports the MAC address " + identity.m_strReportedMac +
                    ", but " + (options.bAll ? "discovery found " : "the inventory names ") +
                    identity.m_strExpectedMac + (options.bAll ? " at its address" : " for it");
                kind = EFailure::MacChanged;
                break;
            default:
                result.m_strText = strNothing + "its MAC address could not be read";
                break;
            }
            result.m_nStatus = kind.ExitStatus();
            result.m_strOutput = ErrorFields(kind);
            return result;
        };
        jobs.fnJob = [&](const CFleetTarget& target) {
            std::string strFile;
            if (strCommand == "backup") {
                strFile =
                    (std::filesystem::path(strFolder) /
                     FleetBackupFileName(ParseReportedMac(target.m_strMac).value_or(CMacAddress{})))
                        .string();
            } else if (auto it = folder.byMac.find(target.m_strMac); it != folder.byMac.end()) {
                strFile = it->second;
            } else {
                CFleetResult result;
                result.m_strAddress = target.m_strAddress;
                if (options.bAll) {
                    // The folder decides which access points --all restores.
                    const std::lock_guard lock(withoutFileMutex);
                    withoutFile.insert(target.m_strAddress);
                    return result;
                }
                // The file is there but refused: the row says which and why, as --all's does.
                if (const auto refused = folder.refusedByMac.find(target.m_strMac);
                    refused != folder.refusedByMac.end()) {
                    result.m_nStatus = ExitStatusOf(ECliFailure::FileUntrusted);
                    result.m_strText = "nothing restored: " + refused->second.second;
                    result.m_strOutput = ErrorFields(ECliFailure::FileUntrusted);
                    const std::lock_guard lock(withoutFileMutex);
                    refusedFileOf[target.m_strAddress] = refused->second.first;
                    return result;
                }
                result.m_nStatus = ExitStatusOf(ECliFailure::FileUnmatched);
                result.m_strText = "nothing restored: the folder holds no single backup file "
                                   "named by its MAC address";
                result.m_strOutput = ErrorFields(ECliFailure::FileUnmatched);
                return result;
            }
            return runCommand(target, strFile, target.m_strMac);
        };
        results = RunFleetByMac(targets, options.nJobs, jobs, {}, &stop);
    }

    const int nSignal = interrupts.Signal();
    std::vector<CFleetRow> rows;
    std::set<std::string> reportedMacs;
    const bool bRestoreAll = strCommand == "restore" && options.bAll;
    for (std::size_t i = 0; i < results.size(); ++i) {
        const CFleetResult& result = results[i];
        const CFleetIdentity& identity = result.m_identity;
        if (!identity.m_strReportedMac.empty())
            reportedMacs.insert(identity.m_strReportedMac);
        if (bRestoreAll &&
            (withoutFile.contains(result.m_strAddress) ||
             (identity.m_strReportedMac.empty() && !folder.byMac.contains(targets[i].m_strMac))))
            continue;
        CFleetRow row;
        row.result = result;
        if (const auto refused = refusedFileOf.find(result.m_strAddress);
            refused != refusedFileOf.end())
            row.strFile = refused->second;
        if (result.m_bNotStarted) {
            row.result.m_nStatus = EXIT_SIGNAL_BASE + nSignal;
            row.result.m_strText = "not started: the run was interrupted first; nothing was sent";
            row.fields["error"] = FailureCode(ECliFailure::Interrupted);
            rows.push_back(std::move(row));
            continue;
        }
        const nlohmann::ordered_json fields =
            nlohmann::ordered_json::parse(result.m_strOutput, nullptr, false);
        if (fields.is_object())
            row.fields = fields;
        if (identity.m_eKind == EFleetIdentity::SharedMac)
            row.fields["same_mac_at"] = identity.m_otherAddresses;
        else if (identity.m_eKind == EFleetIdentity::MacMismatch)
            row.fields["expected_mac"] = JsonOutsideText(identity.m_strExpectedMac);
        rows.push_back(std::move(row));
    }

    // restore --all: the files no access point reported the MAC address of, and those
    // whose names match none.
    if (bRestoreAll) {
        for (const auto& [strMac, strPath] : folder.byMac)
            if (!reportedMacs.contains(strMac))
                folder.unmatched.push_back(
                    {strPath, "no access point with its MAC address answered"});
        std::stable_sort(folder.unmatched.begin(), folder.unmatched.end());
        for (const CUnmatchedFile& file : folder.unmatched) {
            CFleetRow row;
            row.result.m_nStatus = ExitStatusOf(file.eKind);
            row.result.m_strText = "nothing restored: " + file.strWhy;
            row.result.m_strMac =
                FleetMac(std::filesystem::path(file.strPath).stem().string()).value_or("");
            row.strFile = file.strPath;
            row.fields["error"] = FailureCode(file.eKind);
            rows.push_back(std::move(row));
        }
    }
    if (bDryRun && !bJson)
        PrintPlans(context, rows, plans);
    else
        PrintResults(context, rows);
    int nFleetStatus = 0;
    for (const CFleetRow& row : rows)
        nFleetStatus = std::max(nFleetStatus, row.result.m_nStatus);
    return nSignal != 0 ? EXIT_SIGNAL_BASE + nSignal : nFleetStatus;
}

} // namespace orvan::cli

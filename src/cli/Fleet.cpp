// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Fleet.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/Cli.h"
#include "cli/CliContext.h"
#include "cli/Command.h"
#include "cli/DiscoverCommand.h"
#include "cli/ExitStatus.h"
#include "cli/Interrupts.h"
#include "cli/MacCommand.h"
#include "cli/SecretInput.h"
#include "cli/TextOutput.h"
#include "common/MacAddress.h"
#include "files/BackupWriter.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "rules/SettingsRules.h"

namespace orvan::cli {

namespace {

// ADDR's place when --all or --inventory names the access points.
constexpr const char* STAND_IN = "@fleet";

const char* const FLEET_COMMANDS[] = {"show",  "set",      "wep",    "mac",     "passwd",
                                      "reset", "defaults", "backup", "restore", "upgrade"};
// The program's options that take a value, and the fleet's.
const char* const GLOBAL_VALUE_OPTIONS[] = {"--port", "--tftp-port", "--discovery-address",
                                            "--interface", "--password-file"};
const char* const FLEET_VALUE_OPTIONS[] = {"--inventory", "--jobs", "--password-map"};

// Inventories and password maps are short lists: anything larger is not one.
constexpr std::size_t MAX_LIST_BYTES = 1024 * 1024;

template <std::size_t N> bool IsOneOf(const std::string& strArg, const char* const (&names)[N]) {
    return std::any_of(std::begin(names), std::end(names),
                       [&](const char* pszName) { return strArg == pszName; });
}

// "--name" or "--name=value".
template <std::size_t N>
bool NamesOneOf(const std::string& strArg, const char* const (&names)[N], bool& bValueAttached) {
    for (const char* pszName : names) {
        const std::string strName(pszName);
        if (strArg == strName) {
            bValueAttached = false;
            return true;
        }
        if (strArg.starts_with(strName + "=")) {
            bValueAttached = true;
            return true;
        }
    }
    return false;
}

// Where the command's name stands: the first word that is neither an option of the
// program nor an option's value.
std::size_t CommandIndex(const std::vector<std::string>& args) {
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& strArg = args[i];
        if (strArg == "--")
            break;
        if (IsOneOf(strArg, GLOBAL_VALUE_OPTIONS)) {
            ++i;
            continue;
        }
        if (!strArg.empty() && strArg[0] == '-')
            continue;
        return i;
    }
    return std::string::npos;
}

std::string Trimmed(const std::string& strText) {
    const auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
    auto itBegin = std::find_if_not(strText.begin(), strText.end(), isSpace);
    auto itEnd = std::find_if_not(strText.rbegin(), strText.rend(), isSpace).base();
    return itBegin < itEnd ? std::string(itBegin, itEnd) : std::string();
}

// The dotted form of an address an access point can have; nothing otherwise.
std::optional<std::string> AccessPointAddress(const std::string& strText) {
    const std::optional<CIpOctets> octets = ParseDottedAddress(strText);
    if (!octets || CheckAddress(strText, EAddressField::OpenAddress) != ERuleCheck::Ok)
        return std::nullopt;
    return FormatDottedAddress(*octets);
}

// A MAC address as discover shows it (00:90:D1:00:00:02); nothing when the text is none.
std::optional<std::string> ShownMac(const std::string& strText) {
    const std::optional<CMacAddress> mac = ParseMacArgument(strText);
    if (!mac)
        return std::nullopt;
    std::string strShown = FormatMacListText(*mac);
    std::replace(strShown.begin(), strShown.end(), '-', ':');
    return strShown;
}

// Reads a short list file whole; false (status reported) when it cannot be.
bool ReadListFile(CCliContext& context, const std::string& strPath, const std::string& strOption,
                  std::vector<std::string>& lines, int& nStatus) {
    std::string strError;
    if (!ReadSmallFileLines(strPath, MAX_LIST_BYTES, lines, strError)) {
        nStatus = context.Fail(EXIT_USAGE, "The file given to " + strOption +
                                               " could not be read: " + strError + ".");
        return false;
    }
    return true;
}

// --inventory FILE: what discover --json prints, or one address a line.
bool ReadInventory(CCliContext& context, const std::string& strPath,
                   std::vector<CFleetTarget>& targets, int& nStatus) {
    std::vector<std::string> lines;
    if (!ReadListFile(context, strPath, "--inventory", lines, nStatus))
        return false;
    std::string strText;
    for (const std::string& strLine : lines)
        strText += strLine + "\n";
    if (Trimmed(strText).starts_with("[")) {
        const nlohmann::json inventory = nlohmann::json::parse(strText, nullptr, false);
        if (inventory.is_discarded() || !inventory.is_array()) {
            nStatus = context.Fail(EXIT_USAGE, "The inventory is not valid JSON: expected what "
                                               "discover --json prints.");
            return false;
        }
        for (std::size_t i = 0; i < inventory.size(); ++i) {
            const nlohmann::json& entry = inventory[i];
            std::optional<std::string> address;
            if (entry.is_object() && entry.contains("ip") && entry["ip"].is_string())
                address = AccessPointAddress(entry["ip"].get<std::string>());
            if (!address) {
                nStatus = context.Fail(EXIT_USAGE, "Entry " + std::to_string(i + 1) +
                                                       " of the inventory has no \"ip\" that is "
                                                       "an access point address.");
                return false;
            }
            std::string strMac;
            if (entry.contains("mac") && entry["mac"].is_string())
                strMac = ShownMac(entry["mac"].get<std::string>()).value_or(std::string());
            targets.push_back({*address, strMac});
        }
        return true;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string strLine = Trimmed(lines[i]);
        if (strLine.empty() || strLine[0] == '#')
            continue;
        const std::optional<std::string> address = AccessPointAddress(strLine);
        if (!address) {
            nStatus = context.Fail(EXIT_USAGE, "Line " + std::to_string(i + 1) +
                                                   " of the inventory is not an access point "
                                                   "address.");
            return false;
        }
        targets.push_back({*address, {}});
    }
    return true;
}

// The program's options as this run has them, for a command run of its own.
std::vector<std::string> GlobalArguments(CCliContext& context, bool bJson) {
    const CGlobalOptions& options = context.Options();
    std::vector<std::string> args = {PROGRAM_NAME,
                                     "--port",
                                     std::to_string(options.nPort),
                                     "--tftp-port",
                                     std::to_string(options.nTftpPort),
                                     "--discovery-address",
                                     options.strDiscoveryAddress};
    for (const std::string& strInterface : options.interfaces) {
        args.push_back("--interface");
        args.push_back(strInterface);
    }
    if (bJson)
        args.push_back("--json");
    return args;
}

int RunArgs(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
            const CCliEnvironment& environment) {
    std::vector<const char*> argv;
    argv.reserve(args.size());
    for (const std::string& strArg : args)
        argv.push_back(strArg.c_str());
    return RunCli(static_cast<int>(argv.size()), argv.data(), out, err, environment);
}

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

// --all: the access points discover finds, with the usual discovery options. All of them
// or none: a search that met its limit would leave some out unseen.
bool Discover(CCliContext& context, std::vector<CFleetTarget>& targets, int& nStatus) {
    std::vector<CAPEntry> entries;
    bool bLimitMet = false;
    nStatus = FindAccessPoints(context, 0, entries, bLimitMet);
    if (nStatus != EXIT_DONE)
        return false;
    if (bLimitMet) {
        nStatus = context.Fail(
            EXIT_FAILED, "More access points answered than one search keeps (" +
                             std::to_string(DiscoveryLimit(context)) +
                             "), so --all would leave some of them out: nothing was sent. Name "
                             "them with --inventory, or search smaller parts of the network "
                             "with --discovery-address or --interface.");
        return false;
    }
    for (const CAPEntry& entry : entries)
        if (const std::optional<std::string> address = AccessPointAddress(entry.m_strIpAddress))
            targets.push_back({*address, ShownMac(entry.m_strMacAddress).value_or(std::string())});
    if (targets.empty()) {
        nStatus = context.Fail(EXIT_NO_ANSWER, "Discovery found no access point.");
        return false;
    }
    return true;
}

// The access points named: the addresses of ADDR, the inventory's or discovery's; each
// once, in address order.
bool CollectTargets(CCliContext& context, const std::string& strAddresses,
                    const CFleetOptions& options, std::vector<CFleetTarget>& targets,
                    int& nStatus) {
    if (options.bAll) {
        if (!Discover(context, targets, nStatus))
            return false;
    } else if (!options.strInventory.empty()) {
        if (!ReadInventory(context, options.strInventory, targets, nStatus))
            return false;
        if (targets.empty()) {
            nStatus = context.Fail(EXIT_USAGE, "The inventory names no access point.");
            return false;
        }
    } else {
        std::size_t nIndex = 0;
        std::istringstream list(strAddresses);
        for (std::string strPart; std::getline(list, strPart, ',');) {
            ++nIndex;
            const std::optional<std::string> address = AccessPointAddress(Trimmed(strPart));
            // Not quoted: a word in its place may be anything.
            if (!address) {
                nStatus = context.Fail(EXIT_USAGE, "Address " + std::to_string(nIndex) +
                                                       " of ADDR is not an access point "
                                                       "address: expected dotted IPv4 "
                                                       "addresses joined by commas.");
                return false;
            }
            targets.push_back({*address, {}});
        }
    }
    std::stable_sort(targets.begin(), targets.end(), [](const auto& a, const auto& b) {
        return DottedAddressLess(a.m_strAddress, b.m_strAddress);
    });
    targets.erase(
        std::unique(targets.begin(), targets.end(),
                    [](const auto& a, const auto& b) { return a.m_strAddress == b.m_strAddress; }),
        targets.end());
    return true;
}

// A worker's password, and where it came from for the messages about it (after "The
// password ": "on line 3 of the password map FILE", "in FILE", "typed"; empty for
// ORVANAP_PASSWORD).
struct CFleetPassword {
    std::string strPassword;
    std::string strOrigin;
};

// --password-map FILE: "MAC-or-IP password" lines, readable by its owner only.
class CPasswordMap {
public:
    bool Read(CCliContext& context, const std::string& strPath, int& nStatus) {
        std::vector<std::string> lines;
        if (!ReadPrivateLines(context, strPath, lines, nStatus))
            return false;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::string strLine = lines[i];
            const std::size_t nStart = strLine.find_first_not_of(" \t");
            if (nStart == std::string::npos || strLine[nStart] == '#')
                continue;
            const std::size_t nKeyEnd = strLine.find_first_of(" \t", nStart);
            const std::size_t nPassword =
                nKeyEnd == std::string::npos ? nKeyEnd : strLine.find_first_not_of(" \t", nKeyEnd);
            // The line is never quoted: it holds a password.
            const std::string strLineName =
                "Line " + std::to_string(i + 1) + " of the password map";
            if (nPassword == std::string::npos) {
                nStatus = context.Fail(EXIT_USAGE, strLineName + " has no password after the "
                                                                 "address.");
                return false;
            }
            const std::string strKey = KeyOf(strLine.substr(nStart, nKeyEnd - nStart));
            if (strKey.empty()) {
                nStatus =
                    context.Fail(EXIT_USAGE, strLineName + " names neither a MAC address nor an IP "
                                                           "address.");
                return false;
            }
            // A password the access point could never take is refused with the rest of
            // the map, before anything is sent; the message names where it stands.
            CFleetPassword password{strLine.substr(nPassword), "on line " + std::to_string(i + 1) +
                                                                   " of the password map " +
                                                                   strPath};
            if (!context.DeviceTextInput(EDeviceTextField::Password, password.strPassword,
                                         "The password " + password.strOrigin, nStatus))
                return false;
            if (!m_passwords.emplace(strKey, std::move(password)).second) {
                nStatus =
                    context.Fail(EXIT_USAGE, strLineName + " names an access point an earlier line "
                                                           "names.");
                return false;
            }
        }
        return true;
    }

    // The password of the access point: by its MAC address when known, else by its address.
    std::optional<CFleetPassword> Find(const CFleetTarget& target) const {
        if (!target.m_strMac.empty())
            if (auto it = m_passwords.find(KeyOf(target.m_strMac)); it != m_passwords.end())
                return it->second;
        if (auto it = m_passwords.find(KeyOf(target.m_strAddress)); it != m_passwords.end())
            return it->second;
        return std::nullopt;
    }

private:
    static std::string KeyOf(const std::string& strText) {
        if (const std::optional<CIpOctets> octets = ParseDottedAddress(strText))
            return "ip " + FormatDottedAddress(*octets);
        if (const std::optional<std::string> mac = ShownMac(strText))
            return "mac " + *mac;
        return {};
    }

    // The file's lines, after checking on the open file that it is a regular file nobody
    // but its owner may read.
    static bool ReadPrivateLines(CCliContext& context, const std::string& strPath,
                                 std::vector<std::string>& lines, int& nStatus) {
        const int fd = ::open(strPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        struct stat info {};
        std::string strWhy;
        if (fd < 0 || ::fstat(fd, &info) != 0)
            strWhy = "it could not be read";
        else if (!S_ISREG(info.st_mode))
            strWhy = "it is not a regular file";
        else if ((info.st_mode & (S_IRGRP | S_IROTH)) != 0)
            strWhy = "its group or others may read it (chmod 600 it)";
        else if (info.st_size > static_cast<off_t>(MAX_LIST_BYTES))
            strWhy = "it is larger than " + std::to_string(MAX_LIST_BYTES) + " bytes";
        std::string strText;
        if (strWhy.empty()) {
            char buffer[4096];
            for (ssize_t nRead = 0; (nRead = ::read(fd, buffer, sizeof buffer)) != 0;) {
                if (nRead < 0 ||
                    strText.size() + static_cast<std::size_t>(nRead) > MAX_LIST_BYTES) {
                    strWhy = "it could not be read";
                    break;
                }
                strText.append(buffer, static_cast<std::size_t>(nRead));
            }
        }
        if (fd >= 0)
            ::close(fd);
        if (!strWhy.empty()) {
            nStatus =
                context.Fail(EXIT_USAGE, "The file given to --password-map is refused: " + strWhy +
                                             "; nothing was sent.");
            return false;
        }
        std::istringstream text(strText);
        for (std::string strLine; std::getline(text, strLine);) {
            if (!strLine.empty() && strLine.back() == '\r')
                strLine.pop_back();
            lines.push_back(std::move(strLine));
        }
        return true;
    }

    std::map<std::string, CFleetPassword> m_passwords;
};

// A question a worker's command asks, put once to the person at the terminal (or
// answered by its default); every worker that asks the same gets the same answer.
class CFleetQuestions {
public:
    CFleetQuestions(CTerminalFrontEnd& frontEnd, const CFleetStop& stop)
        : m_frontEnd(frontEnd), m_stop(stop) {}

    int Ask(const std::string& strText, unsigned nStyle, bool& bDeclinedByDefault) {
        // Once the run is interrupted nobody is asked: No writes nothing.
        if (m_stop.IsRequested()) {
            bDeclinedByDefault = false;
            return (nStyle & MB_BUTTON_MASK) == MB_YESNO ? IDNO : IDCANCEL;
        }
        const std::lock_guard lock(m_mutex);
        auto it = m_answers.find({strText, nStyle});
        if (it == m_answers.end()) {
            const int nAnswer =
                m_frontEnd.MessageBox(strText, LoadString(IDS_CONFIRM_CAPTION), nStyle);
            it = m_answers
                     .emplace(std::make_pair(strText, nStyle),
                              std::make_pair(nAnswer, m_frontEnd.QuestionDeclinedByDefault()))
                     .first;
        }
        bDeclinedByDefault = it->second.second;
        return it->second.first;
    }

private:
    std::mutex m_mutex;
    CTerminalFrontEnd& m_frontEnd;
    const CFleetStop& m_stop;
    std::map<std::pair<std::string, unsigned>, std::pair<int, bool>> m_answers;
};

// How the command runs on one access point: its arguments with ADDR (and for backup and
// restore FILE) in their places, and what it needs.
struct CWorkerPlan {
    std::vector<std::string> prefix; // the program and its options
    std::vector<std::string> command;
    std::size_t nAddressSlot = 0;
    std::optional<std::size_t> nFileSlot;
    CCliEnvironment environment;
};

struct CWorkerRun {
    int nStatus = EXIT_FAILED;
    std::string strOut;
    std::string strErr;
};

CWorkerRun RunWorker(const CWorkerPlan& plan, bool bJson, const std::string& strAddress,
                     const std::string& strFile, const std::optional<CFleetPassword>& password,
                     const std::string& strExpectedMac = {}) {
    std::vector<std::string> args = plan.prefix;
    if (bJson && std::find(args.begin(), args.end(), "--json") == args.end())
        args.push_back("--json");
    std::vector<std::string> command = plan.command;
    command[plan.nAddressSlot] = strAddress;
    if (plan.nFileSlot)
        command[*plan.nFileSlot] = strFile;
    args.insert(args.end(), command.begin(), command.end());
    CCliEnvironment environment = plan.environment;
    if (password) {
        environment.oPassword = password->strPassword;
        environment.strPasswordOrigin = password->strOrigin;
    }
    environment.strExpectedMac = strExpectedMac;
    std::ostringstream out;
    std::ostringstream err;
    CWorkerRun run;
    run.nStatus = RunArgs(args, out, err, environment);
    run.strOut = out.str();
    run.strErr = err.str();
    return run;
}

// The sentence a failed run ended with, without the program's name.
std::string FailureText(const CWorkerRun& run) {
    const std::string strPrefix = std::string(PROGRAM_NAME) + ": ";
    std::istringstream lines(run.strErr);
    std::string strText;
    for (std::string strLine; std::getline(lines, strLine);)
        if (strLine.starts_with(strPrefix) && !strLine.starts_with(strPrefix + "warning:"))
            strText = strLine.substr(strPrefix.size());
    return strText.empty() ? "failed (exit status " + std::to_string(run.nStatus) + ")" : strText;
}

// What a successful run said in one line; "done" when it said more or nothing.
std::string SuccessText(const std::string& strCommand, const CWorkerRun& run, bool bJson) {
    if (strCommand == "show")
        return "settings read";
    if (bJson)
        return "done";
    std::istringstream lines(run.strOut);
    std::vector<std::string> said;
    for (std::string strLine; std::getline(lines, strLine);)
        if (!Trimmed(strLine).empty())
            said.push_back(strLine);
    return said.size() == 1 ? said.front() : "done";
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

// The argument ADDR (or FILE) was given as, found in the command's words.
std::optional<std::string> PositionalText(const CLI::App& command, const std::string& strName) {
    const CLI::Option* pOption = command.get_option_no_throw(strName);
    if (pOption == nullptr || pOption->results().empty())
        return std::nullopt;
    return pOption->results().front();
}

// The command's words after its name: without the fleet's options and the program's
// (given again in front), with ADDR's and FILE's places found.
bool MakeCommandWords(const std::vector<std::string>& args, std::size_t nCommand,
                      const std::string& strAddressText, const std::optional<std::string>& fileText,
                      CWorkerPlan& plan) {
    plan.command = {args[nCommand]};
    for (std::size_t i = nCommand + 1; i < args.size(); ++i) {
        const std::string& strArg = args[i];
        bool bAttached = false;
        if (strArg == "--all" || strArg == "--json")
            continue;
        if (NamesOneOf(strArg, FLEET_VALUE_OPTIONS, bAttached) ||
            NamesOneOf(strArg, GLOBAL_VALUE_OPTIONS, bAttached)) {
            if (!bAttached)
                ++i;
            continue;
        }
        plan.command.push_back(strArg);
    }
    const auto itAddress = std::find(plan.command.begin() + 1, plan.command.end(), strAddressText);
    if (itAddress == plan.command.end())
        return false;
    plan.nAddressSlot = static_cast<std::size_t>(itAddress - plan.command.begin());
    if (fileText) {
        const auto itFile = std::find(itAddress + 1, plan.command.end(), *fileText);
        if (itFile == plan.command.end())
            return false;
        plan.nFileSlot = static_cast<std::size_t>(itFile - plan.command.begin());
    }
    return true;
}

bool HasWord(const std::vector<std::string>& words, const std::string& strOption) {
    return std::any_of(words.begin(), words.end(), [&](const std::string& strWord) {
        return strWord == strOption || strWord.starts_with(strOption + "=");
    });
}

// restore's folder: the backup files by the MAC address their names hold, and those
// that cannot be matched with why.
struct CBackupFolder {
    std::map<std::string, std::string> byMac;                   // shown MAC -> path
    std::vector<std::pair<std::string, std::string>> unmatched; // path, why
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
            folder.unmatched.emplace_back(strPath, "another file names the same MAC address");
    }
    for (const std::string& strPath : index.m_withoutMac)
        folder.unmatched.emplace_back(strPath, "its name holds no MAC address");
    std::sort(folder.unmatched.begin(), folder.unmatched.end());
    return folder;
}

bool IsFolder(const std::string& strPath) {
    std::error_code error;
    return std::filesystem::is_directory(strPath, error);
}

} // namespace

bool IsFleetCommand(const std::string& strName) {
    return IsOneOf(strName, FLEET_COMMANDS);
}

void RegisterFleetOptions(CLI::App& command, CFleetOptions& options) {
    if (CLI::Option* pAddress = command.get_option_no_throw("ADDR"))
        pAddress->description("The access point's IP address, or several joined by commas");
    if (CLI::Option* pFile = command.get_option_no_throw("FILE"))
        pFile->description(pFile->get_description() +
                           "; for several access points a folder, with a file each named by its "
                           "MAC address");
    CLI::Option* pAll = command.add_flag(
        "--all", options.bAll,
        "Every access point discovery finds (in place of ADDR; the discovery options apply)");
    CLI::Option* pInventory =
        command
            .add_option("--inventory", options.strInventory,
                        "The access points in FILE (in place of ADDR): what discover --json "
                        "prints, or one address a line")
            ->type_name("FILE");
    pAll->excludes(pInventory);
    command
        .add_option("--jobs", options.nJobs,
                    "At most N access points at once (default " +
                        std::to_string(FLEET_DEFAULT_JOBS) + ")")
        ->type_name("N")
        ->check(CLI::Range(1, FLEET_MAX_JOBS));
    command
        .add_option("--password-map", options.strPasswordMap,
                    "Passwords by access point: lines \"MAC-or-IP password\" in FILE, which "
                    "only its owner may read")
        ->type_name("FILE");
}

std::vector<std::string> WithFleetStandIn(std::vector<std::string> args) {
    const std::size_t nCommand = CommandIndex(args);
    if (nCommand == std::string::npos || !IsFleetCommand(args[nCommand]))
        return args;
    for (std::size_t i = nCommand + 1; i < args.size(); ++i) {
        if (args[i] == "--")
            break;
        if (args[i] == "--all" || args[i] == "--inventory" || args[i].starts_with("--inventory=")) {
            args.insert(args.begin() + static_cast<std::ptrdiff_t>(nCommand) + 1, STAND_IN);
            break;
        }
    }
    return args;
}

std::optional<int> RunFleetCommand(CCliContext& context, const std::vector<std::string>& args,
                                   const CLI::App& command, const CFleetOptions& options) {
    const std::string strCommand = command.get_name();
    const std::optional<std::string> addressText = PositionalText(command, "ADDR");
    if (!addressText)
        return std::nullopt;
    const bool bListed = options.bAll || !options.strInventory.empty();
    const bool bFleet = bListed || addressText->find(',') != std::string::npos;
    if (!bFleet && options.strPasswordMap.empty())
        return std::nullopt;
    if (!bListed && *addressText == STAND_IN)
        return context.Fail(EXIT_USAGE, "ADDR is not an access point address: expected a dotted "
                                        "IPv4 address such as 192.0.2.20.");

    const std::size_t nCommand = CommandIndex(args);
    const bool bFiles = strCommand == "backup" || strCommand == "restore";
    const std::optional<std::string> fileText =
        bFiles ? PositionalText(command, "FILE") : std::nullopt;
    CWorkerPlan plan;
    if (nCommand == std::string::npos ||
        !MakeCommandWords(args, nCommand, *addressText, fileText, plan))
        return context.Fail(EXIT_USAGE, "The command line is not valid.");

    CPasswordMap passwordMap;
    int nStatus = EXIT_DONE;
    if (!options.strPasswordMap.empty() &&
        !passwordMap.Read(context, options.strPasswordMap, nStatus))
        return nStatus;

    if (!bFleet) {
        // One address: the command as usual, with the map's password when it has one.
        const std::optional<std::string> strAddress = AccessPointAddress(*addressText);
        const std::optional<CFleetPassword> password =
            strAddress ? passwordMap.Find({*strAddress, {}}) : std::nullopt;
        if (!password)
            return std::nullopt;
        plan.prefix = GlobalArguments(context, context.Json());
        CCliEnvironment environment = context.Environment();
        environment.oPassword = password->strPassword;
        environment.strPasswordOrigin = password->strOrigin;
        std::vector<std::string> single = plan.prefix;
        single.insert(single.end(), plan.command.begin(), plan.command.end());
        return RunArgs(single, context.Out(), context.Err(), environment);
    }

    // What cannot work on several access points is refused before anything is sent.
    if (strCommand == "set" && HasWord(plan.command, "--ip"))
        return context.Fail(EXIT_USAGE, "--ip cannot be given for several access points: they "
                                        "would all take the same address.");
    if (strCommand == "passwd" && !HasWord(plan.command, "--new-password-file"))
        return context.Fail(EXIT_USAGE, "passwd for several access points takes the new "
                                        "password from --new-password-file.");
    if (strCommand == "backup") {
        // A folder not made yet is made, for its owner only, when the one it goes in is there.
        bool bCreated = false;
        const std::error_code error = MakeBackupFolder(*fileText, bCreated);
        if (error == std::errc::no_such_file_or_directory)
            return context.Fail(EXIT_USAGE, "backup for several access points takes a folder in "
                                            "place of FILE: " +
                                                *fileText +
                                                " does not exist, nor does the folder it would "
                                                "be made in.");
        if (error && error != std::errc::not_a_directory)
            return context.Fail(EXIT_FAILED, "The folder " + *fileText + " could not be made (" +
                                                 error.message() + "); nothing was written.");
    }
    if (bFiles && !IsFolder(*fileText))
        return context.Fail(EXIT_USAGE, strCommand + " for several access points takes a folder "
                                                     "in place of FILE, and the one given is "
                                                     "none.");

    std::vector<CFleetTarget> targets;
    if (!CollectTargets(context, *addressText, options, targets, nStatus))
        return nStatus;

    // The common password: read once, for the access points the map has none for.
    std::optional<CFleetPassword> common;
    const bool bNeedCommon = std::any_of(targets.begin(), targets.end(), [&](const auto& target) {
        return !passwordMap.Find(target);
    });
    if (bNeedCommon) {
        const CGlobalOptions& global = context.Options();
        const CCliEnvironment& environment = context.Environment();
        if (!global.strPasswordFile.empty()) {
            std::string strLine;
            std::string strError;
            if (!ReadFirstLine(global.strPasswordFile, strLine, strError))
                return context.Fail(EXIT_USAGE, "The file given to --password-file could not be "
                                                "read: " +
                                                    strError + ".");
            common = CFleetPassword{std::move(strLine), "in " + global.strPasswordFile};
        } else if (environment.oPassword) {
            common = CFleetPassword{*environment.oPassword, environment.strPasswordOrigin};
        } else if (environment.bTerminalInput && environment.fnReadSecret) {
            std::optional<std::string> typed =
                environment.fnReadSecret("Password for the access points: ");
            if (!typed)
                return context.Fail(EXIT_USAGE, "No password was typed.");
            common = CFleetPassword{std::move(*typed), "typed"};
        }
    }
    // Each access point's password, settled once from what named it: every request of
    // the run sends the same.
    std::map<std::string, std::optional<CFleetPassword>> passwords;
    for (const CFleetTarget& target : targets) {
        std::optional<CFleetPassword> password = passwordMap.Find(target);
        passwords[target.m_strAddress] = password ? std::move(password) : common;
    }

    CFleetStop stop;
    CFleetQuestions questions(context.FrontEnd(), stop);
    plan.prefix = GlobalArguments(context, false);
    plan.environment = WorkerEnvironment(context.Environment());
    plan.environment.bBackupNamedByMac = strCommand == "backup";
    plan.environment.fnAskQuestion = [&questions](const std::string& strText, unsigned nStyle,
                                                  bool& bDeclinedByDefault) {
        return questions.Ask(strText, nStyle, bDeclinedByDefault);
    };
    const bool bJson = context.Json();
    const std::string strFolder = fileText.value_or(std::string());
    CBackupFolder folder;
    if (strCommand == "restore")
        folder = IndexBackupFolder(strFolder);

    // Without any password for it an access point is not asked at all.
    const auto lacksPassword = [&](const CFleetTarget& target, CFleetResult& result) {
        if (passwords.at(target.m_strAddress) || options.strPasswordMap.empty())
            return false;
        result.m_nStatus = EXIT_USAGE;
        result.m_strText = "no password for it in the password map, and no other password "
                           "was given";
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
        const bool bWorkerJson = bJson || strCommand == "show";
        const CWorkerRun run = RunWorker(plan, bWorkerJson, target.m_strAddress, strFile,
                                         passwords.at(target.m_strAddress), strExpectedMac);
        result.m_nStatus = run.nStatus;
        if (run.nStatus != EXIT_DONE) {
            result.m_strText = FailureText(run);
            return result;
        }
        result.m_strText = SuccessText(strCommand, run, bJson);
        const nlohmann::ordered_json own =
            nlohmann::ordered_json::parse(run.strOut, nullptr, false);
        if (own.is_object()) {
            if (own.contains("mac") && own["mac"].is_string())
                if (const std::optional<std::string> mac = ShownMac(own["mac"].get<std::string>()))
                    result.m_strMac = *mac;
            if (bJson)
                for (const auto& [strKey, value] : own.items())
                    if (strKey != "address" && strKey != "mac")
                        row.fields[strKey] = value;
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
            CWorkerPlan probe = plan;
            probe.command = {"show", target.m_strAddress};
            probe.nAddressSlot = 1;
            probe.nFileSlot.reset();
            const CWorkerRun run =
                RunWorker(probe, true, target.m_strAddress, {}, passwords.at(target.m_strAddress));
            result.m_nStatus = run.nStatus;
            if (run.nStatus != EXIT_DONE) {
                result.m_strText = FailureText(run);
                return result;
            }
            // An answer without a MAC address is the rule's to refuse.
            const nlohmann::json shown = nlohmann::json::parse(run.strOut, nullptr, false);
            if (shown.is_object() && shown.contains("mac") && shown["mac"].is_string())
                result.m_strMac = shown["mac"].get<std::string>();
            return result;
        };
        jobs.fnRefuse = [&](const CFleetTarget&, const CFleetIdentity& identity) {
            CFleetResult result;
            result.m_nStatus = EXIT_FAILED;
            switch (identity.m_eKind) {
            case EFleetIdentity::SharedMac: {
                std::string strOthers;
                for (const std::string& strOther : identity.m_otherAddresses)
                    strOthers += (strOthers.empty() ? "" : ", ") + strOther;
                result.m_strText = strNothing + "its MAC address " + identity.m_strReportedMac +
                                   " answers at " + strOthers + " too";
                break;
            }
            case EFleetIdentity::MacMismatch:
                result.m_strText =
                    strNothing + "it reports the MAC address " + identity.m_strReportedMac +
                    ", but " + (options.bAll ? "discovery found " : "the inventory names ") +
                    identity.m_strExpectedMac + (options.bAll ? " at its address" : " for it");
                break;
            default:
                result.m_strText = strNothing + "its MAC address could not be read";
                break;
            }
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
                result.m_nStatus = EXIT_FAILED;
                result.m_strText = "nothing restored: the folder holds no single backup file "
                                   "named by its MAC address";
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
        if (result.m_bNotStarted) {
            row.result.m_nStatus = 128 + nSignal;
            row.result.m_strText = "not started: the run was interrupted first; nothing was sent";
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
                folder.unmatched.emplace_back(strPath,
                                              "no access point with its MAC address answered");
        std::sort(folder.unmatched.begin(), folder.unmatched.end());
        for (const auto& [strPath, strWhy] : folder.unmatched) {
            CFleetRow row;
            row.result.m_nStatus = EXIT_FAILED;
            row.result.m_strText = "nothing restored: " + strWhy;
            row.result.m_strMac =
                ShownMac(std::filesystem::path(strPath).stem().string()).value_or("");
            row.strFile = strPath;
            rows.push_back(std::move(row));
        }
    }
    PrintResults(context, rows);
    int nFleetStatus = 0;
    for (const CFleetRow& row : rows)
        nFleetStatus = std::max(nFleetStatus, row.result.m_nStatus);
    return nSignal != 0 ? 128 + nSignal : nFleetStatus;
}

} // namespace orvan::cli

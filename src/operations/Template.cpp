// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/Template.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <span>

#include "common/RegularFile.h"
#include "common/SecretMemory.h"
#include "common/TextScan.h"
#include "files/BackupFormat.h"
#include "operations/PlanSupport.h"
#include "operations/SessionAccess.h"
#include "rules/DeviceText.h"
#include "rules/FirmwareRules.h"
#include "rules/PrivacyRules.h"
#include "rules/RegDomain.h"
#include "rules/SettingsRules.h"
#include "snmp/MacTable.h"
#include "wep/WepKeys.h"

namespace orvan {

namespace {

namespace fs = std::filesystem;

// A template is a short hand-written file; a secret file a line or four.
constexpr std::uintmax_t MAX_TEMPLATE_BYTES = 256 * 1024;
constexpr std::uintmax_t MAX_SECRET_FILE_BYTES = 4096;
// Lines past this count are not read and no error is reported, so a longer template is judged by
// its first 10000 lines only.
constexpr int MAX_TEMPLATE_LINES = 10000;

// Appends the file's lines to lines, which is not cleared first, and checks in a fixed order:
// regular file, size within nMaxBytes, opening, reading. A path that exists but is not a regular
// file gives invalid_argument, and any failure to open gives permission_denied.
std::error_code ReadLines(const std::string& strPath, std::uintmax_t nMaxBytes,
                          std::vector<std::string>& lines) {
    std::error_code error;
    // Only a regular file is read: a pipe or a device is never waited on.
    if (!fs::is_regular_file(strPath, error))
        return error ? error : std::make_error_code(std::errc::invalid_argument);
    // On failure file_size returns the all-ones value, so the comparison holds and the branch
    // returns the filesystem error rather than file_too_large.
    if (fs::file_size(strPath, error) > nMaxBytes || error)
        return error ? error : std::make_error_code(std::errc::file_too_large);
    std::ifstream file(strPath, std::ios::binary);
    if (!file)
        return std::make_error_code(std::errc::permission_denied);
    std::string strLine;
    for (int n = 0; n < MAX_TEMPLATE_LINES && std::getline(file, strLine); ++n) {
        // A CRLF file therefore reads the same as an LF file: "SSID = x\r" becomes "SSID = x".
        if (!strLine.empty() && strLine.back() == '\r')
            strLine.pop_back();
        lines.push_back(std::move(strLine));
    }
    // Only bad() counts: the failbit and eofbit set when getline reaches the end are the normal
    // way the loop stops.
    if (file.bad())
        return std::make_error_code(std::errc::io_error);
    return {};
}

// A secret file the template names: the rule of every secret file for its owner (the user or
// root, as the command line reads one), lines as ReadLines makes them.
std::error_code ReadSecretLines(const std::string& strPath, std::uintmax_t nMaxBytes,
                                std::vector<std::string>& lines) {
    // Unlike ReadLines, the whole file is read into one string through ReadRegularFile, so the
    // lines are only bounded by nMaxBytes.
    std::string strText;
    if (const std::error_code error =
            ReadRegularFile(strPath, nMaxBytes, strText, EFileOwner::UserOrRoot))
        return error;
    // Each '\n' ends a line and text after the last '\n' is one more line, while a trailing '\n'
    // adds no empty line: "k1\nk2\n" gives "k1","k2", "k1\n\nk2" gives "k1","","k2", and empty
    // text gives no lines.
    std::size_t nStart = 0;
    while (nStart < strText.size()) {
        std::size_t nEnd = strText.find('\n', nStart);
        if (nEnd == std::string::npos)
            nEnd = strText.size();
        std::string strLine = strText.substr(nStart, nEnd - nStart);
        if (!strLine.empty() && strLine.back() == '\r')
            strLine.pop_back();
        lines.push_back(std::move(strLine));
        nStart = nEnd + 1;
    }
    // The joined text is wiped once split. The copies in lines are the caller's to wipe.
    WipeSecret(strText);
    return {};
}

// Returns TrimmedText's result as an owned string, so substrings can be trimmed and then stored.
std::string Trimmed(const std::string& strText) {
    return std::string(TrimmedText(strText));
}

// "key = value" or "key = "value"": the quotes of the backup format may be left out.
bool SplitLine(const std::string& strLine, std::string& strKey, std::string& strValue) {
    // The split is at the first '=', so the value may itself hold '=': `SSID = "a=b"` gives key
    // SSID and value a=b.
    const std::size_t nEquals = strLine.find('=');
    if (nEquals == std::string::npos)
        return false;
    strKey = Trimmed(strLine.substr(0, nEquals));
    strValue = Trimmed(strLine.substr(nEquals + 1));
    // Quotes are removed only when the value both starts and ends with one. A lone `"` or `"abc`
    // stays as written.
    if (strValue.size() >= 2 && strValue.front() == '"' && strValue.back() == '"')
        strValue = strValue.substr(1, strValue.size() - 2);
    // A line such as "= x" has an empty key and is refused, like a line with no '='.
    return !strKey.empty();
}

// A key is accepted when it equals one of the named keys or is a MAC table entry number.
bool IsTemplateKey(const std::string& strKey) {
    static const char* const keys[] = {KEY_SSID,
                                       KEY_SSID_BROADCAST,
                                       KEY_CHANNEL,
                                       KEY_RTS_THRESHOLD,
                                       KEY_MAC_FILTER,
                                       MAC_TABLE_NUMBER_KEY,
                                       TEMPLATE_KEY_WEP,
                                       TEMPLATE_KEY_WEP_PASSPHRASE_FILE,
                                       TEMPLATE_KEY_WEP_KEYS_FILE,
                                       TEMPLATE_KEY_WEP_DEFAULT_KEY};
    if (std::ranges::any_of(keys, [&](const char* p) { return strKey == p; }))
        return true;
    // The table's entry lines are numbered from 1.
    const std::optional<int> nEntry = ReadLeadingIntExact(strKey);
    // The round trip through to_string lets only the plain decimal form pass: "3" is an entry key,
    // "03", "+3" and "0" are not.
    return nEntry && *nEntry >= 1 && std::to_string(*nEntry) == strKey;
}

// A relative secret file path is resolved against the template's own directory, not the working
// directory. With template /etc/ap/site.tpl, "keys.txt" becomes /etc/ap/keys.txt. A template path
// with no directory leaves the path as given.
std::string RelativeTo(const std::string& strTemplate, const std::string& strPath) {
    const fs::path path(strPath);
    return path.is_absolute() ? strPath : (fs::path(strTemplate).parent_path() / path).string();
}

} // namespace

// Builds a CSettingsTemplate in which each optional field is set only when its key is present, and
// stops at the first problem with the error kind, the key concerned and the file it came from.
CTemplateRead ReadSettingsTemplate(const std::string& strPath) {
    CTemplateRead read;
    // Returns a copy of read with the error filled in. m_strFile is the template unless a secret
    // file is named.
    auto fail = [&](ETemplateError eError, const std::string& strKey, std::error_code error = {},
                    const std::string& strFile = {}) {
        read.m_eError = eError;
        read.m_strKey = strKey;
        read.m_fileError = error;
        read.m_strFile = strFile.empty() ? strPath : strFile;
        return read;
    };
    std::vector<std::string> lines;
    if (const std::error_code error = ReadLines(strPath, MAX_TEMPLATE_BYTES, lines))
        return fail(ETemplateError::Unreadable, {}, error);

    std::map<std::string, std::string> values;
    for (const std::string& strLine : lines) {
        const std::string strTrimmed = Trimmed(strLine);
        // Blank lines, lines starting with '#' or ';' and section headers starting with '[' are
        // skipped. Every other line must be a known key=value.
        if (strTrimmed.empty() || strTrimmed[0] == '#' || strTrimmed[0] == ';' ||
            strTrimmed[0] == '[')
            continue;
        std::string strKey, strValue;
        if (!SplitLine(strTrimmed, strKey, strValue) || !IsTemplateKey(strKey))
            return fail(ETemplateError::UnknownKey, strKey.empty() ? strTrimmed : strKey);
        // emplace keeps the first value of a repeated key, so a later line with the same key is
        // ignored.
        values.emplace(strKey, strValue);
    }
    // A template holding only comments, blanks or headers is Empty.
    if (values.empty())
        return fail(ETemplateError::Empty, {});
    CSettingsTemplate& t = read.m_template;
    auto value = [&](const char* pszKey) -> const std::string* {
        const auto it = values.find(pszKey);
        return it == values.end() ? nullptr : &it->second;
    };
    // An absent key leaves obField empty and succeeds. A present one must be exactly one of the
    // two words, compared case-sensitively, so "yes" fails where "YES" is wanted.
    auto choice = [&](const char* pszKey, const char* pszOn, const char* pszOff,
                      std::optional<bool>& obField) {
        if (const std::string* p = value(pszKey)) {
            if (*p != pszOn && *p != pszOff)
                return false;
            obField = *p == pszOn;
        }
        return true;
    };
    if (const std::string* p = value(KEY_SSID)) {
        if (CheckDeviceText(EDeviceTextField::Ssid, *p) != ERuleCheck::Ok)
            return fail(ETemplateError::InvalidValue, KEY_SSID);
        t.m_strSsid = *p;
    }
    if (!choice(KEY_SSID_BROADCAST, "YES", "NO", t.m_obSsidBroadcast))
        return fail(ETemplateError::InvalidValue, KEY_SSID_BROADCAST);
    if (!choice(KEY_MAC_FILTER, "Enable", "Disable", t.m_obMacFilterOn))
        return fail(ETemplateError::InvalidValue, KEY_MAC_FILTER);
    if (const std::string* p = value(KEY_CHANNEL)) {
        // Each access point's domain decides the rest: the plan refuses what it does not allow.
        const std::optional<int> nChannel = ReadWholeNumber(*p);
        // Only canonical numbers 1 to 14 pass here, so "06" or "15" are refused while the template
        // is read.
        if (!nChannel || std::to_string(*nChannel) != *p || *nChannel < 1 || *nChannel > 14)
            return fail(ETemplateError::InvalidValue, KEY_CHANNEL);
        t.m_onChannel = *nChannel;
    }
    if (const std::string* p = value(KEY_RTS_THRESHOLD)) {
        const std::optional<int> nRts = ReadWholeNumber(*p);
        if (!nRts || std::to_string(*nRts) != *p || CheckRtsThreshold(*nRts) != ERuleCheck::Ok)
            return fail(ETemplateError::InvalidValue, KEY_RTS_THRESHOLD);
        t.m_onRtsThreshold = *nRts;
    }
    // Every value read, not just the table lines, is turned back into backup-format text behind
    // the backup header. ParseMacTable then picks out what it reads from that text.
    if (value(MAC_TABLE_NUMBER_KEY)) {
        // The table lines are the backup's: its reader decides them.
        std::string strBackupText = std::string(BACKUP_FILE_HEADER) + "\r\n";
        for (const auto& [strKey, strValue] : values)
            strBackupText += FormatKeyValueLine(strKey, strValue);
        const CMacTablePlan table = ParseMacTable(CConfigFile::FromText(strBackupText));
        if (table.m_eAction == EMacTableAction::Write)
            t.m_macTable = table.m_entries;
        else if (table.m_eAction == EMacTableAction::Empty ||
                 table.m_eAction == EMacTableAction::Keep)
            t.m_macTable = std::vector<CMacAddress>{};
        else {
            // The rule the bad entry broke goes out beside the key, which is the entry's own key
            // when the parser names one.
            read.m_eValueCheck = table.m_eBadEntry;
            return fail(ETemplateError::InvalidValue,
                        table.m_strBadKey.empty() ? MAC_TABLE_NUMBER_KEY : table.m_strBadKey);
        }
    }

    const std::string* pWep = value(TEMPLATE_KEY_WEP);
    const std::string* pPhrase = value(TEMPLATE_KEY_WEP_PASSPHRASE_FILE);
    const std::string* pKeys = value(TEMPLATE_KEY_WEP_KEYS_FILE);
    const std::string* pDefault = value(TEMPLATE_KEY_WEP_DEFAULT_KEY);
    if (!pWep) {
        // Any WEP detail without the WEP key is refused. The key named is the first present, in
        // the order passphrase file, keys file, default key.
        if (pPhrase || pKeys || pDefault)
            return fail(ETemplateError::InvalidValue, pPhrase ? TEMPLATE_KEY_WEP_PASSPHRASE_FILE
                                                      : pKeys ? TEMPLATE_KEY_WEP_KEYS_FILE
                                                              : TEMPLATE_KEY_WEP_DEFAULT_KEY);
        // With no WEP key at all, m_privacy stays empty and the template is complete.
        return read;
    }
    const std::optional<EWepMode> eMode = WepModeOfWord(*pWep);
    if (!eMode)
        return fail(ETemplateError::InvalidValue, TEMPLATE_KEY_WEP);
    CPrivacyRequest request;
    request.m_nModeIndex = WepModeIndex(*eMode);
    // All four slots start as the off key. Only slots filled from the keys file are replaced
    // below.
    request.m_keys.fill(std::string(WEP_OFF_KEY));
    request.m_nDefaultKeyId = 0; // the access point's own, unless the template says
    if (*eMode == EWepMode::Off) {
        // Off takes no passphrase, keys file or default key, and its request carries the four off
        // keys.
        if (pPhrase || pKeys || pDefault)
            return fail(ETemplateError::InvalidValue, TEMPLATE_KEY_WEP);
        t.m_privacy = request;
        return read;
    }
    // Exactly one key source is allowed: both files or neither gives WepWithoutKeys.
    if ((pPhrase != nullptr) == (pKeys != nullptr))
        return fail(ETemplateError::WepWithoutKeys, TEMPLATE_KEY_WEP);
    if (pDefault) {
        const std::optional<int> nKey = ReadWholeNumber(*pDefault);
        // The default key must be a canonical 1 to 4, and 128-bit mode allows only key 1.
        if (!nKey || std::to_string(*nKey) != *pDefault || *nKey < 1 || *nKey > 4 ||
            (*eMode == EWepMode::Bits128 && *nKey != 1))
            return fail(ETemplateError::InvalidValue, TEMPLATE_KEY_WEP_DEFAULT_KEY);
        request.m_nDefaultKeyId = *nKey;
    } else if (*eMode == EWepMode::Bits128) {
        // Without a given default, 128-bit mode uses key 1, and the other modes keep 0 so that
        // applying picks the access point's current key.
        request.m_nDefaultKeyId = 1;
    }
    std::vector<std::string> secretLines;
    // Wipes every secret line and empties the list. It is called on each path once the lines are
    // no longer needed.
    auto wipeLines = [&] {
        for (std::string& strLine : secretLines)
            WipeSecret(strLine);
        secretLines.clear();
    };
    const char* pszFileKey =
        pPhrase ? TEMPLATE_KEY_WEP_PASSPHRASE_FILE : TEMPLATE_KEY_WEP_KEYS_FILE;
    const std::string strSecretFile = RelativeTo(strPath, pPhrase ? *pPhrase : *pKeys);
    if (const std::error_code error =
            ReadSecretLines(strSecretFile, MAX_SECRET_FILE_BYTES, secretLines)) {
        wipeLines();
        return fail(ETemplateError::Unreadable, pszFileKey, error, strSecretFile);
    }
    if (pPhrase) {
        // Only the first line is the passphrase, converted from UTF-8 to Latin-1. An empty file
        // gives an empty phrase, which then goes through the passphrase text rule.
        CLatin1Text latin1 = Latin1FromUtf8(secretLines.empty() ? std::string() : secretLines[0]);
        wipeLines();
        if (latin1.m_eResult != ETextConversion::Ok ||
            CheckDeviceText(EDeviceTextField::PassPhrase, latin1.m_strText) != ERuleCheck::Ok) {
            // The converted text is wiped on refusal. On success it moves into the request.
            WipeSecret(latin1.m_strText);
            return fail(ETemplateError::InvalidValue, pszFileKey, {}, strSecretFile);
        }
        request.m_bPassPhraseMode = true;
        request.m_strPassPhrase = std::move(latin1.m_strText);
    } else {
        std::vector<std::string> keys;
        // Each trimmed line that is neither empty nor starting with '#' is one key, in file order.
        for (const std::string& strLine : secretLines) {
            const std::string strKey = Trimmed(strLine);
            if (!strKey.empty() && strKey[0] != '#')
                keys.push_back(strKey);
        }
        wipeLines();
        const std::size_t nMaxKeys = *eMode == EWepMode::Bits128 ? 1 : 4;
        // 128-bit mode takes exactly one key and the other modes one to four, each checked for the
        // mode. Five key lines for 64-bit mode are refused.
        const bool bBad = keys.empty() || keys.size() > nMaxKeys ||
                          std::ranges::any_of(keys, [&](const std::string& strKey) {
                              return CheckTypedWepKey(strKey, *eMode) != ERuleCheck::Ok;
                          });
        if (bBad) {
            for (std::string& strKey : keys)
                WipeSecret(strKey);
            return fail(ETemplateError::InvalidValue, pszFileKey, {}, strSecretFile);
        }
        if (*eMode == EWepMode::Bits128) {
            // The single 128-bit key is spread over the four slots by PutKeyIn128BitLayout. Only
            // slot 0 is marked typed.
            PutKeyIn128BitLayout(std::span<std::string, 4>(request.m_keys), keys.front());
            request.m_typedKeys[0] = true;
        } else {
            // Keys fill the slots in order: two lines fill slots 0 and 1, and slots 2 and 3 keep
            // the off key, unmarked.
            for (std::size_t i = 0; i < keys.size(); ++i) {
                request.m_keys[i] = keys[i];
                request.m_typedKeys[i] = true;
            }
        }
        // The local key copies are wiped. The request holds its own.
        for (std::string& strKey : keys)
            WipeSecret(strKey);
    }
    t.m_privacy = std::move(request);
    return read;
}

// Reads the open access point's settings, builds a plan holding only what the template gives,
// marks what cannot be done as refused, and then writes and restarts through CPlannedWrite.
static CTemplateOutcome ApplyTemplateUnnoted(CSession& session, const CSettingsTemplate& settings) {
    CTemplateOutcome outcome;
    if (!session.IsOpen()) {
        outcome.Fail(EFailure::NotOpen);
        return outcome;
    }
    CSnmpManager& manager = CSessionAccess::Manager(session);
    // On failure ReadForPlan has already recorded the step in outcome, which is returned as it is.
    const std::optional<CAPConfig> current = ReadForPlan(manager, outcome);
    if (!current)
        return outcome;
    const CFirmwareVersion& firmware = session.Firmware();
    // wanted starts as the current settings, so fields the template leaves out are sent back
    // unchanged.
    CAPConfig wanted = *current;
    if (settings.m_strSsid)
        wanted.m_strEssid = *settings.m_strSsid;
    if (settings.m_obSsidBroadcast)
        wanted.m_bSsidBroadcast = *settings.m_obSsidBroadcast;
    if (settings.m_onChannel)
        wanted.m_nChannel = *settings.m_onChannel;
    if (settings.m_onRtsThreshold)
        wanted.m_nRtsThreshold = *settings.m_onRtsThreshold;

    CPlan plan = NewPlan(session, EPlanOperation::Template, *current);
    // Only what the template holds is part of the plan.
    CPlan all = plan;
    AddSettingsItems(all, *current, wanted, firmware, true);
    const std::pair<const char*, bool> given[] = {
        {KEY_SSID, settings.m_strSsid.has_value()},
        {KEY_SSID_BROADCAST, settings.m_obSsidBroadcast.has_value()},
        {KEY_CHANNEL, settings.m_onChannel.has_value()},
        {KEY_RTS_THRESHOLD, settings.m_onRtsThreshold.has_value()},
    };
    for (const auto& [pszKey, bGiven] : given) {
        if (!bGiven)
            continue;
        // A given key takes its item from the full settings comparison. Keys not given are never
        // copied, even when wanted differs.
        if (const CPlanItem* pItem = all.Item(pszKey)) {
            plan.m_items.push_back(*pItem);
        } else {
            // Firmware that cannot change it leaves it out of the settings lines.
            CPlanItem item = PlanItem(pszKey, {}, {});
            item.m_eRefusal = EPlanRefusal::NeedsOtherFirmware;
            plan.m_items.push_back(std::move(item));
        }
    }
    // The channel is checked against the domain the access point reports. With a range of 1 to 11,
    // a template channel of 13 is refused and carries 1 and 11 for the message.
    if (CPlanItem* pChannel = nullptr; settings.m_onChannel) {
        for (CPlanItem& item : plan.m_items)
            if (item.m_strKey == KEY_CHANNEL)
                pChannel = &item;
        const CChannelRange range = ChannelRangeOf(current->m_nRegDomain);
        if (pChannel && CheckChannel(*settings.m_onChannel, range).m_eCheck != ERuleCheck::Ok) {
            pChannel->m_eRefusal = EPlanRefusal::ChannelOutsideDomain;
            pChannel->m_nMin = range.m_nMin;
            pChannel->m_nMax = range.m_nMax;
        }
    }
    const bool bMac = settings.m_obMacFilterOn || settings.m_macTable;
    std::vector<CMacAddress> sent;
    if (bMac) {
        // Firmware without MAC access control gets one refused item, named after the filter when
        // that is given and otherwise after the table. It is marked changed so the plan does not
        // count as unchanged.
        if (!SupportsMacAccessControl(firmware)) {
            CPlanItem item =
                PlanItem(settings.m_obMacFilterOn ? KEY_MAC_FILTER : ITEM_MAC_TABLE, {}, {});
            item.m_eRefusal = EPlanRefusal::NeedsOtherFirmware;
            item.m_bChanged = true;
            plan.m_items.push_back(std::move(item));
        } else {
            if (settings.m_obMacFilterOn) {
                const std::optional<int> nEnable = manager.GetMacTableEnable();
                if (!outcome.Record(EStep::ReadMacSwitch, nEnable.has_value())) {
                    outcome.Fail(EFailure::ReadMacFilterFailed, manager.GetLastError());
                    return outcome;
                }
                plan.m_items.push_back(PlanItem(KEY_MAC_FILTER,
                                                MacFilterValue(*nEnable == SNMP_TRUE),
                                                MacFilterValue(*settings.m_obMacFilterOn)));
                // The MacFilterOn flag is raised only when the filter goes from off to on.
                if (*settings.m_obMacFilterOn && *nEnable != SNMP_TRUE)
                    plan.m_flags.push_back(EPlanFlag::MacFilterOn);
            }
            if (settings.m_macTable) {
                std::vector<CMacAddress> now;
                if (!outcome.Record(EStep::ReadMacTable, ReadMacTable(manager, now))) {
                    outcome.Fail(EFailure::ReadMacTableFailed, manager.GetLastError());
                    return outcome;
                }
                // Entries past MAX_MAC_TABLE_ENTRIES are left out of both the plan and the write,
                // so the plan shows exactly what is sent.
                sent.assign(settings.m_macTable->begin(),
                            settings.m_macTable->begin() +
                                static_cast<std::ptrdiff_t>(std::min<std::size_t>(
                                    settings.m_macTable->size(), MAX_MAC_TABLE_ENTRIES)));
                plan.m_items.push_back(
                    PlanItem(ITEM_MAC_TABLE, MacTableValue(now), MacTableValue(sent)));
            }
        }
    }

    // WEP: the keys are made as the privacy dialog makes them, for this access point's
    // default key when the template names none.
    CPrivacySettings privacy;
    // The wipers are bound to privacy's four key strings before any key is copied in, and are held
    // until the function returns.
    CSecretWiper wipeKeys[] = {CSecretWiper(privacy.m_strKey[0]), CSecretWiper(privacy.m_strKey[1]),
                               CSecretWiper(privacy.m_strKey[2]),
                               CSecretWiper(privacy.m_strKey[3])};
    bool bWep = false;
    if (settings.m_privacy) {
        const std::optional<CPrivacySettings> now = manager.GetPrivacySettings();
        if (!outcome.Record(EStep::ReadPrivacy, now.has_value())) {
            outcome.Fail(EFailure::ReadPrivacyFailed, manager.GetLastError());
            return outcome;
        }
        CPrivacyRequest request = *settings.m_privacy;
        CSecretWiper wipePhrase(request.m_strPassPhrase);
        // A template without a default key takes the access point's current one when it is 1 to 4,
        // and key 1 otherwise.
        if (request.m_nDefaultKeyId == 0)
            request.m_nDefaultKeyId =
                now->m_nDefaultKeyId >= 1 && now->m_nDefaultKeyId <= 4 ? now->m_nDefaultKeyId : 1;
        CPlanItem mode = PlanItem(ITEM_WEP, std::string(WepModeWord(now->m_eWepMode)), {});
        for (std::size_t i = 0; i < 4; ++i)
            privacy.m_strKey[i] = request.m_keys[i];
        // PrepareApplyKeys builds the key strings in privacy.m_strKey in place from the passphrase
        // or the typed keys, and gives the mode to write if any.
        const CWepApplyKeys applied =
            PrepareApplyKeys(request.m_nModeIndex, request.m_bPassPhraseMode,
                             request.m_strPassPhrase, std::span<std::string, 4>(privacy.m_strKey));
        // Refusals are checked in order: 128-bit on firmware that lacks it, then keys that break
        // the privacy rules or yield no mode.
        if (request.m_nModeIndex == WEP_INDEX_128 && !Supports128BitWep(firmware)) {
            mode.m_strNew = "128";
            mode.m_bChanged = true;
            mode.m_eRefusal = EPlanRefusal::NeedsOtherFirmware;
        } else if (CheckPrivacyKeys(request) != ERuleCheck::Ok || !applied.m_oWepMode) {
            mode.m_strNew = request.m_nModeIndex == WEP_INDEX_128 ? "128" : "64";
            mode.m_bChanged = true;
            mode.m_eRefusal = EPlanRefusal::WepKeyMissing;
        } else {
            privacy.m_eWepMode = *applied.m_oWepMode;
            privacy.m_nDefaultKeyId = request.m_nDefaultKeyId;
            mode.m_strNew = std::string(WepModeWord(privacy.m_eWepMode));
            // An accepted mode stays in the plan even when unchanged, marked unchanged.
            mode.m_bChanged = mode.m_strNew != mode.m_strCurrent;
            bWep = true;
        }
        plan.m_items.push_back(mode);
        if (bWep) {
            plan.m_items.push_back(PlanItem(ITEM_WEP_DEFAULT_KEY,
                                            std::to_string(now->m_nDefaultKeyId),
                                            std::to_string(privacy.m_nDefaultKeyId)));
            // Key items are secret: the plan only says whether each key differs, as SameWepKey
            // compares the current and new strings.
            for (int n = 1; n <= 4; ++n)
                plan.m_items.push_back(SecretItem(
                    WepKeyItem(n), !SameWepKey(now->m_strKey[n - 1], privacy.m_strKey[n - 1])));
            if (privacy.m_eWepMode != EWepMode::Off && now->m_eWepMode == EWepMode::Off)
                plan.m_flags.push_back(EPlanFlag::WepOn);
        }
    }
    // A refused item also counts, so the write is begun and reports the refusal instead of
    // claiming nothing changed.
    const bool bChanges = plan.Changes() || plan.FirstRefused();
    if (bChanges)
        AddRestart(plan, {});
    CPlannedWrite write(session, std::move(plan));
    // The four key values are handed to the write under their item names, as the plan itself holds
    // no key text.
    if (bWep)
        for (int n = 1; n <= 4; ++n)
            write.ExpectSecret(WepKeyItem(n), privacy.m_strKey[n - 1]);
    if (!bChanges) {
        // Nothing to change: nothing written, no restart, no snapshot.
        outcome.m_pPlan = std::make_shared<CPlan>(write.Plan());
        outcome.m_bPlanOnly = session.PlanOnly();
        outcome.m_bUnchanged = true;
        outcome.Succeed();
        return outcome;
    }
    const CPlanItem* pRefused = write.Plan().FirstRefused();
    // The first refused item decides the failure: a channel outside the domain is SettingsInvalid,
    // missing WEP keys are WepKeyMissing, and any other refusal is NeedsOtherFirmware.
    const EFailure eRefused =
        !pRefused                                                    ? EFailure::None
        : pRefused->m_eRefusal == EPlanRefusal::ChannelOutsideDomain ? EFailure::SettingsInvalid
        : pRefused->m_eRefusal == EPlanRefusal::WepKeyMissing        ? EFailure::WepKeyMissing
                                                                     : EFailure::NeedsOtherFirmware;
    // Only the channel refusal fills m_field, with the domain's range taken from the item.
    if (pRefused && pRefused->m_eRefusal == EPlanRefusal::ChannelOutsideDomain)
        outcome.m_field = {ERuleCheck::ChannelOutOfRange, ESettingField::Channel, true,
                           pRefused->m_nMin, pRefused->m_nMax};
    if (!write.Begin(outcome, eRefused))
        return outcome;

    // Writes in a fixed order: settings, privacy, MAC switch, MAC table, restart. Each failure
    // records its step and stops the rest, including the restart.
    auto writeAll = [&] {
        // The settings are sent only when one of the four settings items changed. The call then
        // sends all of wanted, untouched fields included.
        const bool bSettings = std::ranges::any_of(write.Plan().m_items, [](const CPlanItem& i) {
            return i.m_bChanged && (i.m_strKey == KEY_SSID || i.m_strKey == KEY_SSID_BROADCAST ||
                                    i.m_strKey == KEY_CHANNEL || i.m_strKey == KEY_RTS_THRESHOLD);
        });
        if (bSettings && !outcome.Record(EStep::WriteSettings, manager.SetConfiguration(wanted))) {
            outcome.Fail(EFailure::WriteSettingsFailed, manager.GetLastError());
            return;
        }
        if (bWep) {
            // One privacy call carries both the keys and the mode, so its result is recorded for
            // both steps.
            const bool bWritten = manager.SetPrivacySettings(privacy);
            outcome.Record(EStep::WriteKeys, bWritten);
            outcome.Record(EStep::WriteWepMode, bWritten);
            if (!bWritten) {
                outcome.Fail(EFailure::WritePrivacyFailed, manager.GetLastError());
                return;
            }
        }
        if (settings.m_obMacFilterOn && SupportsMacAccessControl(firmware) &&
            !outcome.Record(
                EStep::WriteMacSwitch,
                manager.SetMacTableEnable(*settings.m_obMacFilterOn ? SNMP_TRUE : SNMP_FALSE))) {
            outcome.Fail(EFailure::WriteMacFilterFailed, manager.GetLastError());
            return;
        }
        if (settings.m_macTable && SupportsMacAccessControl(firmware)) {
            // Any entry WriteMacTable reports as failed fails the whole table step.
            const std::vector<int> failed = WriteMacTable(manager, sent);
            if (!outcome.Record(EStep::WriteMacTable, failed.empty())) {
                outcome.Fail(EFailure::WriteMacTableFailed, manager.GetLastError());
                return;
            }
        }
        if (!outcome.Record(EStep::Restart, manager.ResetAccessPoint())) {
            outcome.Fail(EFailure::RestartFailed, manager.GetLastError());
            return;
        }
        outcome.Succeed();
    };
    writeAll();
    // Finish runs after writeAll whether it succeeded or stopped at a failed step.
    write.Finish(outcome, EReadBackWait::AfterRestart);
    return outcome;
}

// Every result of ApplyTemplateUnnoted, early failures included, is passed through Noted before it
// is returned.
CTemplateOutcome ApplyTemplate(CSession& session, const CSettingsTemplate& settings) {
    return Noted(session, ApplyTemplateUnnoted(session, settings));
}

} // namespace orvan

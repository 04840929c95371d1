/*
 * Saves an access point's settings, its MAC filter switch, its MAC table and its scrambled
 * password to a backup file through the SNMP manager, and writes such a file back. A backup reads
 * the settings, checks each settings line and the password with the writer before the file is
 * created, then writes the optional parts and commits the file. A restore has three steps.
 * RestoreConfiguration checks that the file holds backup keys and reads the current settings,
 * PlanRestore lays the file over those settings and collects the rejected keys, and
 * WriteRestorePlan sends the optional parts, then the settings, then a reset. Each step reports
 * through message boxes on the manager's front end and through an outcome value.
 */
#include "files/BackupRestore.h"

#include "common/TextScan.h"
#include "rules/DeviceText.h"
#include "rules/PasswordRules.h"
#include "rules/SettingsRules.h"

#include "res/StringTable.h"
#include "res/resource.h"
#include "snmp/SnmpManager.h"
#include <algorithm>
#include <functional>

namespace orvan {

namespace {

int Tell(CSnmpManager& manager, unsigned nId, unsigned nStyle) {
    // Both the text and the title come from the string table. The return value is the button
    // pressed, which RestoreConfiguration compares with IDOK.
    return manager.FrontEnd().MessageBox(LoadString(nId), LoadString(IDS_APP_TITLE), nStyle);
}

EPartState StateOf(bool bConfirmed) {
    // Maps a manager call's success to a part state: true gives Written, false gives Failed.
    return bConfirmed ? EPartState::Written : EPartState::Failed;
}

} // namespace

// --- backup ------------------------------------------------------------------------------

std::string MacFilterValue(int nMacTableEnable) {
    // Any value other than SNMP_TRUE is written as Disable; BackupConfiguration calls this only
    // after GetMacTableEnable has succeeded.
    return nMacTableEnable == SNMP_TRUE ? "Enable" : "Disable";
}

bool WriteSettingsLines(CBackupWriter& writer, const CAPConfig& config, std::string* pstrBadKey) {
    const std::pair<const char*, std::string> lines[] = {
        {KEY_AP_NAME, config.m_strApName},
        {KEY_SSID, config.m_strEssid},
        {KEY_CHANNEL, std::to_string(config.m_nChannel)},
        {KEY_RTS_THRESHOLD, std::to_string(config.m_nRtsThreshold)},
        {KEY_IP_ADDRESS, config.m_strIpAddress},
        {KEY_SUBNET_MASK, config.m_strIpMask},
        {KEY_DEFAULT_GATEWAY, config.m_strGateway},
        {KEY_DHCP, config.m_bDhcp ? "Enable" : "Disable"},
        {KEY_SSID_BROADCAST, config.m_bSsidBroadcast ? "YES" : "NO"},
    };
    for (const auto& [pszKey, strValue] : lines) {
        // Stops at the first value the writer refuses and stores its key in *pstrBadKey when a
        // pointer is given; the lines before it are already in the writer.
        if (!writer.WriteKeyValue(pszKey, strValue)) {
            if (pstrBadKey)
                *pstrBadKey = pszKey;
            return false;
        }
    }
    return true;
}

CBackupOutcome BackupConfiguration(CSnmpManager& manager, const std::string& strPath) {
    CBackupOutcome outcome;
    // The target is checked first, so nothing is read from the access point for a path that would
    // be refused.
    if (const CBackupTarget target = ResolveBackupTarget(strPath); target.m_error) {
        outcome.m_error = target.m_error;
        outcome.m_eResult = EBackupResult::TargetRefused;
        return outcome;
    }
    CAPConfig config;
    if (!manager.GetConfigurationValues(&config)) {
        Tell(manager, IDS_READ_CONFIG_FAILED, MB_OK | MB_ICONEXCLAMATION);
        outcome.m_eResult = EBackupResult::ReadFailed;
        return outcome;
    }

    // Everything known now is checked before the file is touched.
    CBackupWriter writer;
    // The header and settings lines go into the writer before Create, so a value that cannot be
    // stored ends the backup before the file is created.
    writer.WriteHeader();
    if (!WriteSettingsLines(writer, config, &outcome.m_strBadKey)) {
        outcome.m_eResult = EBackupResult::ValueNotStorable;
        return outcome;
    }
    // The password is scrambled before the check, so the check applies to the exact text the file
    // will hold.
    const std::string strCommunity = ScrambleCommunity(manager.GetCommunity());
    if (!IsStorableValue(strCommunity)) {
        outcome.m_strBadKey = KEY_COMMUNITY;
        outcome.m_eResult = EBackupResult::ValueNotStorable;
        return outcome;
    }
    if (!writer.Create(strPath)) {
        outcome.m_error = writer.GetError();
        // A failed Create is reported either as TargetRefused or as a general file error,
        // depending on what the writer reports.
        outcome.m_eResult =
            writer.IsTargetRefused() ? EBackupResult::TargetRefused : EBackupResult::FileError;
        return outcome;
    }

    // A switch that could not be read is left out rather than saved as a guess: a
    // restore then keeps the access point's switch instead of turning the filter off.
    if (manager.GetMacTableEnable()) {
        // m_bMacFilterSaved records whether the line exists; when it is absent, PlanRestore later
        // lists MAC_Filter as invalid and leaves the switch alone.
        writer.WriteKeyValue(KEY_MAC_FILTER, MacFilterValue(manager.m_nMacTableEnable));
        outcome.m_bMacFilterSaved = true;
    }
    // An empty result leaves m_bMacTableSaved false and m_nMacEntries at its default, while the
    // backup still goes on.
    if (const auto entries = SaveMacTable(manager, writer)) {
        outcome.m_bMacTableSaved = true;
        outcome.m_nMacEntries = static_cast<int>(entries->size());
    }
    // The return value is not checked here, because IsStorableValue already accepted this value
    // above.
    writer.WriteKeyValue(KEY_COMMUNITY, strCommunity);

    if (!writer.Commit()) {
        outcome.m_error = writer.GetError();
        outcome.m_eResult =
            writer.IsTargetRefused() ? EBackupResult::TargetRefused : EBackupResult::FileError;
        return outcome;
    }
    // Success is announced only after Commit has succeeded.
    Tell(manager, IDS_BACKUP_DONE, MB_OK | MB_ICONINFORMATION);
    outcome.m_eResult = EBackupResult::Done;
    return outcome;
}

// --- restore -----------------------------------------------------------------------------

bool HoldsBackupKeys(const CConfigFile& file) {
    const char* const keys[] = {
        KEY_AP_NAME,        KEY_SSID,        KEY_CHANNEL,          KEY_RTS_THRESHOLD,
        KEY_IP_ADDRESS,     KEY_SUBNET_MASK, KEY_DEFAULT_GATEWAY,  KEY_DHCP,
        KEY_SSID_BROADCAST, KEY_MAC_FILTER,  MAC_TABLE_NUMBER_KEY, KEY_COMMUNITY};
    return std::ranges::any_of(keys, [&](const char* pszKey) { return file.HasKey(pszKey); });
}

CRestorePlan PlanRestore(const CConfigFile& file, const CAPConfig& current) {
    CRestorePlan plan;
    plan.m_config = current;
    auto invalid = [&](const char* pszKey) { plan.m_invalidKeys.emplace_back(pszKey); };
    // A value the settings dialog would not take counts as missing: the access point keeps
    // its own, and nothing is written before the user has been asked about it.
    auto readText = [&](const char* pszKey, std::string& strField,
                        const std::function<bool(const std::string&)>& fnValid) {
        const std::string strValue = file.GetValue(pszKey, "");
        if (strValue.empty() || !fnValid(strValue))
            invalid(pszKey);
        else
            strField = strValue;
    };
    auto readNumber = [&](const char* pszKey, int& nField, int nMin, int nMax) {
        const std::optional<int> nValue = ReadLeadingIntExact(file.GetValue(pszKey, ""));
        if (nValue && *nValue >= nMin && *nValue <= nMax)
            nField = *nValue;
        else
            invalid(pszKey);
    };
    auto addressOf = [](EAddressField eField) {
        return [eField](const std::string& strValue) {
            return CheckAddress(strValue, eField) == ERuleCheck::Ok;
        };
    };
    // Exact two-way choice: true for strOn, false for strOff, nothing otherwise.
    auto readChoice = [&](const char* pszKey, const char* pszOn,
                          const char* pszOff) -> std::optional<bool> {
        const std::string strValue = file.GetValue(pszKey, "");
        if (strValue == pszOn)
            return true;
        if (strValue == pszOff)
            return false;
        invalid(pszKey);
        return std::nullopt;
    };

    auto deviceText = [](EDeviceTextField eField) {
        return [eField](const std::string& strValue) {
            return CheckDeviceText(eField, strValue) == ERuleCheck::Ok;
        };
    };
    // The name goes through readText, so an empty name line here counts as invalid.
    readText(KEY_AP_NAME, plan.m_config.m_strApName, deviceText(EDeviceTextField::ApName));
    readText(KEY_SSID, plan.m_config.m_strEssid, deviceText(EDeviceTextField::Ssid));
    const CChannelRange channels = ChannelRangeOf(current.m_nRegDomain);
    readNumber(KEY_CHANNEL, plan.m_config.m_nChannel, channels.m_nMin, channels.m_nMax);
    readNumber(KEY_RTS_THRESHOLD, plan.m_config.m_nRtsThreshold, 0, RTS_THRESHOLD_MAX);
    readText(KEY_IP_ADDRESS, plan.m_config.m_strIpAddress, addressOf(EAddressField::IpAddress));
    readText(KEY_SUBNET_MASK, plan.m_config.m_strIpMask, addressOf(EAddressField::SubnetMask));
    readText(KEY_DEFAULT_GATEWAY, plan.m_config.m_strGateway, addressOf(EAddressField::Gateway));
    if (const auto bDhcp = readChoice(KEY_DHCP, "Enable", "Disable"))
        plan.m_config.m_bDhcp = *bDhcp;
    if (const auto bBroadcast = readChoice(KEY_SSID_BROADCAST, "YES", "NO"))
        plan.m_config.m_bSsidBroadcast = *bBroadcast;
    if (const auto bFilter = readChoice(KEY_MAC_FILTER, "Enable", "Disable"))
        plan.m_nMacTableEnable = *bFilter ? SNMP_TRUE : SNMP_FALSE;

    plan.m_macTable = ParseMacTable(file);
    if (plan.m_macTable.m_eAction == EMacTableAction::Missing ||
        plan.m_macTable.m_eAction == EMacTableAction::Invalid)
        plan.m_invalidKeys.push_back(plan.m_macTable.m_strBadKey);

    // A password nobody could type at the open prompt would lock the user out.
    const std::string strPassword = ScrambleCommunity(file.GetValue(KEY_COMMUNITY, ""));
    // The password is passed as both arguments, and only ENewPasswordCheck::Ok lets it into the
    // plan.
    if (strPassword.empty() || CheckNewPassword(strPassword, strPassword) != ENewPasswordCheck::Ok)
        invalid(KEY_COMMUNITY);
    else
        plan.m_strPassword = strPassword;
    return plan;
}

CRestoreOutcome WriteRestorePlan(CSnmpManager& manager, const CRestorePlan& plan) {
    CRestoreOutcome outcome;
    // The rejected keys are copied even on success, so the caller can show which values the access
    // point kept.
    outcome.m_invalidKeys = plan.m_invalidKeys;

    // The switch, the table and the password are not essential to the restore: their
    // failures are recorded (and shown for table entries) and the restore goes on.
    if (plan.m_nMacTableEnable) {
        // SetMacTableEnable takes no argument, so the switch is handed over through the manager's
        // field first.
        manager.m_nMacTableEnable = *plan.m_nMacTableEnable;
        outcome.m_eMacFilter = StateOf(manager.SetMacTableEnable());
    }
    const CMacTableWrite table = LoadMacTable(manager, plan.m_macTable);
    outcome.m_nMacEntriesWritten = table.m_nWritten;
    outcome.m_nMacEntriesFailed = table.m_nFailed;
    // A failure wins over written entries: 3 written and 1 failed gives Failed. If none were
    // written and none failed, m_eMacTable keeps its default.
    if (table.m_nFailed > 0)
        outcome.m_eMacTable = EPartState::Failed;
    else if (table.m_nWritten > 0)
        outcome.m_eMacTable = EPartState::Written;
    if (plan.m_strPassword)
        outcome.m_ePassword = StateOf(manager.SetPassword(*plan.m_strPassword));

    // The optional parts are sent before the settings. A failed settings write skips the reset
    // entirely.
    if (!manager.SetConfiguration(plan.m_config)) {
        outcome.m_eSettings = EPartState::Failed;
        Tell(manager, IDS_WRITE_SETTINGS_FAILED, MB_OK | MB_ICONEXCLAMATION);
        outcome.m_eResult = ERestoreResult::WriteFailed;
    } else {
        outcome.m_eSettings = EPartState::Written;
        if (manager.ResetAccessPoint()) {
            outcome.m_eReset = EPartState::Written;
            outcome.m_eResult = ERestoreResult::Done;
        } else {
            outcome.m_eReset = EPartState::Failed;
            Tell(manager, IDS_RESET_FAILED, MB_OK | MB_ICONEXCLAMATION);
            outcome.m_eResult = ERestoreResult::ResetFailed;
        }
    }
    // This message is shown on every path, after any failure message above.
    Tell(manager, IDS_RESTORE_DONE, MB_OK | MB_ICONINFORMATION);
    return outcome;
}

CRestoreOutcome RestoreConfiguration(CSnmpManager& manager, const std::string& strPath) {
    const CConfigFile file(strPath);
    // A file with no backup keys is refused whole, and the file's error is returned with the
    // outcome.
    if (!HoldsBackupKeys(file)) {
        Tell(manager, IDS_RESTORE_NOT_A_BACKUP, MB_OK | MB_ICONEXCLAMATION);
        CRestoreOutcome outcome;
        outcome.m_eResult = ERestoreResult::NotABackup;
        outcome.m_fileError = file.GetError();
        return outcome;
    }
    CAPConfig current;
    if (!manager.GetConfigurationValues(&current)) {
        Tell(manager, IDS_READ_CONFIG_FAILED, MB_OK | MB_ICONEXCLAMATION);
        CRestoreOutcome outcome;
        outcome.m_eResult = ERestoreResult::ReadFailed;
        return outcome;
    }
    const CRestorePlan plan = PlanRestore(file, current);
    // The question is asked only for an incomplete plan; any answer other than OK cancels with
    // nothing written.
    if (!plan.IsComplete() &&
        Tell(manager, IDS_RESTORE_FILE_INCOMPLETE, MB_OKCANCEL | MB_ICONQUESTION) != IDOK) {
        CRestoreOutcome outcome;
        outcome.m_eResult = ERestoreResult::Cancelled;
        outcome.m_fileError = file.GetError();
        outcome.m_invalidKeys = plan.m_invalidKeys;
        return outcome;
    }
    // The file's error is attached after the write, whatever the write's result.
    CRestoreOutcome outcome = WriteRestorePlan(manager, plan);
    outcome.m_fileError = file.GetError();
    return outcome;
}

} // namespace orvan

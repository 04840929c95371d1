// SPDX-License-Identifier: GPL-3.0-or-later
// The backup file reader and the restore's validation: any bytes as a restore file.

#include "FuzzInput.h"

#include "files/BackupFormat.h"
#include "files/BackupWriter.h"
#include "files/ConfigFile.h"
#include "files/MacTableLines.h"

#include <string>

using namespace orvan;

namespace {

// Keys whose values are read back to check their length and characters: the named settings plus
// three bare numeric keys.
const char* const kKeys[] = {KEY_AP_NAME,
                             KEY_SSID,
                             KEY_CHANNEL,
                             KEY_RTS_THRESHOLD,
                             KEY_IP_ADDRESS,
                             KEY_SUBNET_MASK,
                             KEY_DEFAULT_GATEWAY,
                             KEY_DHCP,
                             KEY_SSID_BROADCAST,
                             KEY_MAC_FILTER,
                             MAC_TABLE_NUMBER_KEY,
                             KEY_COMMUNITY,
                             "1",
                             "2",
                             "10"};

// A configuration with its fields set, passed to PlanRestore as the current one; the round trip
// later passes an empty CAPConfig instead.
CAPConfig CurrentConfig() {
    CAPConfig config;
    config.m_strApName = "current";
    config.m_strEssid = "current-ssid";
    config.m_nChannel = 3;
    config.m_nRtsThreshold = 2346;
    config.m_strIpAddress = "127.0.0.2";
    config.m_strIpMask = "255.0.0.0";
    config.m_strGateway = "127.0.0.1";
    return config;
}

// Compares only these nine fields, so other CAPConfig members do not take part in the round-trip
// check.
bool SameConfig(const CAPConfig& a, const CAPConfig& b) {
    return a.m_strApName == b.m_strApName && a.m_strEssid == b.m_strEssid &&
           a.m_nChannel == b.m_nChannel && a.m_nRtsThreshold == b.m_nRtsThreshold &&
           a.m_strIpAddress == b.m_strIpAddress && a.m_strIpMask == b.m_strIpMask &&
           a.m_strGateway == b.m_strGateway && a.m_bDhcp == b.m_bDhcp &&
           a.m_bSsidBroadcast == b.m_bSsidBroadcast;
}

// Whatever a complete restore file holds, a backup of the same settings reads back the same.
void CheckRoundTrip(const CRestorePlan& plan) {
    // Lines go out as header, settings, MAC filter, table and then community. Callers pass only a
    // complete plan, so the optional filter flag and password read below hold values.
    CBackupWriter writer;
    writer.WriteHeader();
    if (!WriteSettingsLines(writer, plan.m_config).empty())
        return; // a value the file format cannot hold (a bare LF inside a line)
    if (!writer.WriteKeyValue(KEY_MAC_FILTER, MacFilterValue(*plan.m_obMacFilterOn)))
        return;
    // Each table action gets the form that should read back as the same action. Keep is written as
    // AppendMacTableLines with no entries, Empty as only the count key with "00", and Write as the
    // entries themselves.
    switch (plan.m_macTable.m_eAction) {
    case EMacTableAction::Keep:
        FUZZ_CHECK(AppendMacTableLines(writer, {}));
        break;
    case EMacTableAction::Empty:
        FUZZ_CHECK(writer.WriteKeyValue(MAC_TABLE_NUMBER_KEY, "00"));
        break;
    case EMacTableAction::Write:
        FUZZ_CHECK(AppendMacTableLines(writer, plan.m_macTable.m_entries));
        break;
    default:
        FUZZ_CHECK(false && "a complete plan has a table");
    }
    // The password is stored scrambled, so the reread must unscramble it to the same text for the
    // last check to hold.
    if (!writer.WriteKeyValue(KEY_COMMUNITY, ScrambleCommunity(*plan.m_strPassword)))
        return;

    // The empty current configuration means every compared field must come from the written text,
    // not from what PlanRestore was given as current.
    const CRestorePlan again = PlanRestore(CConfigFile::FromText(writer.Text()), CAPConfig{});
    FUZZ_CHECK(again.IsComplete());
    FUZZ_CHECK(SameConfig(again.m_config, plan.m_config));
    FUZZ_CHECK(again.m_obMacFilterOn == plan.m_obMacFilterOn);
    FUZZ_CHECK(again.m_macTable.m_eAction == plan.m_macTable.m_eAction);
    FUZZ_CHECK(again.m_macTable.m_entries == plan.m_macTable.m_entries);
    FUZZ_CHECK(again.m_strPassword == plan.m_strPassword);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    // The length-taking constructor keeps embedded NUL bytes, so the reader sees the input
    // exactly.
    const std::string strText(reinterpret_cast<const char*>(pData), nSize);
    const CConfigFile file = CConfigFile::FromText(strText);
    // Any input, even empty or binary, must still give a loaded file.
    FUZZ_CHECK(file.IsLoaded());

    // The data lines: each one past the last, none longer than the format allows.
    std::string strLine;
    // Starting at offset 0, each NextLine result must move strictly forward within the text. Since
    // every line uses at least one byte, the line count can never pass the text size, which
    // catches a walk that does not end.
    std::size_t nPos = 0;
    std::size_t nLines = 0;
    for (;;) {
        const std::size_t nNext = file.NextLine(nPos, strLine);
        if (nNext == CConfigFile::npos)
            break;
        FUZZ_CHECK(nNext > nPos && nNext <= strText.size());
        FUZZ_CHECK(strLine.size() <= CONFIG_MAX_LINE_LENGTH);
        FUZZ_CHECK(strLine.find('\r') == std::string::npos);
        FUZZ_CHECK(strLine.find('\0') == std::string::npos);
        nPos = nNext;
        FUZZ_CHECK(++nLines <= strText.size());
    }

    for (const char* pszKey : kKeys) {
        // A line feed is the default so that an absent key can be told apart, since a value taken
        // from one line cannot hold one.
        const std::string strValue = file.GetValue(pszKey, "\n");
        if (strValue == "\n")
            continue;
        FUZZ_CHECK(strValue.size() <= CONFIG_MAX_VALUE_LENGTH);
        // The two-argument constructor puts the NUL into the search set; the literal alone would
        // end before it.
        FUZZ_CHECK(strValue.find_first_of(std::string("\r\0", 2)) == std::string::npos);
    }

    const CAPConfig current = CurrentConfig();
    const CRestorePlan plan = PlanRestore(file, current);
    const CMacTablePlan& table = plan.m_macTable;
    FUZZ_CHECK(table.m_entries.size() <= static_cast<std::size_t>(MAX_MAC_TABLE_ENTRIES));
    FUZZ_CHECK(table.m_eAction == EMacTableAction::Write || table.m_entries.empty());
    FUZZ_CHECK(plan.m_invalidKeys.size() <= 12);
    FUZZ_CHECK(!plan.m_strPassword || !plan.m_strPassword->empty());
    // Only a complete plan can be written back in full, so the round trip runs just then.
    if (plan.IsComplete())
        CheckRoundTrip(plan);
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "common/MacAddress.h"
#include "operations/Outcome.h"
#include "operations/Privacy.h"
#include "operations/Session.h"
#include "rules/RuleCheck.h"

// One set of settings many access points share: any subset of the SSID, its broadcast, the
// channel, the RTS threshold, WEP, the MAC filter and the MAC table, in the backup file's
// key names. Applied to each access point as one planned write: one plan, one restart.

namespace orvan {

// A template file's keys beyond the backup file's: WEP is "off", "64" or "128", its keys
// come from a pass phrase or a keys file (paths; the secrets stay in their own files), and
// the default key is 1 to 4.
inline constexpr const char* TEMPLATE_KEY_WEP = "WEP";
inline constexpr const char* TEMPLATE_KEY_WEP_PASSPHRASE_FILE = "WEP_Passphrase_File";
inline constexpr const char* TEMPLATE_KEY_WEP_KEYS_FILE = "WEP_Keys_File";
inline constexpr const char* TEMPLATE_KEY_WEP_DEFAULT_KEY = "WEP_Default_Key";

struct CSettingsTemplate {
    std::optional<std::string> m_strSsid;
    std::optional<bool> m_obSsidBroadcast;
    std::optional<int> m_onChannel;
    std::optional<int> m_onRtsThreshold;
    std::optional<bool> m_obMacFilterOn;
    std::optional<std::vector<CMacAddress>> m_macTable;
    std::optional<CPrivacyRequest> m_privacy; // WEP, made as the privacy dialog makes it

    bool IsEmpty() const {
        return !m_strSsid && !m_obSsidBroadcast && !m_onChannel && !m_onRtsThreshold &&
               !m_obMacFilterOn && !m_macTable && !m_privacy;
    }
};

// Why a template file is refused, with the key (and the file it names) at fault.
enum class ETemplateError {
    None,
    Unreadable,     // the template or a file it names could not be read (m_fileError)
    Empty,          // no key a template may hold
    UnknownKey,     // a key no template holds (m_strKey)
    InvalidValue,   // m_strKey's value breaks its rule
    WepWithoutKeys, // WEP 64 or 128 with neither a pass phrase nor keys file
};

struct CTemplateRead {
    CSettingsTemplate m_template;
    ETemplateError m_eError = ETemplateError::None;
    std::string m_strKey;  // the key at fault
    std::string m_strFile; // the file at fault (the template or one it names)
    std::error_code m_fileError;
    // InvalidValue: the rule m_strKey's value breaks, where one says more than that it is
    // not valid (MacNotStation for a MAC table line); Ok otherwise.
    ERuleCheck m_eValueCheck = ERuleCheck::Ok;
    bool Ok() const { return m_eError == ETemplateError::None; }
};

// Reads and checks a whole template file before any access point is asked anything. Keys
// files and pass phrase files named in it are read as the command line's wep reads them
// (relative paths from the template's folder).
CTemplateRead ReadSettingsTemplate(const std::string& strPath);

// The template's settings on the opened access point: the plan lists only what the template
// holds; what the firmware cannot take is refused (NeedsOtherFirmware: nothing written),
// a channel outside its domain too (SettingsInvalid). Nothing to change: done, nothing
// written, no restart. Else the settings, the WEP keys, the MAC filter and table are
// written, the access point restarts once and is read back.
struct CTemplateOutcome : COutcome {
    bool m_bUnchanged = false; // the access point held the template already
};
CTemplateOutcome ApplyTemplate(CSession& session, const CSettingsTemplate& settings);

} // namespace orvan

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

// What a write will do to one access point, decided from what it holds before anything is
// sent: each value with what it is now and what it becomes, what cannot be written and why,
// and what a person must see before saying yes. Front ends render it; only the core makes
// one, and no write runs except from one.

namespace orvan {

enum class EPlanOperation {
    Settings,
    Privacy,
    MacAccess,
    Password,
    Restore,
    LoadDefaults,
    Upgrade,
    Template, // one set of shared settings for many access points
    Undo,     // a journal's snapshot written back
};

// Why an item will not be written. A plan with any refused item writes nothing.
enum class EPlanRefusal {
    None,
    InvalidValue,         // breaks its field's rule (range in m_nMin, m_nMax when known)
    ChannelOutsideDomain, // the access point's regulatory domain does not allow it
    NeedsOtherFirmware,   // the access point's firmware has no such setting
    WepKeyMissing,        // WEP would send with a key nobody gave
    DowngradeRefused,     // older firmware, and the downgrade was not allowed
    KeptAsIs,             // missing or invalid in a file: the access point keeps its value
};

// What a person must see before a write goes out.
enum class EPlanFlag {
    Restart,         // the access point restarts
    AddressChanges,  // it will answer at CPlan::m_strAddressAfter
    Downgrade,       // older firmware (CPlan::m_removed: what it takes away)
    WepOn,           // WEP switched on: stations need the key
    MacFilterOn,     // MAC access control switched on: only listed stations may associate
    PasswordChanged, // the next open needs the new password
    FactoryReset,    // every setting and the password back to the factory's
};

struct CPlanItem {
    // The backup file's key name ("Channel", "MAC_Filter"); "MAC_Table", "Password",
    // "WEP", "WEP_Default_Key", "WEP_Key_1".."WEP_Key_4", "Firmware", "Factory_Defaults"
    // for what the file has no key of its own for.
    std::string m_strKey;
    // As the backup file writes them. Empty for a secret (m_bSecret): only m_bChanged is
    // ever shown of it.
    std::string m_strCurrent;
    std::string m_strNew;
    bool m_bSecret = false;
    bool m_bChanged = false;
    EPlanRefusal m_eRefusal = EPlanRefusal::None;
    int m_nMin = 0, m_nMax = 0; // the range an InvalidValue or channel must keep, if known

    bool Refused() const {
        return m_eRefusal != EPlanRefusal::None && m_eRefusal != EPlanRefusal::KeptAsIs;
    }
};

struct CPlan {
    EPlanOperation m_eOperation = EPlanOperation::Settings;
    std::string m_strAddress;    // where it answers now
    std::string m_strMacAddress; // as it reports it
    std::string m_strApName;
    std::string m_strFirmware; // as it reports it
    std::vector<CPlanItem> m_items;
    std::vector<EPlanFlag> m_flags;
    std::string m_strAddressAfter;      // AddressChanges: where it answers after its restart
    std::string m_strImageVersion;      // Upgrade: the image's version, "2.1"
    std::vector<std::string> m_removed; // Downgrade: "password", "mac_access_control"

    bool Has(EPlanFlag eFlag) const {
        for (const EPlanFlag e : m_flags)
            if (e == eFlag)
                return true;
        return false;
    }
    // Whether anything will be written at all.
    bool Changes() const {
        for (const CPlanItem& item : m_items)
            if (item.m_bChanged && !item.Refused())
                return true;
        return false;
    }
    // The first item that cannot be written, or null: a plan with one writes nothing.
    const CPlanItem* FirstRefused() const {
        for (const CPlanItem& item : m_items)
            if (item.Refused())
                return &item;
        return nullptr;
    }
    const CPlanItem* Item(const std::string& strKey) const {
        for (const CPlanItem& item : m_items)
            if (item.m_strKey == strKey)
                return &item;
        return nullptr;
    }
};

// Stable codes for scripts, journal file names and JSON: never reworded.
const char* PlanOperationCode(EPlanOperation eOperation);
const char* PlanRefusalCode(EPlanRefusal eRefusal);
const char* PlanFlagCode(EPlanFlag eFlag);

// What the read-back after a write found.
enum class EVerify {
    NotRun,    // nothing was written, or the write failed before its end
    Verified,  // every item written reads back as planned
    NotTaken,  // m_notTaken: items the access point did not take
    NoAnswer,  // the access point did not answer after its restart
    Unchecked, // what was written cannot be read back (the factory's own settings)
};

struct CVerifyResult {
    EVerify m_eResult = EVerify::NotRun;
    // Not taken: the key, what the plan wrote (m_strNew) and what it reads (m_strCurrent);
    // secrets without values.
    std::vector<CPlanItem> m_notTaken;
    std::string m_strAddress; // where it was read back
    // Read back after a write that failed part-way: what the access point holds now, so that
    // nobody has to guess what was written (Verified: everything; NotTaken: m_notTaken is
    // what it does not hold).
    bool m_bAfterFailure = false;
    int m_nItemsHeld = 0; // items read back as written
    // Keys of the items not taken that read back as they were before the write.
    std::vector<std::string> m_keptOld;
    // Keys of items whose read-back got no answer (NoAnswer with the rest held): not checked.
    std::vector<std::string> m_unchecked;
    // A MAC table written and read back: how many entries of the new table it holds at
    // their place, of how many; -1 when the table was not read back.
    int m_nMacEntriesHeld = -1;
    int m_nMacEntriesPlanned = 0;
    // The upgrade that failed: image bytes the access point acknowledged, of how many.
    long long m_nImageBytesAcknowledged = -1;
    long long m_nImageBytes = 0;

    bool KeptOld(const std::string& strKey) const {
        for (const std::string& strOld : m_keptOld)
            if (strOld == strKey)
                return true;
        return false;
    }
};

const char* VerifyCode(EVerify eVerify);

} // namespace orvan

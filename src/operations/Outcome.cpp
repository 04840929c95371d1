// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/Outcome.h"

#include <algorithm>

#include "snmp/SnmpManager.h"

namespace orvan {

// Each kind maps to its fixed code through one case that returns directly. There is no default
// label, so compilers that check switches over enums can flag a kind added to EFailure without a
// case here.
const char* FailureCode(EFailure eFailure) {
    switch (eFailure) {
    case EFailure::None:
        return "none";
    case EFailure::NotReady:
        return "not_ready";
    case EFailure::NotOpen:
        return "not_open";
    case EFailure::Busy:
        return "busy";
    case EFailure::InvalidAddress:
        return "invalid_address";
    case EFailure::SocketFailed:
        return "socket_failed";
    case EFailure::NoAnswer:
        return "no_answer";
    case EFailure::NoAnswerWithPassword:
        return "no_answer_with_password";
    case EFailure::PasswordRefused:
        return "password_refused";
    case EFailure::WriteAccessRefused:
        return "write_access_refused";
    case EFailure::ConnectFailed:
        return "connect_failed";
    case EFailure::NeedsOtherFirmware:
        return "needs_other_firmware";
    case EFailure::ReadSettingsFailed:
        return "read_settings_failed";
    case EFailure::SettingsInvalid:
        return "settings_invalid";
    case EFailure::WriteSettingsFailed:
        return "write_settings_failed";
    case EFailure::RestartFailed:
        return "restart_failed";
    case EFailure::LoadDefaultsFailed:
        return "load_defaults_failed";
    case EFailure::PasswordInvalid:
        return "password_invalid";
    case EFailure::WritePasswordFailed:
        return "write_password_failed";
    case EFailure::ReadPrivacyFailed:
        return "read_privacy_failed";
    case EFailure::WritePrivacyFailed:
        return "write_privacy_failed";
    case EFailure::WepKeyMissing:
        return "wep_key_missing";
    case EFailure::ReadMacFilterFailed:
        return "read_mac_filter_failed";
    case EFailure::ReadMacTableFailed:
        return "read_mac_table_failed";
    case EFailure::WriteMacFilterFailed:
        return "write_mac_filter_failed";
    case EFailure::WriteMacTableFailed:
        return "write_mac_table_failed";
    case EFailure::BackupTargetRefused:
        return "backup_target_refused";
    case EFailure::BackupLinkRefused:
        return "backup_link_refused";
    case EFailure::BackupFileFailed:
        return "backup_file_failed";
    case EFailure::BackupValueNotStorable:
        return "backup_value_not_storable";
    case EFailure::MacChanged:
        return "mac_changed";
    case EFailure::RestoreNotABackup:
        return "restore_not_a_backup";
    case EFailure::RestorePartial:
        return "restore_partial";
    case EFailure::ImageUnreadable:
        return "image_unreadable";
    case EFailure::ImageBadSize:
        return "image_bad_size";
    case EFailure::ImageNoVersion:
        return "image_no_version";
    case EFailure::ImageVersionRefused:
        return "image_version_refused";
    case EFailure::ImageBadChecksum:
        return "image_bad_checksum";
    case EFailure::ImageIsConfiguration:
        return "image_is_configuration";
    case EFailure::ImageOlderFirmware:
        return "image_older_firmware";
    case EFailure::TransferNoImage:
        return "transfer_no_image";
    case EFailure::TransferNoAddress:
        return "transfer_no_address";
    case EFailure::TransferNoAnswer:
        return "transfer_no_answer";
    case EFailure::TransferFailed:
        return "transfer_failed";
    case EFailure::JournalFailed:
        return "journal_failed";
    case EFailure::NotTaken:
        return "not_taken";
    case EFailure::VerifyNoAnswer:
        return "verify_no_answer";
    case EFailure::JournalEmpty:
        return "journal_empty";
    case EFailure::UndoNotKept:
        return "undo_not_kept";
    case EFailure::SharedMac:
        return "shared_mac";
    }
    // Reached only for a value outside the listed enumerators, such as an integer cast to
    // EFailure, because every listed kind returns above; such a value reads as the generic
    // "failed".
    return "failed";
}

// A linear search is enough because Record stores each step at most once, so the list never grows
// past the number of steps.
bool COutcome::WasDone(EStep eStep) const {
    return std::ranges::find(m_done, eStep) != m_done.end();
}

bool COutcome::WasConfirmed(EStep eStep) const {
    return std::ranges::find(m_confirmed, eStep) != m_confirmed.end();
}

// Only the no-answer code counts; a refusal or a cancelled wait stored in m_nSnmpError gives false
// here.
bool COutcome::IsNoAnswer() const {
    return m_nSnmpError == SNMP_RESULT_TIMEOUT;
}

bool COutcome::IsRefused() const {
    return m_nSnmpError == SNMP_RESULT_REFUSED;
}

// Fail sets m_bCancelled whenever it stores this code, so a true result here always comes with
// m_bCancelled set.
bool COutcome::IsWaitCancelled() const {
    return m_nSnmpError == SNMP_RESULT_CANCELLED;
}

// It looks at begun steps, not confirmed ones. A write whose answer never came still counts. For
// example, m_done {Connect, WriteCheck, WriteSettings} gives true, while {Probe, Connect,
// WriteCheck} gives false.
bool COutcome::WroteAnything() const {
    // The write check of an open changes nothing the user set: not counted.
    return std::ranges::any_of(m_done, [](EStep eStep) {
        switch (eStep) {
        case EStep::WriteSettings:
        case EStep::Restart:
        case EStep::LoadDefaults:
        case EStep::WriteKeys:
        case EStep::WriteWepMode:
        case EStep::WriteMacSwitch:
        case EStep::WriteMacTable:
        case EStep::WritePassword:
            return true;
        default:
            return false;
        }
    });
}

// Each list keeps a step once, in the order it was first recorded. Recording a step again with
// true after false adds the confirmation without a second entry in m_done. Recording it with false
// after true leaves the earlier confirmation standing. The argument is returned so a caller can
// test the step in one expression.
bool COutcome::Record(EStep eStep, bool bConfirmed) {
    if (!WasDone(eStep))
        m_done.push_back(eStep);
    if (bConfirmed && !WasConfirmed(eStep))
        m_confirmed.push_back(eStep);
    return bConfirmed;
}

// A later Fail replaces the kind and code of an earlier one. Steps already in m_done and
// m_confirmed are kept.
void COutcome::Fail(EFailure eFailure, int nSnmpError) {
    m_bOk = false;
    m_eFailure = eFailure;
    m_nSnmpError = nSnmpError;
    // m_bCancelled is set here and by Cancel, and nothing in this file clears it, so a cancelled
    // outcome stays cancelled even if Fail is called again with another code.
    if (nSnmpError == SNMP_RESULT_CANCELLED)
        m_bCancelled = true;
}

} // namespace orvan

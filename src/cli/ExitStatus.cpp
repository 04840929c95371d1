// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ExitStatus.h"

namespace orvan::cli {

// There is no default case, so each kind needs its own case. A value outside the enumerators
// yields nullptr.
const char* FailureCode(ECliFailure eFailure) {
    switch (eFailure) {
    case ECliFailure::Usage:
        return "usage";
    case ECliFailure::PasswordMissing:
        return "password_missing";
    case ECliFailure::PasswordsDiffer:
        return "passwords_differ";
    case ECliFailure::SecretFileRefused:
        return "secret_file_refused";
    case ECliFailure::PrivacyInvalid:
        return "privacy_invalid";
    case ECliFailure::PasswordMapInvalid:
        return "password_map_invalid";
    case ECliFailure::InventoryInvalid:
        return "inventory_invalid";
    case ECliFailure::TemplateInvalid:
        return "template_invalid";
    case ECliFailure::MacFileInvalid:
        return "mac_file_invalid";
    case ECliFailure::MacListFull:
        return "mac_list_full";
    case ECliFailure::MacNotListed:
        return "mac_not_listed";
    case ECliFailure::MacEntriesLeftOut:
        return "mac_entries_left_out";
    case ECliFailure::Declined:
        return "declined";
    case ECliFailure::DiscoveryNotSent:
        return "discovery_not_sent";
    case ECliFailure::DiscoveryLimit:
        return "discovery_limit";
    case ECliFailure::MacUnread:
        return "mac_unread";
    case ECliFailure::FileUnmatched:
        return "file_unmatched";
    case ECliFailure::FileUntrusted:
        return "file_untrusted";
    case ECliFailure::Interrupted:
        return "interrupted";
    case ECliFailure::Failed:
        return "failed";
    }
    return nullptr;
}

// Kinds about what was given, such as options, files or passwords, map to EXIT_USAGE. Interrupted
// maps to EXIT_SIGNAL_BASE, and every other kind to EXIT_FAILED, which is also the result for a
// value outside the enumerators.
int ExitStatusOf(ECliFailure eFailure) {
    switch (eFailure) {
    case ECliFailure::Usage:
    case ECliFailure::PasswordMissing:
    case ECliFailure::PasswordsDiffer:
    case ECliFailure::SecretFileRefused:
    case ECliFailure::PrivacyInvalid:
    case ECliFailure::PasswordMapInvalid:
    case ECliFailure::InventoryInvalid:
    case ECliFailure::TemplateInvalid:
    case ECliFailure::MacFileInvalid:
    case ECliFailure::MacListFull:
    case ECliFailure::MacNotListed:
        return EXIT_USAGE;
    case ECliFailure::MacEntriesLeftOut:
    case ECliFailure::Declined:
    case ECliFailure::DiscoveryNotSent:
    case ECliFailure::DiscoveryLimit:
    case ECliFailure::MacUnread:
    case ECliFailure::FileUnmatched:
    case ECliFailure::FileUntrusted:
    case ECliFailure::Failed:
        return EXIT_FAILED;
    case ECliFailure::Interrupted:
        return EXIT_SIGNAL_BASE;
    }
    return EXIT_FAILED;
}

// Core kinds whose status follows from the kind alone. Nullopt means the status depends on the
// exchange and is left to ExitStatusOf(outcome).
std::optional<int> FixedExitStatus(EFailure eFailure) {
    switch (eFailure) {
    // What was given cannot be used: nothing was changed.
    case EFailure::InvalidAddress:
    case EFailure::NeedsOtherFirmware:
    case EFailure::SettingsInvalid:
    case EFailure::PasswordInvalid:
    case EFailure::WepKeyMissing:
    case EFailure::BackupTargetRefused:
    case EFailure::BackupLinkRefused:
    case EFailure::RestoreNotABackup:
    case EFailure::ImageUnreadable:
    case EFailure::ImageBadSize:
    case EFailure::ImageNoVersion:
    case EFailure::ImageVersionRefused:
    case EFailure::ImageBadChecksum:
    case EFailure::ImageIsConfiguration:
    case EFailure::ImageOlderFirmware:
        return EXIT_USAGE;
    // Refused passwords and refused write access share EXIT_PASSWORD_REFUSED whatever step they
    // came from.
    case EFailure::PasswordRefused:
    case EFailure::WriteAccessRefused:
        return EXIT_PASSWORD_REFUSED;
    case EFailure::NoAnswer:
    case EFailure::NoAnswerWithPassword:
    case EFailure::VerifyNoAnswer:
        return EXIT_NO_ANSWER;
    // Nothing was sent (the journal), or the write went through but did not hold.
    case EFailure::JournalFailed:
    case EFailure::NotTaken:
    case EFailure::JournalEmpty:
    case EFailure::UndoNotKept:
    case EFailure::SharedMac:
        return EXIT_FAILED;
    // Every kind not listed has no fixed status.
    default:
        break;
    }
    return std::nullopt;
}

// Returns the fixed status alone, or else exactly the three statuses ExitStatusOf(outcome) can
// reach for such a kind.
std::vector<int> ExitStatusesOf(EFailure eFailure) {
    if (const std::optional<int> nFixed = FixedExitStatus(eFailure))
        return {*nFixed};
    return {EXIT_FAILED, EXIT_PASSWORD_REFUSED, EXIT_NO_ANSWER};
}

int ExitStatusOf(const COutcome& outcome) {
    if (const std::optional<int> nFixed = FixedExitStatus(outcome.m_eFailure))
        return *nFixed;
    // Any other step the access point refused or did not answer.
    if (outcome.IsRefused())
        return EXIT_PASSWORD_REFUSED;
    if (outcome.IsNoAnswer())
        return EXIT_NO_ANSWER;
    return EXIT_FAILED;
}

// When a command-line kind is set, its code wins over the core kind.
const char* CFailureKind::Code() const {
    if (m_oCli)
        return FailureCode(*m_oCli);
    // No operation reports a failure without its kind; should one, it is not "none".
    if (m_eCore == EFailure::None)
        return FailureCode(ECliFailure::Failed);
    return FailureCode(m_eCore);
}

// Only the kind is known here: a core kind without a fixed status gives EXIT_FAILED, even where an
// outcome of that kind would give EXIT_PASSWORD_REFUSED or EXIT_NO_ANSWER.
int CFailureKind::ExitStatus() const {
    if (m_oCli)
        return ExitStatusOf(*m_oCli);
    return FixedExitStatus(m_eCore).value_or(EXIT_FAILED);
}

} // namespace orvan::cli

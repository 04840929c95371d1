// SPDX-License-Identifier: GPL-3.0-or-later
#include "domain/Plan.h"

namespace orvan {

// Template gives "apply" and LoadDefaults gives "defaults", so a code is not always the
// enumerator's name in lower case.
const char* PlanOperationCode(EPlanOperation eOperation) {
    switch (eOperation) {
    case EPlanOperation::Settings:
        return "settings";
    case EPlanOperation::Privacy:
        return "privacy";
    case EPlanOperation::MacAccess:
        return "mac";
    case EPlanOperation::Password:
        return "password";
    case EPlanOperation::Restore:
        return "restore";
    case EPlanOperation::LoadDefaults:
        return "defaults";
    case EPlanOperation::Upgrade:
        return "upgrade";
    case EPlanOperation::Template:
        return "apply";
    case EPlanOperation::Undo:
        return "undo";
    }
    // Reached only for a value outside the enumeration, such as an integer cast to it; each named
    // operation returns inside the switch.
    return "write";
}

const char* PlanRefusalCode(EPlanRefusal eRefusal) {
    switch (eRefusal) {
    case EPlanRefusal::None:
        // None gives the empty string, the same text an out-of-range value gets below, so code
        // alone cannot tell those two apart.
        return "";
    case EPlanRefusal::InvalidValue:
        return "invalid_value";
    case EPlanRefusal::ChannelOutsideDomain:
        return "channel_outside_domain";
    case EPlanRefusal::NeedsOtherFirmware:
        return "needs_other_firmware";
    case EPlanRefusal::WepKeyMissing:
        return "wep_key_missing";
    case EPlanRefusal::DowngradeRefused:
        return "downgrade_refused";
    case EPlanRefusal::KeptAsIs:
        // KeptAsIs has its own code even though CPlanItem::Refused does not count it as a refusal.
        return "kept_as_is";
    }
    return "";
}

const char* PlanFlagCode(EPlanFlag eFlag) {
    switch (eFlag) {
    case EPlanFlag::Restart:
        return "restart";
    case EPlanFlag::AddressChanges:
        return "address_changes";
    case EPlanFlag::Downgrade:
        return "downgrade";
    case EPlanFlag::WepOn:
        return "wep_on";
    case EPlanFlag::MacFilterOn:
        return "mac_filter_on";
    case EPlanFlag::PasswordChanged:
        return "password_changed";
    case EPlanFlag::FactoryReset:
        return "factory_reset";
    }
    return "";
}

// Each read-back outcome maps to one word; a value outside the enumeration falls through to the
// empty string.
const char* VerifyCode(EVerify eVerify) {
    switch (eVerify) {
    case EVerify::NotRun:
        return "not_run";
    case EVerify::Verified:
        return "verified";
    case EVerify::NotTaken:
        return "not_taken";
    case EVerify::NoAnswer:
        return "no_answer";
    case EVerify::Unchecked:
        return "unchecked";
    }
    return "";
}

} // namespace orvan

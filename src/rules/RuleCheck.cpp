// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/RuleCheck.h"

#include "res/resource.h"

namespace orvan {

// Every enumerator is named and there is no default, so adding an outcome means choosing here
// whether it gets a message. A value outside the enumeration reaches the final return 0.
unsigned RuleMessageId(ERuleCheck eCheck) {
    switch (eCheck) {
    case ERuleCheck::SsidEmpty:
        return IDS_SSID_EMPTY;
    case ERuleCheck::ChannelOutOfRange:
        return IDS_CHANNEL_OUT_OF_RANGE;
    case ERuleCheck::RtsNotNumeric:
        return IDS_RTS_NOT_NUMERIC;
    case ERuleCheck::PasswordEmpty:
        return IDS_PASSWORD_EMPTY;
    case ERuleCheck::MacListFull:
        return IDS_MAC_LIST_FULL;
    case ERuleCheck::MacFileOpenFailed:
        return IDS_MAC_FILE_OPEN_FAILED;
    case ERuleCheck::MacFileBadWord:
        return IDS_MAC_FILE_BAD_WORD;
    case ERuleCheck::MacNotStation:
        return IDS_MAC_NOT_STATION;
    // These outcomes share the 0 result. For MacDuplicate that is deliberate silence; the others
    // have no message of their own.
    case ERuleCheck::Ok:
    case ERuleCheck::SsidTooLong:
    case ERuleCheck::ApNameTooLong:
    case ERuleCheck::ChannelNotNumeric:
    case ERuleCheck::AddressMalformed:
    case ERuleCheck::OctetOutOfRange:
    case ERuleCheck::NeedsNewFirmware:
    case ERuleCheck::NoSsidBroadcastSwitch:
    case ERuleCheck::WepKeyNotHex:
    case ERuleCheck::WepKeyBadLength:
    case ERuleCheck::PassPhraseEmpty:
    case ERuleCheck::PassPhraseTooLong:
    case ERuleCheck::WepKeyNotGiven:
    case ERuleCheck::RtsOutOfRange:
    case ERuleCheck::PasswordTooLong:
    case ERuleCheck::DeviceTextBadChar:
    case ERuleCheck::MacAddressInvalid:
    case ERuleCheck::MacDuplicate:
    case ERuleCheck::MacFileTooLarge:
        break;
    }
    return 0;
}

// The returned codes are meant for machine-readable output and must stay fixed. They do not always
// follow the enumerator names: ApNameTooLong gives "name_too_long" and NeedsNewFirmware gives
// "needs_firmware_1_4", so renaming an enumerator must not change its text.
std::string_view RuleCheckCode(ERuleCheck eCheck) {
    switch (eCheck) {
    case ERuleCheck::Ok:
        return "ok";
    case ERuleCheck::SsidEmpty:
        return "ssid_empty";
    case ERuleCheck::SsidTooLong:
        return "ssid_too_long";
    case ERuleCheck::ApNameTooLong:
        return "name_too_long";
    case ERuleCheck::ChannelOutOfRange:
        return "channel_out_of_range";
    case ERuleCheck::ChannelNotNumeric:
        return "channel_not_numeric";
    case ERuleCheck::RtsNotNumeric:
        return "rts_not_numeric";
    case ERuleCheck::AddressMalformed:
        return "address_malformed";
    case ERuleCheck::OctetOutOfRange:
        return "octet_out_of_range";
    case ERuleCheck::NeedsNewFirmware:
        return "needs_firmware_1_4";
    case ERuleCheck::NoSsidBroadcastSwitch:
        return "no_ssid_broadcast_switch";
    case ERuleCheck::RtsOutOfRange:
        return "rts_out_of_range";
    case ERuleCheck::WepKeyNotHex:
        return "wep_key_not_hex";
    case ERuleCheck::WepKeyBadLength:
        return "wep_key_bad_length";
    case ERuleCheck::PassPhraseEmpty:
        return "pass_phrase_empty";
    case ERuleCheck::PassPhraseTooLong:
        return "pass_phrase_too_long";
    case ERuleCheck::WepKeyNotGiven:
        return "wep_key_not_given";
    case ERuleCheck::PasswordEmpty:
        return "password_empty";
    case ERuleCheck::PasswordTooLong:
        return "password_too_long";
    case ERuleCheck::DeviceTextBadChar:
        return "text_bad_character";
    case ERuleCheck::MacAddressInvalid:
        return "mac_address_invalid";
    case ERuleCheck::MacNotStation:
        return "mac_not_station";
    case ERuleCheck::MacDuplicate:
        return "mac_duplicate";
    case ERuleCheck::MacListFull:
        return "mac_list_full";
    case ERuleCheck::MacFileOpenFailed:
        return "mac_file_open_failed";
    case ERuleCheck::MacFileBadWord:
        return "mac_file_bad_word";
    case ERuleCheck::MacFileTooLarge:
        return "mac_file_too_large";
    }
    // Only reached for a value cast from an int that names no enumerator.
    return "unknown";
}

} // namespace orvan

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

// The outcome of a rule the dialogs and the command line share. Where the
// desktop program shows a message for an outcome, RuleMessageId gives its
// string; outcomes the dialogs' controls cannot produce (a 40-character SSID, a
// malformed address) have no message of the program's own.

namespace orvan {

enum class ERuleCheck : int {
    Ok = 0,
    // Settings.
    SsidEmpty,
    SsidTooLong,
    ApNameTooLong,
    ChannelOutOfRange, // the nearest allowed channel takes its place
    ChannelNotNumeric,
    RtsNotNumeric,
    AddressMalformed,
    OctetOutOfRange,
    NeedsNewFirmware,      // the connected firmware has no such setting
    NoSsidBroadcastSwitch, // the connected firmware cannot switch SSID broadcasting
    RtsOutOfRange,         // outside 0 to 2346
    // WEP keys typed whole, pass phrases.
    WepKeyNotHex,
    WepKeyBadLength,
    PassPhraseEmpty,
    PassPhraseTooLong,
    WepKeyNotGiven, // WEP on with a sending key that is neither typed nor made from a pass phrase
    // Device text.
    PasswordEmpty, // a new password
    PasswordTooLong,
    DeviceTextBadChar, // a control character, or none of Latin-1
    // MAC access-control list and its import file.
    MacAddressInvalid,
    MacNotStation, // FF-FF-FF-FF-FF-FF or 00-00-00-00-00-00: typed, imported or in a file
    MacDuplicate,  // dropped silently
    MacListFull,
    MacFileOpenFailed, // the caller appends the file's path to the message
    MacFileBadWord,
    MacFileTooLarge,
};

// The string ID the desktop program shows for the outcome; 0 for Ok, for
// MacDuplicate (silent) and for outcomes the dialogs never meet.
unsigned RuleMessageId(ERuleCheck eCheck);

// A stable lower-case code for machine-readable output, e.g. "ssid_empty".
std::string_view RuleCheckCode(ERuleCheck eCheck);

} // namespace orvan

// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/StringTable.h"

#include "res/resource.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace orvan {

namespace {

// Pairs one resource ID with its English text. The text is a string_view over a string literal,
// which lives for the whole program. So the table owns no memory and can be built as a constexpr
// array at compile time. LoadString searches entries by nId alone, and ForEachString walks them in
// table order.
struct CStringEntry {
    // The IDS_ value from resource.h. It is both the sort key and the search key of kStrings. The
    // static_assert below requires each value to appear once and the entries to rise strictly,
    // because LoadString's binary search finds nothing reliably otherwise.
    unsigned nId;
    // The English text. It may hold placeholders "{1}" to "{9}", which only FormatString fills;
    // LoadString returns them as written. Some texts end in a prefix that the caller completes.
    // This text is what LoadString returns when no translator is set. It is also what a set
    // translator receives together with the ID, and what ForEachString hands out.
    std::string_view strText;
};

// Sorted by ID for the binary search below (checked at compile time).
constexpr std::array kStrings{
    CStringEntry{IDS_SOCKETS_INIT_FAILED,
                 "The network could not be started, so no firmware can be sent."},
    CStringEntry{IDS_APP_TITLE, "OrvanAP"},
    CStringEntry{IDS_ENABLED, "Enabled"},
    CStringEntry{IDS_DISABLED, "Disabled"},
    CStringEntry{IDS_WEP_128BIT, "128-bit WEP"},
    CStringEntry{IDS_WEP_64BIT, "64-bit WEP"},
    CStringEntry{IDS_CHANNEL_OUT_OF_RANGE,
                 "This channel is not allowed in the access point's regulatory domain. The "
                 "nearest allowed channel has been put in its place."},
    CStringEntry{IDS_INVALID_ENTRY_CAPTION, "Invalid Entry"},
    CStringEntry{IDS_SET_PASSWORD_FAILED, "The new password could not be set on the access point."},
    CStringEntry{IDS_RTS_NOT_NUMERIC,
                 "The RTS threshold may contain digits only (0 to 2346). The previous value has "
                 "been restored."},
    CStringEntry{IDS_NO_ACCESS_POINT_OPEN, "None"},
    CStringEntry{IDS_STATUS_SEARCHING, "Searching... {1} found"},
    CStringEntry{IDS_CONNECT_FAILED,
                 "Could not connect to the access point at this address. Check the address and "
                 "the password, and that the access point is switched on."},
    CStringEntry{IDS_READ_CONFIG_FAILED,
                 "The settings of the access point could not be read. Open the access point "
                 "again and retry."},
    // The three state texts fill the list's status column: at most 31 characters.
    CStringEntry{IDS_STATE_FAILED, "Failed"},
    CStringEntry{IDS_STATE_CONNECTED, "Connected"},
    CStringEntry{IDS_STATE_CONNECTING, "Connecting..."},
    CStringEntry{IDS_CONFIRM_LOAD_DEFAULTS,
                 "All settings of the access point will be replaced by its factory defaults, "
                 "and it will restart. Do you want to continue?"},
    CStringEntry{IDS_CONFIRM_CAPTION, "Please Confirm"},
    CStringEntry{IDS_LOAD_DEFAULTS_FAILED,
                 "The access point did not accept the command to load its factory defaults."},
    CStringEntry{IDS_CONFIRM_RESET,
                 "The access point will restart, and its stations will lose their connection "
                 "for a short time. Do you want to continue?"},
    CStringEntry{IDS_RESET_FAILED,
                 "The settings were written, but the access point could not be restarted. "
                 "Restart it by hand for the new settings to take effect."},
    CStringEntry{IDS_STATUS_SEARCH_DONE, "Search finished: {1} found"},
    // The file's path.
    CStringEntry{IDS_BACKUP_DONE, "The settings of the access point have been saved to {1}."},
    CStringEntry{IDS_RESTORE_FILE_INCOMPLETE,
                 "Some settings in the file are missing or not valid; those keep their current "
                 "values. Choose OK to write the other settings to the access point, or Cancel "
                 "to stop."},
    CStringEntry{IDS_WRITE_SETTINGS_FAILED,
                 "The settings could not be written to the access point."},
    CStringEntry{IDS_RESTORE_DONE,
                 "The restore is finished. The list of access points will now be refreshed."},
    CStringEntry{IDS_WRITE_MAC_ENTRY_FAILED,
                 "An entry of the MAC access control table could not be written to the access "
                 "point."},
    CStringEntry{IDS_PASSWORDS_DIFFER,
                 "The two passwords are not the same. Type the new password again to confirm "
                 "it."},
    CStringEntry{IDS_PASSWORD_CAPTION, "Change Password"},
    CStringEntry{IDS_PASSWORD_EMPTY, "The password cannot be empty. Type a new password."},
    CStringEntry{IDS_COLUMN_MAC_ADDRESS, "MAC Address"},
    CStringEntry{IDS_COLUMN_NUMBER, "No."},
    CStringEntry{IDS_MAC_LIST_FULL,
                 "The list already holds 64 MAC addresses, the most it can hold. Remove an "
                 "address before adding another."},
    // The caller appends the file's path.
    CStringEntry{IDS_MAC_FILE_OPEN_FAILED, "The MAC address file could not be opened: "},
    CStringEntry{IDS_MAC_FILE_BAD_WORD,
                 "The file holds an entry that is not a MAC address (12 hexadecimal digits, or "
                 "six pairs joined by \"-\" or \":\"). No addresses were added."},
    CStringEntry{IDS_WRITE_MAC_FILTER_FAILED,
                 "The MAC filter switch could not be written to the access point."},
    CStringEntry{IDS_CONFIRM_EMPTY_MAC_TABLE,
                 "The MAC address list is empty: with filtering on, no station will be able to "
                 "connect. Write the empty list to the access point?"},
    CStringEntry{IDS_SNMP_MANAGER_CREATE_FAILED,
                 "The SNMP manager could not be created. Access points cannot be managed."},
    CStringEntry{IDS_SNMP_MIB_CREATE_FAILED,
                 "The MIB could not be created. Access points cannot be managed."},
    CStringEntry{IDS_PASSWORD_REFUSED,
                 "The access point refused the password. Check the password and try again."},
    CStringEntry{IDS_PASSWORD_REFUSED_CAPTION, "Wrong Password"},
    CStringEntry{IDS_BAD_WEP_KEY1,
                 "WEP key 1 read from the access point does not have a valid length."},
    CStringEntry{IDS_BAD_WEP_KEY2,
                 "WEP key 2 read from the access point does not have a valid length."},
    CStringEntry{IDS_BAD_WEP_KEY3,
                 "WEP key 3 read from the access point does not have a valid length."},
    CStringEntry{IDS_BAD_WEP_KEY4,
                 "WEP key 4 read from the access point does not have a valid length."},
    CStringEntry{IDS_BAD_DEFAULT_KEY_ID,
                 "The default WEP key number read from the access point is not between 1 and "
                 "4."},
    CStringEntry{IDS_TFTP_LAST_BLOCK_ACKED,
                 "Image sent. Waiting for the access point to write it..."},
    CStringEntry{IDS_TFTP_REQUEST_ACKED, "The access point accepted the upgrade. Sending..."},
    CStringEntry{IDS_TFTP_UNEXPECTED_ACK,
                 "Unexpected acknowledgement from the access point; no transfer is running."},
    CStringEntry{IDS_TFTP_TRANSFER_FAILED,
                 "The transfer failed. Check the access point and start again."},
    CStringEntry{IDS_TFTP_NO_ADDRESS, "No access point address is given."},
    CStringEntry{IDS_TFTP_NO_IMAGE, "Choose a firmware image file first."},
    CStringEntry{IDS_TFTP_NO_ANSWER,
                 "The access point did not answer the upgrade request. Check that it is "
                 "switched on and reachable, then start again."},
    CStringEntry{IDS_TFTP_WAIT_OVER, "Firmware upgrade finished."},
    CStringEntry{IDS_IMAGE_VERSION_REFUSED,
                 "This image cannot be loaded onto the access point's current firmware. Choose "
                 "an image of an earlier version."},
    // The caller appends the image's "major.minor.".
    CStringEntry{IDS_IMAGE_VERSION_PREFIX, "Firmware image version "},
    CStringEntry{IDS_IMAGE_BAD_CHECKSUM,
                 "The file is empty or damaged (its checksum does not match). Choose another "
                 "image file."},
    CStringEntry{IDS_SOCKET_CREATE_FAILED,
                 "The network socket for the transfer could not be created."},
    CStringEntry{IDS_UPGRADE_COMPLETE,
                 "The firmware upgrade is complete. The access point restarts with the new "
                 "firmware."},
    CStringEntry{IDS_CONFIRM_APPLY_PRIVACY,
                 "The privacy settings have changed but have not been applied. Apply them to "
                 "the access point now?"},
    CStringEntry{IDS_UNAPPLIED_CHANGES_CAPTION, "Unapplied Changes"},
    // Shown both when the write fails and when the access point does not come back
    // after its restart.
    CStringEntry{IDS_PRIVACY_WRITE_FAILED,
                 "The privacy settings could not be applied: the access point did not accept "
                 "them or did not answer after restarting."},
    CStringEntry{IDS_COLUMN_IP_ADDRESS, "IP Address"},
    CStringEntry{IDS_COLUMN_SUBNET_MASK, "Subnet Mask"},
    CStringEntry{IDS_COLUMN_STATUS, "Status"},
    CStringEntry{IDS_COLUMN_NAME, "Name"},
    CStringEntry{IDS_SSID_EMPTY, "The SSID cannot be empty. Type the network name (SSID)."},
    CStringEntry{IDS_READ_PRIVACY_FAILED,
                 "The privacy settings could not be read from the access point."},
    CStringEntry{IDS_INVALID_KEY_CHARACTER,
                 "A WEP key may contain only the hexadecimal digits 0-9 and A-F. Each invalid "
                 "character has been replaced by 0."},
    CStringEntry{IDS_RESTORE_NOT_A_BACKUP,
                 "This file holds none of the settings of a backup configuration file (or its "
                 "lines do not end in CR LF, as a backup's lines do). Nothing was written."},
    CStringEntry{IDS_NOT_OPEN, "No access point is open. Open one from the list first."},
    CStringEntry{
        IDS_BUSY,
        "Another request to the access point is still running. Try again when it has ended."},
    CStringEntry{IDS_INVALID_AP_ADDRESS,
                 "This is not an access point address: type a dotted IPv4 address such as "
                 "192.0.2.20 (no network, broadcast or multicast address)."},
    CStringEntry{IDS_NO_ANSWER, "The access point did not answer. Check that it is switched on and "
                                "that the address is right."},
    CStringEntry{IDS_WRITE_ACCESS_REFUSED, "Input password is not valid."},
    CStringEntry{IDS_WRITE_ACCESS_REFUSED_CAPTION, "Invalid Password"},
    CStringEntry{IDS_NEEDS_OTHER_FIRMWARE, "The firmware of this access point cannot do this."},
    CStringEntry{IDS_SETTINGS_INVALID,
                 "The settings hold a value the access point cannot take; nothing was written."},
    CStringEntry{IDS_PASSWORD_TOO_LONG, "The password may have at most 16 characters."},
    CStringEntry{
        IDS_PASSWORD_BAD_CHARACTER,
        "The password may hold printable characters only (Latin-1, no control characters)."},
    CStringEntry{IDS_READ_MAC_FILTER_FAILED,
                 "The MAC filter switch could not be read from the access point."},
    CStringEntry{IDS_READ_MAC_TABLE_FAILED,
                 "The MAC access control table could not be read from the access point."},
    CStringEntry{IDS_BACKUP_TARGET_REFUSED,
                 "The backup cannot be written there: that name is not a file (a folder, a device, "
                 "a pipe or a loop of links). Nothing was written."},
    CStringEntry{IDS_BACKUP_FILE_FAILED, "The backup file could not be written. A file of that "
                                         "name that was there before is unchanged."},
    CStringEntry{
        IDS_BACKUP_VALUE_NOT_STORABLE,
        "The backup was not saved: a value of the access point is longer than a backup file can "
        "hold, or holds a line break. A file of that name that was there before is unchanged."},
    CStringEntry{IDS_RESTORE_PARTIAL,
                 "The settings were restored, but the access point did not confirm every part of "
                 "the backup (the MAC filter, the MAC table or the password)."},
    CStringEntry{IDS_IMAGE_IS_CONFIGURATION, "This is a configuration file (*.cfg): it can be "
                                             "checked, but it is never sent as firmware."},
    CStringEntry{IDS_IMAGE_FILE_UNREADABLE, "The image file could not be read."},
    CStringEntry{IDS_IMAGE_BAD_SIZE,
                 "This is no firmware image: an image file has 2 to 188420 bytes."},
    CStringEntry{
        IDS_IMAGE_NO_VERSION,
        "This is no firmware image for these access points: it holds no firmware version text."},
    CStringEntry{IDS_BACKUP_LINK_REFUSED,
                 "The backup cannot be written there: its name leads through a symbolic link "
                 "that is not followed, as another user may have put it there. Nothing was "
                 "written."},
    CStringEntry{IDS_COLUMN_FIRMWARE, "Firmware"},
    CStringEntry{IDS_STATUS_WAIT_ANSWER,
                 "Waiting for {1} to answer (attempt {2} of {3}). Press Esc to cancel."},
    CStringEntry{IDS_STATUS_WAIT_RESTART, "Waiting for {1} to restart..."},
    CStringEntry{IDS_STATUS_CANCELLED, "Cancelled."},
    CStringEntry{IDS_STATUS_CANCELLED_PART,
                 "Cancelled. The access point may have taken part of the change: check it."},
    CStringEntry{IDS_STATUS_SETTINGS_DONE,
                 "The settings were written and {1} restarted with them."},
    CStringEntry{IDS_STATUS_RESTART_DONE, "{1} restarted."},
    CStringEntry{IDS_STATUS_PASSWORD_DONE, "The password of {1} was changed; it stays open."},
    CStringEntry{IDS_STATUS_DEFAULTS_DONE, "{1} loaded its factory defaults and restarted."},
    CStringEntry{IDS_STATUS_OPEN_AGAIN, "It is open again."},
    CStringEntry{IDS_STATUS_NOT_OPEN_AGAIN,
                 "It did not answer again with the same password: open it again once it is "
                 "back."},
    CStringEntry{IDS_STATUS_REOPEN_CANCELLED,
                 "Waiting for it was cancelled: open it again to go on."},
    CStringEntry{IDS_STATUS_OPENED, "{1} is open."},
    CStringEntry{IDS_PASSWORD_PROMPT_TEXT, "The access point {1} is protected by a password."},
    CStringEntry{IDS_STATUS_MUST_OPEN_AGAIN,
                 "Its password and addresses are the factory ones now: refresh the list and "
                 "open it again."},
    CStringEntry{IDS_COLUMN_INTERFACE, "Interface"},
    CStringEntry{IDS_NO_ANSWER_WRONG_PASSWORD,
                 "The access point did not answer. Some access points do not answer a wrong "
                 "password at all: check the password, then that the access point is switched "
                 "on and that the address is right."},
    CStringEntry{IDS_TFTP_PEER_ERROR, "The access point refused the transfer:"},
    CStringEntry{IDS_UNEXPECTED_ERROR_ON, "Unexpected Error on "},
    CStringEntry{IDS_SNMP_INIT_FAILED, "Initialize SNMP library failed! "},
    CStringEntry{IDS_INVALID_PACKET, "Invalid Packet"},
    // The caller appends "10-11." (or "14." for one channel).
    CStringEntry{IDS_CHANNELS_ALLOWED_PREFIX, "Channels allowed in this regulatory domain: "},
    CStringEntry{IDS_MAC_TEXT_DIGITS, "A MAC address has exactly 12 hexadecimal digits."},
    // The caller appends the character, quoted.
    CStringEntry{IDS_MAC_TEXT_CHARACTER_PREFIX,
                 "A MAC address holds hexadecimal digits (0-9, A-F) and, between its pairs, "
                 "\"-\" or \":\"; it cannot hold "},
    CStringEntry{IDS_MAC_TEXT_SEPARATORS,
                 "The pairs of a MAC address are separated all by \"-\" or all by \":\", or not "
                 "at all."},
    CStringEntry{IDS_MAC_TEXT_FORMS,
                 "Type it as 0090D1000102, 00-90-D1-00-01-02 or 00:90:D1:00:01:02."},
    // The caller appends the number of addresses left out.
    CStringEntry{IDS_MAC_IMPORT_CUT_PREFIX,
                 "The list holds at most 64 MAC addresses, so the import stopped when it was "
                 "full. Addresses of the file left out: "},
    // The caller appends the field's length and ".".
    CStringEntry{IDS_TEXT_CUT_PREFIX, "The text was longer than this field takes and has been "
                                      "cut. Characters the field takes: "},
    // Asked after IDS_IMAGE_OLDER_FIRMWARE (and IDS_IMAGE_LOSES_PROTECTION).
    CStringEntry{IDS_CONFIRM_DOWNGRADE, "Install the older firmware anyway?"},
    CStringEntry{IDS_MAC_NOT_STATION,
                 "FF-FF-FF-FF-FF-FF (broadcast) and 00-00-00-00-00-00 name no station: the "
                 "MAC table takes neither."},
    CStringEntry{IDS_CONFIRM_STOP_TRANSFER,
                 "The firmware is still being sent. Stopping now leaves the upgrade unfinished. "
                 "Stop the transfer?"},
    CStringEntry{IDS_CAPTION_APPLY_SETTINGS_FAILED, "Settings Not Applied"},
    CStringEntry{IDS_CAPTION_READ_PRIVACY_FAILED, "Privacy Settings Not Read"},
    CStringEntry{IDS_CAPTION_APPLY_PRIVACY_FAILED, "Privacy Settings Not Applied"},
    CStringEntry{IDS_CAPTION_CHANGE_PASSWORD_FAILED, "Password Not Changed"},
    CStringEntry{IDS_CAPTION_READ_MAC_FAILED, "MAC Access Control Not Read"},
    CStringEntry{IDS_CAPTION_WRITE_MAC_FAILED, "MAC Access Control Not Written"},
    CStringEntry{IDS_CAPTION_MAC_NOT_ADDED, "MAC Address Not Added"},
    CStringEntry{IDS_CAPTION_MAC_IMPORT_FAILED, "MAC Addresses Not Imported"},
    CStringEntry{IDS_CAPTION_MAC_IMPORT_CUT, "MAC Addresses Left Out"},
    CStringEntry{IDS_CAPTION_TEXT_CUT, "Text Cut"},
    CStringEntry{IDS_CAPTION_FIRMWARE_UPGRADE, "Firmware Upgrade"},
    CStringEntry{IDS_WEP_KEY_NOT_GIVEN,
                 "Apply needs key {1}, the key WEP sends with: type all {2} of its hexadecimal "
                 "digits, or enter a pass phrase to make the keys from."},
    CStringEntry{IDS_VALUE_OUT_OF_RANGE,
                 "{1}: {2} is outside the range {3} to {4}. Correct it and apply again; nothing "
                 "was written."},
    CStringEntry{IDS_ADDRESS_PART_EMPTY,
                 "{1} is empty. Type all four parts and apply again; nothing was written."},
    CStringEntry{IDS_ADDRESS_PART, "{1}, part {2}"},
    CStringEntry{IDS_FIELD_IP_ADDRESS, "IP address"},
    CStringEntry{IDS_FIELD_SUBNET_MASK, "Subnet mask"},
    CStringEntry{IDS_FIELD_GATEWAY, "Gateway"},
    CStringEntry{IDS_FIELD_RTS_THRESHOLD, "RTS threshold"},
    CStringEntry{IDS_CONFIRM_NEW_ADDRESS,
                 "The access point's IP address changes from {1} to {2}. After its restart it "
                 "answers only at {2}: stations and programs that reach it at {1} lose it. "
                 "Change the address to {2}?"},
    CStringEntry{IDS_STATUS_SETTINGS_DONE_MOVED,
                 "The settings were written and the access point restarted with them at its "
                 "new address {1} (it was {2})."},
    CStringEntry{IDS_IMAGE_OLDER_FIRMWARE,
                 "The image holds firmware {1}, older than the firmware {2} the access point "
                 "runs."},
    CStringEntry{IDS_IMAGE_LOSES_PROTECTION,
                 "Firmware {1} has no password and no MAC access control: after the downgrade "
                 "the access point answers anyone, and its password and MAC access control are "
                 "gone."},
    CStringEntry{IDS_IMAGE_ALREADY_INSTALLED,
                 "The image holds firmware {1}, and the access point already runs it ({2})."},
    // Asked after IDS_IMAGE_ALREADY_INSTALLED.
    CStringEntry{IDS_CONFIRM_REINSTALL, "Install it again?"},
    CStringEntry{IDS_UPGRADE_NOT_SENT, "Nothing was sent."},
    CStringEntry{IDS_ACCESS_POINT_MAC_CHANGED,
                 "The access point at this address reports another MAC address than when the "
                 "run began: nothing was written."},
    CStringEntry{IDS_STATUS_SEARCHING_FULL,
                 "Searching... the list is full ({1}): more access points answered and are not "
                 "shown"},
    CStringEntry{IDS_STATUS_SEARCH_DONE_FULL,
                 "Search finished: the list is full ({1}): more access points answered and are "
                 "not shown"},
    CStringEntry{IDS_CONFIRM_RESTORE_EMPTY_MAC_TABLE,
                 "After this restore MAC filtering is on and the MAC address list is empty: no "
                 "station will be able to connect. Restore anyway?"},
    CStringEntry{IDS_RESTORE_INCOMPLETE_NOT_WRITTEN,
                 "Some settings in the file are missing or not valid: nothing was restored."},
    CStringEntry{IDS_RESTORE_EMPTY_MAC_TABLE_NOT_WRITTEN,
                 "The restore would switch MAC filtering on with an empty MAC address list, "
                 "locking every station out: nothing was restored."},
    CStringEntry{IDS_JOURNAL_FAILED,
                 "The access point's settings could not be saved in the journal before the write, "
                 "so nothing was written. Turn the journal off to write without a snapshot."},
    CStringEntry{IDS_NOT_TAKEN,
                 "The access point confirmed the write but does not hold every value written."},
    CStringEntry{IDS_VERIFY_NO_ANSWER, "The change was written, but the access point did not "
                                       "answer after its restart, so it could not be checked."},
    CStringEntry{IDS_JOURNAL_EMPTY,
                 "The journal holds no snapshot of this access point to go back to."},
    CStringEntry{IDS_JOURNAL_INDEX_FAILED, "The journal's index could not be written in "},
    CStringEntry{IDS_PLAN_HEADER, "These changes will be written to {1} ({2}):"},
    CStringEntry{IDS_PLAN_NO_CHANGES, "Nothing will change on {1} ({2})."},
    CStringEntry{IDS_PLAN_FLAG_RESTART, "The access point restarts."},
    CStringEntry{IDS_PLAN_FLAG_ADDRESS, "The access point will answer at {1}."},
    CStringEntry{IDS_PLAN_FLAG_DOWNGRADE, "This is older firmware than the access point runs."},
    CStringEntry{IDS_PLAN_FLAG_DOWNGRADE_REMOVES,
                 "This is older firmware than the access point runs: its password and MAC access "
                 "control will be gone."},
    CStringEntry{IDS_PLAN_FLAG_WEP_ON, "WEP is switched on: every station needs the key."},
    CStringEntry{IDS_PLAN_FLAG_MAC_FILTER_ON,
                 "MAC access control is switched on: only listed stations may associate."},
    CStringEntry{IDS_PLAN_FLAG_PASSWORD,
                 "The password changes: opening the access point needs the new one."},
    CStringEntry{IDS_PLAN_FLAG_RESET, "Every setting and the password go back to the factory's."},
    CStringEntry{IDS_PLAN_REFUSED_INVALID, "not written: the value breaks its rule"},
    CStringEntry{IDS_PLAN_REFUSED_RANGE, "not written: outside {1} to {2}"},
    CStringEntry{IDS_PLAN_REFUSED_CHANNEL,
                 "not written: the access point's domain allows channels {1} to {2}"},
    CStringEntry{IDS_PLAN_REFUSED_FIRMWARE,
                 "not written: the access point's firmware has no such setting"},
    CStringEntry{IDS_PLAN_REFUSED_WEP_KEY, "not written: WEP would send with a key nobody gave"},
    CStringEntry{IDS_PLAN_REFUSED_DOWNGRADE,
                 "not sent: older firmware needs the downgrade allowed"},
    CStringEntry{IDS_PLAN_KEPT, "kept as it is: missing or invalid in the file"},
    CStringEntry{IDS_PLAN_SECRET_CHANGED, "(changed)"},
    CStringEntry{IDS_PLAN_SECRET_UNCHANGED, "(unchanged)"},
    CStringEntry{IDS_VERIFY_DONE, "Verified: the access point holds what was written."},
    CStringEntry{IDS_VERIFY_NOT_TAKEN_ITEM, "{1}: written {2}, reads {3}"},
    CStringEntry{IDS_VERIFY_NOT_TAKEN_SECRET, "{1}: not taken"},
    CStringEntry{IDS_VERIFY_UNCHECKED, "The factory's settings cannot be read back to be checked."},
    CStringEntry{IDS_PLAN_FACTORY_DEFAULTS, "factory defaults"},
    CStringEntry{IDS_PLAN_EMPTY_VALUE, "(empty)"},
    CStringEntry{IDS_UNDO_NOT_KEPT,
                 "The journal keeps neither WEP keys nor firmware images, so this change cannot "
                 "be undone: set WEP again with its keys, or upgrade with the earlier image."},
    CStringEntry{IDS_UNDO_NOT_HELD,
                 "This change set {1}, which the journal's snapshot does not hold, so undo cannot "
                 "bring it back."},
    CStringEntry{IDS_UNDO_PARTIAL_LEFT,
                 "Not written back, since the snapshot does not hold it: {1}."},
    CStringEntry{IDS_SHARED_MAC,
                 "The journal has changes of this MAC address made at another address too: one "
                 "MAC address at two addresses, so whose snapshot is whose cannot be told. Nothing "
                 "was written."},
    CStringEntry{IDS_SHARED_MAC_AT,
                 "The journal has changes of this MAC address made at {1} too: one MAC address at "
                 "two addresses, so whose snapshot is whose cannot be told. Nothing was written."},
    CStringEntry{IDS_SNAPSHOT_OTHER_MAC, "The snapshot was taken of the access point with the "
                                         "MAC address {1}, but this one reports {2}. Nothing "
                                         "was written."},
    CStringEntry{IDS_JOURNAL_NO_FOLDER,
                 "there is no folder for it (neither XDG_STATE_HOME nor HOME is set)"},
    CStringEntry{IDS_JOURNAL_VALUE_NOT_KEPT, "a snapshot cannot hold the value of {1}"},
    CStringEntry{IDS_JOURNAL_OUTCOME_UNKNOWN, "Outcome unknown"},
    CStringEntry{IDS_VERIFY_UNCHECKED_ITEMS,
                 "The change was written, but the access point did not answer when {1} was read "
                 "back, so it could not be checked."},
    CStringEntry{IDS_UNDO_PARTIAL_QUESTION,
                 "Write back the rest of the snapshot, and leave these as the change left them?"},
    CStringEntry{IDS_STATUS_MAC_ACCESS_DONE, "The MAC access control of {1} was written."},
    CStringEntry{IDS_STATUS_RESTORE_DONE, "The settings were restored to {1}."},
    CStringEntry{IDS_STATUS_UNDO_DONE, "{1} was given back what it held at {2}."},
    CStringEntry{IDS_HELD_ALL,
                 "Read back afterwards, {1} holds every value that was to be written."},
    CStringEntry{IDS_HELD_NONE,
                 "Read back afterwards, {1} holds none of the new values: it has what it had "
                 "before."},
    CStringEntry{IDS_HELD_PART, "Read back afterwards, {1} holds only part of the change."},
    CStringEntry{IDS_HELD_MAC_TABLE, "The MAC table on {1} now holds {2} of {3} entries."},
    CStringEntry{IDS_HELD_MAC_TABLE_OLD, "The MAC table on {1} still holds its old entries."},
    CStringEntry{IDS_HELD_ITEM_OLD, "{1}: still {2}, not {3}."},
    CStringEntry{IDS_HELD_ITEM_OTHER, "{1}: {2}, not {3}."},
    CStringEntry{IDS_HELD_SECRET, "{1}: not held."},
    CStringEntry{IDS_HELD_FIRMWARE,
                 "The transfer stopped after {2} of {3} bytes of the image: {1} still runs "
                 "firmware {4}."},
    CStringEntry{IDS_HELD_AGAIN, "Run the {1} again to complete it."},
    CStringEntry{IDS_HELD_OP_SETTINGS, "settings change"},
    CStringEntry{IDS_HELD_OP_PRIVACY, "privacy change"},
    CStringEntry{IDS_HELD_OP_MAC_ACCESS, "MAC access control change"},
    CStringEntry{IDS_HELD_OP_RESTORE, "restore"},
    CStringEntry{IDS_HELD_OP_UPGRADE, "upgrade"},
    CStringEntry{IDS_HELD_OP_UNDO, "undo"},
    CStringEntry{IDS_HELD_OP_OTHER, "change"},
    CStringEntry{IDS_BACKUP_LEFT_OUT,
                 "Left out of the file, as a backup file cannot hold their values: {1}. A "
                 "restore of the file keeps the access point's own."},
    CStringEntry{IDS_MAC_TABLE_DROPS,
                 "The access point's MAC table answer held what no table can; left out: {1}."},
    CStringEntry{IDS_MAC_DROPS_PAST_CAPACITY, "entries past the {2} the table holds: {1}"},
    CStringEntry{IDS_MAC_DROPS_OTHER_INDEX, "rows answered for other entries: {1}"},
    CStringEntry{IDS_MAC_DROPS_REPEATED, "repeated addresses: {1}"},
    CStringEntry{IDS_MAC_DROPS_BROADCAST, "broadcast addresses: {1}"},
    CStringEntry{IDS_FLEET_FILE_FOLDER, "it is a folder, not a backup file"},
    CStringEntry{IDS_FLEET_FILE_NOT_A_FILE, "it is a named pipe, socket or device, not a file"},
    CStringEntry{IDS_FLEET_FILE_BROKEN_LINK, "it is a link to nothing"},
    CStringEntry{IDS_FLEET_FILE_OTHER_OWNER,
                 "another user owns it, so it may not hold what you saved"},
    CStringEntry{IDS_FLEET_FILE_WRITABLE, "its group or others may write it (chmod 600 it)"},
    CStringEntry{IDS_FLEET_FILE_SHARED_FOLDER,
                 "others may write the folder it is in, so it may not hold what you saved"},
    CStringEntry{IDS_FLEET_FILE_FOREIGN_LINK,
                 "another user put a link on the way to it, so it may not be what you saved"},
    CStringEntry{IDS_COLUMN_SSID, "SSID"},
    CStringEntry{IDS_COLUMN_CHANNEL, "Channel"},
    CStringEntry{IDS_COLUMN_SECURITY, "Security"},
    CStringEntry{IDS_COLUMN_MAC_FILTER, "MAC Filter"},
    CStringEntry{IDS_COLUMN_LAST_SEEN, "Last Seen"},
    CStringEntry{IDS_CELL_OFF, "Off"},
    CStringEntry{IDS_CELL_ON, "On"},
    CStringEntry{IDS_KEYRING_NO_SESSION_BUS,
                 "No desktop session is running, so the password cannot be remembered."},
    CStringEntry{IDS_KEYRING_NO_SERVICE,
                 "No keyring is running, so the password cannot be remembered."},
    CStringEntry{IDS_KEYRING_NOT_ANSWERING,
                 "The keyring does not answer, so the password cannot be remembered."},
    CStringEntry{IDS_KEYRING_FAILED,
                 "The keyring reported an error, so the password cannot be remembered."},
    CStringEntry{IDS_REMEMBERED_PASSWORD_REFUSED,
                 "The remembered password was refused; it is forgotten."},
    CStringEntry{IDS_STATUS_PASSWORD_REMEMBERED, "Its password is remembered in the keyring."},
    CStringEntry{IDS_STATUS_REMEMBER_FAILED, "The keyring did not take its password."},
    CStringEntry{IDS_STATUS_PASSWORD_FORGOTTEN, "The password of {1} is forgotten."},
    CStringEntry{IDS_STATUS_FORGET_FAILED, "The keyring did not forget the password of {1}."},
};

// Proves at compile time what the binary search in LoadString needs. is_sorted, projected on nId,
// checks that no ID is smaller than the one before it. adjacent_find, projected the same way,
// checks that no two neighbours share an ID. Together they mean the IDs rise strictly. Example:
// IDs 5, 7, 6 fail is_sorted, and 5, 6, 6 fail adjacent_find. Either one stops the build. Without
// the check, a misplaced entry would make lower_bound miss some IDs, and LoadString would quietly
// return an empty string for them.
static_assert(std::ranges::is_sorted(kStrings, {}, &CStringEntry::nId) &&
                  std::ranges::adjacent_find(kStrings, {}, &CStringEntry::nId) == kStrings.end(),
              "string table must be sorted by ID without duplicates");

// Gives access to the one translator that LoadString consults and SetStringTranslator replaces.
// The translator is held as a function-local static instead of a namespace-scope object. It is
// therefore constructed on the first call to either function, whichever translation unit makes
// that call and however early. The order of static initialisation across files cannot reach an
// unconstructed object this way.
StringTranslator& Translator() {
    // Default-constructed on the first call; the language guarantees one construction even if
    // threads race to it. LoadString tests it in a boolean context. Until SetStringTranslator
    // stores one that tests true, every text comes out in English. The function returns a
    // reference, so assignments through it change this one object and not a copy.
    static StringTranslator fnTranslate;
    return fnTranslate;
}

} // namespace

// Loads the text for nId through LoadString, so a set translator applies. Then it copies the text
// while replacing each "{n}" with the n-th argument. Example: IDS_VALUE_OUT_OF_RANGE with {"RTS
// threshold", "3000", "0", "2346"} gives "RTS threshold: 3000 is outside the range 0 to 2346.
// Correct it and apply again; nothing was written." A placeholder may occur more than once and
// each occurrence is filled, as IDS_CONFIRM_NEW_ADDRESS uses "{1}" and "{2}" twice each. An
// unknown ID yields an empty result. Text that comes in through an argument is never scanned
// again, so a "{1}" inside an argument stays as it is.
std::string FormatString(unsigned nId, std::initializer_list<std::string_view> args) {
    // Held as its own string because LoadString returns by value. It is the possibly translated
    // text, so a translation may put the placeholders in another order than the English, and each
    // one still picks its argument by number.
    const std::string strText = LoadString(nId);
    std::string strResult;
    // Reserves the template's length, since the result is usually close to it. This only saves
    // some reallocations: an argument longer than the three characters of its placeholder still
    // makes the string grow.
    strResult.reserve(strText.size());
    // Walks the template by index rather than by iterator, so the placeholder test can look two
    // characters ahead and the body can skip over a placeholder. The condition "i + 2 < size"
    // keeps both lookahead reads in range. A '{' among the last two characters is therefore copied
    // as plain text.
    for (std::size_t i = 0; i < strText.size(); ++i) {
        // "{n}" with one digit n from 1 to the number of arguments.
        if (strText[i] == '{' && i + 2 < strText.size() && strText[i + 2] == '}' &&
            strText[i + 1] >= '1' && strText[i + 1] <= '9') {
            // Turns the single digit into a zero-based index. For "{3}", '3' - '1' gives 2, the
            // third argument. The digit was checked to be at least '1', so the subtraction never
            // goes below zero before the cast. "{10}" is never a placeholder, because its third
            // character is '0' and not '}'. At most nine arguments can be reached.
            const auto nArg = static_cast<std::size_t>(strText[i + 1] - '1');
            // A placeholder beyond the given arguments, such as "{4}" with three arguments, fails
            // this test and falls through to the plain copy below. The caller then sees "{4}" in
            // the output instead of reading past the initializer list.
            if (nArg < args.size()) {
                // The iterators of an initializer_list are random access, so begin() + nArg
                // reaches the argument directly. The argument's characters are appended to
                // strResult, and the scan goes on in strText, so nothing appended is read as a
                // placeholder again.
                strResult += *(args.begin() + nArg);
                // Steps over the digit and the closing brace. With the loop's own ++i, the next
                // character read is the one after '}'.
                i += 2;
                continue;
            }
        }
        // Every other character is copied one by one. That covers a '{' that starts no valid
        // placeholder, as in "{0}", "{x}" or an out-of-range "{7}". It also covers a lone '}'.
        strResult += strText[i];
    }
    // The result is returned by value and is built on each call. FormatString keeps no state
    // between calls.
    return strResult;
}

// Finds the entry for nId by binary search over the sorted table. An ID that is not in the table
// gives an empty string rather than an error, so a caller cannot tell a missing ID from an empty
// text. When a translator is set, its result is returned instead of the English. It is asked again
// on each call, and nothing is cached, so a translator set later applies from the next call on.
std::string LoadString(unsigned nId) {
    // lower_bound, projected on CStringEntry::nId, compares the entries' IDs with nId. It returns
    // the first entry whose ID is not less than nId, in logarithmic time. This is correct only
    // because the static_assert above proves the table sorted.
    const auto it = std::ranges::lower_bound(kStrings, nId, {}, &CStringEntry::nId);
    // Both results mean nId is absent. end() means nId is above every ID in the table. An entry
    // with a different ID means nId falls in a gap between two IDs that are present.
    if (it == kStrings.end() || it->nId != nId) {
        return {};
    }
    // The if's init-statement binds a reference to the static translator, so it is tested and
    // called without being copied. One that tests false means no translation, and the English is
    // returned below. The translator receives the ID together with the English text, so it can
    // look a translation up by either one or fall back to the English.
    if (const StringTranslator& fnTranslate = Translator())
        return fnTranslate(nId, it->strText);
    // The untranslated case: the English literal is copied into a new string. A caller may change
    // the copy without touching the table.
    return std::string(it->strText);
}

// Replaces any translator set before, through the reference that Translator() returns. The
// argument is taken by value and moved into place, so the caller may pass a temporary. Passing one
// that tests false makes LoadString and FormatString return the English again. Texts already
// loaded are not changed; the change shows from the next LoadString or FormatString call.
void SetStringTranslator(StringTranslator fnTranslate) {
    // Move-assigns into the function-local static. This may be the first call to Translator(), and
    // then it constructs the static just before the assignment.
    Translator() = std::move(fnTranslate);
}

// Calls fnVisit once for every entry of the table, in rising ID order. It passes the ID and the
// English text, and the translator is never applied, so the visitor sees the texts as written
// here. The texts are string_views over literals and stay valid after the call. fnVisit is taken
// by const reference and is not stored.
void ForEachString(const std::function<void(unsigned nId, std::string_view strEnglish)>& fnVisit) {
    // A range-for over the constexpr array, so the order of the visits is the table's sorted order
    // that the static_assert proves.
    for (const CStringEntry& entry : kStrings)
        fnVisit(entry.nId, entry.strText);
}

} // namespace orvan

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Numeric identifiers shared by the program and its resources: string texts,
// menu and toolbar commands, dialogs, help topics and the few other numbered
// resources. The numbers are fixed: menus, accelerators and the help file refer
// to them, so never renumber one.

namespace orvan {

// --- Resources shared by the main window -------------------------------------

// Menu, toolbar, icon and document strings of the main window.
inline constexpr unsigned IDR_MAINFRAME = 128;
// Animation played by the privacy dialog while the access point restarts.
inline constexpr unsigned IDR_RESTART_ANIMATION = 146;

// Window IDs of the main frame's bars.
inline constexpr unsigned IDW_TOOLBAR = 59392;
inline constexpr unsigned IDW_STATUS_BAR = 59393;

// --- Dialogs -------------------------------------------------------------------

inline constexpr unsigned IDD_ABOUTBOX = 100;
inline constexpr unsigned IDD_AP_SETTINGS = 130;
inline constexpr unsigned IDD_PRIVACY = 131;
inline constexpr unsigned IDD_FIRMWARE_UPGRADE = 133;
inline constexpr unsigned IDD_PASSWORD_PROMPT = 135;
inline constexpr unsigned IDD_CHANGE_PASSWORD = 136;
inline constexpr unsigned IDD_MAC_ACCESS = 139;
inline constexpr unsigned IDD_OPEN_ADDRESS = 140;

// --- Commands --------------------------------------------------------------------

inline constexpr unsigned ID_SETTINGS_HELP = 32651; // help command of the settings dialog
inline constexpr unsigned ID_CLEAR_LIST = 32771;
inline constexpr unsigned ID_REFRESH = 32772;
inline constexpr unsigned ID_OPEN_ACCESS_POINT = 32773;
inline constexpr unsigned ID_SETTINGS = 32774;
inline constexpr unsigned ID_LOAD_DEFAULTS = 32775;
inline constexpr unsigned ID_RESET_ACCESS_POINT = 32776;
inline constexpr unsigned ID_FIRMWARE_UPGRADE = 32777;
inline constexpr unsigned ID_MAC_ACCESS_CONTROL = 32779;
inline constexpr unsigned ID_CHANGE_PASSWORD = 32780;
inline constexpr unsigned ID_BACKUP = 32789;
inline constexpr unsigned ID_RESTORE = 32790;
inline constexpr unsigned ID_HISTORY = 32791;         // the journal of the opened access point
inline constexpr unsigned ID_APPLY_TEMPLATE = 32792;  // shared settings to the selected ones
inline constexpr unsigned ID_FORGET_PASSWORD = 32796; // the focus row's remembered password
// Standard commands, numbered as the desktop framework numbers them.
inline constexpr unsigned ID_FILE_NEW = 57600; // same as ID_CLEAR_LIST
inline constexpr unsigned ID_FILE_OPEN = 57601;
inline constexpr unsigned ID_APP_ABOUT = 57664;
inline constexpr unsigned ID_HELP = 57670;

// --- Help topics -------------------------------------------------------------------

inline constexpr unsigned IDH_MAC_ACCESS = 2002;
inline constexpr unsigned IDH_CHANGE_PASSWORD = 2003;
inline constexpr unsigned IDH_AP_SETTINGS = 2004;
inline constexpr unsigned IDH_MAIN = 2005;
inline constexpr unsigned IDH_PRIVACY = 2006;
inline constexpr unsigned IDH_FIRMWARE_UPGRADE = 2007;
inline constexpr unsigned IDH_CHANGES = 2008; // review, journal, history, shared settings

// --- Strings -------------------------------------------------------------------------
// None of these is a printf format: callers show them as they stand, the prefixes
// (IDS_MAC_FILE_OPEN_FAILED and those whose name ends in PREFIX) get their detail appended,
// and texts with numbered fields ({1}, {2}, ...) get them filled by FormatString.

inline constexpr unsigned IDS_SOCKETS_INIT_FAILED = 61446;
inline constexpr unsigned IDS_APP_TITLE = 61452;

// Combo box items shared by the DHCP and MAC filter switches; "off" is also the
// privacy state text.
inline constexpr unsigned IDS_ENABLED = 61453;
inline constexpr unsigned IDS_DISABLED = 61454;
inline constexpr unsigned IDS_WEP_128BIT = 61455;
inline constexpr unsigned IDS_WEP_64BIT = 61456;

// Settings and privacy dialogs.
inline constexpr unsigned IDS_CHANNEL_OUT_OF_RANGE = 61457;
inline constexpr unsigned IDS_INVALID_ENTRY_CAPTION = 61458;
inline constexpr unsigned IDS_SET_PASSWORD_FAILED = 61459;
inline constexpr unsigned IDS_RTS_NOT_NUMERIC = 61460;

// Access point list.
inline constexpr unsigned IDS_NO_ACCESS_POINT_OPEN = 61461;
inline constexpr unsigned IDS_STATUS_SEARCHING = 61462;
inline constexpr unsigned IDS_CONNECT_FAILED = 61463;
inline constexpr unsigned IDS_READ_CONFIG_FAILED = 61464;
inline constexpr unsigned IDS_STATE_FAILED = 61465;
inline constexpr unsigned IDS_STATE_CONNECTED = 61466;
inline constexpr unsigned IDS_STATE_CONNECTING = 61467;
inline constexpr unsigned IDS_CONFIRM_LOAD_DEFAULTS = 61468;
inline constexpr unsigned IDS_CONFIRM_CAPTION = 61469;
inline constexpr unsigned IDS_LOAD_DEFAULTS_FAILED = 61470;
inline constexpr unsigned IDS_CONFIRM_RESET = 61471;
inline constexpr unsigned IDS_RESET_FAILED = 61472;
inline constexpr unsigned IDS_STATUS_SEARCH_DONE = 61473;

// Backup and restore.
inline constexpr unsigned IDS_BACKUP_DONE = 61474; // the file's path
inline constexpr unsigned IDS_RESTORE_FILE_INCOMPLETE = 61475;
inline constexpr unsigned IDS_WRITE_SETTINGS_FAILED = 61476;
inline constexpr unsigned IDS_RESTORE_DONE = 61477;
inline constexpr unsigned IDS_WRITE_MAC_ENTRY_FAILED = 61478;

// Change password dialog.
inline constexpr unsigned IDS_PASSWORDS_DIFFER = 61479;
inline constexpr unsigned IDS_PASSWORD_CAPTION = 61480;
inline constexpr unsigned IDS_PASSWORD_EMPTY = 61481;

// MAC access control dialog (61484 also heads the list's MAC column).
inline constexpr unsigned IDS_COLUMN_MAC_ADDRESS = 61484;
inline constexpr unsigned IDS_COLUMN_NUMBER = 61485;
inline constexpr unsigned IDS_MAC_LIST_FULL = 61486;
inline constexpr unsigned IDS_MAC_FILE_OPEN_FAILED = 61487; // the file's path is appended
inline constexpr unsigned IDS_MAC_FILE_BAD_WORD = 61488;
inline constexpr unsigned IDS_WRITE_MAC_FILTER_FAILED = 61489;
inline constexpr unsigned IDS_CONFIRM_EMPTY_MAC_TABLE = 61490;

// SNMP manager.
inline constexpr unsigned IDS_SNMP_MANAGER_CREATE_FAILED = 61491;
inline constexpr unsigned IDS_SNMP_MIB_CREATE_FAILED = 61492;
inline constexpr unsigned IDS_PASSWORD_REFUSED = 61493;
inline constexpr unsigned IDS_PASSWORD_REFUSED_CAPTION = 61494;
inline constexpr unsigned IDS_BAD_WEP_KEY1 = 61496;
inline constexpr unsigned IDS_BAD_WEP_KEY2 = 61497;
inline constexpr unsigned IDS_BAD_WEP_KEY3 = 61498;
inline constexpr unsigned IDS_BAD_WEP_KEY4 = 61499;
inline constexpr unsigned IDS_BAD_DEFAULT_KEY_ID = 61500;

// Firmware transfer status line.
inline constexpr unsigned IDS_TFTP_LAST_BLOCK_ACKED = 61501;
inline constexpr unsigned IDS_TFTP_REQUEST_ACKED = 61502;
inline constexpr unsigned IDS_TFTP_UNEXPECTED_ACK = 61503;
inline constexpr unsigned IDS_TFTP_TRANSFER_FAILED = 61504;
inline constexpr unsigned IDS_TFTP_NO_ADDRESS = 61505;
inline constexpr unsigned IDS_TFTP_NO_IMAGE = 61506;
inline constexpr unsigned IDS_TFTP_NO_ANSWER = 61507;
inline constexpr unsigned IDS_TFTP_WAIT_OVER = 61508;
inline constexpr unsigned IDS_IMAGE_VERSION_REFUSED = 61509;
inline constexpr unsigned IDS_IMAGE_VERSION_PREFIX = 61510; // "major.minor." is appended
inline constexpr unsigned IDS_IMAGE_BAD_CHECKSUM = 61511;
inline constexpr unsigned IDS_SOCKET_CREATE_FAILED = 61512;
inline constexpr unsigned IDS_UPGRADE_COMPLETE = 61513;

// Privacy dialog.
inline constexpr unsigned IDS_CONFIRM_APPLY_PRIVACY = 61514;
inline constexpr unsigned IDS_UNAPPLIED_CHANGES_CAPTION = 61515;
inline constexpr unsigned IDS_PRIVACY_WRITE_FAILED = 61516;

// Access point list column headers.
inline constexpr unsigned IDS_COLUMN_IP_ADDRESS = 61517;
inline constexpr unsigned IDS_COLUMN_SUBNET_MASK = 61518;
inline constexpr unsigned IDS_COLUMN_STATUS = 61519;
inline constexpr unsigned IDS_COLUMN_NAME = 61520;

inline constexpr unsigned IDS_SSID_EMPTY = 61521;
inline constexpr unsigned IDS_READ_PRIVACY_FAILED = 61522;
inline constexpr unsigned IDS_INVALID_KEY_CHARACTER = 61523;

// Texts of the program's own, beyond the numbered set above.
inline constexpr unsigned IDS_RESTORE_NOT_A_BACKUP = 61600;
inline constexpr unsigned IDS_NOT_OPEN = 61601;
inline constexpr unsigned IDS_BUSY = 61602;
inline constexpr unsigned IDS_INVALID_AP_ADDRESS = 61603;
inline constexpr unsigned IDS_NO_ANSWER = 61604;
inline constexpr unsigned IDS_WRITE_ACCESS_REFUSED = 61605;
inline constexpr unsigned IDS_WRITE_ACCESS_REFUSED_CAPTION = 61606;
inline constexpr unsigned IDS_NEEDS_OTHER_FIRMWARE = 61607;
inline constexpr unsigned IDS_SETTINGS_INVALID = 61608;
inline constexpr unsigned IDS_PASSWORD_TOO_LONG = 61609;
inline constexpr unsigned IDS_PASSWORD_BAD_CHARACTER = 61610;
inline constexpr unsigned IDS_READ_MAC_FILTER_FAILED = 61611;
inline constexpr unsigned IDS_READ_MAC_TABLE_FAILED = 61612;
inline constexpr unsigned IDS_BACKUP_TARGET_REFUSED = 61613;
inline constexpr unsigned IDS_BACKUP_FILE_FAILED = 61614;
inline constexpr unsigned IDS_BACKUP_VALUE_NOT_STORABLE = 61615;
inline constexpr unsigned IDS_RESTORE_PARTIAL = 61616;
inline constexpr unsigned IDS_IMAGE_IS_CONFIGURATION = 61617;
inline constexpr unsigned IDS_IMAGE_FILE_UNREADABLE = 61618;
inline constexpr unsigned IDS_IMAGE_BAD_SIZE = 61619;
inline constexpr unsigned IDS_IMAGE_NO_VERSION = 61620;
inline constexpr unsigned IDS_BACKUP_LINK_REFUSED = 61625;

// The list's firmware column, and the status bar: what is waited for, and what a command did.
// Texts with fields ({1}, ...) are filled by FormatString.
inline constexpr unsigned IDS_COLUMN_FIRMWARE = 61630;
inline constexpr unsigned IDS_STATUS_WAIT_ANSWER = 61631;  // address, attempt, attempts
inline constexpr unsigned IDS_STATUS_WAIT_RESTART = 61632; // address
inline constexpr unsigned IDS_STATUS_CANCELLED = 61633;
inline constexpr unsigned IDS_STATUS_CANCELLED_PART = 61634;
inline constexpr unsigned IDS_STATUS_SETTINGS_DONE = 61635; // address
inline constexpr unsigned IDS_STATUS_RESTART_DONE = 61636;  // address
inline constexpr unsigned IDS_STATUS_PASSWORD_DONE = 61637; // address
inline constexpr unsigned IDS_STATUS_DEFAULTS_DONE = 61638; // address
inline constexpr unsigned IDS_STATUS_OPEN_AGAIN = 61639;
inline constexpr unsigned IDS_STATUS_NOT_OPEN_AGAIN = 61640;
inline constexpr unsigned IDS_STATUS_REOPEN_CANCELLED = 61641;
inline constexpr unsigned IDS_STATUS_OPENED = 61642;        // address
inline constexpr unsigned IDS_PASSWORD_PROMPT_TEXT = 61643; // the access point
inline constexpr unsigned IDS_STATUS_MUST_OPEN_AGAIN = 61644;

// Networks beyond one interface and agents other than the usual.
inline constexpr unsigned IDS_COLUMN_INTERFACE = 61660;
inline constexpr unsigned IDS_NO_ANSWER_WRONG_PASSWORD = 61661;
inline constexpr unsigned IDS_TFTP_PEER_ERROR = 61662;

// Faults of the exchange itself, shown as they are (the step's name is appended).
inline constexpr unsigned IDS_UNEXPECTED_ERROR_ON = 61670;
inline constexpr unsigned IDS_SNMP_INIT_FAILED = 61671; // the library's reason is appended
inline constexpr unsigned IDS_INVALID_PACKET = 61672;

// The dialogs' own explanations; prefixes (ending in PREFIX) get their detail appended.
inline constexpr unsigned IDS_CHANNELS_ALLOWED_PREFIX = 61700; // "10-11." is appended
inline constexpr unsigned IDS_MAC_TEXT_DIGITS = 61701;
inline constexpr unsigned IDS_MAC_TEXT_CHARACTER_PREFIX = 61702; // the character is appended
inline constexpr unsigned IDS_MAC_TEXT_SEPARATORS = 61703;
inline constexpr unsigned IDS_MAC_TEXT_FORMS = 61704;
inline constexpr unsigned IDS_MAC_IMPORT_CUT_PREFIX = 61705; // the number left out is appended
inline constexpr unsigned IDS_TEXT_CUT_PREFIX = 61706;       // the length and "." are appended
inline constexpr unsigned IDS_CONFIRM_DOWNGRADE = 61707;
inline constexpr unsigned IDS_MAC_NOT_STATION = 61708;
inline constexpr unsigned IDS_CONFIRM_STOP_TRANSFER = 61709;

// Values refused rather than changed, the keys WEP needs, and a move of the access point
// to another address. Texts with fields ({1}, ...) are filled by FormatString.
inline constexpr unsigned IDS_WEP_KEY_NOT_GIVEN = 61750;  // key number, its digits
inline constexpr unsigned IDS_VALUE_OUT_OF_RANGE = 61751; // field, value, lowest, highest
inline constexpr unsigned IDS_ADDRESS_PART_EMPTY = 61752; // field
inline constexpr unsigned IDS_ADDRESS_PART = 61753;       // field, part number (1-4)
inline constexpr unsigned IDS_FIELD_IP_ADDRESS = 61754;
inline constexpr unsigned IDS_FIELD_SUBNET_MASK = 61755;
inline constexpr unsigned IDS_FIELD_GATEWAY = 61756;
inline constexpr unsigned IDS_FIELD_RTS_THRESHOLD = 61757;
inline constexpr unsigned IDS_CONFIRM_NEW_ADDRESS = 61758;        // old address, new address
inline constexpr unsigned IDS_STATUS_SETTINGS_DONE_MOVED = 61759; // new address, old address

// Titles of the dialogs' messages: what failed, or what is asked about.
inline constexpr unsigned IDS_CAPTION_APPLY_SETTINGS_FAILED = 61720;
inline constexpr unsigned IDS_CAPTION_READ_PRIVACY_FAILED = 61721;
inline constexpr unsigned IDS_CAPTION_APPLY_PRIVACY_FAILED = 61722;
inline constexpr unsigned IDS_CAPTION_CHANGE_PASSWORD_FAILED = 61723;
inline constexpr unsigned IDS_CAPTION_READ_MAC_FAILED = 61724;
inline constexpr unsigned IDS_CAPTION_WRITE_MAC_FAILED = 61725;
inline constexpr unsigned IDS_CAPTION_MAC_NOT_ADDED = 61726;
inline constexpr unsigned IDS_CAPTION_MAC_IMPORT_FAILED = 61727;
inline constexpr unsigned IDS_CAPTION_MAC_IMPORT_CUT = 61728;
inline constexpr unsigned IDS_CAPTION_TEXT_CUT = 61729;
inline constexpr unsigned IDS_CAPTION_FIRMWARE_UPGRADE = 61730;
// Fleets by MAC address, and a search that found more access points than the list holds.
inline constexpr unsigned IDS_ACCESS_POINT_MAC_CHANGED = 61780;
inline constexpr unsigned IDS_STATUS_SEARCHING_FULL = 61781;   // the list's size
inline constexpr unsigned IDS_STATUS_SEARCH_DONE_FULL = 61782; // the list's size

// An image that is not newer than the firmware the access point runs.
inline constexpr unsigned IDS_IMAGE_OLDER_FIRMWARE = 61760;    // image, access point versions
inline constexpr unsigned IDS_IMAGE_LOSES_PROTECTION = 61761;  // the image's version
inline constexpr unsigned IDS_IMAGE_ALREADY_INSTALLED = 61762; // image, access point versions
inline constexpr unsigned IDS_CONFIRM_REINSTALL = 61763;
inline constexpr unsigned IDS_UPGRADE_NOT_SENT = 61764;

// A restore checked whole before its first write.
inline constexpr unsigned IDS_CONFIRM_RESTORE_EMPTY_MAC_TABLE = 61790;
inline constexpr unsigned IDS_RESTORE_INCOMPLETE_NOT_WRITTEN = 61791;
inline constexpr unsigned IDS_RESTORE_EMPTY_MAC_TABLE_NOT_WRITTEN = 61792;

// Plans, the journal and the read-back after a write.
inline constexpr unsigned IDS_JOURNAL_FAILED = 61800;
inline constexpr unsigned IDS_NOT_TAKEN = 61801;
inline constexpr unsigned IDS_VERIFY_NO_ANSWER = 61802;
inline constexpr unsigned IDS_JOURNAL_EMPTY = 61803;
inline constexpr unsigned IDS_JOURNAL_INDEX_FAILED = 61804;
inline constexpr unsigned IDS_PLAN_HEADER = 61805;
inline constexpr unsigned IDS_PLAN_NO_CHANGES = 61806;
inline constexpr unsigned IDS_PLAN_FLAG_RESTART = 61807;
inline constexpr unsigned IDS_PLAN_FLAG_ADDRESS = 61808;
inline constexpr unsigned IDS_PLAN_FLAG_DOWNGRADE = 61809;
inline constexpr unsigned IDS_PLAN_FLAG_DOWNGRADE_REMOVES = 61810;
inline constexpr unsigned IDS_PLAN_FLAG_WEP_ON = 61811;
inline constexpr unsigned IDS_PLAN_FLAG_MAC_FILTER_ON = 61812;
inline constexpr unsigned IDS_PLAN_FLAG_PASSWORD = 61813;
inline constexpr unsigned IDS_PLAN_FLAG_RESET = 61814;
inline constexpr unsigned IDS_PLAN_REFUSED_INVALID = 61815;
inline constexpr unsigned IDS_PLAN_REFUSED_RANGE = 61816;
inline constexpr unsigned IDS_PLAN_REFUSED_CHANNEL = 61817;
inline constexpr unsigned IDS_PLAN_REFUSED_FIRMWARE = 61818;
inline constexpr unsigned IDS_PLAN_REFUSED_WEP_KEY = 61819;
inline constexpr unsigned IDS_PLAN_REFUSED_DOWNGRADE = 61820;
inline constexpr unsigned IDS_PLAN_KEPT = 61821;
inline constexpr unsigned IDS_PLAN_SECRET_CHANGED = 61822;
inline constexpr unsigned IDS_PLAN_SECRET_UNCHANGED = 61823;
inline constexpr unsigned IDS_VERIFY_DONE = 61824;
inline constexpr unsigned IDS_VERIFY_NOT_TAKEN_ITEM = 61825;
inline constexpr unsigned IDS_VERIFY_NOT_TAKEN_SECRET = 61826;
inline constexpr unsigned IDS_VERIFY_UNCHECKED = 61827;
inline constexpr unsigned IDS_PLAN_FACTORY_DEFAULTS = 61828;
inline constexpr unsigned IDS_PLAN_EMPTY_VALUE = 61829;
inline constexpr unsigned IDS_UNDO_NOT_KEPT = 61830;
inline constexpr unsigned IDS_UNDO_NOT_HELD = 61831;     // item keys
inline constexpr unsigned IDS_UNDO_PARTIAL_LEFT = 61832; // item keys
inline constexpr unsigned IDS_SHARED_MAC = 61833;
inline constexpr unsigned IDS_SHARED_MAC_AT = 61834;      // other addresses
inline constexpr unsigned IDS_SNAPSHOT_OTHER_MAC = 61835; // snapshot's MAC, reported MAC
inline constexpr unsigned IDS_JOURNAL_NO_FOLDER = 61836;
inline constexpr unsigned IDS_JOURNAL_VALUE_NOT_KEPT = 61837; // key
inline constexpr unsigned IDS_JOURNAL_OUTCOME_UNKNOWN = 61838;
inline constexpr unsigned IDS_VERIFY_UNCHECKED_ITEMS = 61839; // item keys
inline constexpr unsigned IDS_UNDO_PARTIAL_QUESTION = 61840;
// The desktop program's words on writes, their read-back and the journal.
inline constexpr unsigned IDS_STATUS_MAC_ACCESS_DONE = 61900; // address
inline constexpr unsigned IDS_STATUS_RESTORE_DONE = 61901;    // address
inline constexpr unsigned IDS_STATUS_UNDO_DONE = 61902;       // address, the entry's time
// What an access point holds after a write that failed part-way (read back afterwards).
inline constexpr unsigned IDS_HELD_ALL = 62100;           // name (address)
inline constexpr unsigned IDS_HELD_NONE = 62101;          // name (address)
inline constexpr unsigned IDS_HELD_PART = 62102;          // name (address)
inline constexpr unsigned IDS_HELD_MAC_TABLE = 62103;     // name, entries held, entries planned
inline constexpr unsigned IDS_HELD_MAC_TABLE_OLD = 62104; // name
inline constexpr unsigned IDS_HELD_ITEM_OLD = 62105;      // key, value held, value written
inline constexpr unsigned IDS_HELD_ITEM_OTHER = 62106;    // key, value held, value written
inline constexpr unsigned IDS_HELD_SECRET = 62107;        // key
inline constexpr unsigned IDS_HELD_FIRMWARE = 62108;      // name, bytes, image bytes, firmware
inline constexpr unsigned IDS_HELD_AGAIN = 62109;         // the operation's noun
inline constexpr unsigned IDS_HELD_OP_SETTINGS = 62110;
inline constexpr unsigned IDS_HELD_OP_PRIVACY = 62111;
inline constexpr unsigned IDS_HELD_OP_MAC_ACCESS = 62112;
inline constexpr unsigned IDS_HELD_OP_RESTORE = 62113;
inline constexpr unsigned IDS_HELD_OP_UPGRADE = 62114;
inline constexpr unsigned IDS_HELD_OP_UNDO = 62115;
inline constexpr unsigned IDS_HELD_OP_OTHER = 62116;
// What a backup left out, and what a MAC table answer held that no table can.
inline constexpr unsigned IDS_BACKUP_LEFT_OUT = 62300;         // the keys
inline constexpr unsigned IDS_MAC_TABLE_DROPS = 62301;         // the parts below
inline constexpr unsigned IDS_MAC_DROPS_PAST_CAPACITY = 62302; // count, capacity
inline constexpr unsigned IDS_MAC_DROPS_OTHER_INDEX = 62303;   // count
inline constexpr unsigned IDS_MAC_DROPS_REPEATED = 62304;      // count
inline constexpr unsigned IDS_MAC_DROPS_BROADCAST = 62305;     // count
// Why a file of a restore folder named by a MAC address is not used.
inline constexpr unsigned IDS_FLEET_FILE_FOLDER = 62310;
inline constexpr unsigned IDS_FLEET_FILE_NOT_A_FILE = 62311;
inline constexpr unsigned IDS_FLEET_FILE_BROKEN_LINK = 62312;
inline constexpr unsigned IDS_FLEET_FILE_OTHER_OWNER = 62313;
inline constexpr unsigned IDS_FLEET_FILE_WRITABLE = 62314;
inline constexpr unsigned IDS_FLEET_FILE_SHARED_FOLDER = 62315;
inline constexpr unsigned IDS_FLEET_FILE_FOREIGN_LINK = 62316;

// The list's optional columns and what their cells say.
inline constexpr unsigned IDS_COLUMN_SSID = 62400;
inline constexpr unsigned IDS_COLUMN_CHANNEL = 62401;
inline constexpr unsigned IDS_COLUMN_SECURITY = 62402;
inline constexpr unsigned IDS_COLUMN_MAC_FILTER = 62403;
inline constexpr unsigned IDS_COLUMN_LAST_SEEN = 62404;
// One word for every cell that is off or on (security, MAC filter).
inline constexpr unsigned IDS_CELL_OFF = 62410;
inline constexpr unsigned IDS_CELL_ON = 62413;
// Passwords remembered in the desktop's keyring.
inline constexpr unsigned IDS_KEYRING_NO_SESSION_BUS = 62600;
inline constexpr unsigned IDS_KEYRING_NO_SERVICE = 62601;
inline constexpr unsigned IDS_KEYRING_NOT_ANSWERING = 62602;
inline constexpr unsigned IDS_KEYRING_FAILED = 62603;
inline constexpr unsigned IDS_REMEMBERED_PASSWORD_REFUSED = 62604;
inline constexpr unsigned IDS_STATUS_PASSWORD_REMEMBERED = 62605;
inline constexpr unsigned IDS_STATUS_REMEMBER_FAILED = 62606;
inline constexpr unsigned IDS_STATUS_PASSWORD_FORGOTTEN = 62607; // MAC address
inline constexpr unsigned IDS_STATUS_FORGET_FAILED = 62608;      // MAC address

} // namespace orvan

// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/StringTable.h"
#include "res/resource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace orvan;

namespace {

// Every string the program shows.
const std::vector<unsigned> kUsedStrings = {
    IDS_SOCKETS_INIT_FAILED,
    IDS_APP_TITLE,
    IDS_ENABLED,
    IDS_DISABLED,
    IDS_WEP_128BIT,
    IDS_WEP_64BIT,
    IDS_CHANNEL_OUT_OF_RANGE,
    IDS_INVALID_ENTRY_CAPTION,
    IDS_SET_PASSWORD_FAILED,
    IDS_RTS_NOT_NUMERIC,
    IDS_NO_ACCESS_POINT_OPEN,
    IDS_STATUS_SEARCHING,
    IDS_CONNECT_FAILED,
    IDS_READ_CONFIG_FAILED,
    IDS_STATE_FAILED,
    IDS_STATE_CONNECTED,
    IDS_STATE_CONNECTING,
    IDS_CONFIRM_LOAD_DEFAULTS,
    IDS_CONFIRM_CAPTION,
    IDS_LOAD_DEFAULTS_FAILED,
    IDS_CONFIRM_RESET,
    IDS_RESET_FAILED,
    IDS_STATUS_SEARCH_DONE,
    IDS_BACKUP_DONE,
    IDS_RESTORE_FILE_INCOMPLETE,
    IDS_WRITE_SETTINGS_FAILED,
    IDS_RESTORE_DONE,
    IDS_WRITE_MAC_ENTRY_FAILED,
    IDS_PASSWORDS_DIFFER,
    IDS_PASSWORD_CAPTION,
    IDS_PASSWORD_EMPTY,
    IDS_COLUMN_MAC_ADDRESS,
    IDS_COLUMN_NUMBER,
    IDS_MAC_LIST_FULL,
    IDS_MAC_FILE_OPEN_FAILED,
    IDS_MAC_FILE_BAD_WORD,
    IDS_WRITE_MAC_FILTER_FAILED,
    IDS_CONFIRM_EMPTY_MAC_TABLE,
    IDS_SNMP_MANAGER_CREATE_FAILED,
    IDS_SNMP_MIB_CREATE_FAILED,
    IDS_PASSWORD_REFUSED,
    IDS_PASSWORD_REFUSED_CAPTION,
    IDS_BAD_WEP_KEY1,
    IDS_BAD_WEP_KEY2,
    IDS_BAD_WEP_KEY3,
    IDS_BAD_WEP_KEY4,
    IDS_BAD_DEFAULT_KEY_ID,
    IDS_TFTP_LAST_BLOCK_ACKED,
    IDS_TFTP_REQUEST_ACKED,
    IDS_TFTP_UNEXPECTED_ACK,
    IDS_TFTP_TRANSFER_FAILED,
    IDS_TFTP_NO_ADDRESS,
    IDS_TFTP_NO_IMAGE,
    IDS_TFTP_NO_ANSWER,
    IDS_TFTP_WAIT_OVER,
    IDS_IMAGE_VERSION_REFUSED,
    IDS_IMAGE_VERSION_PREFIX,
    IDS_IMAGE_BAD_CHECKSUM,
    IDS_SOCKET_CREATE_FAILED,
    IDS_UPGRADE_COMPLETE,
    IDS_CONFIRM_APPLY_PRIVACY,
    IDS_UNAPPLIED_CHANGES_CAPTION,
    IDS_PRIVACY_WRITE_FAILED,
    IDS_COLUMN_IP_ADDRESS,
    IDS_COLUMN_SUBNET_MASK,
    IDS_COLUMN_STATUS,
    IDS_COLUMN_NAME,
    IDS_SSID_EMPTY,
    IDS_READ_PRIVACY_FAILED,
    IDS_INVALID_KEY_CHARACTER,
    IDS_COLUMN_FIRMWARE,
    IDS_STATUS_WAIT_ANSWER,
    IDS_STATUS_WAIT_RESTART,
    IDS_STATUS_CANCELLED,
    IDS_STATUS_CANCELLED_PART,
    IDS_STATUS_SETTINGS_DONE,
    IDS_STATUS_RESTART_DONE,
    IDS_STATUS_PASSWORD_DONE,
    IDS_STATUS_DEFAULTS_DONE,
    IDS_STATUS_OPEN_AGAIN,
    IDS_STATUS_NOT_OPEN_AGAIN,
    IDS_STATUS_REOPEN_CANCELLED,
    IDS_STATUS_OPENED,
    IDS_PASSWORD_PROMPT_TEXT,
    IDS_STATUS_MUST_OPEN_AGAIN,
    IDS_CHANNELS_ALLOWED_PREFIX,
    IDS_MAC_TEXT_DIGITS,
    IDS_MAC_TEXT_CHARACTER_PREFIX,
    IDS_MAC_TEXT_SEPARATORS,
    IDS_MAC_TEXT_FORMS,
    IDS_MAC_IMPORT_CUT_PREFIX,
    IDS_TEXT_CUT_PREFIX,
    IDS_CONFIRM_DOWNGRADE,
    IDS_CONFIRM_STOP_TRANSFER,
    IDS_CAPTION_APPLY_SETTINGS_FAILED,
    IDS_CAPTION_READ_PRIVACY_FAILED,
    IDS_CAPTION_APPLY_PRIVACY_FAILED,
    IDS_CAPTION_CHANGE_PASSWORD_FAILED,
    IDS_CAPTION_READ_MAC_FAILED,
    IDS_CAPTION_WRITE_MAC_FAILED,
    IDS_CAPTION_MAC_NOT_ADDED,
    IDS_CAPTION_MAC_IMPORT_FAILED,
    IDS_CAPTION_MAC_IMPORT_CUT,
    IDS_CAPTION_TEXT_CUT,
    IDS_CAPTION_FIRMWARE_UPGRADE,
    IDS_IMAGE_OLDER_FIRMWARE,
    IDS_IMAGE_LOSES_PROTECTION,
    IDS_IMAGE_ALREADY_INSTALLED,
    IDS_CONFIRM_REINSTALL,
    IDS_UPGRADE_NOT_SENT,
    IDS_CONFIRM_RESTORE_EMPTY_MAC_TABLE,
    IDS_RESTORE_INCOMPLETE_NOT_WRITTEN,
    IDS_RESTORE_EMPTY_MAC_TABLE_NOT_WRITTEN,
};

} // namespace

// Each ID the program shows must map to non-empty text; streaming the ID into the failure message
// names exactly which entry is missing, since the list above holds only symbolic names.
TEST(StringTable, EveryUsedStringHasText) {
    for (unsigned nId : kUsedStrings) {
        EXPECT_FALSE(LoadString(nId).empty()) << nId;
    }
}

// LoadString must answer an ID it does not know with an empty string and not fail, so an empty
// result is the one sign a caller gets that no text exists for an ID.
TEST(StringTable, UnknownIdsGiveEmptyText) {
    // Gaps inside the range, its neighbours, and IDs of other resource kinds.
    for (unsigned nId : {0u, 61445u, 61447u, 61451u, 61482u, 61483u, 61495u, 61524u, 65535u,
                         IDR_MAINFRAME, IDD_PRIVACY, ID_SETTINGS, IDH_MAIN}) {
        // Comparing with "" and not calling empty() makes a failure print the unexpected text
        // itself, which shows which entry an unknown ID was wrongly mapped to.
        EXPECT_EQ(LoadString(nId), "") << nId;
    }
}

// These two texts are compared or shown verbatim elsewhere, so their exact English is pinned and
// not just checked for being non-empty.
TEST(StringTable, FixedTexts) {
    EXPECT_EQ(LoadString(IDS_APP_TITLE), "OrvanAP");
    // The row added for an access point opened by address shows the literal
    // "Connected"; the connected state text must read the same.
    EXPECT_EQ(LoadString(IDS_STATE_CONNECTED), "Connected");
}

TEST(StringTable, NoTextIsAFormat) {
    // Callers show every text as it stands or append to it; a '%' would be taken as a
    // conversion by anyone who formats with it.
    for (unsigned nId : kUsedStrings) {
        // find returns npos only when no '%' occurs anywhere in the text; any single '%' fails the
        // case and reports its ID.
        EXPECT_EQ(LoadString(nId).find('%'), std::string::npos) << nId;
    }
}

// Each connection-state text must be at most 31 characters, the width this test holds the status
// column to; size() counts bytes, so a text with multibyte characters is held to fewer visible
// characters.
TEST(StringTable, StatusColumnTextsFit) {
    for (unsigned nId : {IDS_STATE_FAILED, IDS_STATE_CONNECTED, IDS_STATE_CONNECTING}) {
        EXPECT_LE(LoadString(nId).size(), 31u) << nId;
    }
}

// Without a trailing space the appended path, version or number would run straight into the last
// word of the prefix.
TEST(StringTable, PrefixesEndReadyForTheirSuffix) {
    // The file path and the image version are appended directly.
    EXPECT_EQ(LoadString(IDS_MAC_FILE_OPEN_FAILED).back(), ' ');
    EXPECT_EQ(LoadString(IDS_IMAGE_VERSION_PREFIX).back(), ' ');
    for (unsigned nId : {IDS_CHANNELS_ALLOWED_PREFIX, IDS_MAC_TEXT_CHARACTER_PREFIX,
                         IDS_MAC_IMPORT_CUT_PREFIX, IDS_TEXT_CUT_PREFIX}) {
        EXPECT_EQ(LoadString(nId).back(), ' ') << nId;
    }
}

// FormatString fills numbered fields {0}, {1}, {2} from its arguments in one pass over the stored
// text: what an argument puts in is not scanned again, and a field whose argument is missing stays
// as written. Worked: WAIT_ANSWER with one argument fills {0} with the address and leaves "{2}"
// and "{3}" in place.
TEST(StringTable, FieldsAreFilledInOrderAndNeverFromAnArgument) {
    const struct {
        unsigned nId;
        std::vector<std::string> args;
        const char* szExpected;
    } cases[] = {
        {IDS_STATUS_WAIT_ANSWER,
         {"127.0.0.9", "2", "4"},
         "Waiting for 127.0.0.9 to answer (attempt 2 of 4). Press Esc to cancel."},
        {IDS_STATUS_SEARCHING, {"12"}, "Searching... 12 found"},
        // What an access point sends is no field: "{2}" in a name stays as it is.
        {IDS_STATUS_RESTART_DONE, {"AP {2}", "x"}, "AP {2} restarted."},
        // A field without its argument stays as it is.
        {IDS_STATUS_WAIT_ANSWER,
         {"127.0.0.9"},
         "Waiting for 127.0.0.9 to answer (attempt {2} of {3}). Press Esc to cancel."},
        {IDS_APP_TITLE, {"unused"}, "OrvanAP"},
    };
    for (const auto& c : cases) {
        std::string strResult;
        // FormatString takes a braced list, so each argument count needs its own call; the default
        // branch covers three arguments, the most any case has.
        switch (c.args.size()) {
        case 1:
            strResult = FormatString(c.nId, {c.args[0]});
            break;
        case 2:
            strResult = FormatString(c.nId, {c.args[0], c.args[1]});
            break;
        default:
            strResult = FormatString(c.nId, {c.args[0], c.args[1], c.args[2]});
            break;
        }
        EXPECT_EQ(strResult, c.szExpected) << c.nId;
    }
}

// The desktop program's translator changes what LoadString gives; taking it away
// (as the command line never installs one) gives English again.
TEST(StringTable, TranslatorShowsItsTextUntilRemoved) {
    std::vector<unsigned> asked;
    // The translator gets the ID and its English text and returns what LoadString then gives; the
    // angle brackets show it ran, and the vector records every ID it was asked about.
    SetStringTranslator([&asked](unsigned nId, std::string_view strEnglish) {
        asked.push_back(nId);
        return "<" + std::string(strEnglish) + ">";
    });
    EXPECT_EQ(LoadString(IDS_COLUMN_NAME), "<Name>");
    // An unknown ID stays empty: nothing to translate.
    EXPECT_EQ(LoadString(1), "");
    // The unknown ID returned "" without reaching the translator, so only the one known ID was
    // recorded.
    EXPECT_EQ(asked, std::vector<unsigned>{IDS_COLUMN_NAME});
    // An empty function removes the translator; this runs before the test ends so later tests read
    // English again.
    SetStringTranslator({});
    EXPECT_EQ(LoadString(IDS_COLUMN_NAME), "Name");
}

TEST(StringTable, ForEachStringVisitsEveryTextInIdOrder) {
    std::vector<unsigned> ids;
    // ForEachString hands over each known ID with its English text; checking each against
    // LoadString ties the enumeration to lookup, with no translator installed at this point.
    ForEachString([&ids](unsigned nId, std::string_view strEnglish) {
        ids.push_back(nId);
        EXPECT_EQ(LoadString(nId), strEnglish);
    });
    for (unsigned nId : kUsedStrings)
        EXPECT_NE(std::find(ids.begin(), ids.end(), nId), ids.end()) << nId;
    // is_sorted accepts equal neighbours, so this checks ascending order only, not that each ID is
    // visited once.
    EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
}

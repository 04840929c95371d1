// SPDX-License-Identifier: GPL-3.0-or-later
#include "words/Words.h"

#include <ctime>

#include "rules/MacList.h"

#include "res/StringTable.h"
#include "res/resource.h"

namespace orvan {

// Each failure kind maps to its string-table id. None maps to 0, and FailureText reads 0 as "no
// text". Some kinds reuse an id named for another message: NotReady's text is the one
// DiagnosticWording shows for MibFailed.
unsigned FailureTextId(EFailure eFailure) {
    switch (eFailure) {
    case EFailure::None:
        return 0;
    case EFailure::NotReady:
        return IDS_SNMP_MIB_CREATE_FAILED;
    case EFailure::NotOpen:
        return IDS_NOT_OPEN;
    case EFailure::Busy:
        return IDS_BUSY;
    case EFailure::InvalidAddress:
        return IDS_INVALID_AP_ADDRESS;
    case EFailure::SocketFailed:
        return IDS_SOCKET_CREATE_FAILED;
    case EFailure::NoAnswer:
        return IDS_NO_ANSWER;
    case EFailure::NoAnswerWithPassword:
        return IDS_NO_ANSWER_WRONG_PASSWORD;
    case EFailure::PasswordRefused:
        return IDS_PASSWORD_REFUSED;
    case EFailure::WriteAccessRefused:
        return IDS_WRITE_ACCESS_REFUSED;
    case EFailure::ConnectFailed:
        return IDS_CONNECT_FAILED;
    case EFailure::NeedsOtherFirmware:
        return IDS_NEEDS_OTHER_FIRMWARE;
    case EFailure::ReadSettingsFailed:
        return IDS_READ_CONFIG_FAILED;
    case EFailure::SettingsInvalid:
        return IDS_SETTINGS_INVALID;
    case EFailure::WriteSettingsFailed:
        return IDS_WRITE_SETTINGS_FAILED;
    case EFailure::RestartFailed:
        return IDS_RESET_FAILED;
    case EFailure::LoadDefaultsFailed:
        return IDS_LOAD_DEFAULTS_FAILED;
    case EFailure::PasswordInvalid:
        // PasswordInvalid's general text is the bad-character one. OutcomeText words this kind by
        // the broken rule instead, so only direct callers of FailureText or FailureTextId get this
        // sentence.
        return IDS_PASSWORD_BAD_CHARACTER;
    case EFailure::WritePasswordFailed:
        return IDS_SET_PASSWORD_FAILED;
    case EFailure::ReadPrivacyFailed:
        return IDS_READ_PRIVACY_FAILED;
    case EFailure::WritePrivacyFailed:
        return IDS_PRIVACY_WRITE_FAILED;
    case EFailure::WepKeyMissing:
        return IDS_WEP_KEY_NOT_GIVEN;
    case EFailure::ReadMacFilterFailed:
        return IDS_READ_MAC_FILTER_FAILED;
    case EFailure::ReadMacTableFailed:
        return IDS_READ_MAC_TABLE_FAILED;
    case EFailure::WriteMacFilterFailed:
        return IDS_WRITE_MAC_FILTER_FAILED;
    case EFailure::WriteMacTableFailed:
        return IDS_WRITE_MAC_ENTRY_FAILED;
    case EFailure::BackupTargetRefused:
        return IDS_BACKUP_TARGET_REFUSED;
    case EFailure::BackupLinkRefused:
        return IDS_BACKUP_LINK_REFUSED;
    case EFailure::BackupFileFailed:
        return IDS_BACKUP_FILE_FAILED;
    case EFailure::BackupValueNotStorable:
        return IDS_BACKUP_VALUE_NOT_STORABLE;
    case EFailure::MacChanged:
        return IDS_ACCESS_POINT_MAC_CHANGED;
    case EFailure::RestoreNotABackup:
        return IDS_RESTORE_NOT_A_BACKUP;
    case EFailure::RestorePartial:
        return IDS_RESTORE_PARTIAL;
    case EFailure::ImageUnreadable:
        return IDS_IMAGE_FILE_UNREADABLE;
    case EFailure::ImageBadSize:
        return IDS_IMAGE_BAD_SIZE;
    case EFailure::ImageNoVersion:
        return IDS_IMAGE_NO_VERSION;
    case EFailure::ImageVersionRefused:
        return IDS_IMAGE_VERSION_REFUSED;
    case EFailure::ImageBadChecksum:
        return IDS_IMAGE_BAD_CHECKSUM;
    case EFailure::ImageIsConfiguration:
        return IDS_IMAGE_IS_CONFIGURATION;
    case EFailure::ImageOlderFirmware:
        return IDS_IMAGE_OLDER_FIRMWARE;
    case EFailure::TransferNoImage:
        return IDS_TFTP_NO_IMAGE;
    case EFailure::TransferNoAddress:
        return IDS_TFTP_NO_ADDRESS;
    case EFailure::TransferNoAnswer:
        return IDS_TFTP_NO_ANSWER;
    case EFailure::TransferFailed:
        return IDS_TFTP_TRANSFER_FAILED;
    case EFailure::JournalFailed:
        return IDS_JOURNAL_FAILED;
    case EFailure::NotTaken:
        return IDS_NOT_TAKEN;
    case EFailure::VerifyNoAnswer:
        return IDS_VERIFY_NO_ANSWER;
    case EFailure::JournalEmpty:
        return IDS_JOURNAL_EMPTY;
    case EFailure::UndoNotKept:
        return IDS_UNDO_NOT_KEPT;
    }
    // This is reached only when eFailure holds a value that no case names, for example one cast
    // from an integer. Returning 0 keeps FailureText empty for it, the same as for None.
    return 0;
}

// An id of 0 means no message, so None gives an empty string and LoadString is never called with
// 0.
std::string FailureText(EFailure eFailure) {
    const unsigned nId = FailureTextId(eFailure);
    return nId ? LoadString(nId) : std::string();
}

// A refused new password carries the rule it broke in m_field.m_eCheck, and that gives a sharper
// sentence than the kind's one text. Every other kind is worded by FailureText alone.
std::string OutcomeText(const COutcome& outcome) {
    if (outcome.m_eFailure == EFailure::PasswordInvalid)
        return NewPasswordText(outcome.m_field.m_eCheck);
    return FailureText(outcome.m_eFailure);
}

// Only Empty and TooLong have their own sentences. Any other check, including checks that are not
// about passwords, falls to the bad-character text, which is also what FailureText gives for
// PasswordInvalid.
std::string NewPasswordText(ERuleCheck eCheck) {
    switch (eCheck) {
    case ERuleCheck::PasswordEmpty:
        return LoadString(IDS_PASSWORD_EMPTY);
    case ERuleCheck::PasswordTooLong:
        return LoadString(IDS_PASSWORD_TOO_LONG);
    default:
        return LoadString(IDS_PASSWORD_BAD_CHARACTER);
    }
}

CWording QuestionWording(const CQuestion& question) {
    // MB_DEFBUTTON2 makes the second button (No, or Cancel) the default, so pressing Enter
    // declines.
    constexpr unsigned YES_NO = MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2;
    switch (question.m_eKind) {
    case EQuestion::Restart:
        return {LoadString(IDS_CONFIRM_RESET), LoadString(IDS_CONFIRM_CAPTION), YES_NO};
    case EQuestion::LoadDefaults:
        return {LoadString(IDS_CONFIRM_LOAD_DEFAULTS), LoadString(IDS_CONFIRM_CAPTION), YES_NO};
    // The message is filled with the current address first and the new one second.
    case EQuestion::NewAddress:
        return {FormatString(IDS_CONFIRM_NEW_ADDRESS,
                             {question.m_strAddress, question.m_strNewAddress}),
                LoadString(IDS_CONFIRM_CAPTION), YES_NO};
    case EQuestion::EmptyMacTable:
        return {LoadString(IDS_CONFIRM_EMPTY_MAC_TABLE), LoadString(IDS_CONFIRM_CAPTION), YES_NO};
    // This is the only question with OK and Cancel buttons and the program's title as caption.
    // IsGoOn accepts IDOK as well as IDYES, so one check covers both button sets.
    case EQuestion::RestoreIncomplete:
        return {LoadString(IDS_RESTORE_FILE_INCOMPLETE), LoadString(IDS_APP_TITLE),
                MB_OKCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2};
    case EQuestion::RestoreEmptyMacTable:
        return {LoadString(IDS_CONFIRM_RESTORE_EMPTY_MAC_TABLE), LoadString(IDS_CONFIRM_CAPTION),
                YES_NO};
    }
    // A kind that no case names gives an empty text, an empty caption and MB_OK, the member
    // defaults of CWording.
    return {};
}

// Only the affirmative button of either button set goes on. IDNO, IDCANCEL and any other value
// decline.
bool IsGoOn(int nAnswer) {
    return nAnswer == IDYES || nAnswer == IDOK;
}

CWording DiagnosticWording(const CDiagnostic& diagnostic) {
    // The title is loaded once and shared by every case below. Detail strings are appended
    // straight after the loaded text, with no separator added.
    const std::string strTitle = LoadString(IDS_APP_TITLE);
    switch (diagnostic.m_eKind) {
    case EDiagnostic::LibraryFailed:
        // LibraryFailed and MibFailed set only an icon. Since MB_OK is zero in the Windows
        // message-box styles, their box has the OK button all the same.
        return {LoadString(IDS_SNMP_INIT_FAILED) + diagnostic.m_strDetail, strTitle, MB_ICONERROR};
    case EDiagnostic::MibFailed:
        return {LoadString(IDS_SNMP_MIB_CREATE_FAILED), strTitle, MB_ICONERROR};
    case EDiagnostic::ComponentFailure:
        return {diagnostic.m_strDetail, strTitle, MB_OK | MB_ICONERROR};
    case EDiagnostic::UnexpectedAnswer:
        return {LoadString(IDS_UNEXPECTED_ERROR_ON) + diagnostic.m_strDetail, strTitle, MB_OK};
    case EDiagnostic::BadKeyLength: {
        static constexpr unsigned KEY_IDS[] = {IDS_BAD_WEP_KEY1, IDS_BAD_WEP_KEY2, IDS_BAD_WEP_KEY3,
                                               IDS_BAD_WEP_KEY4};
        // The detail's first character names the key, '1' to '4'. For example, "3" gives 2, which
        // selects IDS_BAD_WEP_KEY3. An empty detail gives 0. A character below '1', such as '0',
        // gives -1, which wraps to a huge size_t, so it fails the check below and falls back to
        // key 1 like any value of 4 or more.
        const std::size_t nKey = diagnostic.m_strDetail.empty()
                                     ? 0
                                     : static_cast<std::size_t>(diagnostic.m_strDetail[0] - '1');
        return {LoadString(KEY_IDS[nKey < 4 ? nKey : 0]), strTitle, MB_OK};
    }
    case EDiagnostic::BadDefaultKey:
        return {LoadString(IDS_BAD_DEFAULT_KEY_ID), strTitle, MB_OK};
    case EDiagnostic::JournalIndexFailed:
        return {LoadString(IDS_JOURNAL_INDEX_FAILED) + diagnostic.m_strDetail + ".", strTitle,
                MB_OK | MB_ICONEXCLAMATION};
    }
    return {};
}

std::string PlanHeading(const CPlan& plan) {
    // A plan without an access-point name is headed by its MAC address. The heading switches to
    // the no-changes sentence when Changes() is false.
    const std::string strName = !plan.m_strApName.empty() ? plan.m_strApName : plan.m_strMacAddress;
    return FormatString(plan.Changes() ? IDS_PLAN_HEADER : IDS_PLAN_NO_CHANGES,
                        {strName, plan.m_strAddress});
}

std::string PlanFlagText(const CPlan& plan, EPlanFlag eFlag) {
    switch (eFlag) {
    case EPlanFlag::Restart:
        return LoadString(IDS_PLAN_FLAG_RESTART);
    case EPlanFlag::AddressChanges:
        // This flag shows the address the access point will answer at after the write, not the
        // current one.
        return FormatString(IDS_PLAN_FLAG_ADDRESS, {plan.m_strAddressAfter});
    case EPlanFlag::Downgrade:
        // A downgrade that drops items (a non-empty m_removed) gets the longer sentence.
        return LoadString(plan.m_removed.empty() ? IDS_PLAN_FLAG_DOWNGRADE
                                                 : IDS_PLAN_FLAG_DOWNGRADE_REMOVES);
    case EPlanFlag::WepOn:
        return LoadString(IDS_PLAN_FLAG_WEP_ON);
    case EPlanFlag::MacFilterOn:
        return LoadString(IDS_PLAN_FLAG_MAC_FILTER_ON);
    case EPlanFlag::PasswordChanged:
        return LoadString(IDS_PLAN_FLAG_PASSWORD);
    case EPlanFlag::FactoryReset:
        return LoadString(IDS_PLAN_FLAG_RESET);
    }
    return {};
}

// The checks run in this order. Secrets come first, so a secret's value is never shown, not even
// under the Factory_Defaults key. Factory_Defaults has no current value, so its old side is empty
// and its new side is a fixed sentence. For any other key, an empty value is shown as the
// placeholder text rather than as nothing.
std::string PlanValueText(const CPlanItem& item, bool bNew) {
    if (item.m_bSecret)
        return LoadString(item.m_bChanged ? IDS_PLAN_SECRET_CHANGED : IDS_PLAN_SECRET_UNCHANGED);
    if (item.m_strKey == "Factory_Defaults")
        return bNew ? LoadString(IDS_PLAN_FACTORY_DEFAULTS) : std::string();
    const std::string& strValue = bNew ? item.m_strNew : item.m_strCurrent;
    return strValue.empty() ? LoadString(IDS_PLAN_EMPTY_VALUE) : strValue;
}

std::string PlanRefusalText(const CPlanItem& item) {
    switch (item.m_eRefusal) {
    case EPlanRefusal::None:
        return {};
    case EPlanRefusal::InvalidValue:
        // The range is shown only when the bounds differ. Equal bounds, for example 0 and 0, give
        // the generic invalid-value sentence.
        return item.m_nMin != item.m_nMax
                   ? FormatString(IDS_PLAN_REFUSED_RANGE,
                                  {std::to_string(item.m_nMin), std::to_string(item.m_nMax)})
                   : LoadString(IDS_PLAN_REFUSED_INVALID);
    case EPlanRefusal::ChannelOutsideDomain:
        // A channel refusal always quotes both bounds, even when they are equal.
        return FormatString(IDS_PLAN_REFUSED_CHANNEL,
                            {std::to_string(item.m_nMin), std::to_string(item.m_nMax)});
    case EPlanRefusal::NeedsOtherFirmware:
        return LoadString(IDS_PLAN_REFUSED_FIRMWARE);
    case EPlanRefusal::WepKeyMissing:
        return LoadString(IDS_PLAN_REFUSED_WEP_KEY);
    case EPlanRefusal::DowngradeRefused:
        return LoadString(IDS_PLAN_REFUSED_DOWNGRADE);
    case EPlanRefusal::KeptAsIs:
        return LoadString(IDS_PLAN_KEPT);
    }
    return {};
}

std::vector<std::string> VerifyLines(const CVerifyResult& verify) {
    // Each result gives one sentence, except NotRun, which gives none. NotTaken adds one line per
    // item: a secret item by its key alone, and any other item by its key, planned value and
    // current value, in that order.
    std::vector<std::string> lines;
    // After a failure the read-back tells what the access point holds: HeldLines.
    if (verify.m_bAfterFailure)
        return lines;
    switch (verify.m_eResult) {
    case EVerify::Verified:
        lines.push_back(LoadString(IDS_VERIFY_DONE));
        break;
    case EVerify::NotTaken:
        lines.push_back(LoadString(IDS_NOT_TAKEN));
        for (const CPlanItem& item : verify.m_notTaken)
            lines.push_back(item.m_bSecret
                                ? FormatString(IDS_VERIFY_NOT_TAKEN_SECRET, {item.m_strKey})
                                : FormatString(IDS_VERIFY_NOT_TAKEN_ITEM,
                                               {item.m_strKey, PlanValueText(item, true),
                                                PlanValueText(item, false)}));
        break;
    case EVerify::NoAnswer:
        lines.push_back(LoadString(IDS_VERIFY_NO_ANSWER));
        break;
    case EVerify::Unchecked:
        lines.push_back(LoadString(IDS_VERIFY_UNCHECKED));
        break;
    case EVerify::NotRun:
        break;
    }
    return lines;
}

namespace {

// Gives the noun the closing line of HeldLines uses for the operation to run again. Operations
// without a noun of their own share IDS_HELD_OP_OTHER.
unsigned OperationNounId(EPlanOperation eOperation) {
    switch (eOperation) {
    case EPlanOperation::Settings:
        return IDS_HELD_OP_SETTINGS;
    case EPlanOperation::Privacy:
        return IDS_HELD_OP_PRIVACY;
    case EPlanOperation::MacAccess:
        return IDS_HELD_OP_MAC_ACCESS;
    case EPlanOperation::Restore:
        return IDS_HELD_OP_RESTORE;
    case EPlanOperation::Upgrade:
        return IDS_HELD_OP_UPGRADE;
    case EPlanOperation::Undo:
        return IDS_HELD_OP_UNDO;
    default:
        break;
    }
    return IDS_HELD_OP_OTHER;
}

} // namespace

std::vector<std::string> HeldLines(const COutcome& outcome) {
    const CVerifyResult& verify = outcome.m_verify;
    std::vector<std::string> lines;
    // Without a plan there is no name or address to word the access point by, so nothing is said
    // even after a failure.
    if (!verify.m_bAfterFailure || !outcome.m_pPlan)
        return lines;
    const CPlan& plan = *outcome.m_pPlan;
    const std::string strName = !plan.m_strApName.empty()       ? plan.m_strApName
                                : !plan.m_strMacAddress.empty() ? plan.m_strMacAddress
                                                                : plan.m_strAddress;
    const std::string strWho = strName + " (" + plan.m_strAddress + ")";
    // A read-back that found everything held gives one line. NoAnswer, Unchecked and NotRun give
    // no lines at all, since only NotTaken goes on below.
    if (verify.m_eResult == EVerify::Verified) {
        lines.push_back(FormatString(IDS_HELD_ALL, {strWho}));
        return lines;
    }
    if (verify.m_eResult != EVerify::NotTaken)
        return lines;
    // "Held none" needs both conditions: no item held, and every item not taken still at its old
    // value. For example, three items not taken, all three kept old and zero held gives
    // IDS_HELD_NONE. If one of the three holds some other value, the result is IDS_HELD_PART.
    const bool bNone =
        verify.m_nItemsHeld == 0 && verify.m_keptOld.size() == verify.m_notTaken.size();
    lines.push_back(FormatString(bNone ? IDS_HELD_NONE : IDS_HELD_PART, {strWho}));
    // For each item, the first matching branch wins. The MAC table left old is worded plainly.
    // Otherwise a MAC table with a known entry count (not negative) shows held versus planned
    // entries. A firmware item with a known acknowledged byte count shows those bytes out of the
    // image's bytes. A secret is named only by key. Anything else, including a MAC table or
    // firmware item whose count is negative, shows its current value and then its planned value.
    for (const CPlanItem& item : verify.m_notTaken) {
        const bool bOld = verify.KeptOld(item.m_strKey);
        if (item.m_strKey == "MAC_Table" && bOld)
            lines.push_back(FormatString(IDS_HELD_MAC_TABLE_OLD, {strName}));
        else if (item.m_strKey == "MAC_Table" && verify.m_nMacEntriesHeld >= 0)
            lines.push_back(
                FormatString(IDS_HELD_MAC_TABLE, {strName, std::to_string(verify.m_nMacEntriesHeld),
                                                  std::to_string(verify.m_nMacEntriesPlanned)}));
        else if (item.m_strKey == "Firmware" && verify.m_nImageBytesAcknowledged >= 0)
            lines.push_back(
                FormatString(IDS_HELD_FIRMWARE,
                             {strName, std::to_string(verify.m_nImageBytesAcknowledged),
                              std::to_string(verify.m_nImageBytes), PlanValueText(item, false)}));
        else if (item.m_bSecret)
            lines.push_back(FormatString(IDS_HELD_SECRET, {item.m_strKey}));
        else
            lines.push_back(FormatString(
                bOld ? IDS_HELD_ITEM_OLD : IDS_HELD_ITEM_OTHER,
                {item.m_strKey, PlanValueText(item, false), PlanValueText(item, true)}));
    }
    // The closing line tells the user to run the operation again and names it.
    lines.push_back(FormatString(IDS_HELD_AGAIN, {LoadString(OperationNounId(plan.m_eOperation))}));
    return lines;
}

// Keys are joined in the given order with ", ", so {"SSID", "Channel"} becomes "SSID, Channel"
// inside the sentence.
std::string BackupLeftOutText(const std::vector<std::string>& keys) {
    if (keys.empty())
        return {};
    std::string strKeys;
    for (const std::string& strKey : keys)
        strKeys += (strKeys.empty() ? "" : ", ") + strKey;
    return FormatString(IDS_BACKUP_LEFT_OUT, {strKeys});
}

// Each positive count adds its part, joined with "; ". A past-capacity count of 3 and a repeated
// count of 1 give those two parts in that order. Every part's text is formatted before add runs,
// but only positive counts append theirs. The past-capacity part also quotes the list's row limit
// from MacList.h.
std::string MacTableDropsText(const CMacTableDrops& drops) {
    if (!drops.Any())
        return {};
    std::string strParts;
    const auto add = [&](int nCount, const std::string& strPart) {
        if (nCount > 0)
            strParts += (strParts.empty() ? "" : "; ") + strPart;
    };
    add(drops.m_nPastCapacity,
        FormatString(IDS_MAC_DROPS_PAST_CAPACITY,
                     {std::to_string(drops.m_nPastCapacity), std::to_string(MAC_LIST_MAX_ROWS)}));
    add(drops.m_nOtherIndex,
        FormatString(IDS_MAC_DROPS_OTHER_INDEX, {std::to_string(drops.m_nOtherIndex)}));
    add(drops.m_nRepeated,
        FormatString(IDS_MAC_DROPS_REPEATED, {std::to_string(drops.m_nRepeated)}));
    add(drops.m_nBroadcast,
        FormatString(IDS_MAC_DROPS_BROADCAST, {std::to_string(drops.m_nBroadcast)}));
    return FormatString(IDS_MAC_TABLE_DROPS, {strParts});
}

// Each refusal has one sentence. A value that no case names gives an empty string.
std::string FleetFileRefusalText(EFleetFileRefusal eRefusal) {
    switch (eRefusal) {
    case EFleetFileRefusal::Folder:
        return LoadString(IDS_FLEET_FILE_FOLDER);
    case EFleetFileRefusal::NotAFile:
        return LoadString(IDS_FLEET_FILE_NOT_A_FILE);
    case EFleetFileRefusal::BrokenLink:
        return LoadString(IDS_FLEET_FILE_BROKEN_LINK);
    case EFleetFileRefusal::OtherOwner:
        return LoadString(IDS_FLEET_FILE_OTHER_OWNER);
    case EFleetFileRefusal::Writable:
        return LoadString(IDS_FLEET_FILE_WRITABLE);
    case EFleetFileRefusal::SharedFolder:
        return LoadString(IDS_FLEET_FILE_SHARED_FOLDER);
    case EFleetFileRefusal::ForeignLink:
        return LoadString(IDS_FLEET_FILE_FOREIGN_LINK);
    }
    return {};
}

// Unknown falls through to the empty return, the same as a cell that was not read.
std::string SecurityText(EWepMode eMode) {
    switch (eMode) {
    case EWepMode::Off:
        return LoadString(IDS_CELL_OFF);
    case EWepMode::Bits64:
        return LoadString(IDS_WEP_64BIT);
    case EWepMode::Bits128:
        return LoadString(IDS_WEP_128BIT);
    case EWepMode::Unknown:
        break;
    }
    return {};
}

// Available means the keyring can keep a password, so there is nothing to explain and the string
// is empty.
std::string StoreStateText(EStoreState eState) {
    switch (eState) {
    case EStoreState::Available:
        return {};
    case EStoreState::NoSessionBus:
        return LoadString(IDS_KEYRING_NO_SESSION_BUS);
    case EStoreState::NoService:
        return LoadString(IDS_KEYRING_NO_SERVICE);
    case EStoreState::NotAnswering:
        return LoadString(IDS_KEYRING_NOT_ANSWERING);
    case EStoreState::Failed:
        return LoadString(IDS_KEYRING_FAILED);
    }
    return {};
}

std::string MacFilterText(std::optional<bool> bOn) {
    // A filter state that was not read shows as an empty cell, not as "Off".
    if (!bOn)
        return {};
    return LoadString(*bOn ? IDS_CELL_ON : IDS_CELL_OFF);
}

std::string LastSeenText(std::optional<CInventoryClock::time_point> seen,
                         CInventoryClock::time_point now) {
    if (!seen)
        return {};
    // The POSIX localtime_r fills the caller's tm, so the two conversions below do not share any
    // static buffer.
    const auto localTime = [](CInventoryClock::time_point when) {
        const std::time_t tWhen = CInventoryClock::to_time_t(when);
        std::tm local{};
        localtime_r(&tWhen, &local);
        return local;
    };
    const std::tm when = localTime(*seen);
    const std::tm today = localTime(now);
    char szText[32] = {};
    // Both the year and the day of the year must match. The day alone would match the same date a
    // year apart. A match shows the time with seconds; otherwise the date is shown with hours and
    // minutes, without seconds, and 32 bytes hold either form for a four-digit year.
    const bool bToday = when.tm_year == today.tm_year && when.tm_yday == today.tm_yday;
    std::strftime(szText, sizeof szText, bToday ? "%H:%M:%S" : "%Y-%m-%d %H:%M", &when);
    return szText;
}

} // namespace orvan

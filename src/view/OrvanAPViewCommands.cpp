// SPDX-License-Identifier: GPL-3.0-or-later
// The menu and toolbar commands: each collects what the user chose, calls the operation
// on the opened access point and shows its outcome, then searches the list again when
// the access point changed.

#include <cctype>

#include <QDate>
#include <QDir>

#include "dialogs/APSettingsDlg.h"
#include "dialogs/DialogSupport.h"
#include "dialogs/HistoryDlg.h"
#include "dialogs/MacAccessDlg.h"
#include "dialogs/OpenAddressDlg.h"
#include "dialogs/PasswordDlg.h"
#include "dialogs/UpgradeDlg.h"
#include "operations/BackupRestore.h"
#include "operations/History.h"
#include "operations/OpenAccessPoint.h"
#include "operations/Session.h"
#include "operations/Settings.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "view/OrvanAPView.h"
#include "view/ScopedFlag.h"
#include "words/Words.h"

namespace orvan {

namespace {

// The backup file's filters: both show the files of both kinds of backup (fleet backups are
// named 0090D1000102.cfg, older ones end in .txt); restore then any file.
constexpr const char* BACKUP_FILTER =
    QT_TRANSLATE_NOOP("orvan::COrvanAPView", "Configuration Files (*.cfg *.txt)");
constexpr const char* RESTORE_FILTER =
    QT_TRANSLATE_NOOP("orvan::COrvanAPView", "Configuration Files (*.cfg *.txt);;All Files (*.*)");
constexpr const char* BACKUP_SUFFIX = "cfg";

// The process's current folder is put back when this ends: a dialog's file
// choice must not move it.
class CCurrentFolderKeeper {
public:
    CCurrentFolderKeeper() : m_strFolder(QDir::currentPath()) {}
    ~CCurrentFolderKeeper() { QDir::setCurrent(m_strFolder); }
    CCurrentFolderKeeper(const CCurrentFolderKeeper&) = delete;
    CCurrentFolderKeeper& operator=(const CCurrentFolderKeeper&) = delete;

private:
    QString m_strFolder;
};

// "path: why", for a message about a file.
std::string FileDetail(const std::string& strPath, const std::error_code& error) {
    std::string strDetail = DisplayOutsideText(strPath);
    if (error)
        strDetail += ": " + error.message();
    return strDetail;
}

} // namespace

// --- enable rules --------------------------------------------------------------------------

bool COrvanAPView::IsCommandEnabled(unsigned nId) const {
    if (IsFleetSelection())
        switch (nId) {
        case ID_RESET_ACCESS_POINT:
        case ID_FIRMWARE_UPGRADE:
        case ID_BACKUP:
        case ID_RESTORE:
            return !IsFleetRunning();
        case ID_APPLY_TEMPLATE:
            return !IsFleetRunning();
        case ID_SETTINGS:
        case ID_LOAD_DEFAULTS:
        case ID_MAC_ACCESS_CONTROL:
        case ID_CHANGE_PASSWORD:
        case ID_HISTORY:
            return false;
        default:
            break;
        }
    switch (nId) {
    case ID_APPLY_TEMPLATE:
        return false;
    case ID_FORGET_PASSWORD:
        return !m_bOperationBusy && FocusRowHasRememberedPassword();
    case ID_OPEN_ACCESS_POINT:
        return m_bEnableOpen;
    case ID_SETTINGS:
    case ID_LOAD_DEFAULTS:
    case ID_RESET_ACCESS_POINT:
    case ID_FIRMWARE_UPGRADE:
    case ID_BACKUP:
    case ID_RESTORE:
    case ID_HISTORY:
        return m_bEnableAccessPoint;
    case ID_MAC_ACCESS_CONTROL:
    case ID_CHANGE_PASSWORD:
        return m_bEnableNewFirmware;
    case ID_HELP:
        return m_bEnableHelp;
    default:
        return true;
    }
}

bool COrvanAPView::OnCommand(unsigned nId) {
    if (!IsCommandEnabled(nId))
        return false;
    // What the last write said stays in the status bar only until the next command.
    m_strWriteNote.clear();
    if (IsFleetSelection())
        switch (nId) {
        case ID_RESET_ACCESS_POINT:
            OnFleetReset();
            return true;
        case ID_FIRMWARE_UPGRADE:
            OnFleetUpgrade();
            return true;
        case ID_BACKUP:
            OnFleetBackup();
            return true;
        case ID_RESTORE:
            OnFleetRestore();
            return true;
        case ID_APPLY_TEMPLATE:
            OnFleetApplyTemplate();
            return true;
        default:
            break;
        }
    switch (nId) {
    case ID_CLEAR_LIST:
    case ID_FILE_NEW:
        ClearList();
        return true;
    case ID_REFRESH:
        OnRefresh();
        return true;
    case ID_OPEN_ACCESS_POINT:
        OnOpenAccessPoint();
        return true;
    case ID_SETTINGS:
        OnSettings();
        return true;
    case ID_LOAD_DEFAULTS:
        OnLoadDefaults();
        return true;
    case ID_RESET_ACCESS_POINT:
        OnResetAccessPoint();
        return true;
    case ID_FIRMWARE_UPGRADE:
        OnFirmwareUpgrade();
        return true;
    case ID_MAC_ACCESS_CONTROL:
        OnMacAccessControl();
        return true;
    case ID_CHANGE_PASSWORD:
        OnChangePassword();
        return true;
    case ID_BACKUP:
        OnBackup();
        return true;
    case ID_RESTORE:
        OnRestore();
        return true;
    case ID_HISTORY:
        OnHistory();
        return true;
    case ID_HELP:
        OnHelp();
        return true;
    case ID_FORGET_PASSWORD:
        OnForgetPassword();
        return true;
    default:
        return false;
    }
}

// --- commands ------------------------------------------------------------------------------

void COrvanAPView::OnRefresh() {
    RefreshList();
}

void COrvanAPView::OnOpenAccessPoint() {
    const int nSel = SelectedFocusedRow();
    if (nSel < 0) {
        COpenAddressDlg dlg(window());
        if (DialogHost().RunDialog(dlg) != QDialog::Accepted)
            return;
        m_strTypedAddress = dlg.m_strAddress;
        m_bAddressMode = true;
        m_nOpenedSlot = ROW_NONE;
    }
    if (nSel >= 0 && SlotOfRow(nSel) == m_nOpenedSlot && m_nOpenState == STATE_CONNECTED)
        return;
    OpenAccessPoint();
}

void COrvanAPView::OnLoadDefaults() {
    const std::string strAddress = m_session.Address();
    // Only an access point opened without a password comes back with what it was opened
    // with: the defaults replace the password.
    const bool bReopens = !m_session.PasswordEntered();
    // Asks first (default No).
    COutcome outcome;
    {
        CScopedFlag busy(m_bOperationBusy);
        outcome = LoadFactoryDefaults(m_session);
    }
    if (outcome.m_bCancelled && !outcome.IsWaitCancelled())
        return;
    if (!outcome.m_bOk) {
        ShowFailure(outcome);
        ShowStatusOutcome(outcome);
        return;
    }
    const std::string strDone =
        WithVerify(FormatString(IDS_STATUS_DEFAULTS_DONE, {strAddress}), outcome);
    if (bReopens) {
        ReopenAfterRestart(strDone, strAddress, m_session.Timings().nLongRefreshDelayMs);
        return;
    }
    // Its password is the factory one now: what was open is no longer.
    ForgetOpenedAccessPoint();
    ShowNothingOpen(ROW_NONE);
    ShowStatus(strDone + " " + LoadString(IDS_STATUS_MUST_OPEN_AGAIN));
}

void COrvanAPView::OnResetAccessPoint() {
    const std::string strAddress = m_session.Address();
    COutcome outcome;
    {
        CScopedFlag busy(m_bOperationBusy);
        outcome = RestartAccessPoint(m_session);
    }
    if (outcome.m_bCancelled && !outcome.IsWaitCancelled())
        return;
    if (!outcome.m_bOk) {
        ShowFailure(outcome);
        ShowStatusOutcome(outcome);
        return;
    }
    ReopenAfterRestart(FormatString(IDS_STATUS_RESTART_DONE, {strAddress}), strAddress, 0);
}

void COrvanAPView::OnSettings() {
    if (m_bOperationBusy)
        return;
    CSettingsOutcome read;
    {
        CScopedFlag busy(m_bOperationBusy);
        read = ReadSettings(m_session);
    }
    if (!read.m_bOk) {
        ShowFailure(read);
        ShowStatusOutcome(read);
        return;
    }
    const std::string strAddress = m_session.Address();
    int nResult = QDialog::Rejected;
    CApplySettingsOutcome applied;
    std::string strPrivacyNote;
    {
        CAPSettingsDlg dlg(m_session, DialogHost(), window());
        // The record brings the regulatory domain's name and channel range along.
        dlg.SetFromConfig(read.m_config);
        nResult = DialogHost().RunDialog(dlg);
        applied = dlg.ApplyOutcome();
        // Privacy's Apply wrote at once: the status bar says so whatever the settings did.
        if (const std::optional<COutcome>& privacy = dlg.PrivacyOutcome(); privacy)
            strPrivacyNote = privacy->m_bOk
                                 ? WithVerify(tr("The privacy settings of %1 were written.")
                                                  .arg(QString::fromStdString(strAddress))
                                                  .toStdString(),
                                              *privacy)
                                 : OutcomeText(*privacy);
    }
    if (nResult != QDialog::Accepted) {
        // Kept in front of the searches that follow, as a write's note is.
        if (!strPrivacyNote.empty()) {
            m_strWriteNote = strPrivacyNote;
            ShowSearchStatus();
        }
        return;
    }
    // The dialog wrote what changed and restarted the access point; it said what failed. A
    // value the access point did not take is named below, and it is open again all the same.
    if (!applied.m_bOk && applied.m_eFailure != EFailure::NotTaken) {
        ShowStatusOutcome(applied);
        return;
    }
    // Moved to a new address (asked about before the write): every later line names it.
    const std::string& strNewAddress = applied.m_strAddressAfterRestart;
    const std::string strDone =
        WithVerify(strNewAddress != strAddress
                       ? FormatString(IDS_STATUS_SETTINGS_DONE_MOVED, {strNewAddress, strAddress})
                       : FormatString(IDS_STATUS_SETTINGS_DONE, {strAddress}),
                   applied);
    ReopenAfterRestart(strPrivacyNote.empty() ? strDone : strPrivacyNote + " " + strDone,
                       strNewAddress, m_session.Timings().nShortRefreshDelayMs);
}

void COrvanAPView::OnFirmwareUpgrade() {
    if (m_bOperationBusy)
        return;
    CSettingsOutcome read;
    {
        CScopedFlag busy(m_bOperationBusy);
        read = ReadSettings(m_session);
    }
    if (!read.m_bOk) {
        ShowFailure(read);
        ShowStatusOutcome(read);
        return;
    }
    int nResult = QDialog::Rejected;
    {
        CUpgradeDlg dlg(m_session, DialogHost(), window());
        dlg.SetAccessPoint(m_session.Address(), read.m_config.m_strFirmwareVersion);
        CCurrentFolderKeeper folder;
        nResult = DialogHost().RunDialog(dlg);
    }
    if (nResult == QDialog::Accepted)
        RefreshList();
}

void COrvanAPView::OnMacAccessControl() {
    if (m_bOperationBusy)
        return;
    CScopedFlag busy(m_bOperationBusy);
    int nResult = QDialog::Rejected;
    std::string strNote;
    {
        CMacAccessDlg dlg(m_session, DialogHost(), window());
        CCurrentFolderKeeper folder;
        nResult = DialogHost().RunDialog(dlg);
        strNote = WithVerify(FormatString(IDS_STATUS_MAC_ACCESS_DONE, {m_session.Address()}),
                             dlg.WriteOutcome());
    }
    if (nResult == QDialog::Accepted) {
        RefreshList();
        m_strWriteNote = strNote;
        ShowSearchStatus();
    }
}

void COrvanAPView::OnChangePassword() {
    CPasswordDlg dlg(m_session, DialogHost(), window());
    {
        // The dialog sends the password on OK.
        CScopedFlag busy(m_bOperationBusy);
        if (DialogHost().RunDialog(dlg) != QDialog::Accepted)
            return;
    }
    const COutcome& outcome = dlg.Outcome();
    if (!outcome.m_bOk) {
        ShowFailure(outcome);
        ShowStatusOutcome(outcome);
        return;
    }
    // The new password is the session's now: the access point stays open with it.
    std::string strDone =
        WithVerify(FormatString(IDS_STATUS_PASSWORD_DONE, {m_session.Address()}), outcome);
    // A remembered password would be refused at the next open: the keyring gets the new one.
    if (m_pPasswordStore && m_nOpenedSlot >= 0 && m_nOpenedSlot < AccessPointCount()) {
        const std::string& strMac = Entry(m_nOpenedSlot).m_strMacAddress;
        if (ReplaceRememberedPassword(*m_pPasswordStore, strMac, dlg.ConfirmedPassword())) {
            strDone += " " + LoadString(IDS_STATUS_PASSWORD_REMEMBERED);
            if (const auto key = PasswordStoreKey(strMac))
                NoteRemembered(*key, true);
        }
    }
    ShowStatus(strDone);
}

void COrvanAPView::OnBackup() {
    const std::string strPath = ChooseBackupFile(true);
    if (strPath.empty())
        return;
    CBackupOutcome outcome;
    {
        CScopedFlag busy(m_bOperationBusy);
        outcome = BackupConfiguration(m_session, strPath);
    }
    if (outcome.m_bOk) {
        // What the file could not hold, or the answer held that no table can, is said.
        std::string strNotes;
        for (const std::string& strNote :
             {BackupLeftOutText(outcome.m_leftOutKeys), MacTableDropsText(outcome.m_macDrops)})
            if (!strNote.empty())
                strNotes += "\n\n" + strNote;
        // The file is named: the name may be the one offered, or go through a link.
        m_frontEnd.MessageBox(
            FormatString(IDS_BACKUP_DONE, {DisplayOutsideText(strPath)}) + strNotes,
            LoadString(IDS_APP_TITLE),
            strNotes.empty() ? MB_OK | MB_ICONINFORMATION : MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    switch (outcome.m_eFailure) {
    case EFailure::BackupTargetRefused:
    case EFailure::BackupFileFailed:
        ShowFailure(outcome, FileDetail(strPath, outcome.m_fileError));
        break;
    case EFailure::BackupLinkRefused:
        ShowFailure(outcome, FileDetail(outcome.m_strRefusedLink, outcome.m_fileError));
        break;
    case EFailure::BackupValueNotStorable:
        ShowFailure(outcome, outcome.m_strBadKey);
        break;
    default:
        ShowFailure(outcome);
        break;
    }
    ShowStatusOutcome(outcome);
}

void COrvanAPView::OnRestore() {
    const std::string strAddress = m_session.Address();
    const std::string strPath = ChooseBackupFile(false);
    if (strPath.empty())
        return;
    CRestoreOutcome outcome;
    {
        CScopedFlag busy(m_bOperationBusy);
        outcome = RestoreConfiguration(m_session, strPath);
    }
    FinishRestore(outcome, FormatString(IDS_STATUS_RESTORE_DONE, {strAddress}),
                  outcome.m_eFailure == EFailure::RestoreNotABackup && outcome.m_fileError
                      ? FileDetail(strPath, outcome.m_fileError)
                      : std::string());
}

void COrvanAPView::OnHistory() {
    if (m_bOperationBusy)
        return;
    CHistoryOutcome history;
    {
        CScopedFlag busy(m_bOperationBusy);
        history = ReadHistory(m_session);
    }
    if (!history.m_bOk) {
        ShowFailure(history);
        ShowStatusOutcome(history);
        return;
    }
    int nEntry = 0;
    {
        // The dialog reads the access point for each entry it compares.
        CScopedFlag busy(m_bOperationBusy);
        CHistoryDlg dlg(m_session, history, DialogHost(), window());
        if (DialogHost().RunDialog(dlg) != QDialog::Accepted)
            return;
        nEntry = dlg.RestoreEntry();
    }
    if (nEntry < 1 || nEntry > static_cast<int>(history.m_entries.size()))
        return;
    const std::string strAddress = m_session.Address();
    const CJournalEntry& entry = history.m_entries[static_cast<std::size_t>(nEntry - 1)];
    const std::string strTime = CHistoryDlg::TimeText(entry.m_strTime).toStdString();
    // The snapshot becomes a plan like a restore's, with its questions and its review.
    CRestoreOutcome outcome;
    {
        CScopedFlag busy(m_bOperationBusy);
        outcome = UndoChange(m_session, nEntry);
    }
    // What a snapshot cannot hold stays as the change left it: asked before the rest goes
    // back, No by default.
    if (outcome.m_eFailure == EFailure::UndoNotKept && !outcome.m_notUndone.empty() &&
        m_frontEnd.MessageBox(
            UndoNotHeldText(outcome.m_notUndone) + "\n\n" + LoadString(IDS_UNDO_PARTIAL_QUESTION),
            LoadString(IDS_APP_TITLE), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES) {
        CScopedFlag busy(m_bOperationBusy);
        outcome = UndoChange(m_session, nEntry, true);
    } else if (outcome.m_eFailure == EFailure::UndoNotKept) {
        ShowStatusOutcome(outcome);
        return;
    }
    // Refused before anything was sent, with the facts that say whose snapshot it is.
    std::string strRefused;
    if (outcome.m_eFailure == EFailure::SharedMac)
        strRefused = SharedMacText(outcome.m_otherAddresses);
    else if (outcome.m_eFailure == EFailure::MacChanged && !outcome.m_strExpectedMac.empty())
        strRefused = SnapshotOtherMacText(outcome.m_strExpectedMac, outcome.m_strReportedMac);
    if (!strRefused.empty()) {
        m_frontEnd.MessageBox(strRefused, LoadString(IDS_APP_TITLE), MB_OK | MB_ICONEXCLAMATION);
        ShowStatusOutcome(outcome);
        return;
    }
    FinishRestore(outcome, FormatString(IDS_STATUS_UNDO_DONE, {strAddress, strTime}), {});
}

void COrvanAPView::FinishRestore(const CRestoreOutcome& outcome, const std::string& strDone,
                                 const std::string& strFailureDetail) {
    if (outcome.m_bCancelled) {
        ShowStatusOutcome(outcome);
        return;
    }
    if (!outcome.WasDone(EStep::WriteSettings)) {
        // Refused before anything was written: the list stays as it is.
        ShowFailure(outcome, strFailureDetail);
        ShowStatusOutcome(outcome);
        return;
    }
    for (int i = 0; i < outcome.m_nMacEntriesFailed; ++i)
        ShowMessage(IDS_WRITE_MAC_ENTRY_FAILED, MB_OK | MB_ICONEXCLAMATION);
    // The failed entries were said one by one; the switch and the password were not.
    if (outcome.m_eFailure != EFailure::RestorePartial || outcome.m_nMacEntriesFailed == 0)
        ShowFailure(outcome);
    // Done, and what the read-back found.
    // A box has room for the items not taken one per line.
    std::string strVerify;
    for (const std::string& strLine : VerifyLines(outcome.m_verify))
        strVerify += (strVerify.empty() ? "" : "\n") + strLine;
    const std::string strLeft = UndoPartialText(outcome.m_notUndone);
    m_frontEnd.MessageBox(LoadString(IDS_RESTORE_DONE) +
                              (strVerify.empty() ? std::string() : "\n\n" + strVerify) +
                              (strLeft.empty() ? std::string() : "\n\n" + strLeft),
                          LoadString(IDS_APP_TITLE), MB_OK | MB_ICONINFORMATION);
    // Something may have changed, and the access point may be restarting.
    RefreshList();
    // A restore that failed part-way is no restore done: the status says what it holds.
    if (outcome.m_bOk) {
        m_strWriteNote = WithVerify(strDone, outcome);
    } else {
        m_strWriteNote = OutcomeText(outcome);
        for (const std::string& strLine : HeldLines(outcome))
            m_strWriteNote += " " + strLine;
    }
    ShowSearchStatus();
}

std::string COrvanAPView::BackupFileSuggestion(const std::string& strName,
                                               const std::string& strMac, const QDate& date) {
    std::string strStem;
    for (const char c : strName) {
        const auto uc = static_cast<unsigned char>(c);
        strStem +=
            std::isalnum(uc) != 0 || c == '-' || c == '_' || c == '.' || uc >= 0x80 ? c : '_';
    }
    // A leading dot would hide the file; a name of dots and marks alone names nothing.
    strStem.erase(0, strStem.find_first_not_of('.'));
    if (strStem.find_first_not_of("._") == std::string::npos) {
        strStem.clear();
        for (const char c : strMac)
            if (std::isxdigit(static_cast<unsigned char>(c)) != 0)
                strStem += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (strStem.empty())
        strStem = "backup";
    return strStem + "-" + date.toString(QStringLiteral("yyyy-MM-dd")).toStdString() + "." +
           BACKUP_SUFFIX;
}

std::string COrvanAPView::WithVerify(const std::string& strDone, const COutcome& outcome) {
    const std::string strVerify = VerifyStatusText(outcome);
    return strVerify.empty() ? strDone : strDone + " " + strVerify;
}

void COrvanAPView::OnHelp() {
    emit HelpRequested(IDH_MAIN);
}

// --- what the commands share ---------------------------------------------------------------

void COrvanAPView::SetFileChooser(std::shared_ptr<IFileChooser> pChooser) {
    m_pFileChooser = std::move(pChooser);
}

std::string COrvanAPView::ChooseBackupFile(bool bToWrite) {
    const CDialogHost host = DialogHost();
    std::string strSuggested;
    if (bToWrite && m_nOpenedSlot >= 0 && m_nOpenedSlot < static_cast<int>(m_apTable.size())) {
        const CAPEntry& entry = m_apTable[static_cast<std::size_t>(m_nOpenedSlot)];
        strSuggested =
            BackupFileSuggestion(entry.m_strName, entry.m_strMacAddress, QDate::currentDate());
    }
    const std::string strPath =
        bToWrite ? host.ChooseSaveFile(EFileKind::Backup, window(),
                                       tr("Back Up Access Point Settings").toStdString(),
                                       tr(BACKUP_FILTER).toStdString(), BACKUP_SUFFIX, strSuggested)
                 : host.ChooseOpenFile(EFileKind::Backup, window(),
                                       tr("Restore Access Point Settings").toStdString(),
                                       tr(RESTORE_FILTER).toStdString(), BACKUP_SUFFIX);
    if (!strPath.empty())
        m_strFilePath = strPath;
    return strPath;
}

void COrvanAPView::ReopenAfterRestart(const std::string& strDone, const std::string& strAddress,
                                      int nDelayMs) {
    const int nSlot = m_nOpenedSlot;
    SetSlotStatus(nSlot, STATE_CONNECTING);
    ShowStatus(strDone);
    COpenOutcome reopened;
    CSettingsOutcome read;
    {
        CScopedFlag busy(m_bOperationBusy);
        if (nDelayMs > 0) {
            m_frontEnd.BeginWaitCursor();
            WaitAlive(m_frontEnd, nDelayMs, m_session.Timings().nKeepAliveIntervalMs);
            m_frontEnd.EndWaitCursor();
        }
        reopened = ReopenAccessPoint(m_session, strAddress);
        // Its row shows what it holds now (a new name or address).
        if (reopened.m_bOk)
            read = ReadSettings(m_session);
    }
    if (!reopened.m_bOk) {
        ShowNothingOpen(ROW_NONE);
        ShowStatus(strDone + " " +
                   LoadString(reopened.IsWaitCancelled() ? IDS_STATUS_REOPEN_CANCELLED
                                                         : IDS_STATUS_NOT_OPEN_AGAIN));
        return;
    }
    m_strOpenedAddress = m_session.Address();
    if (nSlot >= 0 && nSlot < AccessPointCount()) {
        CAPEntry& entry = m_apTable[static_cast<std::size_t>(nSlot)];
        entry.m_strIpAddress = m_session.Address();
        entry.m_firmware =
            FirmwareVersionOf(reopened.m_firmware.m_nMajor, reopened.m_firmware.m_nMinor);
        if (read.m_bOk) {
            entry.m_strName = read.m_config.m_strApName;
            entry.m_strMacAddress = read.m_config.m_strMacAddress;
            entry.m_strSubnetMask = read.m_config.m_strIpMask;
        }
        const int nRow = RowOfSlot(nSlot);
        if (QTreeWidgetItem* pItem = topLevelItem(nRow))
            ShowEntry(*pItem, entry);
    }
    SetSlotStatus(nSlot, STATE_CONNECTED);
    SetGroups(true, NewFirmwareAllowed());
    ShowStatus(strDone + " " + LoadString(IDS_STATUS_OPEN_AGAIN));
}

// --- remembered passwords --------------------------------------------------------------------

std::optional<std::string> COrvanAPView::StoreKeyOfRow(int nRow) const {
    const int nSlot = SlotOfRow(nRow);
    if (nSlot < 0)
        return std::nullopt;
    return PasswordStoreKey(Entry(nSlot).m_strMacAddress);
}

bool COrvanAPView::FocusRowHasRememberedPassword() const {
    QTreeWidgetItem* pFocus = currentItem();
    if (!pFocus)
        return false;
    const std::optional<std::string> key = StoreKeyOfRow(indexOfTopLevelItem(pFocus));
    return key && m_rememberedKeys.count(*key) != 0;
}

void COrvanAPView::LookUpFocusRowPassword() {
    // While an open waits the store is asked by the open itself.
    if (!m_pPasswordStore || m_bOperationBusy || !currentItem())
        return;
    const std::optional<std::string> key = StoreKeyOfRow(indexOfTopLevelItem(currentItem()));
    if (!key || m_lookedUpKeys.count(*key) != 0 ||
        m_pPasswordStore->State() != EStoreState::Available)
        return;
    m_lookedUpKeys.insert(*key);
    bool bRemembered = false;
    {
        // The keyring's answer is waited for with the window painted; no command meanwhile.
        CScopedFlag busy(m_bOperationBusy);
        bRemembered = IsRemembered(*m_pPasswordStore, *key);
    }
    NoteRemembered(*key, bRemembered);
}

void COrvanAPView::NoteRemembered(const std::string& strKey, bool bRemembered) {
    m_lookedUpKeys.insert(strKey);
    if (bRemembered)
        m_rememberedKeys.insert(strKey);
    else
        m_rememberedKeys.erase(strKey);
    emit CommandStateChanged();
}

void COrvanAPView::OnForgetPassword() {
    QTreeWidgetItem* pFocus = currentItem();
    if (!pFocus || !m_pPasswordStore)
        return;
    const std::optional<std::string> key = StoreKeyOfRow(indexOfTopLevelItem(pFocus));
    if (!key)
        return;
    bool bForgotten = false;
    {
        CScopedFlag busy(m_bOperationBusy);
        bForgotten = m_pPasswordStore->Forget(*key);
    }
    if (bForgotten)
        NoteRemembered(*key, false);
    ShowStatus(FormatString(bForgotten ? IDS_STATUS_PASSWORD_FORGOTTEN : IDS_STATUS_FORGET_FAILED,
                            {*key}));
    emit CommandStateChanged();
}

} // namespace orvan

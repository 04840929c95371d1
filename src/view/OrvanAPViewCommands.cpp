// The menu and toolbar commands: each collects what the user chose, calls the operation
// on the opened access point and shows its outcome, then searches the list again when
// the access point changed.

#include <QDir>

#include "dialogs/APSettingsDlg.h"
#include "dialogs/DialogSupport.h"
#include "dialogs/MacAccessDlg.h"
#include "dialogs/OpenAddressDlg.h"
#include "dialogs/PasswordDlg.h"
#include "dialogs/UpgradeDlg.h"
#include "operations/BackupRestore.h"
#include "operations/Session.h"
#include "operations/Settings.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "view/OrvanAPView.h"
#include "view/ScopedFlag.h"

namespace orvan {

namespace {

// The backup file's filters: backup offers text files only, restore any file.
constexpr const char* BACKUP_FILTER =
    QT_TRANSLATE_NOOP("orvan::COrvanAPView", "Configuration Files (*.txt)");
constexpr const char* RESTORE_FILTER =
    QT_TRANSLATE_NOOP("orvan::COrvanAPView", "Configuration Files (*.txt);;All Files (*.*)");
constexpr const char* BACKUP_SUFFIX = "txt";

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

void COrvanAPView::SetGroups(bool bAccessPoint, bool bNewFirmware) {
    m_bEnableAccessPoint = bAccessPoint;
    m_bEnableNewFirmware = bNewFirmware;
    emit CommandStateChanged();
}

bool COrvanAPView::NewFirmwareAllowed() const {
    return NewFirmwareCommandsAllowed(m_session);
}

bool COrvanAPView::IsCommandEnabled(unsigned nId) const {
    switch (nId) {
    case ID_OPEN_ACCESS_POINT:
        return m_bEnableOpen;
    case ID_SETTINGS:
    case ID_LOAD_DEFAULTS:
    case ID_RESET_ACCESS_POINT:
    case ID_FIRMWARE_UPGRADE:
    case ID_BACKUP:
    case ID_RESTORE:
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
    case ID_HELP:
        OnHelp();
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
        m_nOpenedRow = ROW_NONE;
    }
    if (nSel >= 0 && nSel == m_nOpenedRow && m_nOpenState == STATE_CONNECTED)
        return;
    OpenAccessPoint();
}

void COrvanAPView::OnLoadDefaults() {
    // Asks first (default No).
    const COutcome outcome = LoadFactoryDefaults(m_session);
    if (outcome.m_bCancelled)
        return;
    if (!outcome.m_bOk) {
        ShowFailure(outcome);
        return;
    }
    RefreshListAfter(m_session.Timings().nLongRefreshDelayMs);
}

void COrvanAPView::OnResetAccessPoint() {
    const COutcome outcome = RestartAccessPoint(m_session);
    if (outcome.m_bCancelled)
        return;
    if (!outcome.m_bOk) {
        ShowFailure(outcome);
        return;
    }
    RefreshList();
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
        return;
    }
    int nResult = QDialog::Rejected;
    {
        CAPSettingsDlg dlg(m_session, DialogHost(), window());
        // The record brings the regulatory domain's name and channel range along.
        dlg.SetFromConfig(read.m_config);
        nResult = DialogHost().RunDialog(dlg);
    }
    // The dialog wrote what changed and restarted the access point.
    if (nResult == QDialog::Accepted)
        RefreshListAfter(m_session.Timings().nShortRefreshDelayMs);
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
    {
        CMacAccessDlg dlg(m_session, DialogHost(), window());
        CCurrentFolderKeeper folder;
        nResult = DialogHost().RunDialog(dlg);
    }
    if (nResult == QDialog::Accepted)
        RefreshList();
}

void COrvanAPView::OnChangePassword() {
    CPasswordDlg dlg(m_session, DialogHost(), window());
    if (DialogHost().RunDialog(dlg) != QDialog::Accepted)
        return;
    const COutcome outcome =
        ChangePassword(m_session, dlg.ConfirmedPassword(), dlg.ConfirmedPassword());
    if (!outcome.m_bOk) {
        ShowFailure(outcome);
        return;
    }
    RefreshList();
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
        ShowMessage(IDS_BACKUP_DONE, MB_OK | MB_ICONINFORMATION);
        return;
    }
    switch (outcome.m_nErrorId) {
    case IDS_BACKUP_TARGET_REFUSED:
    case IDS_BACKUP_FILE_FAILED:
        ShowFailure(outcome, FileDetail(strPath, outcome.m_fileError));
        break;
    case IDS_BACKUP_VALUE_NOT_STORABLE:
        ShowFailure(outcome, outcome.m_strBadKey);
        break;
    default:
        ShowFailure(outcome);
        break;
    }
}

void COrvanAPView::OnRestore() {
    const std::string strPath = ChooseBackupFile(false);
    if (strPath.empty())
        return;
    CRestoreOutcome outcome;
    {
        CScopedFlag busy(m_bOperationBusy);
        outcome = RestoreConfiguration(m_session, strPath);
    }
    if (outcome.m_bCancelled)
        return;
    if (!outcome.WasDone(EStep::WriteSettings)) {
        // Refused before anything was written: the list stays as it is.
        ShowFailure(outcome, outcome.m_nErrorId == IDS_RESTORE_NOT_A_BACKUP && outcome.m_fileError
                                 ? FileDetail(strPath, outcome.m_fileError)
                                 : std::string());
        return;
    }
    for (int i = 0; i < outcome.m_nMacEntriesFailed; ++i)
        ShowMessage(IDS_WRITE_MAC_ENTRY_FAILED, MB_OK | MB_ICONEXCLAMATION);
    // The failed entries were said one by one; the switch and the password were not.
    if (outcome.m_nErrorId != IDS_RESTORE_PARTIAL || outcome.m_nMacEntriesFailed == 0)
        ShowFailure(outcome);
    ShowMessage(IDS_RESTORE_DONE, MB_OK | MB_ICONINFORMATION);
    // Something may have changed, and the access point may be restarting.
    RefreshList();
}

void COrvanAPView::OnHelp() {
    emit HelpRequested(IDH_MAIN);
}

// --- what the commands share ---------------------------------------------------------------

void COrvanAPView::SetFileChooser(std::shared_ptr<IFileChooser> pChooser) {
    m_pFileChooser = std::move(pChooser);
}

CDialogHost COrvanAPView::DialogHost() {
    CDialogHost host;
    host.fnHelp = [this](unsigned nTopic) { emit HelpRequested(nTopic); };
    host.pFileChooser = m_pFileChooser;
    host.fnRunDialog = m_fnRunDialog;
    return host;
}

std::string COrvanAPView::ChooseBackupFile(bool bToWrite) {
    const CDialogHost host = DialogHost();
    IFileChooser& chooser = host.FileChooser();
    const std::string strPath =
        bToWrite
            ? chooser.GetSaveFileName(window(), tr("Back Up Access Point Settings").toStdString(),
                                      tr(BACKUP_FILTER).toStdString(), BACKUP_SUFFIX)
            : chooser.GetOpenFileName(window(), tr("Restore Access Point Settings").toStdString(),
                                      tr(RESTORE_FILTER).toStdString(), BACKUP_SUFFIX);
    if (!strPath.empty())
        m_strFilePath = strPath;
    return strPath;
}

void COrvanAPView::ShowFailure(const COutcome& outcome, const std::string& strDetail) {
    ShowOutcome(m_frontEnd, outcome, MB_OK | MB_ICONEXCLAMATION, strDetail);
}

void COrvanAPView::ShowMessage(unsigned nTextId, unsigned nStyle) {
    m_frontEnd.MessageBox(LoadString(nTextId), LoadString(IDS_APP_TITLE), nStyle);
}

void COrvanAPView::RefreshListAfter(int nDelayMs) {
    if (nDelayMs > 0) {
        m_frontEnd.BeginWaitCursor();
        WaitAlive(m_frontEnd, nDelayMs, m_session.Timings().nKeepAliveIntervalMs);
        m_frontEnd.EndWaitCursor();
    }
    RefreshList();
}

} // namespace orvan

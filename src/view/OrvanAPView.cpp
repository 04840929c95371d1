#include "view/OrvanAPView.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include <QDir>
#include <QHeaderView>
#include <QMouseEvent>

#include "common/FirmwareVersion.h"
#include "common/FrontEnd.h"
#include "common/SecretMemory.h"
#include "dialogs/APSettingsDlg.h"
#include "dialogs/DialogSupport.h"
#include "dialogs/MacAccessDlg.h"
#include "dialogs/OpenAddressDlg.h"
#include "dialogs/PasswordDlg.h"
#include "dialogs/PasswordPromptDlg.h"
#include "dialogs/UpgradeDlg.h"
#include "files/BackupRestore.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "snmp/SnmpManager.h"

namespace orvan {

namespace {

QString Text(unsigned nId) {
    return QString::fromStdString(LoadString(nId));
}

// A listed access point's generation, by the firmware rule on its two version numbers.
bool IsNewFirmwareEntry(const CAPEntry& entry) {
    return !IsOldFirmware(entry.m_nVersionMajor, entry.m_nVersionMinor);
}

// The backup file's filters: backup offers text files only, restore any file.
constexpr const char* BACKUP_FILTER = "Configuration Files (*.txt)";
constexpr const char* RESTORE_FILTER = "Configuration Files (*.txt);;All Files (*.*)";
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

// Sets a flag for the life of a scope.
class CFlagHolder {
public:
    explicit CFlagHolder(bool& bFlag) : m_bFlag(bFlag) { m_bFlag = true; }
    ~CFlagHolder() { m_bFlag = false; }
    CFlagHolder(const CFlagHolder&) = delete;
    CFlagHolder& operator=(const CFlagHolder&) = delete;

private:
    bool& m_bFlag;
};

struct CColumn {
    unsigned nHeaderId;
    int nWidth;
};
constexpr std::array<CColumn, 5> kColumns{{{IDS_COLUMN_NAME, 80},
                                           {IDS_COLUMN_MAC_ADDRESS, 150},
                                           {IDS_COLUMN_IP_ADDRESS, 150},
                                           {IDS_COLUMN_SUBNET_MASK, 150},
                                           {IDS_COLUMN_STATUS, 180}}};
constexpr int COLUMN_STATUS = 4;
// Status texts longer than this are cut.
constexpr int MAX_STATUS_LENGTH = 31;

} // namespace

COrvanAPView::COrvanAPView(IFrontEnd& frontEnd, DialogRunner fnRunDialog, const CTimings& timings,
                           QWidget* pParent)
    : QTreeWidget(pParent), m_frontEnd(frontEnd), m_fnRunDialog(std::move(fnRunDialog)),
      m_timings(timings) {
    setObjectName(QStringLiteral("accessPointList"));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);

    m_timerDiscovery.setSingleShot(true);
    m_timerFirstDiscovery.setSingleShot(true);
    connect(&m_timerDiscovery, &QTimer::timeout, this, [this] { OnTimer(TIMER_DISCOVERY); });
    connect(&m_timerFirstDiscovery, &QTimer::timeout, this,
            [this] { OnTimer(TIMER_FIRST_DISCOVERY); });
}

void COrvanAPView::OnInitialUpdate(CSnmpManager* pSnmp) {
    m_pSnmp = pSnmp;
    m_bEnableHelp = true;
    m_bEnableOpen = true;
    m_bEnableAccessPoint = false;
    m_bEnableNewFirmware = false;
    m_bPasswordEntered = false;

    QStringList headers;
    for (const CColumn& column : kColumns)
        headers << Text(column.nHeaderId);
    setColumnCount(static_cast<int>(kColumns.size()));
    setHeaderLabels(headers);
    QHeaderView* pHeader = header();
    pHeader->setDefaultAlignment(Qt::AlignCenter);
    pHeader->setSectionsMovable(false);
    pHeader->setStretchLastSection(false);
    for (int i = 0; i < static_cast<int>(kColumns.size()); ++i)
        setColumnWidth(i, kColumns[static_cast<std::size_t>(i)].nWidth);

    m_strOpenedAddress = LoadString(IDS_NO_ACCESS_POINT_OPEN);
    m_nOpenedRow = ROW_NONE;
    emit CommandStateChanged();
    m_timerFirstDiscovery.start(m_timings.nDiscoveryStartDelayMs);
}

// --- discovery cycle -----------------------------------------------------------------------

void COrvanAPView::OnTimer(int nId) {
    if (nId == TIMER_DISCOVERY)
        m_timerDiscovery.stop();
    else if (nId == TIMER_FIRST_DISCOVERY)
        m_timerFirstDiscovery.stop();

    if (nId == TIMER_FIRST_DISCOVERY) {
        RefreshList();
    } else if (nId == TIMER_DISCOVERY) {
        const int nOldTick = m_nDiscoveryTick++;
        if (nOldTick < m_timings.nDiscoveryPolls) {
            m_timerDiscovery.start(m_timings.nDiscoveryTickMs);
            Poll();
        } else if (m_nPollDepth > 0) {
            m_bFillPending = true;
        } else {
            FillList();
        }
    }
}

void COrvanAPView::RefreshList() {
    ForgetOpenedAccessPoint();
    clear();
    m_bEnableOpen = true;
    SetGroups(false, false);
    m_nOpenedRow = ROW_NONE;
    m_nOpenState = STATE_NONE;
    m_nDiscoveryTick = 1;
    m_nAPCount = 0;
    m_bFillPending = false;
    m_timerDiscovery.start(m_timings.nDiscoveryTickMs);
    emit StatusText(Text(IDS_STATUS_SEARCHING));
    Poll();
}

void COrvanAPView::Poll() {
    if (!m_pSnmp)
        return;
    ++m_nPollDepth;
    m_pSnmp->DiscoverAccessPoints(&m_nAPCount, m_apTable.data());
    --m_nPollDepth;
    if (m_nPollDepth == 0 && m_bFillPending) {
        m_bFillPending = false;
        FillList();
    }
}

void COrvanAPView::FillList() {
    emit StatusText(Text(IDS_STATUS_SEARCH_DONE));
    const int nCount = std::clamp(m_nAPCount, 0, MAX_AP_ENTRIES);
    for (int i = 0; i < nCount; ++i) {
        const CAPEntry& entry = m_apTable[static_cast<std::size_t>(i)];
        InsertAccessPointRow(entry.m_strName, entry.m_strMacAddress, entry.m_strIpAddress,
                             entry.m_strSubnetMask, std::string(), i);
    }
    emit DiscoveryFinished();
}

void COrvanAPView::ClearList() {
    ForgetOpenedAccessPoint();
    clear();
    m_nOpenedRow = ROW_NONE;
    m_bEnableOpen = true;
    SetGroups(false, false);
}

// --- rows ----------------------------------------------------------------------------------

void COrvanAPView::InsertAccessPointRow(std::string strName, std::string strMac, std::string strIp,
                                        std::string strMask, std::string strStatus, int nSlot) {
    auto* pItem = new QTreeWidgetItem(this);
    // What an access point sends is shown on one line, control characters escaped.
    const std::array<const std::string*, 5> texts{&strName, &strMac, &strIp, &strMask, &strStatus};
    for (int i = 0; i < static_cast<int>(texts.size()); ++i) {
        pItem->setText(i, ShownDeviceText(*texts[static_cast<std::size_t>(i)]));
        pItem->setTextAlignment(i, Qt::AlignCenter);
    }
    pItem->setData(0, Qt::UserRole, nSlot);
}

int COrvanAPView::SlotOfRow(int nRow) const {
    const QTreeWidgetItem* pItem = topLevelItem(nRow);
    if (!pItem)
        return -1;
    bool bOk = false;
    const int nSlot = pItem->data(0, Qt::UserRole).toInt(&bOk);
    return bOk && nSlot >= 0 && nSlot < m_nAPCount ? nSlot : -1;
}

void COrvanAPView::SetRowStatus(int nRow, int nState) {
    QString strState;
    switch (nState) {
    case STATE_FAILED:
        strState = Text(IDS_STATE_FAILED);
        break;
    case STATE_CONNECTED:
        strState = Text(IDS_STATE_CONNECTED);
        break;
    case STATE_CONNECTING:
        strState = Text(IDS_STATE_CONNECTING);
        break;
    default:
        break;
    }
    strState.truncate(MAX_STATUS_LENGTH);
    for (int i = 0; i < topLevelItemCount(); ++i)
        topLevelItem(i)->setText(COLUMN_STATUS, i == nRow ? strState : QString());
    m_nOpenState = nState;
}

int COrvanAPView::SelectedFocusedRow() const {
    QTreeWidgetItem* pItem = currentItem();
    if (!pItem || !pItem->isSelected())
        return -1;
    return indexOfTopLevelItem(pItem);
}

// --- opening -------------------------------------------------------------------------------

void COrvanAPView::OpenAccessPoint() {
    if (!m_pSnmp)
        return;
    const int nSel = SelectedFocusedRow();
    if (m_bAddressMode) {
        // Address mode ends with this attempt, whatever its outcome.
        m_bAddressMode = false;
        OpenTypedAddress(nSel);
        return;
    }
    if (m_bOperationBusy)
        return;
    const int nSlot = SlotOfRow(nSel);
    if (nSlot < 0)
        return;
    // Copies: the table may be refilled by a timer while a request waits.
    const CAPEntry entry = m_apTable[static_cast<std::size_t>(nSlot)];

    std::string strCommunity = m_pSnmp->Settings().strDefaultCommunity;
    const CSecretWiper wiper(strCommunity);
    bool bPasswordEntered = false;
    if (IsNewFirmwareEntry(entry)) {
        CPasswordPromptDlg dlg(window());
        if (DialogHost().RunDialog(dlg) != QDialog::Accepted)
            return;
        strCommunity = dlg.m_strPassword;
        bPasswordEntered = true;
    }
    m_bPasswordEntered = bPasswordEntered;

    SetRowStatus(nSel, STATE_CONNECTING);
    m_bOperationBusy = true;
    const bool bConnected = m_pSnmp->ConnectToAgent(entry.m_strIpAddress, strCommunity);
    m_bOperationBusy = false;
    if (!bConnected) {
        ForgetOpenedAccessPoint();
        SetRowStatus(nSel, STATE_FAILED);
        m_strOpenedAddress = LoadString(IDS_NO_ACCESS_POINT_OPEN);
        SetGroups(false, false);
        m_nOpenedRow = ROW_FAILED;
        return;
    }

    m_bOperationBusy = true;
    const int nWritable = m_pSnmp->CheckWriteAccess();
    m_bOperationBusy = false;
    if (!nWritable) {
        // A refused password opens nothing: no command may run with it.
        ForgetOpenedAccessPoint();
        SetRowStatus(nSel, STATE_FAILED);
        m_strOpenedAddress = LoadString(IDS_NO_ACCESS_POINT_OPEN);
        SetGroups(false, false);
        m_nOpenedRow = ROW_FAILED;
        return;
    }

    SetRowStatus(nSel, STATE_CONNECTED);
    m_strOpenedAddress = entry.m_strIpAddress;
    m_bOpenedNewFirmware = !m_pSnmp->IsOldFirmware();
    m_nOpenedRow = nSel;
    SetGroups(true, NewFirmwareAllowed());
}

void COrvanAPView::OpenTypedAddress(int nSel) {
    CPasswordPromptDlg dlg(window());
    if (DialogHost().RunDialog(dlg) != QDialog::Accepted)
        return;
    std::string strCommunity = dlg.m_strPassword;
    const CSecretWiper wiper(strCommunity);
    const std::string strAddress = m_strTypedAddress;
    m_bPasswordEntered = true;

    m_bOperationBusy = true;
    const bool bConnected = m_pSnmp->ConnectToAgent(strAddress, strCommunity);
    m_bOperationBusy = false;
    if (!bConnected) {
        ForgetOpenedAccessPoint();
        m_strOpenedAddress = LoadString(IDS_NO_ACCESS_POINT_OPEN);
        SetGroups(false, false);
        m_nOpenedRow = ROW_FAILED;
        m_frontEnd.MessageBox(LoadString(IDS_CONNECT_FAILED), LoadString(IDS_APP_TITLE),
                              MB_OK | MB_ICONEXCLAMATION);
        return;
    }

    m_bOperationBusy = true;
    const int nWritable = m_pSnmp->CheckWriteAccess();
    m_bOperationBusy = false;
    if (!nWritable) {
        ForgetOpenedAccessPoint();
        SetRowStatus(nSel, STATE_FAILED);
        m_strOpenedAddress = LoadString(IDS_NO_ACCESS_POINT_OPEN);
        SetGroups(false, false);
        return;
    }

    m_strOpenedAddress = strAddress;
    m_bOpenedNewFirmware = !m_pSnmp->IsOldFirmware();
    SetGroups(true, NewFirmwareAllowed());

    CAPConfig config;
    m_bOperationBusy = true;
    const bool bRead = m_pSnmp->GetConfigurationValues(&config);
    m_bOperationBusy = false;
    if (!bRead) {
        m_frontEnd.MessageBox(LoadString(IDS_READ_CONFIG_FAILED), LoadString(IDS_APP_TITLE),
                              MB_OK | MB_ICONEXCLAMATION);
        return;
    }

    const CFirmwareVersion firmware = ParseFirmwareVersion(config.m_strFirmwareVersion);
    // A version text that is not "major.minor..." counts as old firmware.
    if (!firmware.m_bHasNumbers || !firmware.IsNew()) {
        m_bOpenedNewFirmware = false;
        SetGroups(m_bEnableAccessPoint, false);
    }
    AddOrSelectOpenedRow(config.m_strApName, config.m_strMacAddress, config.m_strIpAddress,
                         config.m_strIpMask, firmware);
}

void COrvanAPView::AddOrSelectOpenedRow(std::string strName, std::string strMac, std::string strIp,
                                        std::string strMask, const CFirmwareVersion& firmware) {
    // Compared with the texts as the access point sent them, not as the row shows them.
    for (int nRow = 0; nRow < topLevelItemCount(); ++nRow) {
        const int nRowSlot = SlotOfRow(nRow);
        if (nRowSlot < 0)
            continue;
        const CAPEntry& listed = m_apTable[static_cast<std::size_t>(nRowSlot)];
        if (listed.m_strName == strName && listed.m_strMacAddress == strMac &&
            listed.m_strIpAddress == strIp && listed.m_strSubnetMask == strMask) {
            SetRowStatus(nRow, STATE_CONNECTED);
            setCurrentItem(topLevelItem(nRow));
            m_nOpenedRow = nRow;
            return;
        }
    }

    if (m_nAPCount < 0 || m_nAPCount >= MAX_AP_ENTRIES) {
        // The table is full: the access point is open but gets no row.
        SetRowStatus(-1, STATE_CONNECTED);
        return;
    }
    const int nSlot = m_nAPCount;
    InsertAccessPointRow(strName, strMac, strIp, strMask, "Connected", nSlot);
    const int nRow = topLevelItemCount() - 1;
    // Only one row shows a state.
    for (int i = 0; i < nRow; ++i)
        topLevelItem(i)->setText(COLUMN_STATUS, QString());
    m_nOpenedRow = nRow;
    m_nOpenState = STATE_CONNECTED;
    CAPEntry& entry = m_apTable[static_cast<std::size_t>(nSlot)];
    entry.m_strName = strName;
    entry.m_strMacAddress = strMac;
    entry.m_strIpAddress = strIp;
    entry.m_strSubnetMask = strMask;
    entry.m_nVersionMajor = firmware.m_nMajor;
    entry.m_nVersionMinor = firmware.m_nMinor;
    ++m_nAPCount;
    setCurrentItem(topLevelItem(nRow));
}

// --- mouse ---------------------------------------------------------------------------------

void COrvanAPView::mousePressEvent(QMouseEvent* pEvent) {
    // A click on empty space deselects, as in a report list; the focus row stays.
    if (!itemAt(pEvent->position().toPoint()))
        clearSelection();
    QTreeWidget::mousePressEvent(pEvent);
}

void COrvanAPView::mouseReleaseEvent(QMouseEvent* pEvent) {
    QTreeWidget::mouseReleaseEvent(pEvent);
    if (pEvent->button() == Qt::LeftButton)
        OnClick();
}

void COrvanAPView::mouseDoubleClickEvent(QMouseEvent* pEvent) {
    const int nSel = SelectedFocusedRow();
    if (nSel < 0) {
        pEvent->accept();
        return;
    }
    m_bAddressMode = false;
    if (!(nSel == m_nOpenedRow && m_nOpenState == STATE_CONNECTED))
        OpenAccessPoint();
    QTreeWidget::mouseDoubleClickEvent(pEvent);
}

void COrvanAPView::OnClick() {
    QTreeWidgetItem* pFocus = currentItem();
    if (!pFocus)
        return;
    const int nRow = indexOfTopLevelItem(pFocus);
    m_bEnableOpen = true;
    if (nRow != m_nOpenedRow)
        SetGroups(false, false);
    else
        SetGroups(true, NewFirmwareAllowed());
}

// --- commands ------------------------------------------------------------------------------

void COrvanAPView::SetGroups(bool bAccessPoint, bool bNewFirmware) {
    m_bEnableAccessPoint = bAccessPoint;
    m_bEnableNewFirmware = bNewFirmware;
    emit CommandStateChanged();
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
    if (!m_pSnmp)
        return;
    if (RunConfirmedCommand(IDS_CONFIRM_LOAD_DEFAULTS, &CSnmpManager::LoadDefaults,
                            IDS_LOAD_DEFAULTS_FAILED))
        RefreshListAfter(m_timings.nLongRefreshDelayMs);
}

void COrvanAPView::OnResetAccessPoint() {
    if (!m_pSnmp)
        return;
    if (RunConfirmedCommand(IDS_CONFIRM_RESET, &CSnmpManager::ResetAccessPoint, IDS_RESET_FAILED))
        RefreshList();
}

void COrvanAPView::OnSettings() {
    if (!m_pSnmp || m_bOperationBusy)
        return;
    CAPConfig config;
    if (!ReadConfiguration(config))
        return;
    int nResult = QDialog::Rejected;
    {
        CAPSettingsDlg dlg(*m_pSnmp, DialogHost(), window());
        // The record brings the regulatory domain's name and channel range along.
        dlg.SetFromConfig(config);
        nResult = DialogHost().RunDialog(dlg);
    }
    // The dialog wrote what changed and restarted the access point itself.
    if (nResult == QDialog::Accepted)
        RefreshListAfter(m_timings.nShortRefreshDelayMs);
}

void COrvanAPView::OnFirmwareUpgrade() {
    if (!m_pSnmp || m_bOperationBusy)
        return;
    CAPConfig config;
    if (!ReadConfiguration(config))
        return;
    int nResult = QDialog::Rejected;
    {
        CUpgradeDlg dlg(m_pSnmp->FrontEnd(), m_pSnmp->Settings().nTftpPort, m_pSnmp->Timings(),
                        DialogHost(), window());
        dlg.SetAccessPoint(m_strOpenedAddress, config.m_strFirmwareVersion);
        CCurrentFolderKeeper folder;
        nResult = DialogHost().RunDialog(dlg);
    }
    if (nResult == QDialog::Accepted)
        RefreshList();
}

void COrvanAPView::OnMacAccessControl() {
    if (!m_pSnmp || m_bOperationBusy)
        return;
    CFlagHolder busy(m_bOperationBusy);
    int nResult = QDialog::Rejected;
    {
        CMacAccessDlg dlg(*m_pSnmp, DialogHost(), window());
        CCurrentFolderKeeper folder;
        nResult = DialogHost().RunDialog(dlg);
    }
    if (nResult == QDialog::Accepted)
        RefreshList();
}

void COrvanAPView::OnChangePassword() {
    if (!m_pSnmp)
        return;
    CPasswordDlg dlg(m_frontEnd, DialogHost(), window());
    if (DialogHost().RunDialog(dlg) != QDialog::Accepted)
        return;
    if (!m_pSnmp->SetPassword(dlg.ConfirmedPassword())) {
        ShowMessage(IDS_SET_PASSWORD_FAILED);
        return;
    }
    RefreshList();
}

void COrvanAPView::OnBackup() {
    if (!m_pSnmp)
        return;
    const std::string strPath = ChooseBackupFile(true);
    if (strPath.empty())
        return;

    CBackupOutcome outcome;
    {
        CFlagHolder busy(m_bOperationBusy);
        outcome = BackupConfiguration(*m_pSnmp, strPath);
    }
    // The other outcomes were reported on the way.
    switch (outcome.m_eResult) {
    case EBackupResult::FileError:
        ShowMessage(tr("The backup file %1 could not be written: %2.\n\n"
                       "A file of that name that was there before is unchanged.")
                        .arg(QString::fromStdString(strPath),
                             QString::fromStdString(outcome.m_error.message()))
                        .toStdString());
        break;
    case EBackupResult::TargetRefused:
        ShowMessage(tr("The backup file %1 cannot be written: %2.\n\n"
                       "Nothing was written.")
                        .arg(QString::fromStdString(strPath),
                             QString::fromStdString(outcome.m_error.message()))
                        .toStdString());
        break;
    case EBackupResult::ValueNotStorable:
        ShowMessage(tr("The backup was not saved: the value of %1 is longer than a backup "
                       "file can hold, or holds a line break.\n\n"
                       "A file of that name that was there before is unchanged.")
                        .arg(QString::fromStdString(outcome.m_strBadKey))
                        .toStdString());
        break;
    case EBackupResult::Done:
    case EBackupResult::ReadFailed:
        break;
    }
}

void COrvanAPView::OnRestore() {
    if (!m_pSnmp)
        return;
    const std::string strPath = ChooseBackupFile(false);
    if (strPath.empty())
        return;

    CRestoreOutcome outcome;
    {
        CFlagHolder busy(m_bOperationBusy);
        outcome = RestoreConfiguration(*m_pSnmp, strPath);
    }
    switch (outcome.m_eResult) {
    case ERestoreResult::Done:
    case ERestoreResult::WriteFailed:
    case ERestoreResult::ResetFailed:
        // Something may have changed, and the access point may be restarting.
        RefreshList();
        break;
    case ERestoreResult::Cancelled:
    case ERestoreResult::ReadFailed:
    case ERestoreResult::NotABackup:
        break;
    }
}

void COrvanAPView::OnHelp() {
    emit HelpRequested(IDH_MAIN);
}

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

bool COrvanAPView::ReadConfiguration(CAPConfig& config) {
    bool bRead = false;
    {
        CFlagHolder busy(m_bOperationBusy);
        bRead = m_pSnmp->GetConfigurationValues(&config);
    }
    if (!bRead)
        ShowMessage(IDS_READ_CONFIG_FAILED);
    return bRead;
}

bool COrvanAPView::RunConfirmedCommand(unsigned nQuestionId, bool (CSnmpManager::*pfnCommand)(),
                                       unsigned nFailedId) {
    if (m_frontEnd.MessageBox(LoadString(nQuestionId), LoadString(IDS_CONFIRM_CAPTION),
                              MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    if (!(m_pSnmp->*pfnCommand)()) {
        ShowMessage(nFailedId);
        return false;
    }
    return true;
}

std::string COrvanAPView::ChooseBackupFile(bool bToWrite) {
    const CDialogHost host = DialogHost();
    IFileChooser& chooser = host.FileChooser();
    const std::string strPath =
        bToWrite
            ? chooser.GetSaveFileName(window(), tr("Back Up Access Point Settings").toStdString(),
                                      BACKUP_FILTER, BACKUP_SUFFIX)
            : chooser.GetOpenFileName(window(), tr("Restore Access Point Settings").toStdString(),
                                      RESTORE_FILTER, BACKUP_SUFFIX);
    if (!strPath.empty())
        m_strFilePath = strPath;
    return strPath;
}

void COrvanAPView::ShowMessage(unsigned nTextId) {
    ShowMessage(LoadString(nTextId));
}

void COrvanAPView::ShowMessage(const std::string& strText) {
    m_frontEnd.MessageBox(strText, LoadString(IDS_APP_TITLE), MB_OK | MB_ICONEXCLAMATION);
}

void COrvanAPView::RefreshListAfter(int nDelayMs) {
    WaitAlive(nDelayMs);
    RefreshList();
}

void COrvanAPView::ForgetOpenedAccessPoint() {
    // Not while an open runs (a timer's search can come in its waits): it goes on with it.
    if (m_pSnmp && m_pSnmp->ForgetCommunity())
        m_bPasswordEntered = false;
}

void COrvanAPView::WaitAlive(int nMs) {
    if (nMs <= 0)
        return;
    m_frontEnd.BeginWaitCursor();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs);
    const auto step = std::chrono::milliseconds(std::max(1, m_timings.nKeepAliveIntervalMs));
    while (std::chrono::steady_clock::now() < deadline) {
        m_frontEnd.KeepAlive();
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            step, deadline - std::chrono::steady_clock::now()));
    }
    m_frontEnd.EndWaitCursor();
}

} // namespace orvan

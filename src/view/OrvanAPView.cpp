#include "view/OrvanAPView.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include <QHeaderView>
#include <QMouseEvent>

#include "app/GuiFrontEnd.h"
#include "dialogs/OpenAddressDlg.h"
#include "dialogs/PasswordPromptDlg.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "snmp/SnmpManager.h"

namespace orvan {

namespace {

QString Text(unsigned nId) {
    return QString::fromStdString(LoadString(nId));
}

// Firmware 1.4 and later has passwords and the new-firmware objects.
bool IsNewFirmware(int nMajor, int nMinor) {
    return nMajor > 1 || (nMajor == 1 && nMinor >= 4);
}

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

COrvanAPView::COrvanAPView(CGuiFrontEnd& frontEnd, const CTimings& timings, QWidget* pParent)
    : QTreeWidget(pParent), m_frontEnd(frontEnd), m_timings(timings) {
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
    clear();
    m_nOpenedRow = ROW_NONE;
    m_bEnableOpen = true;
    SetGroups(false, false);
}

// --- rows ----------------------------------------------------------------------------------

void COrvanAPView::InsertAccessPointRow(std::string strName, std::string strMac, std::string strIp,
                                        std::string strMask, std::string strStatus, int nSlot) {
    auto* pItem = new QTreeWidgetItem(this);
    const std::array<const std::string*, 5> texts{&strName, &strMac, &strIp, &strMask, &strStatus};
    for (int i = 0; i < static_cast<int>(texts.size()); ++i) {
        pItem->setText(i, QString::fromStdString(*texts[static_cast<std::size_t>(i)]));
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
    bool bPasswordEntered = false;
    if (IsNewFirmware(entry.m_nVersionMajor, entry.m_nVersionMinor)) {
        CPasswordPromptDlg dlg(window());
        if (m_frontEnd.ExecDialog(dlg) != QDialog::Accepted)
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
    if (m_frontEnd.ExecDialog(dlg) != QDialog::Accepted)
        return;
    const std::string strCommunity = dlg.m_strPassword;
    const std::string strAddress = m_strTypedAddress;
    m_bPasswordEntered = true;

    m_bOperationBusy = true;
    const bool bConnected = m_pSnmp->ConnectToAgent(strAddress, strCommunity);
    m_bOperationBusy = false;
    if (!bConnected) {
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

    int nMajor = 0;
    int nMinor = 0;
    // A version text that is not "major.minor..." counts as old firmware.
    if (!ParseVersionNumbers(config.m_strFirmwareVersion, nMajor, nMinor) ||
        !IsNewFirmware(nMajor, nMinor)) {
        m_bOpenedNewFirmware = false;
        SetGroups(m_bEnableAccessPoint, false);
    }
    AddOrSelectOpenedRow(config.m_strApName, config.m_strMacAddress, config.m_strIpAddress,
                         config.m_strIpMask, config.m_strFirmwareVersion);
}

void COrvanAPView::AddOrSelectOpenedRow(std::string strName, std::string strMac, std::string strIp,
                                        std::string strMask, std::string strVersion) {
    const std::array<QString, 4> texts{
        QString::fromStdString(strName), QString::fromStdString(strMac),
        QString::fromStdString(strIp), QString::fromStdString(strMask)};
    for (int nRow = 0; nRow < topLevelItemCount(); ++nRow) {
        const QTreeWidgetItem* pItem = topLevelItem(nRow);
        bool bSame = true;
        for (int i = 0; i < 4 && bSame; ++i)
            bSame = pItem->text(i) == texts[static_cast<std::size_t>(i)];
        if (bSame) {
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
    int nMajor = 0;
    int nMinor = 0;
    ParseVersionNumbers(strVersion, nMajor, nMinor);
    entry.m_nVersionMajor = nMajor;
    entry.m_nVersionMinor = nMinor;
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
    case ID_LOAD_DEFAULTS:
        OnLoadDefaults();
        return true;
    case ID_RESET_ACCESS_POINT:
        OnResetAccessPoint();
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
        if (m_frontEnd.ExecDialog(dlg) != QDialog::Accepted)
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
    if (m_frontEnd.MessageBox(LoadString(IDS_CONFIRM_LOAD_DEFAULTS),
                              LoadString(IDS_CONFIRM_CAPTION), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (!m_pSnmp->LoadDefaults()) {
        m_frontEnd.MessageBox(LoadString(IDS_LOAD_DEFAULTS_FAILED), LoadString(IDS_APP_TITLE),
                              MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    RefreshListAfter(m_timings.nLongRefreshDelayMs);
}

void COrvanAPView::OnResetAccessPoint() {
    if (!m_pSnmp)
        return;
    if (m_frontEnd.MessageBox(LoadString(IDS_CONFIRM_RESET), LoadString(IDS_CONFIRM_CAPTION),
                              MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (!m_pSnmp->ResetAccessPoint()) {
        m_frontEnd.MessageBox(LoadString(IDS_RESET_FAILED), LoadString(IDS_APP_TITLE),
                              MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    RefreshList();
}

void COrvanAPView::OnHelp() {
    emit HelpRequested(IDH_MAIN);
}

void COrvanAPView::RefreshListAfter(int nDelayMs) {
    WaitAlive(nDelayMs);
    RefreshList();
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

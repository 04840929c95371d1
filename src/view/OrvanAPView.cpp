// The list of access points: its columns and rows, the status column, selection and
// double-click, and opening an access point from a row or by its address.

#include "view/OrvanAPView.h"

#include <array>
#include <utility>

#include <QHeaderView>
#include <QMouseEvent>

#include "common/FrontEnd.h"
#include "dialogs/DialogSupport.h"
#include "dialogs/PasswordPromptDlg.h"
#include "operations/OpenAccessPoint.h"
#include "operations/Session.h"
#include "operations/Settings.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "rules/FirmwareRules.h"
#include "view/ScopedFlag.h"

namespace orvan {

namespace {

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

// An open that did not answer says so only when the address was typed; the list's
// row shows it otherwise. Refusals of the password are always said.
bool IsSilentInRow(unsigned nErrorId) {
    return nErrorId == IDS_NO_ANSWER || nErrorId == IDS_CONNECT_FAILED;
}

} // namespace

COrvanAPView::COrvanAPView(IFrontEnd& frontEnd, DialogRunner fnRunDialog, CSession& session,
                           QWidget* pParent)
    : QTreeWidget(pParent), m_frontEnd(frontEnd), m_fnRunDialog(std::move(fnRunDialog)),
      m_session(session) {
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
    // The keyboard moves the focus row as a click does, and with it the commands: they
    // must never aim at the opened access point from another row.
    connect(this, &QTreeWidget::currentItemChanged, this, [this] { OnClick(); });
}

void COrvanAPView::OnInitialUpdate() {
    m_bEnableHelp = true;
    m_bEnableOpen = true;
    m_bEnableAccessPoint = false;
    m_bEnableNewFirmware = false;

    QStringList headers;
    for (const CColumn& column : kColumns)
        headers << LoadQString(column.nHeaderId);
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
    m_timerFirstDiscovery.start(m_session.Timings().nDiscoveryStartDelayMs);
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
    return bOk && nSlot >= 0 && nSlot < AccessPointCount() ? nSlot : -1;
}

void COrvanAPView::SetRowStatus(int nRow, int nState) {
    QString strState;
    switch (nState) {
    case STATE_FAILED:
        strState = LoadQString(IDS_STATE_FAILED);
        break;
    case STATE_CONNECTED:
        strState = LoadQString(IDS_STATE_CONNECTED);
        break;
    case STATE_CONNECTING:
        strState = LoadQString(IDS_STATE_CONNECTING);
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
    // Address mode ends with this attempt, whatever its outcome.
    const bool bAddressMode = std::exchange(m_bAddressMode, false);
    // One exchange at a time: a second open while one waits is refused.
    if (m_bOperationBusy)
        return;
    const int nSel = SelectedFocusedRow();
    if (bAddressMode)
        OpenTypedAddress(nSel);
    else
        OpenListedRow(nSel);
}

void COrvanAPView::OpenListedRow(int nSel) {
    const int nSlot = SlotOfRow(nSel);
    if (nSlot < 0)
        return;
    // A copy: the table may be refilled by a timer while a request waits.
    const CAPEntry entry = m_apTable[static_cast<std::size_t>(nSlot)];

    SetRowStatus(nSel, STATE_CONNECTING);
    CPromptPasswordSource passwords(DialogHost(), window());
    COpenOutcome outcome;
    {
        CScopedFlag busy(m_bOperationBusy);
        outcome =
            orvan::OpenAccessPoint(m_session,
                                   {entry.m_strIpAddress,
                                    EAccess::Write,
                                    FirmwareVersionOf(entry.m_nVersionMajor, entry.m_nVersionMinor),
                                    {}},
                                   passwords);
    }
    if (outcome.m_bCancelled) {
        ShowNothingOpen(ROW_NONE);
        return;
    }
    if (!outcome.m_bOk) {
        ShowNothingOpen(ROW_FAILED);
        SetRowStatus(nSel, STATE_FAILED);
        if (!IsSilentInRow(outcome.m_nErrorId))
            ShowFailure(outcome);
        return;
    }
    m_strOpenedAddress = entry.m_strIpAddress;
    m_nOpenedRow = nSel;
    SetRowStatus(nSel, STATE_CONNECTED);
    SetGroups(true, NewFirmwareAllowed());
}

void COrvanAPView::OpenTypedAddress(int nSel) {
    const std::string strAddress = m_strTypedAddress;
    CPromptPasswordSource passwords(DialogHost(), window());
    COpenOutcome outcome;
    {
        // The firmware is not known: the access point is asked for it first.
        CScopedFlag busy(m_bOperationBusy);
        outcome = orvan::OpenAccessPoint(m_session, {strAddress, EAccess::Write, std::nullopt, {}},
                                         passwords);
    }
    if (outcome.m_bCancelled) {
        ShowNothingOpen(ROW_NONE);
        return;
    }
    if (!outcome.m_bOk) {
        ShowNothingOpen(ROW_FAILED);
        SetRowStatus(nSel, STATE_FAILED);
        if (IsSilentInRow(outcome.m_nErrorId)) {
            ShowMessage(IDS_CONNECT_FAILED, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        ShowFailure(outcome);
        return;
    }
    m_strOpenedAddress = strAddress;
    SetGroups(true, NewFirmwareAllowed());

    CSettingsOutcome read;
    {
        CScopedFlag busy(m_bOperationBusy);
        read = ReadSettings(m_session);
    }
    if (!read.m_bOk) {
        // Open all the same: the commands stay.
        ShowFailure(read);
        return;
    }
    const CAPConfig& config = read.m_config;
    AddOrSelectOpenedRow(config.m_strApName, config.m_strMacAddress, config.m_strIpAddress,
                         config.m_strIpMask, ParseFirmwareVersion(config.m_strFirmwareVersion));
}

void COrvanAPView::ShowNothingOpen(int nRow) {
    // The session closed whatever was open before it tried.
    m_strOpenedAddress = LoadString(IDS_NO_ACCESS_POINT_OPEN);
    m_nOpenedRow = nRow;
    SetRowStatus(-1, STATE_NONE);
    SetGroups(false, false);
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
            // The opened row first: moving the focus there offers its commands.
            m_nOpenedRow = nRow;
            setCurrentItem(topLevelItem(nRow));
            return;
        }
    }

    if (AccessPointCount() >= MAX_AP_ENTRIES) {
        // The table is full: the access point is open but gets no row.
        SetRowStatus(-1, STATE_CONNECTED);
        return;
    }
    const int nSlot = AccessPointCount();
    CAPEntry entry;
    entry.m_strName = strName;
    entry.m_strMacAddress = strMac;
    entry.m_strIpAddress = strIp;
    entry.m_strSubnetMask = strMask;
    entry.m_nVersionMajor = firmware.m_nMajor;
    entry.m_nVersionMinor = firmware.m_nMinor;
    m_apTable.push_back(entry);
    InsertAccessPointRow(strName, strMac, strIp, strMask, LoadString(IDS_STATE_CONNECTED), nSlot);
    const int nRow = topLevelItemCount() - 1;
    // Only one row shows a state.
    for (int i = 0; i < nRow; ++i)
        topLevelItem(i)->setText(COLUMN_STATUS, QString());
    m_nOpenedRow = nRow;
    m_nOpenState = STATE_CONNECTED;
    setCurrentItem(topLevelItem(nRow));
}

// --- mouse and keyboard --------------------------------------------------------------------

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
    if (nRow != m_nOpenedRow || !m_session.IsOpen())
        SetGroups(false, false);
    else
        SetGroups(true, NewFirmwareAllowed());
}

} // namespace orvan

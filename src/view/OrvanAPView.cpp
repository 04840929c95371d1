// SPDX-License-Identifier: GPL-3.0-or-later
// The list of access points: its columns and rows, the status column, selection and
// double-click, and opening an access point from a row or by its address.

#include "view/OrvanAPView.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QtMath>

#include "common/FrontEnd.h"
#include "common/NaturalOrder.h"
#include "dialogs/DialogSupport.h"
#include "dialogs/PasswordPromptDlg.h"
#include "operations/OpenAccessPoint.h"
#include "operations/Session.h"
#include "operations/Settings.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "rules/FirmwareRules.h"
#include "rules/SettingsRules.h"
#include "view/ScopedFlag.h"
#include "words/Words.h"

namespace orvan {

namespace {

struct CColumn {
    unsigned nHeaderId;
    int nWidth;
};
constexpr std::array<CColumn, COrvanAPView::COLUMN_COUNT> kColumns{{{IDS_COLUMN_NAME, 80},
                                                                    {IDS_COLUMN_MAC_ADDRESS, 150},
                                                                    {IDS_COLUMN_IP_ADDRESS, 150},
                                                                    {IDS_COLUMN_SUBNET_MASK, 150},
                                                                    {IDS_COLUMN_FIRMWARE, 80},
                                                                    {IDS_COLUMN_STATUS, 180},
                                                                    {IDS_COLUMN_INTERFACE, 100},
                                                                    {IDS_COLUMN_SSID, 120},
                                                                    {IDS_COLUMN_CHANNEL, 70},
                                                                    {IDS_COLUMN_SECURITY, 100},
                                                                    {IDS_COLUMN_MAC_FILTER, 80},
                                                                    {IDS_COLUMN_LAST_SEEN, 130}}};
// Status texts longer than this are cut.
constexpr int MAX_STATUS_LENGTH = 31;
// Where a row keeps its table slot, and the firmware column its two numbers.
constexpr int ROLE_SLOT = Qt::UserRole;
constexpr int ROLE_MAJOR = Qt::UserRole;
constexpr int ROLE_MINOR = Qt::UserRole + 1;
// The last-seen column sorts by its time (milliseconds since the epoch), not its text.
constexpr int ROLE_SEEN = Qt::UserRole;

// An open that did not answer says so only when the address was typed; the list's
// row shows it otherwise. Refusals of the password are always said.
bool IsSilentInRow(EFailure eFailure) {
    return eFailure == EFailure::NoAnswer || eFailure == EFailure::ConnectFailed;
}

std::string JoinStatus(const std::string& strFirst, const std::string& strThen) {
    return strFirst + " " + strThen;
}

// A row of the list, sorted as its column reads: addresses by number, the firmware by its
// version, the last answer by its time, MAC addresses as text, the rest in natural order
// ("AP-2" before "AP-10"); rows that tie keep the order they were found in.
class CAccessPointItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    bool operator<(const QTreeWidgetItem& other) const override {
        const int nColumn = treeWidget() ? treeWidget()->sortColumn() : 0;
        switch (nColumn) {
        case COrvanAPView::COLUMN_IP:
        case COrvanAPView::COLUMN_MASK: {
            const std::string strA = text(nColumn).toStdString();
            const std::string strB = other.text(nColumn).toStdString();
            if (strA != strB)
                return DottedAddressLess(strA, strB);
            break;
        }
        case COrvanAPView::COLUMN_FIRMWARE: {
            const auto version = [nColumn](const QTreeWidgetItem& item) {
                return std::pair(item.data(nColumn, ROLE_MAJOR).toInt(),
                                 item.data(nColumn, ROLE_MINOR).toInt());
            };
            if (version(*this) != version(other))
                return version(*this) < version(other);
            break;
        }
        case COrvanAPView::COLUMN_LAST_SEEN: {
            const qlonglong nA = data(nColumn, ROLE_SEEN).toLongLong();
            const qlonglong nB = other.data(nColumn, ROLE_SEEN).toLongLong();
            if (nA != nB)
                return nA < nB;
            break;
        }
        case COrvanAPView::COLUMN_MAC: {
            const int nOrder = text(nColumn).compare(other.text(nColumn), Qt::CaseInsensitive);
            if (nOrder != 0)
                return nOrder < 0;
            break;
        }
        default: {
            const int nOrder =
                NaturalCompare(text(nColumn).toStdString(), other.text(nColumn).toStdString());
            if (nOrder != 0)
                return nOrder < 0;
            break;
        }
        }
        return data(0, ROLE_SLOT).toInt() < other.data(0, ROLE_SLOT).toInt();
    }
};

} // namespace

COrvanAPView::COrvanAPView(IFrontEnd& frontEnd, DialogRunner fnRunDialog, CSession& session,
                           QWidget* pParent)
    : QTreeWidget(pParent), m_frontEnd(frontEnd), m_fnRunDialog(std::move(fnRunDialog)),
      m_session(session),
      m_discovery(session,
                  [this] {
                      return m_timerDiscovery.isActive() ? m_timerDiscovery.remainingTime()
                                                         : m_session.Timings().nDiscoveryTickMs;
                  }),
      m_apTable(m_discovery.Entries()) {
    m_discovery.SetObserver(
        {[this](const CAPEntry& entry, int nSlot) { OnAccessPointFound(entry, nSlot); },
         [this] { ShowSearchStatus(); }, [this] { FinishCycle(); }});
    setObjectName(QStringLiteral("accessPointList"));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    // Ctrl/Shift+click and Shift+arrows select several access points for the fleet commands.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);

    m_timerDiscovery.setSingleShot(true);
    m_timerFirstDiscovery.setSingleShot(true);
    connect(&m_timerDiscovery, &QTimer::timeout, this, [this] { OnTimer(TIMER_DISCOVERY); });
    connect(&m_timerFirstDiscovery, &QTimer::timeout, this,
            [this] { OnTimer(TIMER_FIRST_DISCOVERY); });
    // The keyboard moves the focus row as a click does, and with it the commands: they
    // must never aim at the opened access point from another row.
    connect(this, &QTreeWidget::currentItemChanged, this, [this] { OnClick(); });
    // One selected row or several: the commands offered differ.
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] { emit CommandStateChanged(); });
    // The row's own commands at the pointer: the frame builds the menu from its actions.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        if (itemAt(pos))
            emit RowMenuRequested(viewport()->mapToGlobal(pos));
    });
}

void COrvanAPView::OnInitialUpdate() {
    m_bEnableHelp = true;
    m_bEnableOpen = true;
    m_bEnableAccessPoint = false;
    m_bEnableNewFirmware = false;

    QStringList headers;
    for (const CColumn& column : kColumns)
        headers << LoadQString(column.nHeaderId);
    setColumnCount(COLUMN_COUNT);
    setHeaderLabels(headers);
    QHeaderView* pHeader = header();
    pHeader->setDefaultAlignment(Qt::AlignCenter);
    pHeader->setSectionsMovable(false);
    pHeader->setStretchLastSection(true);
    // Rows stand in the order they were found until a header is clicked.
    pHeader->setSortIndicator(-1, Qt::AscendingOrder);
    pHeader->setSortIndicatorShown(true);
    // A column is at least as wide as its header (with room for the sort arrow) and, for the
    // status, the longest state text in the language shown: German ones are longer than the
    // widths made for English.
    const int nTextMargin =
        2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1);
    int nStateWidth = 0;
    for (const unsigned nId : {IDS_STATE_FAILED, IDS_STATE_CONNECTED, IDS_STATE_CONNECTING})
        nStateWidth = std::max(nStateWidth, qCeil(QFontMetricsF(font()).horizontalAdvance(
                                                LoadQString(nId).left(MAX_STATUS_LENGTH))) +
                                                nTextMargin);
    for (int i = 0; i < COLUMN_COUNT; ++i) {
        int nWidth =
            std::max(kColumns[static_cast<std::size_t>(i)].nWidth, pHeader->sectionSizeHint(i));
        if (i == COLUMN_STATUS)
            nWidth = std::max(nWidth, nStateWidth);
        setColumnWidth(i, nWidth);
    }
    // The optional columns wait to be asked for: the first window fits the others.
    for (int i = COLUMN_SSID; i < COLUMN_COUNT; ++i)
        setColumnHidden(i, true);
    pHeader->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pHeader, &QHeaderView::customContextMenuRequested, this,
            [this](const QPoint& pos) { ShowColumnMenu(header()->mapToGlobal(pos)); });
    setSortingEnabled(true);

    m_strOpenedAddress = LoadString(IDS_NO_ACCESS_POINT_OPEN);
    m_nOpenedSlot = ROW_NONE;
    emit CommandStateChanged();
    m_timerFirstDiscovery.start(m_session.Timings().nDiscoveryStartDelayMs);
}

int COrvanAPView::WidthForColumns() {
    // The frame's width comes with the style, set when the list is polished.
    ensurePolished();
    const QHeaderView* pHeader = header();
    int nWidth = 0;
    for (int i = 0; i < pHeader->count(); ++i)
        if (!pHeader->isSectionHidden(i))
            nWidth += pHeader->sectionSize(i);
    nWidth += 2 * frameWidth() + viewportMargins().left() + viewportMargins().right();
    nWidth += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    if (style()->styleHint(QStyle::SH_ScrollView_FrameOnlyAroundContents, nullptr, this))
        nWidth += style()->pixelMetric(QStyle::PM_ScrollView_ScrollBarSpacing, nullptr, this);
    return nWidth;
}

// --- rows ----------------------------------------------------------------------------------

void COrvanAPView::InsertAccessPointRow(std::string strName, std::string strMac, std::string strIp,
                                        std::string strMask, std::string strStatus, int nSlot,
                                        std::string strInterface) {
    auto* pItem = new CAccessPointItem;
    pItem->setData(0, ROLE_SLOT, nSlot);
    for (int i = 0; i < COLUMN_COUNT; ++i)
        pItem->setTextAlignment(i, Qt::AlignCenter);
    CAPEntry entry;
    if (nSlot >= 0 && nSlot < AccessPointCount())
        entry = m_apTable[static_cast<std::size_t>(nSlot)];
    entry.m_strName = std::move(strName);
    entry.m_strMacAddress = std::move(strMac);
    entry.m_strIpAddress = std::move(strIp);
    entry.m_strSubnetMask = std::move(strMask);
    entry.m_strInterface = std::move(strInterface);
    ShowEntry(*pItem, entry);
    ShowInventory(*pItem);
    pItem->setText(COLUMN_STATUS, ShownDeviceText(strStatus));
    // Added whole: a sorted list puts the row in its place at once.
    addTopLevelItem(pItem);
}

void COrvanAPView::ShowEntry(QTreeWidgetItem& item, const CAPEntry& entry) const {
    // What an access point sends is shown on one line, control characters escaped.
    item.setText(COLUMN_NAME, ShownDeviceText(entry.m_strName));
    item.setText(COLUMN_MAC, ShownDeviceText(entry.m_strMacAddress));
    item.setText(COLUMN_IP, ShownDeviceText(entry.m_strIpAddress));
    item.setText(COLUMN_MASK, ShownDeviceText(entry.m_strSubnetMask));
    item.setText(COLUMN_FIRMWARE, QString::fromStdString(ListedFirmwareText(
                                      entry.m_firmware.m_nMajor, entry.m_firmware.m_nMinor)));
    item.setData(COLUMN_FIRMWARE, ROLE_MAJOR, entry.m_firmware.m_nMajor);
    item.setData(COLUMN_FIRMWARE, ROLE_MINOR, entry.m_firmware.m_nMinor);
    item.setText(COLUMN_INTERFACE, ShownDeviceText(entry.m_strInterface));
}

int COrvanAPView::SlotOfRow(int nRow) const {
    const QTreeWidgetItem* pItem = topLevelItem(nRow);
    if (!pItem)
        return -1;
    bool bOk = false;
    const int nSlot = pItem->data(0, ROLE_SLOT).toInt(&bOk);
    return bOk && nSlot >= 0 && nSlot < AccessPointCount() ? nSlot : -1;
}

int COrvanAPView::RowOfSlot(int nSlot) const {
    if (nSlot < 0)
        return -1;
    for (int nRow = 0; nRow < topLevelItemCount(); ++nRow)
        if (SlotOfRow(nRow) == nSlot)
            return nRow;
    return -1;
}

int COrvanAPView::OpenedRow() const {
    if (m_nOpenedSlot == ROW_NONE || m_nOpenedSlot == ROW_FAILED)
        return m_nOpenedSlot;
    const int nRow = RowOfSlot(m_nOpenedSlot);
    return nRow >= 0 ? nRow : ROW_NONE;
}

void COrvanAPView::SetRowStatus(int nRow, int nState) {
    SetSlotStatus(SlotOfRow(nRow), nState);
}

void COrvanAPView::SetSlotStatus(int nSlot, int nState) {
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
    // Collected first: a list sorted by its status column moves rows as their texts change.
    std::vector<QTreeWidgetItem*> items;
    for (int i = 0; i < topLevelItemCount(); ++i)
        items.push_back(topLevelItem(i));
    for (QTreeWidgetItem* pItem : items) {
        const bool bThis = nSlot >= 0 && pItem->data(0, ROLE_SLOT).toInt() == nSlot;
        pItem->setText(COLUMN_STATUS, bThis ? strState : QString());
    }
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
    StopCycle();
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
    // A copy: the table may change while a request waits.
    const CAPEntry entry = m_apTable[static_cast<std::size_t>(nSlot)];

    SetSlotStatus(nSlot, STATE_CONNECTING);
    CRememberingPrompt prompt(DialogHost(), window(), entry.m_strName);
    COpenOutcome outcome;
    CRememberNote note;
    {
        CScopedFlag busy(m_bOperationBusy);
        outcome = OpenRemembering(
            m_session,
            {entry.m_strIpAddress, EAccess::Write, entry.m_firmware, {}, entry.m_strSubnetMask},
            entry.m_strMacAddress, *m_pPasswordStore, prompt, note);
    }
    if (const std::optional<std::string> key = PasswordStoreKey(entry.m_strMacAddress)) {
        if (note.m_bForgotten)
            NoteRemembered(*key, false);
        if (note.m_bRemembered || note.m_bUsedRemembered)
            NoteRemembered(*key, true);
    }
    // When nothing opened it after the remembered password was refused, the status bar
    // says that password is gone: the prompt that followed may have hidden why it came.
    const std::string strForgotten = note.m_bForgotten && !note.m_bRemembered
                                         ? LoadString(IDS_REMEMBERED_PASSWORD_REFUSED)
                                         : std::string();
    if (outcome.m_bCancelled) {
        ShowNothingOpen(ROW_NONE, outcome.IsWaitCancelled());
        if (!strForgotten.empty() && !outcome.IsWaitCancelled())
            ShowStatus(JoinStatus(tr("No access point is open.").toStdString(), strForgotten));
        return;
    }
    if (!outcome.m_bOk) {
        ShowNothingOpen(ROW_FAILED);
        SetSlotStatus(nSlot, STATE_FAILED);
        if (!strForgotten.empty())
            ShowStatus(JoinStatus(tr("No access point is open.").toStdString(), strForgotten));
        if (!IsSilentInRow(outcome.m_eFailure))
            ShowFailure(outcome);
        return;
    }
    m_strOpenedAddress = entry.m_strIpAddress;
    m_nOpenedSlot = nSlot;
    SetSlotStatus(nSlot, STATE_CONNECTED);
    SetGroups(true, NewFirmwareAllowed());
    std::string strStatus = FormatString(IDS_STATUS_OPENED, {entry.m_strIpAddress});
    if (note.m_bRemembered)
        strStatus = JoinStatus(strStatus, LoadString(IDS_STATUS_PASSWORD_REMEMBERED));
    else if (note.m_bRememberFailed)
        strStatus = JoinStatus(strStatus, LoadString(IDS_STATUS_REMEMBER_FAILED));
    ShowStatus(strStatus);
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
        ShowNothingOpen(ROW_NONE, outcome.IsWaitCancelled());
        return;
    }
    if (!outcome.m_bOk) {
        ShowNothingOpen(ROW_FAILED);
        SetRowStatus(nSel, STATE_FAILED);
        if (IsSilentInRow(outcome.m_eFailure)) {
            ShowMessage(IDS_CONNECT_FAILED, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        ShowFailure(outcome);
        return;
    }
    m_strOpenedAddress = strAddress;
    SetGroups(true, NewFirmwareAllowed());
    ShowStatus(FormatString(IDS_STATUS_OPENED, {strAddress}));

    CSettingsOutcome read;
    {
        CScopedFlag busy(m_bOperationBusy);
        read = ReadSettings(m_session);
    }
    if (!read.m_bOk) {
        // Open all the same: the commands stay, and the status bar still names it.
        ShowFailure(read);
        ShowStatus(FormatString(IDS_STATUS_OPENED, {strAddress}) + " " + StatusOutcomeText(read));
        return;
    }
    const CAPConfig& config = read.m_config;
    AddOrSelectOpenedRow(config.m_strApName, config.m_strMacAddress, config.m_strIpAddress,
                         config.m_strIpMask, ParseFirmwareVersion(config.m_strFirmwareVersion));
}

void COrvanAPView::ShowNothingOpen(int nOpened, bool bWaitCancelled) {
    // The session closed whatever was open before it tried.
    m_strOpenedAddress = LoadString(IDS_NO_ACCESS_POINT_OPEN);
    m_nOpenedSlot = nOpened;
    SetSlotStatus(-1, STATE_NONE);
    SetGroups(false, false);
    // The status bar must not go on naming what was open before. A caller with more to say
    // says it after this.
    const QString strNone = tr("No access point is open.");
    emit StatusText(bWaitCancelled ? QString::fromStdString(LoadString(IDS_STATUS_CANCELLED)) +
                                         QLatin1Char(' ') + strNone
                                   : strNone);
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
            SetSlotStatus(nRowSlot, STATE_CONNECTED);
            // The opened row first: moving the focus there offers its commands.
            m_nOpenedSlot = nRowSlot;
            setCurrentItem(topLevelItem(nRow));
            return;
        }
    }

    if (AccessPointCount() >= MAX_AP_ENTRIES) {
        // The table is full: the access point is open but gets no row.
        SetSlotStatus(-1, STATE_CONNECTED);
        return;
    }
    const int nSlot = AccessPointCount();
    CAPEntry entry;
    entry.m_strName = strName;
    entry.m_strMacAddress = strMac;
    entry.m_strIpAddress = strIp;
    entry.m_strSubnetMask = strMask;
    entry.m_firmware = FirmwareVersionOf(firmware.m_nMajor, firmware.m_nMinor);
    m_apTable.push_back(entry);
    m_inventory.Answered(strIp, CInventoryClock::now());
    // Only one row shows a state.
    SetSlotStatus(-1, STATE_NONE);
    InsertAccessPointRow(strName, strMac, strIp, strMask, LoadString(IDS_STATE_CONNECTED), nSlot);
    m_nOpenedSlot = nSlot;
    m_nOpenState = STATE_CONNECTED;
    const int nRow = RowOfSlot(nSlot);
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
    OpenRowUnlessOpen(nSel);
    QTreeWidget::mouseDoubleClickEvent(pEvent);
}

void COrvanAPView::keyPressEvent(QKeyEvent* pEvent) {
    const bool bEnter = pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers modifiers = pEvent->modifiers() & ~Qt::KeypadModifier;
    if (!bEnter || modifiers != Qt::NoModifier) {
        QTreeWidget::keyPressEvent(pEvent);
        return;
    }
    pEvent->accept();
    // Only the focus row, and only when it is selected: Enter never opens a row the user
    // moved away from with Ctrl+arrows.
    const int nSel = SelectedFocusedRow();
    if (nSel >= 0)
        OpenRowUnlessOpen(nSel);
}

void COrvanAPView::OpenRowUnlessOpen(int nSel) {
    m_bAddressMode = false;
    if (!(SlotOfRow(nSel) == m_nOpenedSlot && m_nOpenState == STATE_CONNECTED))
        OpenAccessPoint();
}

void COrvanAPView::OnClick() {
    QTreeWidgetItem* pFocus = currentItem();
    if (!pFocus)
        return;
    LookUpFocusRowPassword();
    const int nSlot = SlotOfRow(indexOfTopLevelItem(pFocus));
    m_bEnableOpen = true;
    if (nSlot < 0 || nSlot != m_nOpenedSlot || !m_session.IsOpen())
        SetGroups(false, false);
    else
        SetGroups(true, NewFirmwareAllowed());
}

CDialogHost COrvanAPView::DialogHost() {
    CDialogHost host;
    host.fnHelp = [this](unsigned nTopic) { emit HelpRequested(nTopic); };
    host.pFileChooser = m_pFileChooser;
    host.fnRunDialog = m_fnRunDialog;
    return host;
}

bool COrvanAPView::NewFirmwareAllowed() const {
    return NewFirmwareCommandsAllowed(m_session);
}

void COrvanAPView::SetGroups(bool bAccessPoint, bool bNewFirmware) {
    m_bEnableAccessPoint = bAccessPoint;
    m_bEnableNewFirmware = bNewFirmware;
    emit CommandStateChanged();
}

void COrvanAPView::ShowFailure(const COutcome& outcome, const std::string& strDetail) {
    ShowOutcome(m_frontEnd, outcome, MB_OK | MB_ICONEXCLAMATION, strDetail);
}

void COrvanAPView::ShowMessage(unsigned nTextId, unsigned nStyle) {
    m_frontEnd.MessageBox(LoadString(nTextId), LoadString(IDS_APP_TITLE), nStyle);
}

void COrvanAPView::ShowStatus(const std::string& strText) {
    emit StatusText(QString::fromStdString(strText));
}

void COrvanAPView::ShowStatusOutcome(const COutcome& outcome) {
    std::string strText = StatusOutcomeText(outcome);
    if (strText.empty())
        return;
    // A command that failed leaves the access point open: the status bar still names it.
    if (OpenedRow() >= 0 && m_nOpenState == STATE_CONNECTED && !m_strOpenedAddress.empty())
        strText += " " + FormatString(IDS_STATUS_OPENED, {m_strOpenedAddress});
    ShowStatus(strText);
}

std::string COrvanAPView::StatusOutcomeText(const COutcome& outcome) {
    if (outcome.m_bOk)
        return {};
    if (outcome.m_bCancelled)
        return LoadString(outcome.WroteAnything() ? IDS_STATUS_CANCELLED_PART
                                                  : IDS_STATUS_CANCELLED);
    if (outcome.m_eFailure == EFailure::NotTaken)
        return VerifyStatusText(outcome);
    if (outcome.m_eFailure != EFailure::None)
        return OutcomeText(outcome);
    return {};
}

// --- the discovery cycle: the main window drives operations/DiscoveryCycle with its timer and
// draws what it finds ------------------------------------------------------------------

void COrvanAPView::OnTimer(int nId) {
    if (nId == TIMER_DISCOVERY)
        m_timerDiscovery.stop();
    else if (nId == TIMER_FIRST_DISCOVERY)
        m_timerFirstDiscovery.stop();

    if (nId == TIMER_FIRST_DISCOVERY) {
        RefreshList();
    } else if (nId == TIMER_DISCOVERY && m_discovery.Tick()) {
        m_timerDiscovery.start(m_session.Timings().nDiscoveryTickMs);
        m_discovery.Poll();
    }
}

void COrvanAPView::RefreshList() {
    ForgetOpenedAccessPoint();
    // What the last fill found is no longer true of a list searched again.
    CancelInventory();
    m_inventory.Clear();
    m_bInventoryRead = false;
    clear();
    m_bEnableOpen = true;
    SetGroups(false, false);
    m_nOpenedSlot = ROW_NONE;
    m_nOpenState = STATE_NONE;
    m_timerDiscovery.start(m_session.Timings().nDiscoveryTickMs);
    m_discovery.Begin();
    m_discovery.Poll();
}

void COrvanAPView::OnAccessPointFound(const CAPEntry& entry, int nSlot) {
    m_inventory.Answered(entry.m_strIpAddress, CInventoryClock::now());
    InsertAccessPointRow(entry.m_strName, entry.m_strMacAddress, entry.m_strIpAddress,
                         entry.m_strSubnetMask, std::string(), nSlot, entry.m_strInterface);
    ShowSearchStatus();
}

void COrvanAPView::ShowSearchStatus() {
    const bool bSearching = m_discovery.IsSearching();
    const std::string strSearch =
        m_discovery.IsListFull()
            ? FormatString(bSearching ? IDS_STATUS_SEARCHING_FULL : IDS_STATUS_SEARCH_DONE_FULL,
                           {std::to_string(MAX_AP_ENTRIES)})
            : FormatString(bSearching ? IDS_STATUS_SEARCHING : IDS_STATUS_SEARCH_DONE,
                           {std::to_string(AccessPointCount())});
    // The search after a write keeps what the write said in front of it.
    ShowStatus(m_strWriteNote.empty() ? strSearch : m_strWriteNote + " " + strSearch);
}

void COrvanAPView::FinishCycle() {
    m_timerDiscovery.stop();
    // Requests only for the columns somebody looks at.
    if (InventoryNeedsReads())
        StartInventory();
    emit DiscoveryFinished();
}

void COrvanAPView::StopCycle() {
    if (!m_discovery.IsSearching())
        return;
    m_timerDiscovery.stop();
    // A poll that still waits ends the cycle when it returns.
    m_discovery.Stop();
}

void COrvanAPView::ClearList() {
    ForgetOpenedAccessPoint();
    CancelInventory();
    m_inventory.Clear();
    m_bInventoryRead = false;
    clear();
    m_bEnableOpen = true;
    ShowNothingOpen(ROW_NONE);
}

void COrvanAPView::ForgetOpenedAccessPoint() {
    // Not while an open runs (a timer's search can come in its waits): it goes on with it.
    m_session.Close();
}

} // namespace orvan

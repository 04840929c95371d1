// SPDX-License-Identifier: GPL-3.0-or-later
// The list's optional columns: which are shown, the header's menu that chooses them, and
// their fill in the background after each search.

#include <algorithm>
#include <array>
#include <chrono>
#include <thread>
#include <utility>

#include <QHeaderView>
#include <QMenu>
#include <QMetaObject>

#include "dialogs/DialogSupport.h"
#include "view/OrvanAPView.h"
#include "words/Words.h"

namespace orvan {

namespace {

// The settings' names of the columns, in column order.
constexpr std::array<const char*, COrvanAPView::COLUMN_COUNT> kColumnKeys{
    "Name",      "MAC",  "IP",      "Mask",     "Firmware",  "Status",
    "Interface", "SSID", "Channel", "Security", "MACFilter", "LastSeen"};
// Role under which the last-seen time is stored on COLUMN_LAST_SEEN, in milliseconds since the
// inventory clock's epoch, or 0 when never seen; column 0 uses the same role number for the row's
// slot, but on a different column.
constexpr int ROLE_SEEN = Qt::UserRole;

// True for the columns from SSID through MAC filter, which take their text from the background
// read; LastSeen comes after MAC filter in column order, so showing it alone starts no read.
bool NeedsReads(int nColumn) {
    return nColumn >= COrvanAPView::COLUMN_SSID && nColumn <= COrvanAPView::COLUMN_MAC_FILTER;
}

} // namespace

// An index outside the columns gives an empty key; any other index maps straight into kColumnKeys,
// so keys follow column order.
QString COrvanAPView::ColumnKey(int nColumn) {
    if (nColumn < 0 || nColumn >= COLUMN_COUNT)
        return {};
    return QString::fromLatin1(kColumnKeys[static_cast<std::size_t>(nColumn)]);
}

// Keys of the visible columns in column order; ShowColumnKeys takes such a list back.
QStringList COrvanAPView::ShownColumnKeys() const {
    QStringList keys;
    for (int i = 0; i < COLUMN_COUNT; ++i)
        if (!isColumnHidden(i))
            keys << ColumnKey(i);
    return keys;
}

// Name is skipped, and every other column is shown exactly when its key is in the list, so an
// empty list hides all but Name; each change goes through SetColumnShown and may start a fill.
void COrvanAPView::ShowColumnKeys(const QStringList& keys) {
    for (int i = 0; i < COLUMN_COUNT; ++i)
        if (i != COLUMN_NAME)
            SetColumnShown(i, keys.contains(ColumnKey(i)));
}

void COrvanAPView::SetColumnShown(int nColumn, bool bShown) {
    // Name and anything before it, or past the last column, are ignored, so Name can never be
    // hidden here.
    if (nColumn <= COLUMN_NAME || nColumn >= COLUMN_COUNT)
        return;
    // Hidden first; when a read column is shown and the last search's rows were never read,
    // nothing is running, no search is under way and the list has rows, a fill starts.
    setColumnHidden(nColumn, !bShown);
    // The rows of the last search are read now; a search under way fills it when it ends.
    if (bShown && NeedsReads(nColumn) && !m_bInventoryRead && !IsInventoryRunning() &&
        !IsSearching() && topLevelItemCount() > 0)
        StartInventory();
}

// One checkable action per column after Name, titled by its header and named by its key; the menu
// deletes itself on close, so the returned pointer must not be kept past that.
QMenu* COrvanAPView::ShowColumnMenu(const QPoint& globalPos) {
    auto* pMenu = new QMenu(this);
    pMenu->setObjectName(QStringLiteral("columnMenu"));
    pMenu->setAttribute(Qt::WA_DeleteOnClose);
    for (int i = COLUMN_NAME + 1; i < COLUMN_COUNT; ++i) {
        QAction* pAction = pMenu->addAction(headerItem()->text(i));
        pAction->setObjectName(ColumnKey(i));
        pAction->setCheckable(true);
        pAction->setChecked(!isColumnHidden(i));
        // i is captured by value, so each action toggles its own column; ColumnsChanged follows
        // every toggle.
        connect(pAction, &QAction::toggled, this, [this, i](bool bChecked) {
            SetColumnShown(i, bChecked);
            emit ColumnsChanged();
        });
    }
    pMenu->popup(globalPos);
    return pMenu;
}

// True when any column that needs reads is visible, checked over the same SSID to MAC filter range
// as NeedsReads.
bool COrvanAPView::InventoryNeedsReads() const {
    for (int i = COLUMN_SSID; i <= COLUMN_MAC_FILTER; ++i)
        if (!isColumnHidden(i))
            return true;
    return false;
}

void COrvanAPView::ShowInventory(QTreeWidgetItem& item) const {
    // The row's slot in m_apTable is kept in column 0's user role; a slot outside the table leaves
    // the row as it is.
    const int nSlot = item.data(0, Qt::UserRole).toInt();
    if (nSlot < 0 || nSlot >= AccessPointCount())
        return;
    const CInventoryFacts facts =
        m_inventory.Facts(m_apTable[static_cast<std::size_t>(nSlot)].m_strIpAddress);
    // An absent SSID or channel clears the cell rather than keeping old text.
    item.setText(COLUMN_SSID, facts.m_strSsid ? ShownDeviceText(*facts.m_strSsid) : QString());
    item.setText(COLUMN_CHANNEL, facts.m_nChannel ? QString::number(*facts.m_nChannel) : QString());
    item.setText(COLUMN_SECURITY, QString::fromStdString(SecurityText(facts.m_eWepMode)));
    item.setText(COLUMN_MAC_FILTER, QString::fromStdString(MacFilterText(facts.m_bMacFilterOn)));
    item.setText(COLUMN_LAST_SEEN,
                 QString::fromStdString(LastSeenText(facts.m_lastSeen, CInventoryClock::now())));
    // For example, a last-seen time 1.5 s after the clock's epoch stores 1500.
    const qlonglong nSeenMs = facts.m_lastSeen
                                  ? std::chrono::duration_cast<std::chrono::milliseconds>(
                                        facts.m_lastSeen->time_since_epoch())
                                        .count()
                                  : 0;
    item.setData(COLUMN_LAST_SEEN, ROLE_SEEN, nSeenMs);
    // Every column from SSID to the last one is centred, LastSeen included.
    for (int i = COLUMN_SSID; i < COLUMN_COUNT; ++i)
        item.setTextAlignment(i, Qt::AlignCenter);
}

void COrvanAPView::StartInventory() {
    // Any earlier fill is stopped and joined first, so at most one thread is held in
    // m_inventoryThread.
    CancelInventory();
    // Set even when there is nothing to read, so SetColumnShown does not start again for these
    // rows.
    m_bInventoryRead = true;
    std::vector<std::string> addresses;
    // Empty addresses are dropped and duplicates kept once: a table of A, B, A and an empty
    // address gives A, B.
    for (const CAPEntry& entry : m_apTable)
        if (!entry.m_strIpAddress.empty() &&
            std::find(addresses.begin(), addresses.end(), entry.m_strIpAddress) == addresses.end())
            addresses.push_back(entry.m_strIpAddress);
    if (addresses.empty())
        return;
    // CancelInventory has already raised the generation once; this second raise is the number
    // every result of this run carries.
    const int nGeneration = ++m_nInventoryGeneration;
    // The thread holds its own share of the flag, so resetting m_pInventoryCancel leaves it alive.
    auto pCancel = std::make_shared<std::atomic<bool>>(false);
    m_pInventoryCancel = pCancel;
    CInventoryRun run{m_session.Settings(), m_session.Timings(), m_strMibPath, INVENTORY_JOBS};
    // The jobs never touch a widget: each result is queued to this thread, where a newer
    // generation drops it. The view waits for the thread before it goes.
    m_inventoryThread = std::thread(
        [this, run = std::move(run), addresses = std::move(addresses), pCancel, nGeneration] {
            // Each result is queued to the view's thread with copies of its address and facts; a
            // result for index n belongs to addresses[n].
            RunInventory(run, addresses, *pCancel,
                         [&](std::size_t nIndex, const std::optional<CInventoryFacts>& facts) {
                             QMetaObject::invokeMethod(
                                 this,
                                 [this, nGeneration, strAddress = addresses[nIndex], facts] {
                                     OnInventoryRead(nGeneration, strAddress, facts);
                                 },
                                 Qt::QueuedConnection);
                         });
            // Posted after RunInventory returns, so it is the last thing this thread queues and
            // the handler may join it.
            QMetaObject::invokeMethod(
                this, [this, nGeneration] { OnInventoryEnded(nGeneration); }, Qt::QueuedConnection);
        });
}

void COrvanAPView::CancelInventory() {
    // Raised before the join, so results already queued by the old thread are dropped when they
    // arrive.
    ++m_nInventoryGeneration;
    if (m_pInventoryCancel)
        m_pInventoryCancel->store(true);
    if (m_inventoryThread.joinable())
        m_inventoryThread.join();
    m_pInventoryCancel.reset();
}

void COrvanAPView::OnInventoryRead(int nGeneration, const std::string& strAddress,
                                   const std::optional<CInventoryFacts>& facts) {
    // A result from a cancelled or superseded run is ignored.
    if (nGeneration != m_nInventoryGeneration)
        return;
    // Stored first, because ShowInventory reads the facts back from m_inventory.
    m_inventory.Read(strAddress, facts);
    // Collected first: a list sorted by one of these columns moves rows as they change.
    std::vector<QTreeWidgetItem*> items;
    for (int nRow = 0; nRow < topLevelItemCount(); ++nRow) {
        // Rows without a slot give a negative value and are skipped.
        const int nSlot = SlotOfRow(nRow);
        if (nSlot >= 0 && m_apTable[static_cast<std::size_t>(nSlot)].m_strIpAddress == strAddress)
            items.push_back(topLevelItem(nRow));
    }
    for (QTreeWidgetItem* pItem : items)
        ShowInventory(*pItem);
}

void COrvanAPView::OnInventoryEnded(int nGeneration) {
    // A stale end is ignored; whoever raised the generation went through CancelInventory, which
    // already joined.
    if (nGeneration != m_nInventoryGeneration)
        return;
    // Posted last by the fill's thread: it ends now.
    if (m_inventoryThread.joinable())
        m_inventoryThread.join();
    m_pInventoryCancel.reset();
    emit InventoryFinished();
}

} // namespace orvan

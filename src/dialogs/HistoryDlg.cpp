// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/HistoryDlg.h"

#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "dialogs/DialogSupport.h"
#include "operations/Session.h"
#include "res/resource.h"
#include "words/Words.h"

namespace orvan {

namespace {

// A journal's operation code in words.
QString OperationText(const std::string& strCode) {
    // QT_TRANSLATE_NOOP only marks the English names for translation in CHistoryDlg's context; tr
    // translates them when one is looked up.
    static const std::pair<EPlanOperation, const char*> names[] = {
        {EPlanOperation::Settings, QT_TRANSLATE_NOOP("orvan::CHistoryDlg", "Settings")},
        {EPlanOperation::Privacy, QT_TRANSLATE_NOOP("orvan::CHistoryDlg", "WEP privacy")},
        {EPlanOperation::MacAccess, QT_TRANSLATE_NOOP("orvan::CHistoryDlg", "MAC access control")},
        {EPlanOperation::Password, QT_TRANSLATE_NOOP("orvan::CHistoryDlg", "Password")},
        {EPlanOperation::Restore, QT_TRANSLATE_NOOP("orvan::CHistoryDlg", "Restore")},
        {EPlanOperation::LoadDefaults, QT_TRANSLATE_NOOP("orvan::CHistoryDlg", "Factory defaults")},
        {EPlanOperation::Upgrade, QT_TRANSLATE_NOOP("orvan::CHistoryDlg", "Firmware upgrade")},
        {EPlanOperation::Template, QT_TRANSLATE_NOOP("orvan::CHistoryDlg", "Shared settings")},
        {EPlanOperation::Undo, QT_TRANSLATE_NOOP("orvan::CHistoryDlg", "Restore from history")},
    };
    // The code is compared with each operation's PlanOperationCode in turn. A code matching none
    // of them is shown as stored.
    for (const auto& [eOperation, pszName] : names)
        if (strCode == PlanOperationCode(eOperation))
            return CHistoryDlg::tr(pszName);
    return QString::fromStdString(strCode);
}

// The outcome's code in words: the failure's own sentence for a failure.
QString OutcomeWords(const std::string& strCode) {
    // The fixed codes are checked first; failure codes are tried after them.
    if (strCode == "ok")
        return CHistoryDlg::tr("Done");
    if (strCode == "cancelled")
        return CHistoryDlg::tr("Cancelled");
    // The unknown-outcome code gets its sentence from JournalOutcomeText instead of being shown
    // raw.
    if (strCode == JOURNAL_OUTCOME_UNKNOWN)
        return QString::fromStdString(JournalOutcomeText(strCode));
    // Every EFailure from 1 up to SharedMac is tried by number, so the values in that range must
    // follow one another; 0 is never tried.
    for (int n = 1; n <= static_cast<int>(EFailure::SharedMac); ++n) {
        const auto eFailure = static_cast<EFailure>(n);
        if (strCode == FailureCode(eFailure))
            return QString::fromStdString(FailureText(eFailure));
    }
    // A code that matches nothing is shown as written in the journal.
    return QString::fromStdString(strCode);
}

QString VerifyWords(const std::string& strCode) {
    // NotRun maps to an empty name, so an entry with nothing read back shows an empty cell.
    static const std::pair<EVerify, const char*> names[] = {
        {EVerify::NotRun, ""},
        {EVerify::Verified, QT_TRANSLATE_NOOP("orvan::CHistoryDlg", "Verified")},
        {EVerify::NotTaken, QT_TRANSLATE_NOOP("orvan::CHistoryDlg", "Not taken")},
        {EVerify::NoAnswer, QT_TRANSLATE_NOOP("orvan::CHistoryDlg", "No answer")},
        {EVerify::Unchecked, QT_TRANSLATE_NOOP("orvan::CHistoryDlg", "Not checked")},
    };
    for (const auto& [eVerify, pszName] : names)
        if (strCode == VerifyCode(eVerify))
            return *pszName ? CHistoryDlg::tr(pszName) : QString();
    return QString::fromStdString(strCode);
}

QString ChangedKeys(const CJournalEntry& entry) {
    QStringList keys;
    // Only items marked changed are named, in the order the entry lists them; with none, the cell
    // is empty.
    for (const CPlanItem& item : entry.m_items)
        if (item.m_bChanged)
            keys.append(QString::fromStdString(item.m_strKey));
    return keys.join(QStringLiteral(", "));
}

} // namespace

CHistoryDlg::CHistoryDlg(CSession& session, const CHistoryOutcome& history, const CDialogHost& host,
                         QWidget* pParent)
    : QDialog(pParent), m_session(session), m_entries(history.m_entries) {
    setObjectName(QStringLiteral("HistoryDlg"));
    setWindowTitle(AccessPointTitle(tr("History"), session.Address()));
    auto* pLayout = new QVBoxLayout(this);

    // Which text the label gets depends on whether there is any entry; only the non-empty case
    // carries the & shortcut.
    auto* pEntriesLabel =
        new QLabel(m_entries.empty() ? tr("No change to this access point is in the journal.")
                                     : tr("&Changes written to this access point, newest first:"),
                   this);
    pLayout->addWidget(pEntriesLabel);
    auto* pSplitter = new QSplitter(Qt::Vertical, this);
    m_ctlEntries = new QTreeWidget(pSplitter);
    m_ctlEntries->setObjectName(QStringLiteral("entries"));
    m_ctlEntries->setRootIsDecorated(false);
    m_ctlEntries->setUniformRowHeights(true);
    m_ctlEntries->setHeaderLabels(
        {tr("Time"), tr("Operation"), tr("Outcome"), tr("Read back"), tr("Changed")});
    // The buddy makes the label's Alt shortcut move focus to the entries.
    pEntriesLabel->setBuddy(m_ctlEntries);
    // Items are appended in m_entries order, so a row's index is its entry's index.
    for (const CJournalEntry& entry : m_entries) {
        auto* pItem = new QTreeWidgetItem(m_ctlEntries);
        pItem->setText(COLUMN_TIME, TimeText(entry.m_strTime));
        pItem->setText(COLUMN_OPERATION, OperationText(entry.m_strOperation));
        pItem->setText(COLUMN_OUTCOME, OutcomeWords(entry.m_strOutcome));
        pItem->setText(COLUMN_VERIFY, VerifyWords(entry.m_strVerify));
        pItem->setText(COLUMN_CHANGED, ChangedKeys(entry));
    }
    // Only the columns numbered below COLUMN_CHANGED are fitted to their contents.
    for (int nColumn = 0; nColumn < COLUMN_CHANGED; ++nColumn)
        m_ctlEntries->resizeColumnToContents(nColumn);

    // The list and the comparison share a vertical splitter, so the user sets how much height each
    // one gets.
    auto* pDiff = new QWidget(pSplitter);
    auto* pDiffLayout = new QVBoxLayout(pDiff);
    pDiffLayout->setContentsMargins(0, 0, 0, 0);
    // Until an entry is selected, the title says what selecting does and the comparison stays
    // empty.
    m_ctlDiffTitle = new QLabel(tr("Select a change to compare what the access point held "
                                   "before it with what it holds now."),
                                pDiff);
    m_ctlDiffTitle->setObjectName(QStringLiteral("diffTitle"));
    m_ctlDiffTitle->setWordWrap(true);
    pDiffLayout->addWidget(m_ctlDiffTitle);
    m_ctlDiff = new QTreeWidget(pDiff);
    m_ctlDiff->setObjectName(QStringLiteral("diff"));
    m_ctlDiff->setRootIsDecorated(false);
    m_ctlDiff->setUniformRowHeights(true);
    // The comparison is only read, so none of its rows can be selected.
    m_ctlDiff->setSelectionMode(QAbstractItemView::NoSelection);
    // The fourth column has no header; it carries the "differs" mark.
    m_ctlDiff->setHeaderLabels({tr("Item"), tr("Before the change"), tr("Now"), QString()});
    m_ctlDiff->setAccessibleName(tr("The access point before the change and now"));
    pDiffLayout->addWidget(m_ctlDiff);
    pLayout->addWidget(pSplitter, 1);

    m_btnRestore = MakeButton(this, tr("&Restore This..."), "restoreButton");
    m_btnRestore->setToolTip(
        tr("Give the access point back what it held before the selected change"));
    m_btnClose = MakeButton(this, tr("Close"), "closeButton");
    auto* pHelp = MakeButton(this, tr("&Help"), "helpButton");
    InstallHelp(this, pHelp, host, IDH_CHANGES);
    connect(m_btnRestore, &QPushButton::clicked, this, &CHistoryDlg::OnRestore);
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::reject);
    pLayout->addLayout(MakeButtonRow({m_btnRestore}, {m_btnClose, pHelp}));
    // Restore stays off until an entry is selected.
    m_btnRestore->setEnabled(false);
    m_btnClose->setDefault(true);

    connect(m_ctlEntries, &QTreeWidget::itemSelectionChanged, this,
            &CHistoryDlg::OnSelectionChanged);
    // Activating a row restores it only when Restore is enabled, as clicking the button would.
    connect(m_ctlEntries, &QTreeWidget::itemActivated, this, [this] {
        if (m_btnRestore->isEnabled())
            OnRestore();
    });
    // The dialog is at least 640 by 480, and larger when its contents ask for it.
    resize(sizeHint().expandedTo(QSize(640, 480)));
    m_ctlEntries->setFocus();
}

QString CHistoryDlg::TimeText(const std::string& strUtcTime) {
    // The journal's time is read as ISO 8601 with milliseconds; a text that does not parse is
    // shown as it is.
    const QDateTime time =
        QDateTime::fromString(QString::fromStdString(strUtcTime), Qt::ISODateWithMs);
    if (!time.isValid())
        return QString::fromStdString(strUtcTime);
    // The time is converted to local time and shown in a fixed year-first, 24-hour format.
    return QLocale().toString(time.toLocalTime(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void CHistoryDlg::OnSelectionChanged() {
    const QList<QTreeWidgetItem*> selected = m_ctlEntries->selectedItems();
    // nEntry counts from 1, with 0 meaning no selection, so the first row gives 1.
    const int nEntry = selected.isEmpty() ? 0 : m_ctlEntries->indexOfTopLevelItem(selected[0]) + 1;
    m_btnRestore->setEnabled(nEntry > 0);
    // The comparison is redone only for a different entry. Clearing the selection disables Restore
    // but leaves the last comparison shown.
    if (nEntry > 0 && nEntry != m_nShownEntry)
        ShowDiff(nEntry);
}

void CHistoryDlg::ShowDiff(int nEntry) {
    // The entry is recorded before the query, so selecting the same entry again does not repeat a
    // comparison that failed.
    m_nShownEntry = nEntry;
    // The list is cleared first, so a failed comparison leaves it empty rather than showing the
    // previous entry's rows.
    m_ctlDiff->clear();
    const CDiffOutcome diff = DiffWithJournal(m_session, nEntry);
    // nEntry is the 1-based entry number, so its entry sits at nEntry - 1.
    const CJournalEntry& entry = m_entries[static_cast<std::size_t>(nEntry - 1)];
    if (!diff.m_bOk) {
        m_ctlDiffTitle->setText(
            tr("The snapshot taken before the change at %1 cannot be "
               "compared: %2")
                .arg(TimeText(entry.m_strTime), QString::fromStdString(OutcomeText(diff))));
        return;
    }
    // Equal() picks the sentence; the lines are listed either way.
    m_ctlDiffTitle->setText(
        (diff.Equal() ? tr("Before the change at %1 the access point held what it holds now.")
                      : tr("Before the change at %1 the access point held other values; the "
                           "items that differ are marked."))
            .arg(TimeText(entry.m_strTime)));
    QFont bold = m_ctlDiff->font();
    bold.setBold(true);
    for (const CDiffLine& line : diff.m_lines) {
        auto* pItem = new QTreeWidgetItem(m_ctlDiff);
        pItem->setText(DIFF_KEY, QString::fromStdString(line.m_strKey));
        const QString strSecret = tr("(secret)");
        // A key missing from the snapshot says so, a secret shows only the placeholder on both
        // sides, and any other value is shown whole (0 means no cut).
        pItem->setText(DIFF_SNAPSHOT, !line.m_bInFile  ? tr("(not in the snapshot)")
                                      : line.m_bSecret ? strSecret
                                                       : ShownDeviceText(line.m_strFile, 0));
        pItem->setText(DIFF_NOW,
                       line.m_bSecret ? strSecret : ShownDeviceText(line.m_strAccessPoint, 0));
        // Only keys present in the snapshot can be marked, and a differing row is bold in every
        // column.
        if (line.m_bInFile && !line.m_bSame) {
            pItem->setText(DIFF_MARK, tr("differs"));
            for (int nColumn = 0; nColumn < m_ctlDiff->columnCount(); ++nColumn)
                pItem->setFont(nColumn, bold);
        }
    }
    // All columns, the mark column included, are fitted to the new rows.
    for (int nColumn = 0; nColumn < m_ctlDiff->columnCount(); ++nColumn)
        m_ctlDiff->resizeColumnToContents(nColumn);
}

void CHistoryDlg::OnRestore() {
    const QList<QTreeWidgetItem*> selected = m_ctlEntries->selectedItems();
    // Without a selection nothing happens and the dialog stays open.
    if (selected.isEmpty())
        return;
    // The selected entry's 1-based number is kept in m_nRestoreEntry, and accept() closes the
    // dialog.
    m_nRestoreEntry = m_ctlEntries->indexOfTopLevelItem(selected[0]) + 1;
    accept();
}

} // namespace orvan

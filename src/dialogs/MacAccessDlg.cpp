// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/MacAccessDlg.h"

#include <algorithm>
#include <optional>
#include <vector>

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/FrontEnd.h"
#include "dialogs/DialogSupport.h"
#include "operations/MacAccess.h"
#include "operations/Session.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "rules/DeviceText.h"
#include "rules/MacList.h"

namespace orvan {

namespace {

// The longest form of an address the field takes.
const QString MAC_TEXT_SAMPLE = QStringLiteral("00:00:00:00:00:00");

// Why a typed address is refused, and the forms that are taken.
std::string MacTextRefusal(const CMacTextRead& read) {
    // The reason depends on the fault kind, and the accepted forms always follow after a blank
    // line. A Character fault quotes the refused character. A read with no fault gets the same
    // text as a Digits fault.
    std::string strWhy;
    switch (read.m_eFault) {
    case EMacTextFault::Character:
        strWhy = LoadString(IDS_MAC_TEXT_CHARACTER_PREFIX) + "\"" + read.m_cRefused + "\".";
        break;
    case EMacTextFault::Separators:
        strWhy = LoadString(IDS_MAC_TEXT_SEPARATORS);
        break;
    case EMacTextFault::Digits:
    case EMacTextFault::None:
        strWhy = LoadString(IDS_MAC_TEXT_DIGITS);
        break;
    }
    return strWhy + "\n\n" + LoadString(IDS_MAC_TEXT_FORMS);
}

void ShowImportProblem(IFrontEnd& frontEnd, const std::string& strText) {
    frontEnd.MessageBox(strText, LoadString(IDS_CAPTION_MAC_IMPORT_FAILED),
                        MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

// Nothing is read from the access point here. The reading happens in InitDialog, when the dialog
// is first shown.
CMacAccessDlg::CMacAccessDlg(CSession& session, CDialogHost host, QWidget* pParent)
    : QDialog(pParent), m_session(session), m_host(std::move(host)) {
    setObjectName(QStringLiteral("MacAccessDlg"));
    setWindowTitle(AccessPointTitle(tr("MAC Access Control"), m_session.Address()));
    CreateControls();
}

void CMacAccessDlg::CreateControls() {
    auto* pLayout = new QVBoxLayout(this);

    auto* pSwitchRow = new QHBoxLayout;
    m_pSwitchCombo = new QComboBox(this);
    m_pSwitchCombo->setObjectName(QStringLiteral("filterSwitch"));
    auto* pSwitchLabel = new QLabel(tr("MAC address &filter:"), this);
    pSwitchLabel->setBuddy(m_pSwitchCombo);
    pSwitchRow->addWidget(pSwitchLabel);
    pSwitchRow->addWidget(m_pSwitchCombo);
    pSwitchRow->addStretch(1);
    pLayout->addLayout(pSwitchRow);

    auto* pBody = new QGridLayout;
    auto* pListLabel = new QLabel(tr("Acce&pted stations:"), this);
    m_pListMac = new QTreeWidget(this);
    m_pListMac->setObjectName(QStringLiteral("macList"));
    m_pListMac->setRootIsDecorated(false);
    m_pListMac->setUniformRowHeights(true);
    m_pListMac->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pListMac->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pListMac->setAllColumnsShowFocus(true);
    m_pListMac->setColumnCount(2);
    m_pListMac->setHeaderLabels(
        {LoadQString(IDS_COLUMN_NUMBER), LoadQString(IDS_COLUMN_MAC_ADDRESS)});
    m_pListMac->header()->setStretchLastSection(true);
    // The number column fits four digits plus a margin. The list's minimum width fits a dashed
    // address next to that column.
    m_pListMac->setColumnWidth(0, fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 16);
    m_pListMac->setMinimumWidth(
        fontMetrics().horizontalAdvance(QStringLiteral("00-00-00-00-00-00")) +
        m_pListMac->columnWidth(0) + 48);
    pListLabel->setBuddy(m_pListMac);
    pBody->addWidget(pListLabel, 0, 0);
    pBody->addWidget(m_pListMac, 1, 0, 6, 1);

    auto* pMacLabel = new QLabel(tr("MAC a&ddress:"), this);
    m_pMacEdit = new QLineEdit(this);
    m_pMacEdit->setObjectName(QStringLiteral("macEdit"));
    // Bare hex, or the pairs as the list and the settings show them.
    m_pMacEdit->setMaxLength(static_cast<int>(MAC_TEXT_SAMPLE.size()));
    m_pMacEdit->setPlaceholderText(QStringLiteral("00:90:D1:00:01:02"));
    FitFieldTo(m_pMacEdit, MAC_TEXT_SAMPLE);
    pMacLabel->setBuddy(m_pMacEdit);
    m_pAddButton = MakeButton(this, tr("&Add"), "addButton");
    m_pRemoveButton = MakeButton(this, tr("&Remove"), "removeButton");
    m_pRemoveAllButton = MakeButton(this, tr("Remove A&ll"), "removeAllButton");
    m_pImportButton = MakeButton(this, tr("&Import..."), "importButton");
    pBody->addWidget(pMacLabel, 1, 1);
    pBody->addWidget(m_pMacEdit, 2, 1);
    pBody->addWidget(m_pAddButton, 3, 1);
    pBody->addWidget(m_pRemoveButton, 4, 1);
    pBody->addWidget(m_pRemoveAllButton, 5, 1);
    pBody->addWidget(m_pImportButton, 6, 1, Qt::AlignTop);
    // The stretch on the last button row keeps the buttons packed at the top, beside the list.
    pBody->setRowStretch(6, 1);
    pLayout->addLayout(pBody);

    m_pHelpButton = MakeButton(this, tr("&Help"), "helpButton");
    m_pOkButton = MakeButton(this, tr("OK"), "okButton");
    m_pCancelButton = MakeButton(this, tr("Cancel"), "cancelButton");
    pLayout->addLayout(MakeButtonRow({m_pHelpButton}, {m_pOkButton, m_pCancelButton}));

    // Enter in the address field adds the address; writing to the access point
    // takes the OK button itself.
    m_pAddButton->setDefault(true);
    setTabOrder(m_pSwitchCombo, m_pListMac);
    setTabOrder(m_pListMac, m_pMacEdit);
    setTabOrder(m_pMacEdit, m_pAddButton);

    connect(m_pMacEdit, &QLineEdit::textChanged, this, &CMacAccessDlg::OnMacTextChanged);
    connect(m_pAddButton, &QPushButton::clicked, this, &CMacAccessDlg::OnAdd);
    connect(m_pRemoveButton, &QPushButton::clicked, this, &CMacAccessDlg::OnRemove);
    connect(m_pRemoveAllButton, &QPushButton::clicked, this, &CMacAccessDlg::OnRemoveAll);
    connect(m_pImportButton, &QPushButton::clicked, this, &CMacAccessDlg::OnImport);
    connect(m_pOkButton, &QPushButton::clicked, this, &CMacAccessDlg::accept);
    connect(m_pCancelButton, &QPushButton::clicked, this, &CMacAccessDlg::reject);
    connect(m_pListMac, &QTreeWidget::itemSelectionChanged, this,
            &CMacAccessDlg::UpdateRemoveButtons);
    // Delete in the list removes the selected rows, as the Remove button does.
    auto* pDelete = new QShortcut(QKeySequence::Delete, m_pListMac);
    // WidgetShortcut makes Delete act only while the list has focus, so Delete in the address
    // field still deletes characters.
    pDelete->setContext(Qt::WidgetShortcut);
    connect(pDelete, &QShortcut::activated, this, [this] {
        // This checks the Remove button, so Delete does nothing when the filter is off or no row
        // is selected.
        if (m_pRemoveButton->isEnabled())
            OnRemove();
    });
    InstallHelp(this, m_pHelpButton, m_host, IDH_MAC_ACCESS);
}

void CMacAccessDlg::showEvent(QShowEvent* pEvent) {
    // The m_bInitialised guard makes later shows a no-op, so hiding and showing the dialog again
    // keeps the user's edits.
    InitDialog();
    QDialog::showEvent(pEvent);
}

void CMacAccessDlg::InitDialog() {
    if (m_bInitialised)
        return;
    m_bInitialised = true;

    // The items are added and the index is set before the connect below, so filling the combo does
    // not run OnSwitchChanged and read the table a second time.
    m_pSwitchCombo->addItem(LoadQString(IDS_ENABLED));
    m_pSwitchCombo->addItem(LoadQString(IDS_DISABLED));

    // A switch that cannot be read, or reads as neither on nor off, shows as off; a table
    // that cannot be read whole shows as empty. Either is said.
    const CMacAccessOutcome read = ReadMacAccess(m_session);
    m_bFilterOn = read.m_obFilterOn.value_or(false);
    const bool bOn = m_bFilterOn;
    m_pSwitchCombo->setCurrentIndex(bOn ? ITEM_ON : ITEM_OFF);

    // The list and the editing controls follow the switch. Remove All also needs m_list, which
    // ShowTable fills first.
    m_pImportButton->setEnabled(bOn);
    m_pOkButton->setEnabled(true);
    m_pMacEdit->setEnabled(bOn);
    ShowTable(read);
    m_pListMac->setEnabled(bOn);
    m_pRemoveAllButton->setEnabled(bOn && !m_list.IsEmpty());
    // Add waits for typed text and Remove waits for a selection.
    m_pAddButton->setEnabled(false);
    m_pRemoveButton->setEnabled(false);
    connect(m_pSwitchCombo, &QComboBox::currentIndexChanged, this, &CMacAccessDlg::OnSwitchChanged);
    if (bOn)
        m_pMacEdit->setFocus();
    else
        m_pSwitchCombo->setFocus();
}

void CMacAccessDlg::RefreshMacList() {
    // This replaces the working copy with the access point's table, discarding anything added or
    // removed since.
    ShowTable(ReadMacAccess(m_session));
}

void CMacAccessDlg::ShowTable(const CMacAccessOutcome& read) {
    // A failed read leaves the list empty rather than holding stale rows.
    if (read.m_bOk)
        m_list.SetFromTable(read.m_table);
    else
        m_list.Clear();
    ShowRows();
    ShowFailure(m_session.FrontEnd(), read, IDS_CAPTION_READ_MAC_FAILED);
}

void CMacAccessDlg::ShowRows() {
    // All rows are rebuilt from m_list and numbered from 1. The selection is lost because the
    // items are new.
    m_pListMac->clear();
    QList<QTreeWidgetItem*> items;
    const std::vector<std::string>& rows = m_list.Rows();
    items.reserve(static_cast<qsizetype>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto* pItem = new QTreeWidgetItem;
        pItem->setText(0, QString::number(i + 1));
        pItem->setText(1, QString::fromStdString(rows[i]));
        items.append(pItem);
    }
    m_pListMac->addTopLevelItems(items);
    UpdateRemoveButtons();
}

void CMacAccessDlg::UpdateRemoveButtons() {
    const bool bOn = m_bFilterOn;
    // Both buttons stay off while the filter is off, whatever the list holds.
    m_pRemoveButton->setEnabled(bOn && !m_pListMac->selectedItems().isEmpty());
    m_pRemoveAllButton->setEnabled(bOn && !m_list.IsEmpty());
}

void CMacAccessDlg::OnSwitchChanged(int nIndex) {
    const bool bOn = nIndex == ITEM_ON;
    m_bFilterOn = bOn;
    m_pImportButton->setEnabled(bOn);
    // This re-reads the access point on every change of the switch.
    m_pOkButton->setEnabled(true);
    m_pMacEdit->setEnabled(bOn);
    // What the user edited gives way to the access point's own table.
    RefreshMacList();
    m_pListMac->setEnabled(bOn);
    UpdateRemoveButtons();
}

void CMacAccessDlg::OnMacTextChanged(const QString& strText) {
    m_strMac = strText.toStdString();
    // This counts characters, separators included, and does not check the form; OnAdd does that
    // through m_list.Add.
    m_pAddButton->setEnabled(m_strMac.size() >= MAC_TYPED_DIGITS);
}

void CMacAccessDlg::OnAdd() {
    const ERuleCheck eCheck = m_list.Add(m_strMac);
    switch (eCheck) {
    case ERuleCheck::MacListFull:
        // When the list is full, the typed text stays as it is and the focus does not move.
        ShowMessageId(m_session.FrontEnd(), RuleMessageId(eCheck), IDS_CAPTION_MAC_NOT_ADDED,
                      MB_OK | MB_ICONEXCLAMATION);
        return;
    case ERuleCheck::MacAddressInvalid:
        // The text is read again only to find which fault to name.
        m_session.FrontEnd().MessageBox(MacTextRefusal(ReadMacText(m_strMac)),
                                        LoadString(IDS_CAPTION_MAC_NOT_ADDED),
                                        MB_OK | MB_ICONEXCLAMATION);
        FocusAndSelect(m_pMacEdit);
        return;
    case ERuleCheck::MacNotStation:
        m_session.FrontEnd().MessageBox(LoadString(IDS_MAC_NOT_STATION),
                                        LoadString(IDS_CAPTION_MAC_NOT_ADDED),
                                        MB_OK | MB_ICONEXCLAMATION);
        FocusAndSelect(m_pMacEdit);
        return;
    default:
        // Added, or already listed (dropped without a word).
        m_pMacEdit->clear();
        ShowRows();
        m_pListMac->clearSelection();
        return;
    }
}

void CMacAccessDlg::OnRemove() {
    std::vector<std::size_t> rows;
    // The indices come from the items' current positions, in selection order; RemoveRows is given
    // all of them in one call.
    for (QTreeWidgetItem* pItem : m_pListMac->selectedItems())
        rows.push_back(static_cast<std::size_t>(m_pListMac->indexOfTopLevelItem(pItem)));
    m_list.RemoveRows(rows);
    ShowRows();
    // The keyboard goes on where it was: the focus stays in the list, on the row that took
    // the first removed one's place (the last row when the end was removed). Not selected:
    // a second Delete removes nothing the user did not choose.
    m_pListMac->setFocus();
    const int nCount = m_pListMac->topLevelItemCount();
    if (nCount > 0 && !rows.empty()) {
        // For example, with 5 rows, removing rows 3 and 4 (from 0) leaves 3 rows, so the current
        // row is min(3, 2) = 2, the new last row. NoUpdate sets it without selecting it.
        const int nFirst = static_cast<int>(*std::min_element(rows.begin(), rows.end()));
        const QModelIndex index =
            m_pListMac->model()->index(std::min(nFirst, nCount - 1), 0, QModelIndex());
        m_pListMac->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }
}

void CMacAccessDlg::OnRemoveAll() {
    // Only the working copy is cleared; nothing is written until OK.
    m_list.Clear();
    ShowRows();
}

void CMacAccessDlg::OnImport() {
    // A full list is refused before the file chooser opens.
    if (m_list.IsFull()) {
        ShowImportProblem(m_session.FrontEnd(), LoadString(RuleMessageId(ERuleCheck::MacListFull)));
        return;
    }
    const std::string strPath =
        m_host.ChooseOpenFile(EFileKind::MacList, this, tr("Import MAC Addresses").toStdString(),
                              tr("Text Files (*.txt);;All Files (*.*)").toStdString(), "txt");
    // An empty path means no file was chosen. The rows are still redrawn below.
    if (!strPath.empty()) {
        const CMacImportResult result = m_list.Import(std::filesystem::path(strPath));
        switch (result.m_eCheck) {
        case ERuleCheck::Ok:
            // The list filled up: what was left out is said, not dropped unseen.
            if (result.m_nLeftOut > 0)
                m_session.FrontEnd().MessageBox(
                    LoadString(IDS_MAC_IMPORT_CUT_PREFIX) + std::to_string(result.m_nLeftOut) + ".",
                    LoadString(IDS_CAPTION_MAC_IMPORT_CUT), MB_OK | MB_ICONEXCLAMATION);
            break;
        case ERuleCheck::MacFileBadWord:
        case ERuleCheck::MacNotStation:
            // The line and the word, so that the file can be mended where it is wrong.
            ShowImportProblem(
                m_session.FrontEnd(),
                LoadString(RuleMessageId(result.m_eCheck)) + "\n\n" +
                    tr("Line %1: \"%2\"")
                        .arg(result.m_nBadLine)
                        .arg(QString::fromStdString(DisplayOutsideText(result.m_strBadWord)))
                        .toStdString());
            break;
        case ERuleCheck::MacListFull:
            ShowImportProblem(m_session.FrontEnd(), LoadString(RuleMessageId(result.m_eCheck)));
            break;
        default:
            // The file could not be read (or is far too large to be an address file).
            ShowImportProblem(m_session.FrontEnd(), LoadString(IDS_MAC_FILE_OPEN_FAILED) + strPath);
            break;
        }
    }
    // The rows are redrawn after every outcome, and the selection is cleared.
    ShowRows();
    m_pListMac->clearSelection();
}

void CMacAccessDlg::accept() {
    // The table goes only with the filter on; off writes the switch alone.
    std::optional<std::vector<CMacAddress>> table;
    // With the filter off, the optional table stays empty.
    if (m_bFilterOn)
        table = m_list.ToTable();
    const CMacWriteOutcome outcome = ApplyMacAccess(m_session, m_bFilterOn, table);
    // The outcome is kept even when the dialog stays open, so WriteOutcome reports the failed
    // attempt too.
    m_writeOutcome = outcome;
    // No to the empty table, or the switch refused: nothing was written, the dialog stays.
    if (outcome.m_bCancelled || !outcome.WasConfirmed(EStep::WriteMacSwitch)) {
        ShowFailure(m_session.FrontEnd(), outcome, IDS_CAPTION_WRITE_MAC_FAILED);
        return;
    }
    // One message per entry that did not go through; the others were still written.
    for (std::size_t i = 0; i < outcome.m_failedEntries.size(); ++i)
        ShowMessageId(m_session.FrontEnd(), IDS_WRITE_MAC_ENTRY_FAILED,
                      IDS_CAPTION_WRITE_MAC_FAILED, MB_OK | MB_ICONEXCLAMATION);
    // A restart that was not confirmed is reported, but the dialog still closes as accepted.
    if (!outcome.WasConfirmed(EStep::Restart))
        ShowMessageId(m_session.FrontEnd(), IDS_RESET_FAILED, IDS_CAPTION_WRITE_MAC_FAILED,
                      MB_OK | MB_ICONEXCLAMATION);
    QDialog::accept();
}

} // namespace orvan

// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/FleetProgressDlg.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace orvan {

CFleetProgressDlg::CFleetProgressDlg(const QString& strTitle, const std::vector<CRow>& rows,
                                     QWidget* pParent)
    : QDialog(pParent), m_states(rows.size(), EState::Waiting) {
    setObjectName(QStringLiteral("fleetProgress"));
    setWindowTitle(strTitle);
    // The main window stays usable while the access points are worked on.
    setModal(false);

    m_ctlTable = new QTableWidget(static_cast<int>(rows.size()), COLUMN_COUNT, this);
    m_ctlTable->setObjectName(QStringLiteral("fleetTable"));
    m_ctlTable->setHorizontalHeaderLabels(
        {tr("Address"), tr("Name"), tr("MAC Address"), tr("State"), tr("Outcome")});
    m_ctlTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ctlTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ctlTable->verticalHeader()->hide();
    m_ctlTable->horizontalHeader()->setStretchLastSection(true);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int nRow = static_cast<int>(i);
        const QString texts[] = {
            QString::fromStdString(rows[i].m_strAddress), QString::fromStdString(rows[i].m_strName),
            QString::fromStdString(rows[i].m_strMac), StateText(EState::Waiting), QString()};
        for (int nColumn = 0; nColumn < COLUMN_COUNT; ++nColumn)
            m_ctlTable->setItem(nRow, nColumn, new QTableWidgetItem(texts[nColumn]));
    }
    m_ctlTable->resizeColumnsToContents();

    m_ctlSummary = new QLabel(this);
    m_ctlSummary->setObjectName(QStringLiteral("fleetSummary"));

    auto* pButtons = new QDialogButtonBox(this);
    m_btnCancel = pButtons->addButton(QDialogButtonBox::Cancel);
    m_btnCancel->setObjectName(QStringLiteral("cancelButton"));
    m_btnClose = pButtons->addButton(QDialogButtonBox::Close);
    m_btnClose->setObjectName(QStringLiteral("closeButton"));
    m_btnClose->setEnabled(false);
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_btnClose, &QPushButton::clicked, this, [this] { hide(); });

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_ctlTable);
    pLayout->addWidget(m_ctlSummary);
    pLayout->addWidget(pButtons);
    resize(640, 320);
    ShowSummary();
}

QString CFleetProgressDlg::StateText(EState eState) {
    switch (eState) {
    case EState::Waiting:
        return tr("Waiting");
    case EState::Running:
        return tr("Running");
    case EState::Done:
        return tr("Done");
    case EState::Failed:
        return tr("Failed");
    case EState::Cancelled:
        return tr("Cancelled");
    case EState::NotStarted:
        return tr("Not started");
    }
    return {};
}

void CFleetProgressDlg::SetState(int nRow, EState eState, const std::string& strOutcome) {
    if (nRow < 0 || nRow >= RowCount())
        return;
    m_states[static_cast<std::size_t>(nRow)] = eState;
    m_ctlTable->item(nRow, COLUMN_STATE)->setText(StateText(eState));
    m_ctlTable->item(nRow, COLUMN_OUTCOME)->setText(QString::fromStdString(strOutcome));
    ShowSummary();
}

void CFleetProgressDlg::Finish() {
    m_bFinished = true;
    m_btnCancel->setEnabled(false);
    m_btnClose->setEnabled(true);
    m_btnClose->setDefault(true);
    ShowSummary();
}

CFleetProgressDlg::EState CFleetProgressDlg::State(int nRow) const {
    return m_states.at(static_cast<std::size_t>(nRow));
}

QString CFleetProgressDlg::OutcomeText(int nRow) const {
    return m_ctlTable->item(nRow, COLUMN_OUTCOME)->text();
}

int CFleetProgressDlg::RowCount() const {
    return static_cast<int>(m_states.size());
}

void CFleetProgressDlg::OnCancel() {
    if (m_bFinished || m_bCancelRequested)
        return;
    m_bCancelRequested = true;
    m_btnCancel->setEnabled(false);
    if (m_fnCancel)
        m_fnCancel();
    ShowSummary();
}

void CFleetProgressDlg::ShowSummary() {
    int nEnded = 0;
    int nDone = 0;
    int nFailed = 0;
    int nCancelled = 0;
    int nNotStarted = 0;
    for (EState eState : m_states) {
        if (eState != EState::Waiting && eState != EState::Running)
            ++nEnded;
        nDone += eState == EState::Done ? 1 : 0;
        nFailed += eState == EState::Failed ? 1 : 0;
        nCancelled += eState == EState::Cancelled ? 1 : 0;
        nNotStarted += eState == EState::NotStarted ? 1 : 0;
    }
    // How each ended, so that a long run's outcome needs no counting of rows.
    QString strText = tr("%1 of %2 access points ended: %3 done, %4 failed, %5 cancelled, %6 not "
                         "started.")
                          .arg(nEnded)
                          .arg(RowCount())
                          .arg(nDone)
                          .arg(nFailed)
                          .arg(nCancelled)
                          .arg(nNotStarted);
    if (m_bCancelRequested && !m_bFinished)
        strText += QLatin1Char(' ') + tr("Cancelled: the access points already running finish.");
    m_ctlSummary->setText(strText);
}

void CFleetProgressDlg::closeEvent(QCloseEvent* pEvent) {
    // The window goes only when the run is over; until then Cancel is the way out.
    if (!m_bFinished) {
        pEvent->ignore();
        return;
    }
    QDialog::closeEvent(pEvent);
}

void CFleetProgressDlg::reject() {
    // Esc: as Cancel while the run goes on, as Close after it.
    if (!m_bFinished) {
        OnCancel();
        return;
    }
    hide();
}

} // namespace orvan

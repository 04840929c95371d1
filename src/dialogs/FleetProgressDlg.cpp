// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/FleetProgressDlg.h"

#include <algorithm>

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QtMath>

namespace orvan {

// Every row starts Waiting, and m_states is sized to the rows here. RowCount reads m_states and
// nothing resizes it, so the table and the state list keep the same number of rows.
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
    // An item is made for every cell, the empty Outcome included, so SetState, OutcomeText and
    // WriteReport can set and read item texts without creating them.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int nRow = static_cast<int>(i);
        const QString texts[] = {
            QString::fromStdString(rows[i].m_strAddress), QString::fromStdString(rows[i].m_strName),
            QString::fromStdString(rows[i].m_strMac), StateText(EState::Waiting), QString()};
        for (int nColumn = 0; nColumn < COLUMN_COUNT; ++nColumn)
            m_ctlTable->setItem(nRow, nColumn, new QTableWidgetItem(texts[nColumn]));
    }
    // Columns are sized to their first texts; only the State column is widened afterwards.
    m_ctlTable->resizeColumnsToContents();
    // Sized for the rows' first state only, the column would cut the longer ones that come
    // ("Runn..."): it holds the widest state text whole from the start.
    const int nMargin =
        2 * (m_ctlTable->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_ctlTable) +
             1) +
        (m_ctlTable->showGrid() ? 1 : 0);
    // The margin is the style's focus-frame margin plus one on each side, plus one for the grid
    // when shown. For example, a margin of 2 with the grid gives 2 * (2 + 1) + 1 = 7 pixels added
    // to each state text.
    int nStateWidth = m_ctlTable->columnWidth(COLUMN_STATE);
    // Every state is measured and the width only grows, so a wider header keeps its width.
    for (const EState eState : {EState::Waiting, EState::Running, EState::Done, EState::Failed,
                                EState::Cancelled, EState::NotStarted})
        nStateWidth =
            std::max(nStateWidth,
                     qCeil(QFontMetricsF(m_ctlTable->font()).horizontalAdvance(StateText(eState))) +
                         nMargin);
    // The width is set once here; later state changes do not resize the column.
    m_ctlTable->setColumnWidth(COLUMN_STATE, nStateWidth);

    m_ctlSummary = new QLabel(this);
    m_ctlSummary->setObjectName(QStringLiteral("fleetSummary"));

    auto* pButtons = new QDialogButtonBox(this);
    // Retry and Save Report only emit signals; the work is the caller's. Both start disabled
    // through ShowAfterRunButtons at the end of the constructor.
    m_btnRetry = pButtons->addButton(tr("Retry Failed"), QDialogButtonBox::ActionRole);
    m_btnRetry->setObjectName(QStringLiteral("retryButton"));
    m_btnSaveReport = pButtons->addButton(tr("Save Report..."), QDialogButtonBox::ActionRole);
    m_btnSaveReport->setObjectName(QStringLiteral("saveReportButton"));
    // The run leaves no default button behind: Enter in the list must not start it again.
    m_btnRetry->setAutoDefault(false);
    m_btnSaveReport->setAutoDefault(false);
    connect(m_btnRetry, &QPushButton::clicked, this, &CFleetProgressDlg::RetryRequested);
    connect(m_btnSaveReport, &QPushButton::clicked, this, &CFleetProgressDlg::SaveReportRequested);
    // Close stays disabled until Finish. Cancel is disabled by the first cancel or by Finish.
    m_btnCancel = pButtons->addButton(QDialogButtonBox::Cancel);
    m_btnCancel->setObjectName(QStringLiteral("cancelButton"));
    m_btnClose = pButtons->addButton(QDialogButtonBox::Close);
    m_btnClose->setObjectName(QStringLiteral("closeButton"));
    m_btnClose->setEnabled(false);
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    // Close hides the window without destroying it, so its rows stay available for a report or a
    // retry.
    connect(m_btnClose, &QPushButton::clicked, this, [this] { hide(); });

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_ctlTable);
    pLayout->addWidget(m_ctlSummary);
    pLayout->addWidget(pButtons);
    resize(640, 320);
    // Fills the summary with every row waiting and leaves the after-run buttons disabled, since
    // the run has not finished.
    ShowSummary();
    ShowAfterRunButtons();
}

QString CFleetProgressDlg::StateText(EState eState) {
    // These translated texts are for the table and the summary; the report uses StateCode so that
    // its words do not change with the language.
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
    // Reached only for a value outside the enum, which gives an empty text.
    return {};
}

void CFleetProgressDlg::SetState(int nRow, EState eState, const std::string& strOutcome) {
    // Rows outside 0..RowCount()-1 are ignored, leaving the table and the summary unchanged.
    if (nRow < 0 || nRow >= RowCount())
        return;
    m_states[static_cast<std::size_t>(nRow)] = eState;
    m_ctlTable->item(nRow, COLUMN_STATE)->setText(StateText(eState));
    // The outcome is replaced on every call, so leaving strOutcome out clears what an earlier call
    // set.
    m_ctlTable->item(nRow, COLUMN_OUTCOME)->setText(QString::fromStdString(strOutcome));
    // The summary is recounted after each change, so it matches m_states.
    ShowSummary();
}

void CFleetProgressDlg::Finish() {
    // m_bFinished is set before ShowSummary and ShowAfterRunButtons. That way the cancel note
    // drops from the summary, Save Report becomes enabled, and Retry does too if it is offered and
    // needed.
    m_bFinished = true;
    m_btnCancel->setEnabled(false);
    m_btnClose->setEnabled(true);
    // Close becomes the default button, so Enter closes the finished window.
    m_btnClose->setDefault(true);
    ShowSummary();
    ShowAfterRunButtons();
}

void CFleetProgressDlg::SetRetryOffered(bool bOffered) {
    m_bRetryOffered = bOffered;
    // The buttons are recomputed at once, so this can be called before or after Finish.
    ShowAfterRunButtons();
}

void CFleetProgressDlg::ShowAfterRunButtons() {
    // Retry needs three things: the run over, the caller's offer, and at least one row to retry.
    // After a run where every row is Done it stays off even when offered.
    m_btnRetry->setEnabled(m_bFinished && m_bRetryOffered && !RowsToRetry().empty());
    m_btnSaveReport->setEnabled(m_bFinished);
}

// Done and Cancelled rows are left out; indices come in ascending row order.
std::vector<int> CFleetProgressDlg::RowsToRetry() const {
    std::vector<int> rows;
    for (int nRow = 0; nRow < RowCount(); ++nRow)
        if (State(nRow) == EState::Failed || State(nRow) == EState::NotStarted)
            rows.push_back(nRow);
    return rows;
}

namespace {

// A row's state as the report names it: the same words in every language.
QString StateCode(CFleetProgressDlg::EState eState) {
    using EState = CFleetProgressDlg::EState;
    // These are fixed, untranslated codes, and not_started keeps them free of spaces.
    switch (eState) {
    case EState::Waiting:
        return QStringLiteral("waiting");
    case EState::Running:
        return QStringLiteral("running");
    case EState::Done:
        return QStringLiteral("done");
    case EState::Failed:
        return QStringLiteral("failed");
    case EState::Cancelled:
        return QStringLiteral("cancelled");
    case EState::NotStarted:
        return QStringLiteral("not_started");
    }
    return {};
}

// A CSV field: quoted when it holds a separator, a quote or a line break. A name an access
// point reports could start like a formula; a spreadsheet opening the report must show it
// as text, not run it.
QString CsvField(QString strText) {
    // The prefix is added first, so a prefixed field that also holds a separator is still quoted
    // below: =a,b becomes "'=a,b".
    if (!strText.isEmpty() && QStringLiteral("=+-@").contains(strText.front()))
        strText.prepend(QLatin1Char('\''));
    // Inside the quotes every quote is doubled, so a"b becomes "a""b". A field that needs neither
    // step is written as it is.
    if (strText.contains(QLatin1Char(',')) || strText.contains(QLatin1Char('"')) ||
        strText.contains(QLatin1Char('\n')) || strText.contains(QLatin1Char('\r')))
        return QLatin1Char('"') + strText.replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
               QLatin1Char('"');
    return strText;
}

} // namespace

bool CFleetProgressDlg::WriteReport(const std::string& strPath, QString& strError) const {
    const QString strFile = QString::fromStdString(strPath);
    QByteArray bytes;
    // Address, name, MAC and outcome are read from the table's items, so the report holds what the
    // list shows. The state is taken from m_states.
    const auto text = [this](int nRow, int nColumn) {
        return m_ctlTable->item(nRow, nColumn)->text();
    };
    // Only the suffix picks the format, in any letter case; every other name, with or without an
    // extension, gets CSV.
    if (strFile.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive)) {
        QJsonArray rows;
        // One object per row. status is 0 only for Done and 1 for every other state, Cancelled and
        // Not started included.
        for (int nRow = 0; nRow < RowCount(); ++nRow)
            rows.append(QJsonObject{{QStringLiteral("address"), text(nRow, COLUMN_ADDRESS)},
                                    {QStringLiteral("name"), text(nRow, COLUMN_NAME)},
                                    {QStringLiteral("mac"), text(nRow, COLUMN_MAC)},
                                    {QStringLiteral("state"), StateCode(State(nRow))},
                                    // As a command line run's rows: orvanap-cli --inventory
                                    // --failed-only takes the report.
                                    {QStringLiteral("status"), State(nRow) == EState::Done ? 0 : 1},
                                    {QStringLiteral("outcome"), text(nRow, COLUMN_OUTCOME)}});
        // The array is the whole document, with no wrapper object.
        bytes = QJsonDocument(rows).toJson(QJsonDocument::Indented);
    } else {
        // A header line, then one line per row, each ended by CR LF.
        QString strText = QStringLiteral("address,name,mac,state,outcome\r\n");
        for (int nRow = 0; nRow < RowCount(); ++nRow)
            strText += CsvField(text(nRow, COLUMN_ADDRESS)) + QLatin1Char(',') +
                       CsvField(text(nRow, COLUMN_NAME)) + QLatin1Char(',') +
                       CsvField(text(nRow, COLUMN_MAC)) + QLatin1Char(',') +
                       StateCode(State(nRow)) + QLatin1Char(',') +
                       CsvField(text(nRow, COLUMN_OUTCOME)) + QStringLiteral("\r\n");
        // The CSV text is written out as UTF-8.
        bytes = strText.toUtf8();
    }
    // A report already there is replaced whole or not at all.
    QSaveFile file(strFile);
    // QSaveFile writes to a temporary file and replaces the target only on commit. A failed open,
    // a short write or a failed commit returns false with the file's error text, and any earlier
    // report is left as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        strError = file.errorString();
        return false;
    }
    return true;
}

CFleetProgressDlg::EState CFleetProgressDlg::State(int nRow) const {
    // at() throws std::out_of_range for a row outside the list, unlike SetState, which ignores
    // such a row.
    return m_states.at(static_cast<std::size_t>(nRow));
}

QString CFleetProgressDlg::OutcomeText(int nRow) const {
    // The row must exist, since the text is read straight from the table item.
    return m_ctlTable->item(nRow, COLUMN_OUTCOME)->text();
}

int CFleetProgressDlg::RowCount() const {
    // Counted from m_states, which the constructor sized to the rows given.
    return static_cast<int>(m_states.size());
}

void CFleetProgressDlg::OnCancel() {
    // Cancel acts once per run and never after Finish, so the handler runs at most once.
    if (m_bFinished || m_bCancelRequested)
        return;
    m_bCancelRequested = true;
    m_btnCancel->setEnabled(false);
    // Without a handler the request is still recorded, and the summary shows it.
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
    // For example, five rows with 2 Done, 1 Failed, 1 Running and 1 Waiting give "3 of 5 access
    // points ended: 2 done, 1 failed, 0 cancelled, 0 not started."
    for (EState eState : m_states) {
        // Ended means any state but Waiting or Running.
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
    // The note shows only between a cancel and Finish; Finish removes it.
    if (m_bCancelRequested && !m_bFinished)
        strText += QLatin1Char(' ') + tr("Cancelled: the access points already running finish.");
    m_ctlSummary->setText(strText);
}

void CFleetProgressDlg::closeEvent(QCloseEvent* pEvent) {
    // The window goes only when the run is over; until then Cancel is the way out.
    if (!m_bFinished) {
        // Ignoring the event keeps the window open when the title bar's close is used during the
        // run.
        pEvent->ignore();
        return;
    }
    QDialog::closeEvent(pEvent);
}

void CFleetProgressDlg::reject() {
    // Esc: as Cancel while the run goes on, as Close after it.
    if (!m_bFinished) {
        // OnCancel does nothing on a second call, so pressing Esc again does not repeat the
        // cancel.
        OnCancel();
        return;
    }
    // This calls hide() alone rather than QDialog::reject(), so Esc after the run does what Close
    // does and sets no rejected result.
    hide();
}

} // namespace orvan

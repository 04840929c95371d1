// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

namespace orvan {

// The progress window of an action on several access points: one row each with its
// state and outcome. It never blocks the main window; Cancel asks that the access
// points not yet started be left alone, Close hides it once every one has ended. Then
// Retry Failed asks for the same action on those that failed or never started, and Save
// Report... for a file with one row each.
class CFleetProgressDlg : public QDialog {
    Q_OBJECT
public:
    enum class EState { Waiting, Running, Done, Failed, Cancelled, NotStarted };

    static constexpr int COLUMN_ADDRESS = 0;
    static constexpr int COLUMN_NAME = 1;
    static constexpr int COLUMN_MAC = 2;
    static constexpr int COLUMN_STATE = 3;
    static constexpr int COLUMN_OUTCOME = 4;
    static constexpr int COLUMN_COUNT = 5;

    // Texts as the list shows them.
    struct CRow {
        std::string m_strAddress;
        std::string m_strName;
        std::string m_strMac;
    };

    CFleetProgressDlg(const QString& strTitle, const std::vector<CRow>& rows,
                      QWidget* pParent = nullptr);

    // fnCancel runs once, when Cancel is clicked while the run goes on.
    void SetCancelHandler(std::function<void()> fnCancel) { m_fnCancel = std::move(fnCancel); }
    void SetState(int nRow, EState eState, const std::string& strOutcome = {});
    // Every access point has ended: Cancel gives way to Close.
    void Finish();
    // Whoever runs the action can run it again: Retry Failed is offered after the run.
    void SetRetryOffered(bool bOffered);
    // The rows that failed or never started, for Retry Failed.
    std::vector<int> RowsToRetry() const;
    // The report: CSV, or JSON when strPath ends in .json; false with the system's reason.
    bool WriteReport(const std::string& strPath, QString& strError) const;

    EState State(int nRow) const;
    QString OutcomeText(int nRow) const;
    int RowCount() const;
    bool IsFinished() const { return m_bFinished; }
    static QString StateText(EState eState);

    QTableWidget* m_ctlTable = nullptr;
    QLabel* m_ctlSummary = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QPushButton* m_btnClose = nullptr;
    QPushButton* m_btnRetry = nullptr;
    QPushButton* m_btnSaveReport = nullptr;

signals:
    // Retry Failed, Save Report... clicked (after the run).
    void RetryRequested();
    void SaveReportRequested();

protected:
    void closeEvent(QCloseEvent* pEvent) override;
    void reject() override;

private:
    void OnCancel();
    void ShowSummary();
    void ShowAfterRunButtons();

    std::vector<EState> m_states;
    std::function<void()> m_fnCancel;
    bool m_bFinished = false;
    bool m_bCancelRequested = false;
    bool m_bRetryOffered = false;
};

} // namespace orvan

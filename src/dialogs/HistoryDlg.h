// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include "dialogs/DialogHost.h"
#include "operations/History.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace orvan {

class CSession;

// Access Point > History: the journal's entries of the opened access point, newest first
// (time, operation, outcome, read-back, the items changed). The entry selected is shown key
// by key beside the access point as it is now, the keys that differ marked. Restore This...
// closes the dialog with the entry chosen (RestoreEntry()); the caller restores it through
// the review like any other write.
class CHistoryDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int COLUMN_TIME = 0;
    static constexpr int COLUMN_OPERATION = 1;
    static constexpr int COLUMN_OUTCOME = 2;
    static constexpr int COLUMN_VERIFY = 3;
    static constexpr int COLUMN_CHANGED = 4;

    static constexpr int DIFF_KEY = 0;
    static constexpr int DIFF_SNAPSHOT = 1;
    static constexpr int DIFF_NOW = 2;
    static constexpr int DIFF_MARK = 3;

    CHistoryDlg(CSession& session, const CHistoryOutcome& history, const CDialogHost& host = {},
                QWidget* pParent = nullptr);

    // The entry Restore This... chose (from 1, newest first); 0 for none.
    int RestoreEntry() const { return m_nRestoreEntry; }
    // The entry shown beside the access point (from 1); 0 for none.
    int ShownEntry() const { return m_nShownEntry; }
    // An entry's time as the list shows it (local time).
    static QString TimeText(const std::string& strUtcTime);

    QTreeWidget* m_ctlEntries = nullptr;
    QLabel* m_ctlDiffTitle = nullptr;
    QTreeWidget* m_ctlDiff = nullptr;
    QPushButton* m_btnRestore = nullptr;
    QPushButton* m_btnClose = nullptr;

private:
    void OnSelectionChanged();
    void ShowDiff(int nEntry);
    void OnRestore();

    CSession& m_session;
    std::vector<CJournalEntry> m_entries;
    int m_nShownEntry = 0;
    int m_nRestoreEntry = 0;
};

} // namespace orvan

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include <QDialog>

#include "operations/Outcome.h"

#include "dialogs/DialogHost.h"
#include "rules/MacList.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace orvan {

class CSession;
struct CMacAccessOutcome;

// The opened access point's MAC access control: the filter switch and the list
// of station addresses it accepts. The list is read from the access point when
// the dialog opens (and again whenever the switch is changed); the user adds
// addresses by hand or from a text file and removes them. OK writes the switch,
// the table (when the filter is on) and restarts the access point
// (ApplyMacAccess), then ends with QDialog::Accepted; Cancel writes nothing.
class CMacAccessDlg : public QDialog {
    Q_OBJECT
public:
    CMacAccessDlg(CSession& session, CDialogHost host = {}, QWidget* pParent = nullptr);

    // Reads the switch and the table; runs once, when the dialog is first shown at the latest.
    void InitDialog();

    // The list as the user sees it.
    const CMacList& List() const { return m_list; }
    bool IsFilterOn() const { return m_bFilterOn; }
    // The last write's outcome (the read-back's verdict in it); empty before any.
    const COutcome& WriteOutcome() const { return m_writeOutcome; }

public slots:
    // OK: writes and closes; stays open when nothing could be written: the switch was
    // refused, or the user does not want an empty table written.
    void accept() override;

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    // Items of the switch.
    static constexpr int ITEM_ON = 0;
    static constexpr int ITEM_OFF = 1;

    void CreateControls();
    void RefreshMacList();
    void ShowTable(const CMacAccessOutcome& read);
    void ShowRows();
    void OnSwitchChanged(int nIndex);
    void OnMacTextChanged(const QString& strText);
    void OnAdd();
    void OnRemove();
    void OnRemoveAll();
    void OnImport();
    void UpdateRemoveButtons();

    CSession& m_session;
    CDialogHost m_host;
    bool m_bInitialised = false;
    bool m_bFilterOn = false;
    // The working copy of the table.
    CMacList m_list;
    std::string m_strMac;
    COutcome m_writeOutcome;

    QComboBox* m_pSwitchCombo = nullptr;
    QTreeWidget* m_pListMac = nullptr;
    QLineEdit* m_pMacEdit = nullptr;
    QPushButton* m_pAddButton = nullptr;
    QPushButton* m_pRemoveButton = nullptr;
    QPushButton* m_pRemoveAllButton = nullptr;
    QPushButton* m_pImportButton = nullptr;
    QPushButton* m_pHelpButton = nullptr;
    QPushButton* m_pOkButton = nullptr;
    QPushButton* m_pCancelButton = nullptr;
};

} // namespace orvan

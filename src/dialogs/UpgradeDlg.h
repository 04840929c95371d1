// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

#include <QDialog>

#include "dialogs/DialogHost.h"
#include "operations/Firmware.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace orvan {

class CQtTftpHost;
class CSession;

// Sends a firmware image to the opened access point. The user picks an image
// file (LoadFirmwareImage reads and checks it); Start is offered only for an image
// that passed its check (a configuration file, "...cfg", never), and the status line
// says in full why any other is refused. An image older than the access point's firmware,
// or of the version it runs already, is sent only when the user says so (No is the default). The
// transfer runs in the dialog's event loop, to the session's firmware port. The dialog ends with
// QDialog::Accepted after a completed transfer, with QDialog::Rejected on Cancel (asked first while
// a transfer runs); a failed transfer shows why in the status line and can be started again. Why an
// image that is not newer than the access point's firmware is not sent unasked: the image's version
// and the access point's, and for older firmware without a password or MAC access control that they
// would be gone. Shared with the fleet's upgrade.
std::string NotNewerImageText(const CUpgradeDecision& decision);

class CUpgradeDlg : public QDialog {
    Q_OBJECT
public:
    CUpgradeDlg(CSession& session, CDialogHost host = {}, QWidget* pParent = nullptr);
    ~CUpgradeDlg() override;

    // The opened access point's address (dotted IPv4) and firmware version text.
    void SetAccessPoint(const std::string& strAddress, const std::string& strApVersion);

    // Creates the socket; runs once, when the dialog is first shown at the latest.
    void InitDialog();

    CQtTftpHost& Transfer() { return *m_pTransfer; }

public slots:
    // Cancel; refused while Cancel is disabled, asked first while a transfer runs.
    void reject() override;

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    void OnChooseFile();
    void OnStart();
    void OnTransferEnded(int nOutcome);
    void OnTimerHandled();
    void OnProgress(quint32 nAcknowledged, quint32 nImageLength);
    void SetStatus(const QString& strText);
    bool CanStart() const;

    CSession& m_session;
    CDialogHost m_host;
    bool m_bInitialised = false;
    std::string m_strApVersion;
    std::string m_strAddress;
    // The loaded image passed its check and its file is not a configuration file.
    bool m_bImageSendable = false;
    CImageOutcome m_image;

    CQtTftpHost* m_pTransfer = nullptr;
    // The write under way: its plan, snapshot and read-back around the transfer.
    std::unique_ptr<CHostedUpgrade> m_pUpgrade;
    QLineEdit* m_pAddressEdit = nullptr;
    QLineEdit* m_pFileEdit = nullptr;
    QLineEdit* m_pApFirmwareEdit = nullptr;
    QLineEdit* m_pImageVersionEdit = nullptr;
    QLabel* m_pStatusLabel = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QPushButton* m_pBrowseButton = nullptr;
    QPushButton* m_pStartButton = nullptr;
    QPushButton* m_pCancelButton = nullptr;
    QPushButton* m_pHelpButton = nullptr;
};

} // namespace orvan

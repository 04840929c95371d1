// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/UpgradeDlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/FrontEnd.h"
#include "dialogs/DialogSupport.h"
#include "dialogs/QtTftpHost.h"
#include "operations/Firmware.h"
#include "operations/Session.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "words/Words.h"

namespace orvan {

// Only a Same image returns early, so the protection sentence is only ever added after the
// older-firmware text, joined by a single space.
std::string NotNewerImageText(const CUpgradeDecision& decision) {
    // The access point's version goes through ShownDeviceText before it is put into either
    // message.
    const std::string strApFirmware = ShownDeviceText(decision.m_strApFirmware).toStdString();
    if (decision.m_eAge == EImageAge::Same)
        return FormatString(IDS_IMAGE_ALREADY_INSTALLED,
                            {decision.m_strImageVersion, strApFirmware});
    std::string strText =
        FormatString(IDS_IMAGE_OLDER_FIRMWARE, {decision.m_strImageVersion, strApFirmware});
    if (decision.m_bLosesProtection)
        strText += " " + FormatString(IDS_IMAGE_LOSES_PROTECTION, {decision.m_strImageVersion});
    return strText;
}

// The transfer host is a child of the dialog, but its socket is not opened here: InitDialog opens
// it on the first show, and until then OnChooseFile does nothing.
CUpgradeDlg::CUpgradeDlg(CSession& session, CDialogHost host, QWidget* pParent)
    : QDialog(pParent), m_session(session), m_host(std::move(host)) {
    setObjectName(QStringLiteral("UpgradeDlg"));
    // A first title from the session's address; SetAccessPoint sets it again from the address it
    // is given.
    setWindowTitle(AccessPointTitle(tr("Firmware Upgrade"), m_session.Address()));
    m_pTransfer = new CQtTftpHost(m_session.Timings(), this);

    auto* pLayout = new QVBoxLayout(this);
    auto* pForm = new QFormLayout;
    // The access point opened in the list: the image goes nowhere else.
    m_pAddressEdit = MakeReadOnlyField(this, "address");
    pForm->addRow(tr("Access point:"), m_pAddressEdit);
    // What runs now beside what the image holds: a downgrade is seen before Start.
    m_pApFirmwareEdit = MakeReadOnlyField(this, "apFirmware");
    pForm->addRow(tr("Current firmware:"), m_pApFirmwareEdit);
    auto* pFileRow = new QHBoxLayout;
    m_pFileEdit = MakeReadOnlyField(this, "imageFile");
    m_pBrowseButton = MakeButton(this, tr("&Browse..."), "browseButton");
    pFileRow->addWidget(m_pFileEdit, 1);
    pFileRow->addWidget(m_pBrowseButton);
    auto* pFileLabel = new QLabel(tr("Image &file:"), this);
    pFileLabel->setBuddy(m_pBrowseButton);
    pForm->addRow(pFileLabel, pFileRow);
    m_pImageVersionEdit = MakeReadOnlyField(this, "imageVersion");
    pForm->addRow(tr("Image firmware:"), m_pImageVersionEdit);
    // Every reason whole: a line edit showed only the end of a long one.
    m_pStatusLabel = new QLabel(this);
    m_pStatusLabel->setObjectName(QStringLiteral("status"));
    m_pStatusLabel->setWordWrap(true);
    m_pStatusLabel->setTextFormat(Qt::PlainText);
    m_pStatusLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Two lines are kept for the status even while it is empty.
    m_pStatusLabel->setMinimumHeight(2 * m_pStatusLabel->fontMetrics().lineSpacing());
    m_pStatusLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    pForm->addRow(tr("Status:"), m_pStatusLabel);
    m_pProgress = new QProgressBar(this);
    m_pProgress->setObjectName(QStringLiteral("progress"));
    // A range of 0 to 1 at 0 shows an empty bar before any length is known; OnProgress replaces
    // the range with the image's length.
    m_pProgress->setRange(0, 1);
    m_pProgress->setValue(0);
    pForm->addRow(tr("Sent:"), m_pProgress);
    pLayout->addLayout(pForm);

    m_pHelpButton = MakeButton(this, tr("&Help"), "helpButton");
    m_pStartButton = MakeButton(this, tr("&Start"), "startButton");
    m_pCancelButton = MakeButton(this, tr("Cancel"), "cancelButton");
    pLayout->addLayout(MakeButtonRow({m_pHelpButton}, {m_pStartButton, m_pCancelButton}));
    m_pStartButton->setDefault(true);
    // Start stays off until OnChooseFile has an image the engine accepted.
    m_pStartButton->setEnabled(false);
    setMinimumWidth(460);

    connect(m_pBrowseButton, &QPushButton::clicked, this, &CUpgradeDlg::OnChooseFile);
    connect(m_pStartButton, &QPushButton::clicked, this, &CUpgradeDlg::OnStart);
    connect(m_pCancelButton, &QPushButton::clicked, this, &CUpgradeDlg::reject);
    connect(m_pTransfer, &CQtTftpHost::StatusChanged, this, &CUpgradeDlg::SetStatus);
    connect(m_pTransfer, &CQtTftpHost::Progress, this, &CUpgradeDlg::OnProgress);
    connect(m_pTransfer, &CQtTftpHost::TransferEnded, this, &CUpgradeDlg::OnTransferEnded);
    // OnStart turns both buttons off; a handled timer turns Cancel on again and sets Start from
    // CanStart, which is false while the transfer runs.
    connect(m_pTransfer, &CQtTftpHost::TimerHandled, this, &CUpgradeDlg::OnTimerHandled);
    InstallHelp(this, m_pHelpButton, m_host, IDH_FIRMWARE_UPGRADE);
}

CUpgradeDlg::~CUpgradeDlg() {
    // The socket and the timers end with the dialog.
    m_pTransfer->Engine().CancelTransfer();
    m_pTransfer->Close();
}

// Call this before a file is chosen: OnChooseFile checks the image against m_strApVersion, and
// OnStart sends to m_strAddress.
void CUpgradeDlg::SetAccessPoint(const std::string& strAddress, const std::string& strApVersion) {
    m_strAddress = strAddress;
    m_strApVersion = strApVersion;
    m_pAddressEdit->setText(QString::fromStdString(m_strAddress));
    m_pApFirmwareEdit->setText(QString::fromStdString(m_strApVersion));
    setWindowTitle(AccessPointTitle(tr("Firmware Upgrade"), m_strAddress));
}

void CUpgradeDlg::showEvent(QShowEvent* pEvent) {
    // InitDialog runs before the base show handling; the m_bInitialised guard makes every later
    // show a no-op.
    InitDialog();
    QDialog::showEvent(pEvent);
}

void CUpgradeDlg::InitDialog() {
    if (m_bInitialised)
        return;
    m_bInitialised = true;
    m_pTransfer->Open();
    m_bImageSendable = false;
    m_pStartButton->setEnabled(false);
    m_pBrowseButton->setFocus();
}

void CUpgradeDlg::SetStatus(const QString& strText) {
    m_pStatusLabel->setText(strText);
}

bool CUpgradeDlg::CanStart() const {
    // True only while the last chosen image was accepted by the engine and no transfer is running.
    return m_bImageSendable && !m_pTransfer->Engine().IsTransferRunning();
}

void CUpgradeDlg::OnChooseFile() {
    // The image cannot change while the engine has no socket or while a transfer is running.
    if (!m_pTransfer->Engine().HasSocket() || m_pTransfer->Engine().IsTransferRunning()) {
        return;
    }
    const std::string strPath =
        m_host.ChooseOpenFile(EFileKind::Firmware, this, tr("Choose Firmware Image").toStdString(),
                              tr("Firmware images (*.rom);;All files (*)").toStdString(), "rom");
    // Cancelled: the image loaded before stays.
    if (strPath.empty())
        return;
    SetStatus(QString());
    m_pFileEdit->setText(QString::fromStdString(strPath));
    // Kept in m_image: OnStart's DecideUpgrade reads the same result.
    m_image = LoadFirmwareImage(strPath, m_strApVersion);
    m_pImageVersionEdit->setText(QString::fromStdString(ImageVersionText(m_image)));
    // The engine holds only what passed the check; an image refused here takes the one
    // loaded before away too.
    const bool bAccepted =
        m_image.m_bOk && m_pTransfer->Engine().LoadImage(m_image.m_file, m_strApVersion);
    if (!m_image.m_bOk)
        m_pTransfer->Engine().LoadImage({}, m_strApVersion);
    // If m_bOk is true but the engine's LoadImage refuses the image, Start stays off and this
    // function writes no status.
    m_bImageSendable = bAccepted;
    if (!m_image.m_bOk) {
        std::string strWhy = OutcomeText(m_image);
        if (m_image.m_fileError)
            strWhy += " (" + m_image.m_fileError.message() + ")";
        SetStatus(QString::fromStdString(strWhy));
    }
    m_pProgress->setRange(0, 1);
    m_pProgress->setValue(0);
    m_pStartButton->setEnabled(CanStart());
}

void CUpgradeDlg::OnStart() {
    // Both buttons stay off while the question is up. Every early return turns Cancel back on and
    // sets Start from CanStart. On the sending path they stay off until OnTimerHandled or
    // OnTransferEnded.
    m_pStartButton->setEnabled(false);
    m_pCancelButton->setEnabled(false);
    if (!m_bImageSendable) {
        // No image, or one that was refused: nothing is sent.
        SetStatus(LoadQString(IDS_TFTP_NO_IMAGE));
        m_pCancelButton->setEnabled(true);
        return;
    }
    // Older firmware, or the version the access point runs, goes only on Yes: one question.
    const CUpgradeDecision decision = DecideUpgrade(m_image, m_strApVersion, {});
    CUpgradePolicy policy;
    if (decision.m_eAction != EUpgradeAction::Send) {
        const bool bOlder = decision.m_eAction == EUpgradeAction::RefuseDowngrade;
        const std::string strWhy = NotNewerImageText(decision);
        const std::string strQuestion =
            strWhy + "\n\n" + LoadString(bOlder ? IDS_CONFIRM_DOWNGRADE : IDS_CONFIRM_REINSTALL);
        // MB_DEFBUTTON2 makes No the default answer; the exclamation icon is used only when
        // protection would be lost.
        const unsigned nIcon = decision.m_bLosesProtection ? MB_ICONEXCLAMATION : MB_ICONQUESTION;
        if (m_session.FrontEnd().MessageBox(strQuestion, LoadString(IDS_CAPTION_FIRMWARE_UPGRADE),
                                            MB_YESNO | nIcon | MB_DEFBUTTON2) != IDYES) {
            SetStatus(QString::fromStdString(strWhy + " " + LoadString(IDS_UPGRADE_NOT_SENT)));
            m_pStartButton->setEnabled(CanStart());
            m_pCancelButton->setEnabled(true);
            return;
        }
        // A Yes sets exactly one flag: downgrade for an older image, force for the version already
        // running.
        policy.m_bAllowDowngrade = bOlder;
        policy.m_bForce = !bOlder;
    }
    // The write goes out from its plan: reviewed, with the journal's snapshot first.
    m_pUpgrade = std::make_unique<CHostedUpgrade>(m_session);
    const CUpgradeOutcome begun = m_pUpgrade->Begin(m_image, policy);
    // When Begin does not send, the upgrade is dropped. A cancel shows the not-sent text, a
    // failure shows its outcome, and anything else leaves the status as it was.
    if (!m_pUpgrade->Sends()) {
        m_pUpgrade.reset();
        if (begun.m_bCancelled)
            SetStatus(LoadQString(IDS_UPGRADE_NOT_SENT));
        else if (!begun.m_bOk)
            SetStatus(QString::fromStdString(OutcomeText(begun)));
        m_pStartButton->setEnabled(CanStart());
        m_pCancelButton->setEnabled(true);
        return;
    }
    // The transfer goes to the TFTP port in the session's settings, not to a fixed port.
    m_pTransfer->Engine().BeginUpgrade(m_strAddress, m_session.Settings().nTftpPort);
}

void CUpgradeDlg::OnProgress(quint32 nAcknowledged, quint32 nImageLength) {
    // A length of at least 1 keeps the range from being 0 to 0. The value is capped at the length,
    // so 1536 of 1024 shows as 1024, and a length of 0 gives a range of 0 to 1 at 0.
    m_pProgress->setRange(0, static_cast<int>(std::max<quint32>(nImageLength, 1)));
    m_pProgress->setValue(static_cast<int>(std::min(nAcknowledged, nImageLength)));
}

void CUpgradeDlg::OnTimerHandled() {
    m_pCancelButton->setEnabled(true);
    m_pStartButton->setEnabled(CanStart());
}

void CUpgradeDlg::OnTransferEnded(int nOutcome) {
    // The access point is read back after its restart before the outcome is told.
    const CUpgradeOutcome outcome =
        m_pUpgrade ? m_pUpgrade->Finish(static_cast<ETftpOutcome>(nOutcome),
                                        static_cast<std::uint32_t>(m_pProgress->value()),
                                        static_cast<std::uint32_t>(m_pProgress->maximum()))
                   : UpgradeOutcomeOf(static_cast<ETftpOutcome>(nOutcome), false);
    m_pUpgrade.reset();
    // A failed outcome whose failure is None leaves the status line as it is.
    if (!outcome.m_bOk && outcome.m_eFailure != EFailure::None) {
        // The outcome's reason, and what the access point wrote when it refused.
        QString strWhy = QString::fromStdString(OutcomeText(outcome));
        const CTftpEvent& last = m_pTransfer->LastEvent();
        // The peer's text is added only when the last event was an error packet that carried text.
        if (last.m_eEvent == ETftpEvent::PeerError && !last.m_strPeerText.empty())
            strWhy += QLatin1Char('\n') + QString::fromStdString(TransferEventText(last));
        // Read back afterwards: the firmware it runs now, and how far the image got.
        for (const std::string& strLine : HeldLines(outcome))
            strWhy += QLatin1Char('\n') + QString::fromStdString(strLine);
        SetStatus(strWhy);
    }
    if (outcome.m_bOk) {
        ShowMessageId(m_session.FrontEnd(), IDS_UPGRADE_COMPLETE, IDS_APP_TITLE,
                      MB_OK | MB_ICONINFORMATION);
        // On success the buttons are not turned back on: the dialog closes as Accepted.
        done(QDialog::Accepted);
        return;
    }
    // After a failure, Cancel comes back on and Start follows CanStart, so the same image can be
    // sent again.
    m_pCancelButton->setEnabled(true);
    m_pStartButton->setEnabled(CanStart());
}

void CUpgradeDlg::reject() {
    // Escape and the window's close follow the Cancel button.
    if (!m_pCancelButton->isEnabled())
        return;
    if (m_pTransfer->Engine().IsTransferRunning()) {
        const int nAnswer =
            ShowMessageId(m_session.FrontEnd(), IDS_CONFIRM_STOP_TRANSFER,
                          IDS_CAPTION_FIRMWARE_UPGRADE, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
        // The transfer may have ended while the question was up: its end has been told.
        if (nAnswer != IDYES || !m_pTransfer->Engine().IsTransferRunning())
            return;
    }
    // Cancelling comes before Finish, so nothing more is sent once the journal records the stop.
    m_pTransfer->Engine().CancelTransfer();
    if (m_pUpgrade) {
        // The journal's line says the write was stopped.
        CUpgradeOutcome stopped;
        // The outcome marks the transfer step as failed and then as cancelled; Finish then writes
        // this outcome in place of the one from OnTransferEnded.
        stopped.Record(EStep::Transfer, false);
        stopped.Cancel();
        m_pUpgrade->Finish(std::move(stopped));
        m_pUpgrade.reset();
    }
    QDialog::reject();
}

} // namespace orvan

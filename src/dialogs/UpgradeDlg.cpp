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

namespace orvan {

namespace {

QLineEdit* MakeShownField(QWidget* pParent, const char* szName) {
    auto* pEdit = new QLineEdit(pParent);
    pEdit->setObjectName(QLatin1String(szName));
    pEdit->setReadOnly(true);
    return pEdit;
}

} // namespace

CUpgradeDlg::CUpgradeDlg(CSession& session, CDialogHost host, QWidget* pParent)
    : QDialog(pParent), m_session(session), m_host(std::move(host)) {
    setObjectName(QStringLiteral("UpgradeDlg"));
    setWindowTitle(AccessPointTitle(tr("Firmware Upgrade"), m_session.Address()));
    m_pTransfer = new CQtTftpHost(m_session.Timings(), this);

    auto* pLayout = new QVBoxLayout(this);
    auto* pForm = new QFormLayout;
    // The access point opened in the list: the image goes nowhere else.
    m_pAddressEdit = MakeShownField(this, "address");
    pForm->addRow(tr("Access point:"), m_pAddressEdit);
    auto* pFileRow = new QHBoxLayout;
    m_pFileEdit = MakeShownField(this, "imageFile");
    m_pBrowseButton = MakeButton(this, tr("&Browse..."), "browseButton");
    pFileRow->addWidget(m_pFileEdit, 1);
    pFileRow->addWidget(m_pBrowseButton);
    auto* pFileLabel = new QLabel(tr("Image &file:"), this);
    pFileLabel->setBuddy(m_pBrowseButton);
    pForm->addRow(pFileLabel, pFileRow);
    m_pStatusEdit = MakeShownField(this, "status");
    m_pStatusEdit->setFocusPolicy(Qt::NoFocus);
    pForm->addRow(tr("Status:"), m_pStatusEdit);
    m_pProgress = new QProgressBar(this);
    m_pProgress->setObjectName(QStringLiteral("progress"));
    m_pProgress->setRange(0, 1);
    m_pProgress->setValue(0);
    pForm->addRow(tr("Sent:"), m_pProgress);
    pLayout->addLayout(pForm);

    m_pHelpButton = MakeButton(this, tr("&Help"), "helpButton");
    m_pStartButton = MakeButton(this, tr("&Start"), "startButton");
    m_pCancelButton = MakeButton(this, tr("Cancel"), "cancelButton");
    pLayout->addLayout(MakeButtonRow({m_pHelpButton}, {m_pStartButton, m_pCancelButton}));
    m_pStartButton->setDefault(true);
    m_pStartButton->setEnabled(false);
    setMinimumWidth(460);

    connect(m_pBrowseButton, &QPushButton::clicked, this, &CUpgradeDlg::OnChooseFile);
    connect(m_pStartButton, &QPushButton::clicked, this, &CUpgradeDlg::OnStart);
    connect(m_pCancelButton, &QPushButton::clicked, this, &CUpgradeDlg::reject);
    connect(m_pTransfer, &CQtTftpHost::StatusChanged, this, &CUpgradeDlg::SetStatus);
    connect(m_pTransfer, &CQtTftpHost::Progress, this, &CUpgradeDlg::OnProgress);
    connect(m_pTransfer, &CQtTftpHost::TransferEnded, this, &CUpgradeDlg::OnTransferEnded);
    connect(m_pTransfer, &CQtTftpHost::TimerHandled, this, &CUpgradeDlg::OnTimerHandled);
    InstallHelp(this, m_pHelpButton, m_host, IDH_FIRMWARE_UPGRADE);
}

CUpgradeDlg::~CUpgradeDlg() {
    // The socket and the timers end with the dialog.
    m_pTransfer->Engine().CancelTransfer();
    m_pTransfer->Close();
}

void CUpgradeDlg::SetAccessPoint(const std::string& strAddress, const std::string& strApVersion) {
    m_strAddress = strAddress;
    m_strApVersion = strApVersion;
    m_pAddressEdit->setText(QString::fromStdString(m_strAddress));
    setWindowTitle(AccessPointTitle(tr("Firmware Upgrade"), m_strAddress));
}

void CUpgradeDlg::showEvent(QShowEvent* pEvent) {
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
    m_pStatusEdit->setText(strText);
}

bool CUpgradeDlg::CanStart() const {
    return m_bImageSendable && !m_pTransfer->Engine().IsTransferRunning();
}

void CUpgradeDlg::OnChooseFile() {
    if (m_pTransfer->Engine().EngineState() == CTftpSocket::STATE_NO_SOCKET ||
        m_pTransfer->Engine().IsTransferRunning()) {
        return;
    }
    SetStatus(QString());
    const std::string strPath = m_host.FileChooser().GetOpenFileName(
        this, tr("Choose Firmware Image").toStdString(),
        tr("Image Files (*.rom);;All Files (*.*)").toStdString(), "prj");
    // Cancelled: the image loaded before stays.
    if (strPath.empty())
        return;
    m_pFileEdit->setText(QString::fromStdString(strPath));
    const CImageOutcome image = LoadFirmwareImage(strPath, m_strApVersion);
    if (image.WasConfirmed(EStep::ReadFile)) {
        // The engine takes what was read and says in the status line what its check found.
        const bool bAccepted = m_pTransfer->Engine().LoadImage(image.m_file, m_strApVersion);
        m_bImageSendable = bAccepted && image.m_bOk;
    } else {
        // Never read (a configuration file, a pipe, a folder, a file gone): the image
        // loaded before goes too, and the status line says why.
        m_pTransfer->Engine().LoadImage({}, m_strApVersion);
        m_bImageSendable = false;
        std::string strWhy = LoadString(image.m_nErrorId);
        if (image.m_fileError)
            strWhy += " (" + image.m_fileError.message() + ")";
        SetStatus(QString::fromStdString(strWhy));
    }
    m_pProgress->setRange(0, 1);
    m_pProgress->setValue(0);
    m_pStartButton->setEnabled(CanStart());
}

void CUpgradeDlg::OnStart() {
    m_pStartButton->setEnabled(false);
    m_pCancelButton->setEnabled(false);
    if (!m_bImageSendable) {
        // No image, or one that was refused: nothing is sent.
        SetStatus(LoadQString(IDS_TFTP_NO_IMAGE));
        m_pCancelButton->setEnabled(true);
        return;
    }
    m_pTransfer->Engine().BeginUpgrade(m_strAddress, m_session.Settings().nTftpPort);
}

void CUpgradeDlg::OnProgress(quint32 nAcknowledged, quint32 nImageLength) {
    m_pProgress->setRange(0, static_cast<int>(std::max<quint32>(nImageLength, 1)));
    m_pProgress->setValue(static_cast<int>(std::min(nAcknowledged, nImageLength)));
}

void CUpgradeDlg::OnTimerHandled() {
    m_pCancelButton->setEnabled(true);
    m_pStartButton->setEnabled(CanStart());
}

void CUpgradeDlg::OnTransferEnded(int nOutcome) {
    // The engine's status line already tells a failure.
    const CUpgradeOutcome outcome =
        UpgradeOutcomeOf(static_cast<ETftpOutcome>(nOutcome), /*bDeadlineExpired=*/false);
    if (outcome.m_bOk) {
        ShowMessageId(m_session.FrontEnd(), IDS_UPGRADE_COMPLETE, IDS_APP_TITLE,
                      MB_OK | MB_ICONINFORMATION);
        done(QDialog::Accepted);
        return;
    }
    m_pCancelButton->setEnabled(true);
    m_pStartButton->setEnabled(CanStart());
}

void CUpgradeDlg::reject() {
    // Escape and the window's close follow the Cancel button.
    if (!m_pCancelButton->isEnabled())
        return;
    m_pTransfer->Engine().CancelTransfer();
    QDialog::reject();
}

} // namespace orvan

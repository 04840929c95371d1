// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/APSettingsDlg.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/DeviceTextEdit.h"
#include "dialogs/DialogSupport.h"
#include "dialogs/IpAddressCtrl.h"
#include "dialogs/PasswordDlg.h"
#include "dialogs/PrivacyDlg.h"
#include "dialogs/UpDownEdit.h"
#include "operations/Privacy.h"
#include "operations/Session.h"
#include "operations/Settings.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "rules/FirmwareRules.h"
#include "rules/RegDomain.h"
#include "rules/SettingsRules.h"
#include "wep/WepKeys.h"

namespace orvan {

namespace {

// Items of the DHCP list.
constexpr int DHCP_ITEM_OFF = 0;
constexpr int DHCP_ITEM_ON = 1;

// The longest text the MAC address field is meant for.
const QString MAC_ADDRESS_SAMPLE = QStringLiteral("00:00:00:00:00:00");

void SetAddressRanges(CIpAddressCtrl* pControl, EAddressField eField) {
    const std::array<COctetRange, 4> ranges = OctetRangesOf(eField);
    for (int i = 0; i < 4; ++i)
        pControl->SetFieldRange(i, ranges[static_cast<std::size_t>(i)].m_nMin,
                                ranges[static_cast<std::size_t>(i)].m_nMax);
}

// The four parts as read, shown as they are: a range only limits what is typed,
// so a value the user does not touch is written back unchanged.
void PutOctets(CIpAddressCtrl* pControl, const CIpOctets& octets) {
    for (int i = 0; i < 4; ++i)
        pControl->Field(i)->setText(QString::number(octets[static_cast<std::size_t>(i)]));
}

// The four parts as they stand; a blank part reads as 0.
CIpOctets TakeOctets(const CIpAddressCtrl* pControl) {
    CIpOctets octets{};
    for (int i = 0; i < 4; ++i)
        octets[static_cast<std::size_t>(i)] = pControl->Field(i)->text().toInt();
    return octets;
}

// The widest number a field of nChars digits holds: 9999 for four.
int FieldCapacity(std::size_t nChars) {
    int nMax = 0;
    for (std::size_t i = 0; i < nChars; ++i)
        nMax = nMax * 10 + 9;
    return nMax;
}

} // namespace

CAPSettingsDlg::CAPSettingsDlg(CSession& session, CDialogHost host, QWidget* pParent)
    : QDialog(pParent), m_session(session), m_host(std::move(host)) {
    setObjectName(QStringLiteral("APSettingsDlg"));
    setWindowTitle(AccessPointTitle(tr("Access Point Settings"), m_session.Address()));
    CreateControls();
}

void CAPSettingsDlg::CreateControls() {
    auto* pMainLayout = new QVBoxLayout(this);
    auto* pColumns = new QHBoxLayout;
    pMainLayout->addLayout(pColumns);

    // Created in tab order.
    auto* pGeneralBox = new QGroupBox(tr("Access point"), this);
    auto* pGeneral = new QFormLayout(pGeneralBox);
    m_pApNameEdit = new CDeviceTextEdit(EDeviceTextField::ApName, pGeneralBox);
    m_pApNameEdit->setObjectName(QStringLiteral("apName"));
    auto* pNameLabel = new QLabel(tr("&Name:"), pGeneralBox);
    pNameLabel->setBuddy(m_pApNameEdit);
    pGeneral->addRow(pNameLabel, m_pApNameEdit);
    m_pMacAddressEdit = MakeReadOnlyField(pGeneralBox, "macAddress");
    pGeneral->addRow(tr("MAC address:"), m_pMacAddressEdit);
    m_pFirmwareEdit = MakeReadOnlyField(pGeneralBox, "firmwareVersion");
    pGeneral->addRow(tr("Firmware version:"), m_pFirmwareEdit);
    m_pRegDomainEdit = MakeReadOnlyField(pGeneralBox, "regDomain");
    pGeneral->addRow(tr("Regulatory domain:"), m_pRegDomainEdit);
    m_pStationsEdit = MakeReadOnlyField(pGeneralBox, "associatedStations");
    pGeneral->addRow(tr("Associated stations:"), m_pStationsEdit);
    m_pPrivacyEdit = MakeReadOnlyField(pGeneralBox, "privacy");
    pGeneral->addRow(tr("Privacy:"), m_pPrivacyEdit);
    pColumns->addWidget(pGeneralBox);

    auto* pRightColumn = new QVBoxLayout;
    pColumns->addLayout(pRightColumn);

    auto* pWirelessBox = new QGroupBox(tr("Wireless"), this);
    auto* pWireless = new QFormLayout(pWirelessBox);
    m_pEssidEdit = new CDeviceTextEdit(EDeviceTextField::Ssid, pWirelessBox);
    m_pEssidEdit->setObjectName(QStringLiteral("essid"));
    auto* pEssidLabel = new QLabel(tr("&SSID:"), pWirelessBox);
    pEssidLabel->setBuddy(m_pEssidEdit);
    pWireless->addRow(pEssidLabel, m_pEssidEdit);
    m_pSsidBroadcastCheck = new QCheckBox(tr("&Broadcast the SSID"), pWirelessBox);
    m_pSsidBroadcastCheck->setObjectName(QStringLiteral("ssidBroadcast"));
    pWireless->addRow(QString(), m_pSsidBroadcastCheck);
    m_pChannelSpin = new CUpDownEdit(pWirelessBox);
    m_pChannelSpin->setObjectName(QStringLiteral("channel"));
    m_pChannelSpin->SetMaxChars(2);
    auto* pChannelLabel = new QLabel(tr("&Channel:"), pWirelessBox);
    pChannelLabel->setBuddy(m_pChannelSpin);
    pWireless->addRow(pChannelLabel, m_pChannelSpin);
    m_pRtsSpin = new CUpDownEdit(pWirelessBox);
    m_pRtsSpin->setObjectName(QStringLiteral("rtsThreshold"));
    // Letters reach the field so that the message can tell the user why they go.
    m_pRtsSpin->SetDigitsOnly(false);
    m_pRtsSpin->SetStepper([](int nValue, int nSteps) { return StepRtsThreshold(nValue, nSteps); });
    auto* pRtsLabel = new QLabel(tr("&RTS threshold:"), pWirelessBox);
    pRtsLabel->setBuddy(m_pRtsSpin);
    pWireless->addRow(pRtsLabel, m_pRtsSpin);
    pRightColumn->addWidget(pWirelessBox);

    auto* pNetworkBox = new QGroupBox(tr("Network"), this);
    auto* pNetwork = new QFormLayout(pNetworkBox);
    m_pDhcpCombo = new QComboBox(pNetworkBox);
    m_pDhcpCombo->setObjectName(QStringLiteral("dhcp"));
    auto* pDhcpLabel = new QLabel(tr("&DHCP:"), pNetworkBox);
    pDhcpLabel->setBuddy(m_pDhcpCombo);
    pNetwork->addRow(pDhcpLabel, m_pDhcpCombo);
    m_ctlIpAddress = new CIpAddressCtrl(pNetworkBox);
    m_ctlIpAddress->setObjectName(QStringLiteral("ipAddress"));
    auto* pIpLabel = new QLabel(tr("&IP address:"), pNetworkBox);
    // A label's shortcut moves the focus only to a buddy that takes it: the first part.
    pIpLabel->setBuddy(m_ctlIpAddress->Field(0));
    pNetwork->addRow(pIpLabel, m_ctlIpAddress);
    m_ctlIpMask = new CIpAddressCtrl(pNetworkBox);
    m_ctlIpMask->setObjectName(QStringLiteral("ipMask"));
    auto* pMaskLabel = new QLabel(tr("Subnet &mask:"), pNetworkBox);
    pMaskLabel->setBuddy(m_ctlIpMask->Field(0));
    pNetwork->addRow(pMaskLabel, m_ctlIpMask);
    m_ctlGateway = new CIpAddressCtrl(pNetworkBox);
    m_ctlGateway->setObjectName(QStringLiteral("gateway"));
    auto* pGatewayLabel = new QLabel(tr("&Gateway:"), pNetworkBox);
    pGatewayLabel->setBuddy(m_ctlGateway->Field(0));
    pNetwork->addRow(pGatewayLabel, m_ctlGateway);
    pRightColumn->addWidget(pNetworkBox);
    pRightColumn->addStretch(1);

    m_pPrivacyButton = MakeButton(this, tr("&Privacy..."), "privacyButton");
    m_pPasswordButton = MakeButton(this, tr("Change Pass&word..."), "passwordButton");
    m_pHelpButton = MakeButton(this, tr("&Help"), "helpButton");
    m_pApplyButton = MakeButton(this, tr("&Apply"), "applyButton");
    m_pCloseButton = MakeButton(this, tr("Close"), "closeButton");
    pMainLayout->addLayout(MakeButtonRow({m_pPrivacyButton, m_pPasswordButton, m_pHelpButton},
                                         {m_pApplyButton, m_pCloseButton}));

    // Enter applies what was typed: closing with nothing written would lose it.
    m_pApplyButton->setDefault(true);
    // Tab order as the fields are read: name first, then the wireless and network settings.
    setTabOrder(m_pApNameEdit, m_pEssidEdit);

    connect(m_pApplyButton, &QPushButton::clicked, this, &CAPSettingsDlg::OnApply);
    connect(m_pPrivacyButton, &QPushButton::clicked, this, &CAPSettingsDlg::OnPrivacy);
    connect(m_pPasswordButton, &QPushButton::clicked, this, &CAPSettingsDlg::OnChangePassword);
    connect(m_pCloseButton, &QPushButton::clicked, this, &CAPSettingsDlg::reject);
    InstallHelp(this, m_pHelpButton, m_host, IDH_AP_SETTINGS);
}

void CAPSettingsDlg::SetFromConfig(const CAPConfig& config) {
    m_strApName = config.m_strApName;
    m_strMacAddress = config.m_strMacAddress;
    m_strFirmwareVersion = config.m_strFirmwareVersion;
    m_firmware = ParseFirmwareVersion(m_strFirmwareVersion);
    m_nAssociatedStations = config.m_nAssociatedStations;
    m_strEssid = config.m_strEssid;
    m_strRegDomain = std::string(RegDomainName(config.m_nRegDomain));
    m_nRegDomain = config.m_nRegDomain;
    const CChannelRange range = ChannelRangeOf(config.m_nRegDomain);
    SetChannelRange(range.m_nMin, range.m_nMax);
    m_nChannel = config.m_nChannel;
    m_nRtsThreshold = config.m_nRtsThreshold;
    m_strIpAddress = config.m_strIpAddress;
    m_strIpMask = config.m_strIpMask;
    m_strGateway = config.m_strGateway;
    const unsigned nPrivacyId = WepModeTextId(config.m_eWepMode);
    m_strPrivacy = nPrivacyId ? LoadString(nPrivacyId) : std::string();
    m_bSsidBroadcast = config.m_bSsidBroadcast;
    m_bDhcp = config.m_bDhcp;
}

void CAPSettingsDlg::SetChannelRange(int nMin, int nMax) {
    m_nChannelMin = nMin;
    m_nChannelMax = nMax;
}

void CAPSettingsDlg::showEvent(QShowEvent* pEvent) {
    InitDialog();
    QDialog::showEvent(pEvent);
}

void CAPSettingsDlg::InitDialog() {
    if (m_bInitialised)
        return;
    m_bInitialised = true;

    m_pStationsEdit->setText(QString::number(m_nAssociatedStations));
    m_pMacAddressEdit->setText(ShownDeviceText(m_strMacAddress));
    m_pFirmwareEdit->setText(ShownDeviceText(m_strFirmwareVersion));
    m_pRegDomainEdit->setText(QString::fromStdString(m_strRegDomain));
    m_pEssidEdit->SetDeviceText(m_strEssid);
    m_pPrivacyEdit->setText(QString::fromStdString(m_strPrivacy));
    m_pApNameEdit->SetDeviceText(m_strApName);
    // Shown whole, at any scale.
    for (QLineEdit* pShown :
         {m_pStationsEdit, m_pFirmwareEdit, m_pRegDomainEdit, m_pPrivacyEdit, m_pMacAddressEdit})
        FitFieldTo(pShown, pShown->text());
    m_pMacAddressEdit->setMinimumWidth(std::max(
        m_pMacAddressEdit->minimumWidth(), FieldWidthFor(m_pMacAddressEdit, MAC_ADDRESS_SAMPLE)));

    m_pChannelSpin->setRange(m_nChannelMin, std::max(m_nChannelMin, m_nChannelMax));
    // The field holds any four digits: a value above 2346 stays as typed, and Apply refuses
    // it, rather than the field bringing it down unseen.
    const int nRtsCapacity = FieldCapacity(RTS_FIELD_MAX_CHARS);
    m_pRtsSpin->setRange(0, nRtsCapacity);
    m_pRtsSpin->SetMaxChars(static_cast<int>(RTS_FIELD_MAX_CHARS));
    m_pRtsSpin->setValue(std::clamp(m_nRtsThreshold, 0, nRtsCapacity));
    m_nRtsThreshold = m_pRtsSpin->value();
    connect(m_pRtsSpin->Edit(), &QLineEdit::textChanged, this, &CAPSettingsDlg::OnRtsChanged);
    // Checked when the field is left, not on each keystroke: "11" in a domain of channels
    // 10 and 11 begins with a "1".
    m_pChannelSpin->SetLeaveCheck([this] { return CheckChannelField(); });
    // Shown as read: a channel outside the domain's range is answered by the check.
    m_pChannelSpin->Edit()->setText(QString::number(m_nChannel));
    CheckChannelField();

    SetAddressRanges(m_ctlIpAddress, EAddressField::IpAddress);
    SetAddressRanges(m_ctlIpMask, EAddressField::SubnetMask);
    SetAddressRanges(m_ctlGateway, EAddressField::Gateway);
    PutOctets(m_ctlIpAddress, ScanDottedAddress(m_strIpAddress));
    PutOctets(m_ctlIpMask, ScanDottedAddress(m_strIpMask));
    if (!m_strGateway.empty())
        PutOctets(m_ctlGateway, ScanDottedAddress(m_strGateway));

    m_pDhcpCombo->addItem(LoadQString(IDS_DISABLED));
    m_pDhcpCombo->addItem(LoadQString(IDS_ENABLED));
    m_pDhcpCombo->setCurrentIndex(m_bDhcp ? DHCP_ITEM_ON : DHCP_ITEM_OFF);
    OnDhcpChanged(m_pDhcpCombo->currentIndex());
    connect(m_pDhcpCombo, &QComboBox::currentIndexChanged, this, &CAPSettingsDlg::OnDhcpChanged);

    m_pDhcpCombo->setEnabled(CanChangeSetting(ESettingField::Dhcp, m_firmware));
    if (!CanChangeSetting(ESettingField::Gateway, m_firmware))
        m_ctlGateway->setEnabled(false);
    m_pApNameEdit->setEnabled(CanChangeSetting(ESettingField::ApName, m_firmware));
    if (m_pApNameEdit->isEnabled())
        m_pApNameEdit->setFocus();
    else
        m_pEssidEdit->setFocus();

    m_pSsidBroadcastCheck->setEnabled(CanChangeSetting(ESettingField::SsidBroadcast, m_firmware));
    m_pSsidBroadcastCheck->setChecked(m_bSsidBroadcast);

    // As the menu's command: firmware without a password has none to change.
    m_pPasswordButton->setEnabled(NewFirmwareCommandsAllowed(m_session));
}

void CAPSettingsDlg::Message(unsigned nTextId, unsigned nCaptionId, unsigned nStyle) {
    ShowMessageId(m_session.FrontEnd(), nTextId, nCaptionId, nStyle);
}

void CAPSettingsDlg::OnDhcpChanged(int nIndex) {
    const bool bManual = nIndex != DHCP_ITEM_ON;
    m_ctlIpAddress->setEnabled(bManual);
    m_ctlIpMask->setEnabled(bManual);
    m_ctlGateway->setEnabled(bManual);
}

bool CAPSettingsDlg::CheckChannelField() {
    const CChannelRange range{m_nChannelMin, std::max(m_nChannelMin, m_nChannelMax)};
    const CChannelCheck check =
        CheckChannelText(m_pChannelSpin->Edit()->text().toStdString(), range);
    if (check.m_eCheck != ERuleCheck::ChannelOutOfRange || !check.m_nChannel)
        return true;
    // In place before the message: the field shows what it now holds, and leaving it
    // does not put the old value back.
    m_pChannelSpin->setValue(*check.m_nChannel);
    m_pChannelSpin->Edit()->setText(QString::number(*check.m_nChannel));
    std::string strText = LoadString(RuleMessageId(check.m_eCheck)) + "\n\n" +
                          LoadString(IDS_CHANNELS_ALLOWED_PREFIX) + std::to_string(range.m_nMin);
    if (range.m_nMax != range.m_nMin)
        strText += "-" + std::to_string(range.m_nMax);
    m_session.FrontEnd().MessageBox(strText + ".", LoadString(IDS_INVALID_ENTRY_CAPTION),
                                    MB_OK | MB_ICONERROR);
    return false;
}

void CAPSettingsDlg::OnRtsChanged(const QString& strText) {
    const ERuleCheck eCheck = CheckRtsText(strText.toStdString());
    if (eCheck == ERuleCheck::Ok)
        return;
    Message(RuleMessageId(eCheck), IDS_INVALID_ENTRY_CAPTION, MB_OK | MB_ICONERROR);
    // Back to the value taken last, also when the spin box holds that value already.
    m_pRtsSpin->setValue(m_nRtsThreshold);
    m_pRtsSpin->Edit()->setText(QString::number(m_nRtsThreshold));
}

void CAPSettingsDlg::TakeControlValues() {
    // A field left empty or half-typed keeps the value it had.
    m_pChannelSpin->interpretText();
    m_pRtsSpin->interpretText();
    m_nChannel = m_pChannelSpin->value();
    m_nRtsThreshold = m_pRtsSpin->value();
    m_strEssid = m_pEssidEdit->DeviceText();
    m_strApName = m_pApNameEdit->DeviceText();
}

bool CAPSettingsDlg::CheckAddressFields() {
    const struct {
        CIpAddressCtrl* pControl;
        EAddressField eField;
        unsigned nNameId;
    } controls[] = {{m_ctlIpAddress, EAddressField::IpAddress, IDS_FIELD_IP_ADDRESS},
                    {m_ctlIpMask, EAddressField::SubnetMask, IDS_FIELD_SUBNET_MASK},
                    {m_ctlGateway, EAddressField::Gateway, IDS_FIELD_GATEWAY}};
    for (const auto& control : controls) {
        // No gateway at all is written as 0.0.0.0, as an access point without one reports it.
        if (control.eField == EAddressField::Gateway && control.pControl->IsBlank())
            continue;
        const std::string strName = LoadString(control.nNameId);
        auto partName = [&](std::size_t nPart) {
            return FormatString(IDS_ADDRESS_PART, {strName, std::to_string(nPart + 1)});
        };
        for (int i = 0; i < 4; ++i) {
            if (control.pControl->Field(i)->text().isEmpty()) {
                RefuseValue(
                    control.pControl->Field(i),
                    FormatString(IDS_ADDRESS_PART_EMPTY, {partName(static_cast<std::size_t>(i))}));
                return false;
            }
        }
        const CIpOctets octets = TakeOctets(control.pControl);
        if (const auto fault = FindOctetOutOfRange(octets, control.eField)) {
            RefuseValue(
                control.pControl->Field(static_cast<int>(fault->m_nOctet)),
                FormatString(IDS_VALUE_OUT_OF_RANGE,
                             {partName(fault->m_nOctet), std::to_string(octets[fault->m_nOctet]),
                              std::to_string(fault->m_range.m_nMin),
                              std::to_string(fault->m_range.m_nMax)}));
            return false;
        }
    }
    return true;
}

void CAPSettingsDlg::RefuseValue(QWidget* pField, const std::string& strText) {
    m_session.FrontEnd().MessageBox(strText, LoadString(IDS_INVALID_ENTRY_CAPTION),
                                    MB_OK | MB_ICONEXCLAMATION);
    pField->setFocus();
    if (auto* pEdit = qobject_cast<QLineEdit*>(pField))
        pEdit->selectAll();
}

void CAPSettingsDlg::OnApply() {
    // A channel that had to be corrected is shown first, not written unseen. Values outside
    // their range are refused as typed, naming the field and the range; nothing is written.
    if (!CheckChannelField()) {
        m_pChannelSpin->setFocus();
        return;
    }
    if (!CheckAddressFields())
        return;
    // What the RTS field took last, kept if the settings check refuses the value typed.
    const int nRtsTaken = m_nRtsThreshold;
    TakeControlValues();

    // Only what the dialog edits is written; the domain tells the channels allowed.
    CAPConfig config;
    config.m_nRegDomain = m_nRegDomain;
    config.m_nChannel = m_nChannel;
    config.m_strEssid = m_strEssid;
    config.m_strApName = m_strApName;
    config.m_nRtsThreshold = m_nRtsThreshold;

    m_strIpAddress = FormatDottedAddress(TakeOctets(m_ctlIpAddress));
    config.m_strIpAddress = m_strIpAddress;
    m_strIpMask = FormatDottedAddress(TakeOctets(m_ctlIpMask));
    config.m_strIpMask = m_strIpMask;
    m_strGateway = FormatDottedAddress(TakeOctets(m_ctlGateway));
    config.m_strGateway = m_strGateway;

    m_bDhcp = m_pDhcpCombo->currentIndex() != DHCP_ITEM_OFF;
    config.m_bDhcp = m_bDhcp;
    m_bSsidBroadcast = m_pSsidBroadcastCheck->isChecked();
    config.m_bSsidBroadcast = m_bSsidBroadcast;

    // A new address of the access point's own is asked about first (default No).
    m_applyOutcome = ApplySettings(m_session, config, true);
    const CApplySettingsOutcome& outcome = m_applyOutcome;
    if (outcome.m_bCancelled && !outcome.WroteAnything()) {
        // No to the new address: nothing was sent, and the dialog keeps what was typed.
        m_ctlIpAddress->setFocus();
        return;
    }
    if (const CFieldFact& fact = outcome.m_field; fact.m_eCheck == ERuleCheck::RtsOutOfRange) {
        // Refused as typed, naming the range the check gave; nothing was written.
        m_nRtsThreshold = nRtsTaken;
        RefuseValue(m_pRtsSpin->Edit(),
                    FormatString(IDS_VALUE_OUT_OF_RANGE,
                                 {LoadString(IDS_FIELD_RTS_THRESHOLD),
                                  std::to_string(config.m_nRtsThreshold),
                                  std::to_string(fact.m_nMin), std::to_string(fact.m_nMax)}));
        return;
    }
    if (outcome.m_field.Broken()) {
        // Nothing was written: the dialog stays open on the field the check named.
        const unsigned nRuleId = RuleMessageId(outcome.m_field.m_eCheck);
        Message(nRuleId ? nRuleId : IDS_SETTINGS_INVALID, IDS_INVALID_ENTRY_CAPTION,
                MB_OK | MB_ICONEXCLAMATION);
        if (QWidget* pField = FieldOf(outcome.m_field.m_eField))
            pField->setFocus();
        return;
    }
    ShowFailure(m_session.FrontEnd(), outcome, IDS_CAPTION_APPLY_SETTINGS_FAILED);
    // Once something was sent the caller refreshes the list, whatever became of it.
    if (outcome.m_bOk || !outcome.m_done.empty())
        done(QDialog::Accepted);
}

QWidget* CAPSettingsDlg::FieldOf(ESettingField eField) const {
    switch (eField) {
    case ESettingField::Essid:
        return m_pEssidEdit;
    case ESettingField::ApName:
        return m_pApNameEdit;
    case ESettingField::Channel:
        return m_pChannelSpin;
    case ESettingField::RtsThreshold:
        return m_pRtsSpin;
    case ESettingField::IpAddress:
        return m_ctlIpAddress;
    case ESettingField::IpMask:
        return m_ctlIpMask;
    case ESettingField::Gateway:
        return m_ctlGateway;
    case ESettingField::Dhcp:
        return m_pDhcpCombo;
    case ESettingField::SsidBroadcast:
        return m_pSsidBroadcastCheck;
    case ESettingField::Password:
        break;
    }
    return nullptr;
}

void CAPSettingsDlg::OnPrivacy() {
    const CPrivacyReadOutcome read = ReadPrivacy(m_session);
    if (!read.m_bOk) {
        ShowFailure(m_session.FrontEnd(), read, IDS_CAPTION_READ_PRIVACY_FAILED);
        return;
    }
    CPrivacyDlg dialog(m_session, m_host, this);
    dialog.SetInputs(m_firmware, read.m_privacy.m_eWepMode, read.m_privacy.m_nDefaultKeyId);
    const int nResult = m_host.RunDialog(dialog);
    if (dialog.WriteOutcome())
        m_privacyOutcome = dialog.WriteOutcome();
    if (const unsigned nTextId = WepModeTextId(WepModeOfIndex(nResult))) {
        m_strPrivacy = LoadString(nTextId);
        m_pPrivacyEdit->setText(QString::fromStdString(m_strPrivacy));
    }
}

void CAPSettingsDlg::OnChangePassword() {
    CPasswordDlg dialog(m_session, m_host, this);
    // The dialog sends the password on OK; what went wrong after that is shown here.
    if (m_host.RunDialog(dialog) != QDialog::Accepted)
        return;
    ShowFailure(m_session.FrontEnd(), dialog.Outcome(), IDS_CAPTION_CHANGE_PASSWORD_FAILED);
}

} // namespace orvan

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include <QDialog>

#include "common/FirmwareVersion.h"
#include "dialogs/DialogHost.h"
#include "domain/ApRecords.h"
#include "operations/Settings.h"
#include "rules/RuleCheck.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace orvan {

class CDeviceTextEdit;
class CIpAddressCtrl;
class CSession;
class CUpDownEdit;

// The basic settings of the opened access point: name, SSID, channel, RTS
// threshold, addresses, DHCP and SSID broadcasting, with what the firmware
// version allows. Apply writes them and restarts the access point (ApplySettings);
// two buttons lead to the privacy and change password dialogs.
//
// The caller fills it with SetFromConfig, runs it, and on QDialog::Accepted (after
// an Apply that wrote, whatever its outcome) refreshes the list; settings that are
// refused before anything is written keep the dialog open. Close gives
// QDialog::Rejected.
class CAPSettingsDlg : public QDialog {
    Q_OBJECT
public:
    CAPSettingsDlg(CSession& session, CDialogHost host = {}, QWidget* pParent = nullptr);

    // Takes the record read from the access point, with its regulatory domain's
    // name and channel range.
    void SetFromConfig(const CAPConfig& config);
    // The channels the access point's domain allows (1 to 14 until set).
    void SetChannelRange(int nMin, int nMax);

    // Moves the values into the controls and applies the firmware's gates. Runs
    // once, when the dialog is first shown at the latest.
    void InitDialog();

    // The privacy state as the dialog shows it.
    const std::string& PrivacyText() const { return m_strPrivacy; }
    // What the last Apply did: the caller tells the user and opens the access point again.
    const CApplySettingsOutcome& ApplyOutcome() const { return m_applyOutcome; }
    // What the privacy dialog's last Apply wrote came to; nullopt when it wrote nothing.
    const std::optional<COutcome>& PrivacyOutcome() const { return m_privacyOutcome; }

protected:
    void showEvent(QShowEvent* pEvent) override;

private:
    void CreateControls();
    void OnApply();
    void OnPrivacy();
    void OnChangePassword();
    // The channel typed against the domain's range: outside it, the nearest allowed
    // channel takes its place and a message says which are allowed. False then.
    bool CheckChannelField();
    void OnDhcpChanged(int nIndex);
    void OnRtsChanged(const QString& strText);
    // Each part of the three addresses against its range (the settings rules' octet
    // ranges; a part of the four-part control may hold a number no address text carries):
    // false after a message naming the part and its range, with the focus on the part,
    // which keeps what was typed. A blank part is refused too; a gateway left wholly blank
    // is none (0.0.0.0). The RTS threshold is the settings check's (ApplySettings).
    bool CheckAddressFields();
    void RefuseValue(QWidget* pField, const std::string& strText);
    void TakeControlValues();
    // The control of the field the settings check named.
    QWidget* FieldOf(ESettingField eField) const;
    void Message(unsigned nTextId, unsigned nCaptionId, unsigned nStyle);

    CSession& m_session;
    CApplySettingsOutcome m_applyOutcome;
    CDialogHost m_host;
    bool m_bInitialised = false;

    bool m_bSsidBroadcast = true;
    bool m_bDhcp = false;
    std::string m_strGateway;
    std::string m_strIpMask;
    std::string m_strIpAddress;
    int m_nAssociatedStations = 0;
    std::string m_strMacAddress;
    std::string m_strFirmwareVersion;
    CFirmwareVersion m_firmware;
    std::string m_strRegDomain;
    int m_nRegDomain = 0;
    std::string m_strEssid;
    std::string m_strPrivacy;
    std::optional<COutcome> m_privacyOutcome;
    int m_nChannel = 0;
    std::string m_strApName;
    int m_nRtsThreshold = 0;
    int m_nChannelMin = 1;
    int m_nChannelMax = 14;

    QLineEdit* m_pMacAddressEdit = nullptr;
    QLineEdit* m_pStationsEdit = nullptr;
    QLineEdit* m_pFirmwareEdit = nullptr;
    QLineEdit* m_pRegDomainEdit = nullptr;
    QLineEdit* m_pPrivacyEdit = nullptr;
    CDeviceTextEdit* m_pApNameEdit = nullptr;
    CDeviceTextEdit* m_pEssidEdit = nullptr;
    QCheckBox* m_pSsidBroadcastCheck = nullptr;
    CUpDownEdit* m_pChannelSpin = nullptr;
    CUpDownEdit* m_pRtsSpin = nullptr;
    QComboBox* m_pDhcpCombo = nullptr;
    CIpAddressCtrl* m_ctlIpAddress = nullptr;
    CIpAddressCtrl* m_ctlIpMask = nullptr;
    CIpAddressCtrl* m_ctlGateway = nullptr;
    QPushButton* m_pApplyButton = nullptr;
    QPushButton* m_pPrivacyButton = nullptr;
    QPushButton* m_pPasswordButton = nullptr;
    QPushButton* m_pHelpButton = nullptr;
    QPushButton* m_pCloseButton = nullptr;
};

} // namespace orvan

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include <QDialog>

#include "dialogs/DialogHost.h"
#include "operations/Template.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace orvan {

class CDeviceTextEdit;

// Apply Settings to Selected: the settings several access points are to share, each field
// with a check box that says whether it goes out at all. What is checked becomes a settings
// template; Review... closes the dialog for the page that shows what each access point will
// get. Review... waits until the checked fields can be written and the line under them says
// why not.
class CApplyTemplateDlg : public QDialog {
    Q_OBJECT
public:
    // nSelected: how many access points are selected, for the text above the fields.
    explicit CApplyTemplateDlg(int nSelected, const CDialogHost& host = {},
                               QWidget* pParent = nullptr);
    ~CApplyTemplateDlg() override;

    // What the checked fields make; valid after the dialog was accepted.
    const CSettingsTemplate& Template() const { return m_template; }
    // Why Review... waits; empty when it does not.
    QString Problem() const;

    QCheckBox* m_chkSsid = nullptr;
    CDeviceTextEdit* m_ctlSsid = nullptr;
    QCheckBox* m_chkSsidBroadcast = nullptr;
    QComboBox* m_ctlSsidBroadcast = nullptr;
    QCheckBox* m_chkChannel = nullptr;
    QSpinBox* m_ctlChannel = nullptr;
    QCheckBox* m_chkRts = nullptr;
    QSpinBox* m_ctlRts = nullptr;
    QCheckBox* m_chkWep = nullptr;
    QComboBox* m_ctlWepMode = nullptr;
    QRadioButton* m_radPassPhrase = nullptr;
    QRadioButton* m_radKeys = nullptr;
    CDeviceTextEdit* m_ctlPassPhrase = nullptr;
    std::array<QLineEdit*, 4> m_ctlKeys{};
    QSpinBox* m_ctlDefaultKey = nullptr;
    QCheckBox* m_chkMacFilter = nullptr;
    QComboBox* m_ctlMacFilter = nullptr;
    QCheckBox* m_chkMacTable = nullptr;
    QPlainTextEdit* m_ctlMacTable = nullptr;
    QLabel* m_ctlProblem = nullptr;
    QPushButton* m_btnReview = nullptr;
    QPushButton* m_btnCancel = nullptr;

public slots:
    void accept() override;

private:
    // Enables what the check boxes and the WEP mode allow, and Review... when nothing stands
    // in its way.
    void Update();
    // The template of the checked fields, or why there is none (strProblem).
    bool Build(CSettingsTemplate& settings, QString& strProblem) const;

    CSettingsTemplate m_template;
};

} // namespace orvan

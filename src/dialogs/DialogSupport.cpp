#include "dialogs/DialogSupport.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

#include "operations/Outcome.h"
#include "operations/Session.h"
#include "res/StringTable.h"
#include "res/resource.h"

namespace orvan {

QString LoadQString(unsigned nId) {
    return QString::fromStdString(LoadString(nId));
}

std::string ToDeviceText(const QString& strText) {
    return strText.toLatin1().toStdString();
}

QString ShownDeviceText(const std::string& strText, std::size_t nMaxChars) {
    return QString::fromStdString(DisplayDeviceText(strText, nMaxChars));
}

int ShowMessageId(IFrontEnd& frontEnd, unsigned nTextId, unsigned nCaptionId, unsigned nStyle) {
    return frontEnd.MessageBox(LoadString(nTextId), nCaptionId ? LoadString(nCaptionId) : "",
                               nStyle);
}

void ShowOutcome(IFrontEnd& frontEnd, const COutcome& outcome, unsigned nStyle,
                 const std::string& strDetail) {
    if (outcome.m_bOk || outcome.m_bCancelled || outcome.m_nErrorId == 0)
        return;
    unsigned nCaptionId = 0;
    if (outcome.m_nErrorId == IDS_PASSWORD_REFUSED)
        nCaptionId = IDS_PASSWORD_REFUSED_CAPTION;
    else if (outcome.m_nErrorId == IDS_WRITE_ACCESS_REFUSED)
        nCaptionId = IDS_WRITE_ACCESS_REFUSED_CAPTION;
    std::string strText = LoadString(outcome.m_nErrorId);
    if (!strDetail.empty())
        strText += "\n\n" + strDetail;
    frontEnd.MessageBox(strText, nCaptionId ? LoadString(nCaptionId) : "", nStyle);
}

QString AccessPointTitle(const QString& strTitle, const std::string& strAddress) {
    if (strAddress.empty())
        return strTitle;
    return QStringLiteral("%1 - %2").arg(strTitle, QString::fromStdString(strAddress));
}

bool NewFirmwareCommandsAllowed(const CSession& session) {
    return session.IsOpen() && session.PasswordEntered() && SupportsPassword(session.Firmware()) &&
           SupportsMacAccessControl(session.Firmware());
}

QPushButton* MakeButton(QWidget* pParent, const QString& strText, const char* pszObjectName) {
    auto* pButton = new QPushButton(strText, pParent);
    pButton->setObjectName(QString::fromLatin1(pszObjectName));
    return pButton;
}

QHBoxLayout* MakeButtonRow(std::initializer_list<QWidget*> left,
                           std::initializer_list<QWidget*> right) {
    auto* pRow = new QHBoxLayout;
    for (QWidget* pButton : left)
        pRow->addWidget(pButton);
    pRow->addStretch(1);
    for (QWidget* pButton : right)
        pRow->addWidget(pButton);
    return pRow;
}

void InstallHelp(QWidget* pDialog, QAbstractButton* pButton, const CDialogHost& host,
                 unsigned nTopic) {
    auto fnHelp = [fnShow = host.fnHelp, nTopic] {
        if (fnShow)
            fnShow(nTopic);
    };
    QObject::connect(pButton, &QAbstractButton::clicked, pDialog, fnHelp);
    auto* pShortcut = new QShortcut(QKeySequence::HelpContents, pDialog);
    pShortcut->setContext(Qt::WindowShortcut);
    QObject::connect(pShortcut, &QShortcut::activated, pDialog, fnHelp);
}

void FocusAndSelect(QLineEdit* pEdit) {
    pEdit->setFocus();
    pEdit->selectAll();
}

} // namespace orvan

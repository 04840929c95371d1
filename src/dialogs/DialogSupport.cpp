// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/DialogSupport.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionFrame>

#include "operations/Outcome.h"
#include "operations/Session.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "words/Words.h"

namespace orvan {

QString LoadQString(unsigned nId) {
    // The ID goes to LoadString, and fromStdString reads the std::string it returns as UTF-8.
    return QString::fromStdString(LoadString(nId));
}

std::string ToDeviceText(const QString& strText) {
    // toLatin1 gives one byte per character, so a character outside Latin-1 does not come through
    // as typed.
    return strText.toLatin1().toStdString();
}

QString ShownDeviceText(const std::string& strText, std::size_t nMaxChars) {
    // DisplayDeviceText does the escaping and cutting, and only its result becomes Qt text.
    return QString::fromStdString(DisplayDeviceText(strText, nMaxChars));
}

int ShowMessageId(IFrontEnd& frontEnd, unsigned nTextId, unsigned nCaptionId, unsigned nStyle) {
    // A caption ID of 0 is never loaded; the box gets an empty caption instead. Whatever the front
    // end's MessageBox returns is passed back unchanged.
    return frontEnd.MessageBox(LoadString(nTextId), nCaptionId ? LoadString(nCaptionId) : "",
                               nStyle);
}

void ShowOutcome(IFrontEnd& frontEnd, const COutcome& outcome, unsigned nStyle,
                 const std::string& strDetail, unsigned nCaptionId) {
    // A success, a cancel or an outcome with no failure set shows nothing, whatever nStyle or
    // strDetail ask for.
    if (outcome.m_bOk || outcome.m_bCancelled || outcome.m_eFailure == EFailure::None)
        return;
    // The two refusals replace any caption the caller gave with their own; every other failure
    // keeps nCaptionId.
    if (outcome.m_eFailure == EFailure::PasswordRefused)
        nCaptionId = IDS_PASSWORD_REFUSED_CAPTION;
    else if (outcome.m_eFailure == EFailure::WriteAccessRefused)
        nCaptionId = IDS_WRITE_ACCESS_REFUSED_CAPTION;
    std::string strText = OutcomeText(outcome);
    if (!strDetail.empty())
        strText += "\n\n" + strDetail;
    // What the read-back found, item by item, after the sentence the failure already said.
    const std::vector<std::string> verify = VerifyLines(outcome.m_verify);
    if (outcome.m_eFailure == EFailure::NotTaken && verify.size() > 1) {
        strText += "\n";
        for (std::size_t i = 1; i < verify.size(); ++i)
            strText += "\n" + verify[i];
    }
    // A write that failed part-way: what the access point holds now, read back afterwards.
    const std::vector<std::string> held = HeldLines(outcome);
    // One empty line, then one line each; an empty list adds nothing.
    if (!held.empty()) {
        strText += "\n";
        for (const std::string& strLine : held)
            strText += "\n" + strLine;
    }
    // Same caption rule as ShowMessageId: 0 gives an empty caption rather than string 0.
    frontEnd.MessageBox(strText, nCaptionId ? LoadString(nCaptionId) : "", nStyle);
}

void ShowFailure(IFrontEnd& frontEnd, const COutcome& outcome, unsigned nCaptionId,
                 const std::string& strDetail) {
    // The style is always OK with the exclamation icon; strDetail and nCaptionId pass through
    // unchanged.
    ShowOutcome(frontEnd, outcome, MB_OK | MB_ICONEXCLAMATION, strDetail, nCaptionId);
}

std::string VerifyStatusText(const COutcome& outcome) {
    // One line: the verdict, then the items not taken with "; " between them.
    const std::vector<std::string> lines = VerifyLines(outcome.m_verify);
    std::string strText;
    for (std::size_t i = 0; i < lines.size(); ++i)
        strText += (i == 0 ? "" : i == 1 ? " " : "; ") + lines[i];
    return strText;
}

QString AccessPointTitle(const QString& strTitle, const std::string& strAddress) {
    // Without an address the title stays as given, with no trailing " - ".
    if (strAddress.empty())
        return strTitle;
    return QStringLiteral("%1 - %2").arg(strTitle, QString::fromStdString(strAddress));
}

bool NewFirmwareCommandsAllowed(const CSession& session) {
    // All four checks must hold, and the && order means Firmware() is asked only of an open
    // session whose password was entered.
    return session.IsOpen() && session.PasswordEntered() && SupportsPassword(session.Firmware()) &&
           SupportsMacAccessControl(session.Firmware());
}

QLineEdit* MakeReadOnlyField(QWidget* pParent, const char* pszObjectName) {
    // The parent owns the field through Qt's object tree, so the caller does not delete it.
    auto* pEdit = new QLineEdit(pParent);
    pEdit->setObjectName(QString::fromLatin1(pszObjectName));
    pEdit->setReadOnly(true);
    pEdit->setFocusPolicy(Qt::NoFocus);
    QPalette palette = pEdit->palette();
    // All three colour groups are changed, so the field keeps the window's colour when the dialog
    // is inactive or the field is disabled.
    for (QPalette::ColorGroup eGroup : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setBrush(eGroup, QPalette::Base, palette.brush(eGroup, QPalette::Window));
    pEdit->setPalette(palette);
    return pEdit;
}

int FieldWidthFor(const QLineEdit* pEdit, const QString& strText) {
    // What QLineEdit adds around its text: the text margins, the two pixels it keeps on
    // each side, and the frame the style draws.
    const QMargins margins = pEdit->textMargins();
    const int nText = pEdit->fontMetrics().horizontalAdvance(strText) + margins.left() +
                      margins.right() + 2 * 2 + 1;
    // The option describes this field (its frame width, sunken, read-only) so that
    // sizeFromContents adds the same frame the style draws around it.
    QStyleOptionFrame option;
    option.initFrom(pEdit);
    option.rect = pEdit->rect();
    // A field without a frame gets line width 0, so no frame width is added.
    option.lineWidth = pEdit->hasFrame() ? pEdit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth,
                                                                       &option, pEdit)
                                         : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (pEdit->isReadOnly())
        option.state |= QStyle::State_ReadOnly;
    option.features = QStyleOptionFrame::None;
    // Only the width is taken; the font's line height is passed only because sizeFromContents
    // needs a full size.
    return pEdit->style()
        ->sizeFromContents(QStyle::CT_LineEdit, &option,
                           QSize(nText, pEdit->fontMetrics().height()), pEdit)
        .width();
}

void FitFieldTo(QLineEdit* pEdit, const QString& strSample) {
    // This sets only the minimum: the layout can still widen the field, but never narrows it below
    // the sample's width.
    pEdit->setMinimumWidth(FieldWidthFor(pEdit, strSample));
}

QPushButton* MakeButton(QWidget* pParent, const QString& strText, const char* pszObjectName) {
    auto* pButton = new QPushButton(strText, pParent);
    pButton->setObjectName(QString::fromLatin1(pszObjectName));
    return pButton;
}

QHBoxLayout* MakeButtonRow(std::initializer_list<QWidget*> left,
                           std::initializer_list<QWidget*> right) {
    // The row has no parent; it belongs to whatever layout the caller adds it to.
    auto* pRow = new QHBoxLayout;
    for (QWidget* pButton : left)
        pRow->addWidget(pButton);
    // The stretch takes all spare width, pushing the left group to the left edge and the right
    // group to the right edge; either list may be empty.
    pRow->addStretch(1);
    for (QWidget* pButton : right)
        pRow->addWidget(pButton);
    return pRow;
}

void InstallHelp(QWidget* pDialog, QAbstractButton* pButton, const CDialogHost& host,
                 unsigned nTopic) {
    // The help function is copied into the lambda, so the host need not outlive the dialog. An
    // empty function makes both the button and the key do nothing.
    auto fnHelp = [fnShow = host.fnHelp, nTopic] {
        if (fnShow)
            fnShow(nTopic);
    };
    // With pDialog as context, the connections end when the dialog is destroyed.
    QObject::connect(pButton, &QAbstractButton::clicked, pDialog, fnHelp);
    auto* pShortcut = new QShortcut(QKeySequence::HelpContents, pDialog);
    // WindowShortcut makes the help key work from any widget in the dialog's window, not only from
    // the button.
    pShortcut->setContext(Qt::WindowShortcut);
    QObject::connect(pShortcut, &QShortcut::activated, pDialog, fnHelp);
}

void FocusAndSelect(QLineEdit* pEdit) {
    pEdit->setFocus();
    pEdit->selectAll();
}

} // namespace orvan

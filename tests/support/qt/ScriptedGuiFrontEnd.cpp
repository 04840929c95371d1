// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptedGuiFrontEnd.h"

#include <QDialog>
#include <QPushButton>

#include "dialogs/PlanReviewDlg.h"
#include "res/StringTable.h"
#include "res/resource.h"

namespace orvan::test {

// An empty caption is recorded as the application title, as the box would show it.
int CScriptedGuiFrontEnd::MessageBox(const std::string& strText, const std::string& strCaption,
                                     unsigned nStyle) {
    const std::string strTitle = strCaption.empty() ? LoadString(IDS_APP_TITLE) : strCaption;
    m_shownMessages.push_back({strText, strTitle, nStyle});
    // A box with only OK always returns IDOK and takes nothing from m_messageAnswers, so queued
    // answers go only to questions.
    if ((nStyle & MB_BUTTON_MASK) == MB_OK)
        return IDOK;
    if (m_messageAnswers.empty())
        return DefaultAnswer(nStyle);
    const int nAnswer = m_messageAnswers.front();
    m_messageAnswers.pop_front();
    return nAnswer;
}

namespace {

std::vector<std::string> Texts(const QStringList& texts) {
    std::vector<std::string> result;
    for (const QString& strText : texts)
        result.push_back(strText.toStdString());
    return result;
}

} // namespace

int CScriptedGuiFrontEnd::ExecDialog(QDialog& dialog) {
    // A review page is recorded with its texts and answered from m_reviewAnswers. It takes nothing
    // from m_dialogScripts and is not added to m_shownDialogs. Without a queued answer it takes
    // IsApplyDefault.
    if (auto* pReview = dynamic_cast<CPlanReviewDlg*>(&dialog)) {
        CShownReview shown;
        shown.strTitle = pReview->windowTitle().toStdString();
        shown.strQuestion = pReview->Question().toStdString();
        shown.strHeading = pReview->Heading().toStdString();
        shown.changedRows = Texts(pReview->RowTexts(true));
        shown.allRows = Texts(pReview->RowTexts(false));
        shown.flags = Texts(pReview->FlagTexts());
        shown.bApplyDefault = pReview->IsApplyDefault();
        bool bApply = shown.bApplyDefault;
        if (!m_reviewAnswers.empty()) {
            bApply = m_reviewAnswers.front();
            m_reviewAnswers.pop_front();
        }
        shown.bApplied = bApply;
        m_reviews.push_back(std::move(shown));
        // The answer is given by clicking the dialog's own Apply or Cancel button, and the lambda
        // returns the result that click leaves.
        return ShowModal([&] {
            if (bApply)
                pReview->m_btnApply->click();
            else
                pReview->m_btnCancel->click();
            return dialog.result();
        });
    }
    m_shownDialogs.push_back(dialog.metaObject()->className());
    return ShowModal(
        [this, &dialog] {
            // Rejected is set first, so a missing script, or one that neither accepts nor rejects,
            // leaves the dialog rejected.
            dialog.setResult(QDialog::Rejected);
            if (!m_dialogScripts.empty()) {
                DialogScript script = std::move(m_dialogScripts.front());
                m_dialogScripts.pop_front();
                script(dialog);
            }
            return dialog.result();
        },
        &dialog);
}

} // namespace orvan::test

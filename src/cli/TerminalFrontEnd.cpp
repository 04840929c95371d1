// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/TerminalFrontEnd.h"

#include <algorithm>
#include <cctype>

#include "cli/PlanOutput.h"
#include "words/Words.h"

namespace orvan::cli {

namespace {

// Shorter secrets would blank ordinary words out of every message; no message of the
// core holds a password anyway, this only guards against one that would.
constexpr std::size_t MIN_REDACTED_LENGTH = 3;

bool IsYes(std::string strAnswer) {
    std::transform(strAnswer.begin(), strAnswer.end(), strAnswer.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return strAnswer == "y" || strAnswer == "yes";
}

} // namespace

CTerminalFrontEnd::CTerminalFrontEnd(const CCliEnvironment& environment, std::ostream& err)
    : m_environment(environment), m_err(err) {}

void CTerminalFrontEnd::AddSecret(const std::string& strSecret) {
    if (strSecret.size() < MIN_REDACTED_LENGTH ||
        std::find(m_secrets.begin(), m_secrets.end(), strSecret) != m_secrets.end())
        return;
    m_secrets.push_back(strSecret);
    // Longest first, so that a secret inside another is not half blanked.
    std::sort(m_secrets.begin(), m_secrets.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
}

std::string CTerminalFrontEnd::Redact(std::string strText) const {
    for (const std::string& strSecret : m_secrets) {
        for (std::size_t nPos = strText.find(strSecret); nPos != std::string::npos;
             nPos = strText.find(strSecret, nPos + 3))
            strText.replace(nPos, strSecret.size(), "***");
    }
    return strText;
}

int CTerminalFrontEnd::MessageBox(const std::string& strText, const std::string&, unsigned nStyle) {
    const unsigned nButtons = nStyle & MB_BUTTON_MASK;
    if (nButtons != MB_YESNO && nButtons != MB_OKCANCEL) {
        m_messages.push_back({Redact(strText), nStyle});
        return IDOK;
    }
    const int nYes = nButtons == MB_YESNO ? IDYES : IDOK;
    const int nNo = nButtons == MB_YESNO ? IDNO : IDCANCEL;
    if (m_bAssumeYes)
        return nYes;
    if (!m_environment.bTerminalInput || !m_environment.fnReadLine) {
        m_bDeclinedByDefault = true;
        return nNo;
    }
    m_err.flush();
    const std::optional<std::string> answer = m_environment.fnReadLine(Redact(strText) + " [y/N] ");
    return answer && IsYes(*answer) ? nYes : nNo;
}

bool CTerminalFrontEnd::Confirm(const CQuestion& question) {
    if (m_bAssumeYes)
        return true;
    // A fleet's worker: the question is the run's, asked once for every access point.
    if (m_environment.fnAskQuestion) {
        bool bDeclinedByDefault = false;
        const bool bGoOn = m_environment.fnAskQuestion(question, bDeclinedByDefault);
        m_bDeclinedByDefault = m_bDeclinedByDefault || bDeclinedByDefault;
        return bGoOn;
    }
    // The person asked sees what the answer writes: the plan, before the question.
    if (question.m_pPlan && m_environment.bTerminalInput && m_environment.fnReadLine)
        for (const std::string& strLine : PlanLines(*question.m_pPlan))
            m_err << Redact(strLine) << '\n';
    const CWording wording = QuestionWording(question);
    return IsGoOn(MessageBox(wording.m_strText, wording.m_strCaption, wording.m_nStyle));
}

void CTerminalFrontEnd::Noticed(const CDiagnostic& diagnostic) {
    const CWording wording = DiagnosticWording(diagnostic);
    MessageBox(wording.m_strText, wording.m_strCaption, wording.m_nStyle);
}

std::vector<CCoreMessage> CTerminalFrontEnd::TakeMessages() {
    std::vector<CCoreMessage> messages;
    messages.swap(m_messages);
    return messages;
}

} // namespace orvan::cli

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptedGuiFrontEnd.h"

#include <QDialog>

#include "res/StringTable.h"
#include "res/resource.h"

namespace orvan::test {

int CScriptedGuiFrontEnd::MessageBox(const std::string& strText, const std::string& strCaption,
                                     unsigned nStyle) {
    const std::string strTitle = strCaption.empty() ? LoadString(IDS_APP_TITLE) : strCaption;
    m_shownMessages.push_back({strText, strTitle, nStyle});
    if ((nStyle & MB_BUTTON_MASK) == MB_OK)
        return IDOK;
    if (m_messageAnswers.empty())
        return DefaultAnswer(nStyle);
    const int nAnswer = m_messageAnswers.front();
    m_messageAnswers.pop_front();
    return nAnswer;
}

int CScriptedGuiFrontEnd::ExecDialog(QDialog& dialog) {
    m_shownDialogs.push_back(dialog.metaObject()->className());
    return ShowModal([this, &dialog] {
        dialog.setResult(QDialog::Rejected);
        if (!m_dialogScripts.empty()) {
            DialogScript script = std::move(m_dialogScripts.front());
            m_dialogScripts.pop_front();
            script(dialog);
        }
        return dialog.result();
    });
}

} // namespace orvan::test

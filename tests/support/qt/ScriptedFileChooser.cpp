// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/qt/ScriptedFileChooser.h"

namespace orvan::test {

// The parent widget is ignored; the request is recorded as an open dialog, neither save nor
// folder.
std::string CScriptedFileChooser::GetOpenFileName(QWidget*, const std::string& strCaption,
                                                  const std::string& strFilter,
                                                  const std::string& strDefaultSuffix,
                                                  const std::string& strStart) {
    return Answer({strCaption, strFilter, strDefaultSuffix, false, false, strStart});
}

std::string CScriptedFileChooser::GetSaveFileName(QWidget*, const std::string& strCaption,
                                                  const std::string& strFilter,
                                                  const std::string& strDefaultSuffix,
                                                  const std::string& strStart) {
    return Answer({strCaption, strFilter, strDefaultSuffix, true, false, strStart});
}

// A folder request has no filter or suffix, so both are recorded empty.
std::string CScriptedFileChooser::GetFolderName(QWidget*, const std::string& strCaption,
                                                const std::string& strStart) {
    return Answer({strCaption, {}, {}, false, true, strStart});
}

// Each request is recorded before the queue is looked at, so a cancelled dialog still shows in
// m_requests; the front answer is moved out and removed, and an empty queue gives an empty string.
std::string CScriptedFileChooser::Answer(CRequest request) {
    m_requests.push_back(std::move(request));
    if (m_answers.empty())
        return {};
    std::string strAnswer = std::move(m_answers.front());
    m_answers.pop_front();
    return strAnswer;
}

} // namespace orvan::test

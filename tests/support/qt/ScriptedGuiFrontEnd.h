// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/GuiFrontEnd.h"

// The desktop program's front end as the tests run it: nothing modal is ever shown.
// Message boxes are recorded and answered from a queue, and each modal dialog is handed to
// the next script, which fills it as a user would and accepts or rejects it. An empty queue
// answers No / Cancel, so a test never blocks on a window.

namespace orvan::test {

class CScriptedGuiFrontEnd : public CGuiFrontEnd {
public:
    struct CShownMessage {
        std::string strText;
        std::string strCaption;
        unsigned nStyle = 0;
    };
    using DialogScript = std::function<void(QDialog&)>;

    int MessageBox(const std::string& strText, const std::string& strCaption,
                   unsigned nStyle) override;
    int ExecDialog(QDialog& dialog) override;

    using CGuiFrontEnd::IsWaiting;
    using CGuiFrontEnd::WaitDepth;

    // Answers to questions (IDYES, IDNO, IDOK, IDCANCEL), used in order.
    std::deque<int> m_messageAnswers;
    // Scripts for the next modal dialogs, used in order.
    std::deque<DialogScript> m_dialogScripts;
    // What was shown: every message, and the class name of every dialog run.
    std::vector<CShownMessage> m_shownMessages;
    std::vector<std::string> m_shownDialogs;
};

} // namespace orvan::test

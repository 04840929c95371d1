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
//
// The review page before a write (CPlanReviewDlg) has a queue of its own, so that the
// scripts of the dialogs a write starts from keep their order: it is recorded as shown and
// answered from m_reviewAnswers (true: Apply). Unanswered, it takes its default button as a
// user pressing Enter would: Apply for a plain review, Cancel where a question stands above
// the plan (a question's default always declines).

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

    struct CShownReview {
        std::string strTitle;
        std::string strQuestion; // empty: a plain review
        std::string strHeading;
        std::vector<std::string> changedRows; // "key: current -> new [note]"
        std::vector<std::string> allRows;
        std::vector<std::string> flags;
        bool bApplyDefault = true;
        bool bApplied = false;
    };

    // Answers to the review pages, used in order (true: Apply).
    std::deque<bool> m_reviewAnswers;
    std::vector<CShownReview> m_reviews;

    // Answers to questions (IDYES, IDNO, IDOK, IDCANCEL), used in order.
    std::deque<int> m_messageAnswers;
    // Scripts for the next modal dialogs, used in order.
    std::deque<DialogScript> m_dialogScripts;
    // What was shown: every message, and the class name of every dialog run.
    std::vector<CShownMessage> m_shownMessages;
    std::vector<std::string> m_shownDialogs;
};

} // namespace orvan::test

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/CliEnvironment.h"
#include "common/FrontEnd.h"

// The core's front end on a terminal. A message the core shows (its diagnostics) is kept,
// not printed at once: the command ends with one sentence of its own and adds them to it.
// A question is answered by --yes, by the person at the terminal, or else with No.
// Every text that leaves here has the secrets of the run blanked out.

namespace orvan::cli {

struct CCoreMessage {
    std::string strText;
    unsigned nStyle = MB_OK;

    bool IsInformation() const { return (nStyle & MB_ICON_MASK) == MB_ICONINFORMATION; }
};

class CTerminalFrontEnd : public IFrontEnd {
public:
    CTerminalFrontEnd(const CCliEnvironment& environment, std::ostream& err);

    // Answers every question with Yes (or OK).
    void SetAssumeYes(bool bYes) { m_bAssumeYes = bYes; }
    // True when a question got No only because nobody could be asked.
    bool QuestionDeclinedByDefault() const { return m_bDeclinedByDefault; }

    // A password, pass phrase or key of this run: never shown.
    void AddSecret(const std::string& strSecret);
    std::string Redact(std::string strText) const;

    int MessageBox(const std::string& strText, const std::string& strCaption,
                   unsigned nStyle) override;
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void KeepAlive() override {}
    void PumpMessages(int) override {}
    bool Confirm(const CQuestion& question) override;
    void Noticed(const CDiagnostic& diagnostic) override;

    // The messages kept since the last call, secrets blanked.
    std::vector<CCoreMessage> TakeMessages();

private:
    const CCliEnvironment& m_environment;
    std::ostream& m_err;
    bool m_bAssumeYes = false;
    bool m_bDeclinedByDefault = false;
    std::vector<std::string> m_secrets;
    std::vector<CCoreMessage> m_messages;
};

} // namespace orvan::cli

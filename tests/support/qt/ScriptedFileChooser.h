// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "dialogs/DialogHost.h"

// Helpers the Qt tests (dialogs and the desktop program) share.

namespace orvan::test {

// File dialogs that answer from a queue and record what they were asked.
class CScriptedFileChooser : public IFileChooser {
public:
    struct CRequest {
        std::string strCaption;
        std::string strFilter;
        std::string strDefaultSuffix;
        bool bSave = false;
        bool bFolder = false;
        std::string strStart;
    };

    std::string GetOpenFileName(QWidget*, const std::string& strCaption,
                                const std::string& strFilter, const std::string& strDefaultSuffix,
                                const std::string& strStart) override;
    std::string GetSaveFileName(QWidget*, const std::string& strCaption,
                                const std::string& strFilter, const std::string& strDefaultSuffix,
                                const std::string& strStart) override;
    std::string GetFolderName(QWidget*, const std::string& strCaption,
                              const std::string& strStart) override;

    // The next answers; an empty queue (or an empty answer) is a cancelled dialog.
    std::deque<std::string> m_answers;
    std::vector<CRequest> m_requests;

private:
    std::string Answer(CRequest request);
};

} // namespace orvan::test

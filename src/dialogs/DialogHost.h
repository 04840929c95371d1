// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <string>

class QDialog;
class QWidget;

// What the configuration dialogs need from the program around them: the help
// viewer, the file dialogs, and a way to run another dialog modally. Each is a
// seam, so that a test drives a dialog without ever blocking on a modal window.

namespace orvan {

// The open and save file dialogs. Filters are written as Qt writes them, e.g.
// "Text Files (*.txt);;All Files (*.*)". strStart is the folder the dialog starts in, or a
// file in it to offer (empty: the dialog's own choice). An empty result means the user
// cancelled.
class IFileChooser {
public:
    virtual ~IFileChooser() = default;
    // An existing file.
    virtual std::string GetOpenFileName(QWidget* pParent, const std::string& strCaption,
                                        const std::string& strFilter,
                                        const std::string& strDefaultSuffix,
                                        const std::string& strStart) = 0;
    // A file to write; the system dialog asks before an existing file is replaced.
    virtual std::string GetSaveFileName(QWidget* pParent, const std::string& strCaption,
                                        const std::string& strFilter,
                                        const std::string& strDefaultSuffix,
                                        const std::string& strStart) = 0;
    // An existing folder.
    virtual std::string GetFolderName(QWidget* pParent, const std::string& strCaption,
                                      const std::string& strStart) = 0;
};

// The system's file dialogs.
class CQtFileChooser : public IFileChooser {
public:
    std::string GetOpenFileName(QWidget* pParent, const std::string& strCaption,
                                const std::string& strFilter, const std::string& strDefaultSuffix,
                                const std::string& strStart) override;
    std::string GetSaveFileName(QWidget* pParent, const std::string& strCaption,
                                const std::string& strFilter, const std::string& strDefaultSuffix,
                                const std::string& strStart) override;
    std::string GetFolderName(QWidget* pParent, const std::string& strCaption,
                              const std::string& strStart) override;
};

// What a file dialog chooses: each kind starts in the folder its last choice was made in.
// Report stays last: the kinds index the folders kept.
enum class EFileKind { Backup, MacList, Firmware, Report };

// The folder of the last choice of this kind; empty when none was made yet.
std::string LastFolder(EFileKind eKind);
// Forgets every kind's folder (for a fresh start, e.g. in a test).
void ForgetLastFolders();
// Sets a kind's folder, as the settings kept it from an earlier run.
void SetLastFolder(EFileKind eKind, std::string strFolder);

// Opens the help page of a topic (IDH_ of res/resource.h).
using HelpHandler = std::function<void(unsigned nTopic)>;
// Runs a dialog modally and returns what it passed to done().
using DialogRunner = std::function<int(QDialog& dialog)>;

struct CDialogHost {
    // Empty: the help buttons do nothing.
    HelpHandler fnHelp;
    // Null: the system's file dialogs.
    std::shared_ptr<IFileChooser> pFileChooser;
    // Empty: QDialog::exec.
    DialogRunner fnRunDialog;

    void ShowHelp(unsigned nTopic) const;
    IFileChooser& FileChooser() const;
    int RunDialog(QDialog& dialog) const;

    // The file dialogs, started in the folder last used for eKind; what is chosen becomes
    // that folder. strSuggestedName: the file name a save dialog offers.
    std::string ChooseOpenFile(EFileKind eKind, QWidget* pParent, const std::string& strCaption,
                               const std::string& strFilter,
                               const std::string& strDefaultSuffix) const;
    std::string ChooseSaveFile(EFileKind eKind, QWidget* pParent, const std::string& strCaption,
                               const std::string& strFilter, const std::string& strDefaultSuffix,
                               const std::string& strSuggestedName) const;
    std::string ChooseFolder(EFileKind eKind, QWidget* pParent,
                             const std::string& strCaption) const;
};

} // namespace orvan

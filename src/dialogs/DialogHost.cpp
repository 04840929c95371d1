// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/DialogHost.h"

#include <array>
#include <filesystem>

#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>

namespace orvan {

namespace {

// Runs one modal file dialog and returns the first selected path, or an empty string on cancel or
// an empty selection.
std::string RunFileDialog(QWidget* pParent, const std::string& strCaption,
                          const std::string& strFilter, const std::string& strDefaultSuffix,
                          const std::string& strStart, QFileDialog::AcceptMode eMode) {
    QFileDialog dialog(pParent, QString::fromStdString(strCaption), QString(),
                       QString::fromStdString(strFilter));
    if (!strStart.empty()) {
        // A folder opens as it is; a file is offered in its folder.
        const QFileInfo start(QString::fromStdString(strStart));
        // isDir is false for a path that does not exist. So a bare suggested name such as
        // report.txt takes the else branch: its absolute path resolves against the current
        // directory, and the name is preselected.
        if (start.isDir()) {
            dialog.setDirectory(start.absoluteFilePath());
        } else {
            dialog.setDirectory(start.absolutePath());
            dialog.selectFile(start.fileName());
        }
    }
    dialog.setAcceptMode(eMode);
    dialog.setDefaultSuffix(QString::fromStdString(strDefaultSuffix));
    // An open dialog takes only a file that exists, in a folder that exists.
    dialog.setFileMode(eMode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                        : QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front().toStdString();
}

// Used on the window's thread only.
using CLastFolders = std::array<std::string, static_cast<std::size_t>(EFileKind::Report) + 1>;

// A function-local static, created on first use. It holds one folder per EFileKind (four entries)
// indexed by the enum's value.
CLastFolders& LastFolders() {
    static CLastFolders s_folders;
    return s_folders;
}

// Returns a reference, so the Choose functions update the kept folder in place.
std::string& LastFolderOf(EFileKind eKind) {
    return LastFolders()[static_cast<std::size_t>(eKind)];
}

} // namespace

std::string LastFolder(EFileKind eKind) {
    return LastFolderOf(eKind);
}

void ForgetLastFolders() {
    for (std::string& strFolder : LastFolders())
        strFolder.clear();
}

void SetLastFolder(EFileKind eKind, std::string strFolder) {
    LastFolderOf(eKind) = std::move(strFolder);
}

std::string CQtFileChooser::GetOpenFileName(QWidget* pParent, const std::string& strCaption,
                                            const std::string& strFilter,
                                            const std::string& strDefaultSuffix,
                                            const std::string& strStart) {
    return RunFileDialog(pParent, strCaption, strFilter, strDefaultSuffix, strStart,
                         QFileDialog::AcceptOpen);
}

std::string CQtFileChooser::GetSaveFileName(QWidget* pParent, const std::string& strCaption,
                                            const std::string& strFilter,
                                            const std::string& strDefaultSuffix,
                                            const std::string& strStart) {
    return RunFileDialog(pParent, strCaption, strFilter, strDefaultSuffix, strStart,
                         QFileDialog::AcceptSave);
}

// Directory mode with ShowDirsOnly lists folders only; strStart is passed as the starting
// directory and may be empty.
std::string CQtFileChooser::GetFolderName(QWidget* pParent, const std::string& strCaption,
                                          const std::string& strStart) {
    QFileDialog dialog(pParent, QString::fromStdString(strCaption),
                       QString::fromStdString(strStart));
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front().toStdString();
}

void CDialogHost::ShowHelp(unsigned nTopic) const {
    if (fnHelp)
        fnHelp(nTopic);
}

// The system chooser is a function-local static shared by every host that has no chooser of its
// own.
IFileChooser& CDialogHost::FileChooser() const {
    static CQtFileChooser s_systemChooser;
    return pFileChooser ? *pFileChooser : s_systemChooser;
}

std::string CDialogHost::ChooseOpenFile(EFileKind eKind, QWidget* pParent,
                                        const std::string& strCaption, const std::string& strFilter,
                                        const std::string& strDefaultSuffix) const {
    // The file's parent folder becomes this kind's folder only when a file was chosen, so
    // cancelling keeps the previous folder.
    const std::string strPath = FileChooser().GetOpenFileName(pParent, strCaption, strFilter,
                                                              strDefaultSuffix, LastFolder(eKind));
    if (!strPath.empty())
        LastFolderOf(eKind) = std::filesystem::path(strPath).parent_path().string();
    return strPath;
}

std::string CDialogHost::ChooseSaveFile(EFileKind eKind, QWidget* pParent,
                                        const std::string& strCaption, const std::string& strFilter,
                                        const std::string& strDefaultSuffix,
                                        const std::string& strSuggestedName) const {
    // The name alone is offered in the dialog's own folder until a folder was used.
    const std::string strFolder = LastFolder(eKind);
    // Four cases: no folder with name a.txt gives a.txt; folder /x with no name gives /x; both
    // give /x/a.txt; neither gives an empty start.
    const std::string strStart =
        strFolder.empty() || strSuggestedName.empty()
            ? (strFolder.empty() ? strSuggestedName : strFolder)
            : (std::filesystem::path(strFolder) / strSuggestedName).string();
    const std::string strPath =
        FileChooser().GetSaveFileName(pParent, strCaption, strFilter, strDefaultSuffix, strStart);
    if (!strPath.empty())
        LastFolderOf(eKind) = std::filesystem::path(strPath).parent_path().string();
    return strPath;
}

std::string CDialogHost::ChooseFolder(EFileKind eKind, QWidget* pParent,
                                      const std::string& strCaption) const {
    const std::string strFolder =
        FileChooser().GetFolderName(pParent, strCaption, LastFolder(eKind));
    // The chosen folder itself is kept, not its parent.
    if (!strFolder.empty())
        LastFolderOf(eKind) = strFolder;
    return strFolder;
}

int CDialogHost::RunDialog(QDialog& dialog) const {
    return fnRunDialog ? fnRunDialog(dialog) : dialog.exec();
}

} // namespace orvan

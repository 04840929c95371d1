// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/DialogHost.h"

#include <QDialog>
#include <QFileDialog>

namespace orvan {

namespace {

std::string RunFileDialog(QWidget* pParent, const std::string& strCaption,
                          const std::string& strFilter, const std::string& strDefaultSuffix,
                          QFileDialog::AcceptMode eMode) {
    QFileDialog dialog(pParent, QString::fromStdString(strCaption), QString(),
                       QString::fromStdString(strFilter));
    dialog.setAcceptMode(eMode);
    dialog.setDefaultSuffix(QString::fromStdString(strDefaultSuffix));
    // An open dialog takes only a file that exists, in a folder that exists.
    dialog.setFileMode(eMode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                        : QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front().toStdString();
}

} // namespace

std::string CQtFileChooser::GetOpenFileName(QWidget* pParent, const std::string& strCaption,
                                            const std::string& strFilter,
                                            const std::string& strDefaultSuffix) {
    return RunFileDialog(pParent, strCaption, strFilter, strDefaultSuffix, QFileDialog::AcceptOpen);
}

std::string CQtFileChooser::GetSaveFileName(QWidget* pParent, const std::string& strCaption,
                                            const std::string& strFilter,
                                            const std::string& strDefaultSuffix) {
    return RunFileDialog(pParent, strCaption, strFilter, strDefaultSuffix, QFileDialog::AcceptSave);
}

std::string CQtFileChooser::GetFolderName(QWidget* pParent, const std::string& strCaption) {
    QFileDialog dialog(pParent, QString::fromStdString(strCaption));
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

IFileChooser& CDialogHost::FileChooser() const {
    static CQtFileChooser s_systemChooser;
    return pFileChooser ? *pFileChooser : s_systemChooser;
}

int CDialogHost::RunDialog(QDialog& dialog) const {
    return fnRunDialog ? fnRunDialog(dialog) : dialog.exec();
}

} // namespace orvan

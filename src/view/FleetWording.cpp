// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/FleetWording.h"

#include <QCoreApplication>
#include <QStringList>

#include "dialogs/DialogSupport.h"
#include "operations/FleetRun.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "rules/DeviceText.h"
#include "words/Words.h"

namespace orvan {

// The texts are the main window's: translated in its context.

namespace {

// At most this many names are written out; the rest are only counted.
constexpr std::size_t MAX_NAMED = 5;

// For example, seven names give the first five joined by ", " and then "%1 and 2 more" with the
// joined list as %1. Five or fewer names are only joined.
QString NamedList(const std::vector<std::string>& names) {
    QStringList shown;
    for (std::size_t i = 0; i < names.size() && i < MAX_NAMED; ++i)
        shown << QString::fromStdString(names[i]);
    QString strList = shown.join(QStringLiteral(", "));
    // The subtraction happens only when there are more names than MAX_NAMED, so the unsigned
    // difference cannot wrap.
    if (names.size() > MAX_NAMED)
        strList = QCoreApplication::translate("orvan::COrvanAPView", "%1 and %2 more")
                      .arg(strList)
                      .arg(names.size() - MAX_NAMED);
    return strList;
}

} // namespace

std::string FleetRestoreQuestion(std::size_t nRestored, std::size_t nSelected,
                                 std::size_t nWithoutFile, const std::string& strFolder) {
    // The folder is passed through DisplayOutsideText before it goes into the question.
    const QString strFolderShown = QString::fromStdString(DisplayOutsideText(strFolder));
    // When every selected access point has a file, the short form is used. For example, 3 of 5
    // selected with files gives "Restore 3 of the 5 selected access points…".
    QString strText = nRestored == nSelected
                          ? QCoreApplication::translate(
                                "orvan::COrvanAPView",
                                "Restore the %1 selected access points from the backup files in "
                                "%2?")
                                .arg(nSelected)
                                .arg(strFolderShown)
                          : QCoreApplication::translate(
                                "orvan::COrvanAPView",
                                "Restore %1 of the %2 selected access points from the backup "
                                "files in %3?")
                                .arg(nRestored)
                                .arg(nSelected)
                                .arg(strFolderShown);
    // The consequence sentence is always added, whichever form came first.
    strText +=
        QLatin1Char(' ') +
        QCoreApplication::translate("orvan::COrvanAPView",
                                    "Their settings, MAC access control and password are replaced "
                                    "by those of the files, and each restarts.");
    // For example, with nWithoutFile 2 the question ends with "…left alone: 2.".
    if (nWithoutFile > 0)
        strText +=
            QLatin1Char(' ') +
            QCoreApplication::translate(
                "orvan::COrvanAPView", "Access points without a backup file there, left alone: %1.")
                .arg(nWithoutFile);
    return strText.toStdString();
}

std::string FleetUpgradeQuestion(const std::string& strVersion, std::size_t nSent,
                                 std::size_t nSelected, std::size_t nSame,
                                 const std::vector<std::string>& downgraded,
                                 bool bLosesProtection) {
    const QString strShownVersion = QString::fromStdString(strVersion);
    // The same two forms as the restore question: all selected, or nSent of nSelected.
    QString strText =
        nSent == nSelected
            ? QCoreApplication::translate("orvan::COrvanAPView",
                                          "Send firmware %1 to the %2 selected access points?")
                  .arg(strShownVersion)
                  .arg(nSelected)
            : QCoreApplication::translate(
                  "orvan::COrvanAPView", "Send firmware %1 to %2 of the %3 selected access points?")
                  .arg(strShownVersion)
                  .arg(nSent)
                  .arg(nSelected);
    strText +=
        QLatin1Char(' ') +
        QCoreApplication::translate("orvan::COrvanAPView", "Each restarts with the new firmware.");
    // Access points already on this version are only counted, not named.
    if (nSame > 0)
        strText += QLatin1Char(' ') +
                   QCoreApplication::translate("orvan::COrvanAPView",
                                               "Access points that run it already, left alone: %1.")
                       .arg(nSame);
    // Downgrades get their own paragraph and name up to five access points through NamedList.
    if (!downgraded.empty()) {
        strText +=
            QStringLiteral("\n\n") +
            QCoreApplication::translate("orvan::COrvanAPView",
                                        "These run newer firmware and would get the older one: %1.")
                .arg(NamedList(downgraded));
        // The protection warning is added only inside the downgrade paragraph; bLosesProtection
        // has no effect when nothing is downgraded.
        if (bLosesProtection)
            strText +=
                QLatin1Char(' ') + QCoreApplication::translate(
                                       "orvan::COrvanAPView",
                                       "Firmware %1 has no password and no MAC access control: "
                                       "after the downgrade they answer anyone, and their "
                                       "password and MAC access control are gone.")
                                       .arg(strShownVersion);
    }
    return strText.toStdString();
}

std::string FleetRowText(const CFleetResult& result) {
    const COutcome& outcome = result.m_outcome;
    // A refused remembered password takes precedence over every status and returns before any
    // verify or held lines are added.
    if (result.m_bRememberedPasswordRefused)
        return LoadString(IDS_REMEMBERED_PASSWORD_REFUSED);
    std::string strText;
    switch (result.m_nStatus) {
    case FLEET_NOT_STARTED:
        strText = QCoreApplication::translate("orvan::COrvanAPView",
                                              "Cancelled before it started: nothing was sent.")
                      .toStdString();
        break;
    // A non-empty m_strText here lists the files that share the MAC address. When it is empty, the
    // folder held no file for it.
    case FLEET_NO_FILE:
        if (!result.m_strText.empty())
            strText = QCoreApplication::translate(
                          "orvan::COrvanAPView",
                          "Left alone: several files in the folder name its MAC address %1 (%2); "
                          "none of them was used.")
                          .arg(QString::fromStdString(result.m_strMac),
                               QString::fromStdString(DisplayOutsideText(result.m_strText)))
                          .toStdString();
        else
            strText = QCoreApplication::translate(
                          "orvan::COrvanAPView",
                          "Left alone: the folder holds no backup file for its MAC address %1.")
                          .arg(QString::fromStdString(result.m_strMac))
                          .toStdString();
        break;
    case FLEET_FILE_REFUSED: {
        // The file's name, then why it is not used.
        const std::size_t nBreak = result.m_strText.find('\n');
        // m_strText holds the file name, a newline, then the reason. With no newline, substr(0,
        // npos) takes the whole text as the name and the reason is empty.
        strText =
            QCoreApplication::translate("orvan::COrvanAPView",
                                        "Left alone: its file %1 is not used: %2.")
                .arg(QString::fromStdString(DisplayOutsideText(result.m_strText.substr(0, nBreak))),
                     QString::fromStdString(nBreak == std::string::npos
                                                ? std::string()
                                                : result.m_strText.substr(nBreak + 1)))
                .toStdString();
        break;
    }
    case FLEET_DECLINED_EMPTY_MAC_TABLE:
        strText = LoadString(IDS_RESTORE_EMPTY_MAC_TABLE_NOT_WRITTEN);
        break;
    case FLEET_DECLINED_INCOMPLETE:
        strText = LoadString(IDS_RESTORE_INCOMPLETE_NOT_WRITTEN);
        break;
    // The row names one of three identity problems: a MAC address shared with other addresses, a
    // mismatch with the list, or an unreadable MAC address.
    case FLEET_REFUSED: {
        const CFleetIdentity& identity = result.m_identity;
        const QString strReported = QString::fromStdString(identity.m_strReportedMac);
        if (identity.m_eKind == EFleetIdentity::SharedMac) {
            QStringList others;
            // The other addresses are joined with ", ", in the order they were recorded.
            for (const std::string& strOther : identity.m_otherAddresses)
                others << QString::fromStdString(strOther);
            strText =
                QCoreApplication::translate("orvan::COrvanAPView",
                                            "Left alone: its MAC address %1 answers at %2 too.")
                    .arg(strReported, others.join(QStringLiteral(", ")))
                    .toStdString();
        } else if (identity.m_eKind == EFleetIdentity::MacMismatch) {
            // Only the expected MAC address, the one taken from the list, goes through
            // ShownDeviceText here.
            strText = QCoreApplication::translate(
                          "orvan::COrvanAPView",
                          "Left alone: it reports the MAC address %1, but the list shows %2 for "
                          "it.")
                          .arg(strReported, ShownDeviceText(identity.m_strExpectedMac))
                          .toStdString();
        } else {
            strText = QCoreApplication::translate("orvan::COrvanAPView",
                                                  "Left alone: its MAC address could not be read.")
                          .toStdString();
        }
        break;
    }
    case FLEET_CANCELLED:
        // Older firmware the question did not name: the job said why.
        if (outcome.m_eFailure == EFailure::None && !result.m_strText.empty())
            strText = result.m_strText;
        else
            strText = LoadString(outcome.WroteAnything() ? IDS_STATUS_CANCELLED_PART
                                                         : IDS_STATUS_CANCELLED);
        break;
    // The checks run in this order and the first match wins. For example, an outcome whose
    // Transfer step was done reads as an upgrade even if WriteSettings was done too.
    case FLEET_DONE:
        if (outcome.m_eFailure != EFailure::None)
            strText = OutcomeText(outcome);
        else if (outcome.m_bPlanOnly)
            strText = QCoreApplication::translate("orvan::COrvanAPView", "Planned; nothing sent.")
                          .toStdString();
        else if (outcome.m_pPlan && outcome.m_pPlan->m_eOperation == EPlanOperation::Template)
            strText = !result.m_strText.empty()
                          ? result.m_strText
                          : QCoreApplication::translate(
                                "orvan::COrvanAPView",
                                "The settings were written; the access point restarts.")
                                .toStdString();
        else if (outcome.WasDone(EStep::Transfer))
            strText = LoadString(IDS_UPGRADE_COMPLETE);
        else if (outcome.WasDone(EStep::WriteSettings))
            strText = QCoreApplication::translate("orvan::COrvanAPView",
                                                  "Restored from %1; the access point restarts.")
                          .arg(QString::fromStdString(DisplayOutsideText(result.m_strText)))
                          .toStdString();
        else if (outcome.WasDone(EStep::WriteFile))
            strText = QCoreApplication::translate("orvan::COrvanAPView", "Saved to %1.")
                          .arg(QString::fromStdString(DisplayOutsideText(result.m_strText)))
                          .toStdString();
        else if (!result.m_strText.empty())
            strText = result.m_strText; // nothing to send: the job said why
        else
            strText =
                QCoreApplication::translate("orvan::COrvanAPView", "The access point restarts.")
                    .toStdString();
        break;
    // Any other status names the recorded failure, or NoAnswer when none was recorded.
    default:
        strText = FailureText(outcome.m_eFailure != EFailure::None ? outcome.m_eFailure
                                                                   : EFailure::NoAnswer);
        // The job's text follows in parentheses unless the settings were already written.
        if (!result.m_strText.empty() && !outcome.WasDone(EStep::WriteSettings))
            strText += " (" + DisplayOutsideText(result.m_strText) + ")";
        break;
    }
    // What the read-back found, after what was done: verified, or each item not taken.
    std::vector<std::string> verify = VerifyLines(outcome.m_verify);
    // With verify lines "a" and "b" left, the row ends in " a; b"; when the failure is NotTaken,
    // the first line is dropped before this.
    if (outcome.m_eFailure == EFailure::NotTaken && !verify.empty())
        verify.erase(verify.begin()); // the failure's sentence said it
    // A row is one line: the items not taken follow one another, "; " between them.
    for (std::size_t i = 0; i < verify.size(); ++i)
        strText += (i == 0 ? " " : "; ") + verify[i];
    // Each held line follows the verify lines, with a space before it.
    for (const std::string& strLine : HeldLines(outcome))
        strText += " " + strLine;
    return strText;
}

} // namespace orvan

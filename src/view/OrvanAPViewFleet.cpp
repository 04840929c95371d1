// SPDX-License-Identifier: GPL-3.0-or-later
// Backup, Restore, Reset and Firmware Upgrade on several selected access points: asked
// once, run on worker threads through the core's fleet runner (each job with a session of
// its own), followed in one progress window while the main window stays usable.

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include <QCoreApplication>
#include <QMetaObject>
#include <QStringList>

#include "common/FirmwareVersion.h"
#include "common/MacAddress.h"
#include "common/SecretMemory.h"
#include "dialogs/ApplyTemplateDlg.h"
#include "dialogs/DialogSupport.h"
#include "dialogs/FleetProgressDlg.h"
#include "dialogs/PasswordPromptDlg.h"
#include "dialogs/PlanReviewDlg.h"
#include "dialogs/UpgradeDlg.h"
#include "operations/BackupRestore.h"
#include "operations/Firmware.h"
#include "operations/Fleet.h"
#include "operations/FleetRun.h"
#include "operations/OpenAccessPoint.h"
#include "operations/PasswordStore.h"
#include "operations/Session.h"
#include "operations/Settings.h"
#include "operations/Template.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "rules/FirmwareRules.h"
#include "view/FleetWording.h"
#include "view/OrvanAPView.h"
#include "view/ScopedFlag.h"
#include "words/Words.h"

namespace orvan {

namespace {

constexpr const char* IMAGE_FILTER =
    QT_TRANSLATE_NOOP("orvan::COrvanAPView", "Firmware images (*.rom);;All files (*)");

// The file of the access point in the folder: named by the MAC address it reported.
std::string FleetFile(const std::string& strFolder, const std::string& strReportedMac) {
    return (std::filesystem::path(strFolder) /
            FleetBackupFileName(ParseReportedMac(strReportedMac).value_or(CMacAddress{})))
        .string();
}

// The fleet questions name at most this many access points, then how many more.
} // namespace

COrvanAPView::~COrvanAPView() {
    CancelInventory();
    if (m_pFleetCancel)
        m_pFleetCancel->store(true);
    JoinFleet();
    m_fleetPasswords.Wipe();
}

bool COrvanAPView::IsFleetSelection() const {
    return selectedItems().size() >= 2;
}

std::vector<int> COrvanAPView::SelectedRows() const {
    std::vector<int> rows;
    for (QTreeWidgetItem* pItem : selectedItems())
        rows.push_back(indexOfTopLevelItem(pItem));
    std::sort(rows.begin(), rows.end());
    return rows;
}

std::vector<COrvanAPView::CFleetMember> COrvanAPView::SelectedMembers() const {
    std::vector<CFleetMember> members;
    for (int nRow : SelectedRows()) {
        const int nSlot = SlotOfRow(nRow);
        if (nSlot < 0)
            continue;
        const CAPEntry& entry = Entry(nSlot);
        // An access point listed twice is worked on once.
        if (std::any_of(members.begin(), members.end(), [&](const CFleetMember& member) {
                return member.m_target.m_strAddress == entry.m_strIpAddress;
            }))
            continue;
        members.push_back({{entry.m_strIpAddress, entry.m_strMacAddress, entry.m_strSubnetMask},
                           entry.m_strName,
                           entry.m_firmware});
    }
    return members;
}

bool COrvanAPView::AskFleetPassword(const std::vector<CFleetMember>& members) {
    std::vector<CFleetPasswords::CMember> passwordMembers;
    for (const CFleetMember& member : members)
        passwordMembers.push_back({member.m_target.m_strMac, member.m_firmware});
    {
        // Each remembered password is used for its own access point; the prompt is for the rest.
        CScopedFlag busy(m_bOperationBusy);
        m_fleetPasswords.Load(*m_pPasswordStore, passwordMembers);
    }
    const std::size_t nToAsk = m_fleetPasswords.CountToAsk(passwordMembers);
    if (nToAsk == 0)
        return true;
    const auto nWithPassword = static_cast<std::size_t>(
        std::count_if(members.begin(), members.end(), [](const CFleetMember& member) {
            return SupportsPassword(member.m_firmware);
        }));
    CPasswordPromptDlg dlg({}, window());
    // How many the one password is for: older firmware among the selected asks for none,
    // and an access point whose password is remembered uses its own.
    dlg.SetPromptText(
        nToAsk < nWithPassword
            ? tr("The password of %1 of the %2 selected access points (one for all of them; "
                 "the others' passwords are remembered or not needed):")
                  .arg(nToAsk)
                  .arg(members.size())
        : nToAsk == members.size()
            ? tr("The password of the %1 selected access points (one for all of them):")
                  .arg(nWithPassword)
            : tr("The password of %1 of the %2 selected access points (those whose firmware has "
                 "one; one for all of them):")
                  .arg(nWithPassword)
                  .arg(members.size()));
    if (DialogHost().RunDialog(dlg) != QDialog::Accepted)
        return false;
    m_fleetPasswords.SetAsked(dlg.m_strPassword);
    return true;
}

// --- the four actions ------------------------------------------------------------------------

void COrvanAPView::OnFleetBackup() {
    std::vector<CFleetMember> members = SelectedMembers();
    if (members.size() < 2 || IsFleetRunning())
        return;
    const std::string strFolder = DialogHost().ChooseFolder(
        EFileKind::Backup, window(), tr("Back Up Access Point Settings to a Folder").toStdString());
    if (strFolder.empty())
        return;
    // A folder not made yet is made, for its owner only, when the one it goes in is there.
    bool bCreated = false;
    if (const std::error_code error = MakeBackupFolder(strFolder, bCreated); error) {
        const QString strShown = QString::fromStdString(DisplayOutsideText(strFolder));
        const QString strText =
            error == std::errc::no_such_file_or_directory
                ? tr("The folder %1 does not exist, nor does the folder it would be made in. "
                     "Nothing was written.")
                      .arg(strShown)
            : error == std::errc::not_a_directory
                ? tr("%1 is not a folder. Nothing was written.").arg(strShown)
                : tr("The folder %1 could not be made (%2). Nothing was written.")
                      .arg(strShown, QString::fromStdString(error.message()));
        m_frontEnd.MessageBox(strText.toStdString(), LoadString(IDS_APP_TITLE),
                              MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (!AskFleetPassword(members))
        return;
    StartFleet(
        tr("Back Up Access Points"), std::move(members), {},
        [strFolder](CSession& session, const CFleetMember& member) {
            const std::string& strMac = member.m_target.m_strMac;
            const std::string strFile = FleetFile(strFolder, strMac);
            // Anyone can tell the names by MAC address in advance: never through a link.
            const CBackupOutcome outcome =
                BackupConfiguration(session, strFile, EBackupLinks::NoneAtTheName, strMac);
            const std::string& strShownFile =
                outcome.m_strRefusedLink.empty() ? strFile : outcome.m_strRefusedLink;
            CFleetResult result;
            result.m_outcome = outcome;
            result.m_strText =
                outcome.m_bOk ? strFile
                : outcome.m_fileError
                    ? DisplayOutsideText(strShownFile) + ": " + outcome.m_fileError.message()
                : outcome.m_eFailure == EFailure::MacChanged ? outcome.m_strReportedMac
                                                             : outcome.m_strBadKey;
            return result;
        },
        false, true);
}

void COrvanAPView::OnFleetRestore() {
    std::vector<CFleetMember> members = SelectedMembers();
    if (members.size() < 2 || IsFleetRunning())
        return;
    const std::string strFolder =
        DialogHost().ChooseFolder(EFileKind::Backup, window(),
                                  tr("Restore Access Point Settings from a Folder").toStdString());
    if (strFolder.empty())
        return;
    // The question counts the files by the MAC addresses the list shows; each job then
    // takes the file named by the MAC address its access point reports. The folder is
    // indexed once: a MAC address that several files name has none of them.
    auto pIndex = std::make_shared<const CFleetFolderIndex>(IndexFleetFolder(strFolder));
    std::size_t nWithFile = 0;
    for (const CFleetMember& member : members) {
        const std::optional<CMacAddress> mac = ParseReportedMac(member.m_target.m_strMac);
        if (mac && pIndex->FileOf(*mac))
            ++nWithFile;
    }
    if (!AskFleetPassword(members))
        return;
    const auto restoreFrom = [](std::shared_ptr<const CFleetFolderIndex> pFolder) -> FnFleetAction {
        return [pIndex = std::move(pFolder)](CSession& session, const CFleetMember& member) {
            // Each access point takes the file named by the MAC address it reported; one
            // without, or with several, is left alone.
            const std::string& strMac = member.m_target.m_strMac;
            const std::optional<CMacAddress> mac = ParseReportedMac(strMac);
            const std::optional<std::string> file = mac ? pIndex->FileOf(*mac) : std::nullopt;
            CFleetResult result;
            if (!file) {
                result.m_nStatus = FLEET_NO_FILE;
                result.m_strMac = strMac;
                // A file named by it that is no file to trust: the row says which and why.
                for (const CFleetRefusedFile& refused : pIndex->m_refused)
                    if (mac && refused.m_mac == *mac) {
                        result.m_nStatus = FLEET_FILE_REFUSED;
                        result.m_strText =
                            std::filesystem::path(refused.m_strPath).filename().string() + "\n" +
                            FleetFileRefusalText(refused.m_eRefusal);
                        return result;
                    }
                // Several files name it: the row names them.
                if (const auto it = mac ? pIndex->m_byMac.find(*mac) : pIndex->m_byMac.end();
                    it != pIndex->m_byMac.end())
                    for (const std::string& strPath : it->second)
                        result.m_strText += (result.m_strText.empty() ? "" : ", ") +
                                            std::filesystem::path(strPath).filename().string();
                return result;
            }
            const std::string& strFile = *file;
            // The job's front end answers the questions (an incomplete file, MAC filtering
            // left on with an empty list) with their default, No: such a file writes nothing,
            // and the row says why.
            const CRestoreOutcome outcome = RestoreConfiguration(session, strFile, strMac);
            result.m_outcome = outcome;
            result.m_strText =
                outcome.m_eFailure == EFailure::MacChanged ? outcome.m_strReportedMac : strFile;
            if (outcome.m_eDeclined != ERestoreDeclined::None)
                result.m_nStatus = outcome.m_eDeclined == ERestoreDeclined::EmptyMacTable
                                       ? FLEET_DECLINED_EMPTY_MAC_TABLE
                                       : FLEET_DECLINED_INCOMPLETE;
            return result;
        };
    };
    const FnFleetAction fnRestore = restoreFrom(pIndex);
    // Asked once, on the page of every plan: a restore replaces settings and restarts each
    // access point.
    const QString strTitle = tr("Restore Access Points");
    if (!ReviewFleet(strTitle, members, fnRestore, true,
                     nWithFile > 0 ? FleetRestoreQuestion(nWithFile, members.size(),
                                                          members.size() - nWithFile, strFolder)
                                   : std::string())) {
        m_fleetPasswords.Wipe();
        return;
    }
    StartFleet(strTitle, std::move(members), {}, fnRestore, true, true);
    // A retry looks at the folder again: the file missing before may be there now.
    m_fleetLast.m_fnRenew = [restoreFrom, strFolder] {
        return restoreFrom(std::make_shared<const CFleetFolderIndex>(IndexFleetFolder(strFolder)));
    };
}

void COrvanAPView::OnFleetReset() {
    std::vector<CFleetMember> members = SelectedMembers();
    if (members.size() < 2 || IsFleetRunning())
        return;
    const std::string strQuestion =
        tr("Restart the %1 selected access points? Their wireless clients lose the connection "
           "while they restart.")
            .arg(members.size())
            .toStdString();
    if (m_frontEnd.MessageBox(strQuestion, LoadString(IDS_APP_TITLE),
                              MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    if (!AskFleetPassword(members))
        return;
    StartFleet(
        tr("Restart Access Points"), std::move(members), {},
        [](CSession& session, const CFleetMember&) {
            CFleetResult result;
            // Asked once for all of them above.
            result.m_outcome = RestartAccessPoint(session, true);
            return result;
        },
        true);
}

void COrvanAPView::OnFleetUpgrade() {
    std::vector<CFleetMember> members = SelectedMembers();
    if (members.size() < 2 || IsFleetRunning())
        return;
    const std::string strImage = DialogHost().ChooseOpenFile(
        EFileKind::Firmware, window(), tr("Choose Firmware Image").toStdString(),
        tr(IMAGE_FILTER).toStdString(), "rom");
    if (strImage.empty())
        return;
    // The file is checked once before any access point is asked anything; each job checks
    // it again against the firmware its access point runs.
    const CImageOutcome checked = LoadFirmwareImage(strImage, {});
    if (!checked.m_bOk) {
        ShowOutcome(m_frontEnd, checked, MB_OK | MB_ICONEXCLAMATION,
                    checked.m_fileError
                        ? DisplayOutsideText(strImage) + ": " + checked.m_fileError.message()
                        : std::string());
        return;
    }
    // One question, by the firmware the list shows: how many get the image, which run it
    // already (left alone) and which would get older firmware.
    const std::string strVersion = ImageVersionText(checked);
    const CFirmwareVersion imageFirmware =
        FirmwareVersionOf(checked.m_version->nMajor, checked.m_version->nMinor);
    std::size_t nSame = 0;
    bool bLosesProtection = false;
    std::vector<std::string> downgraded;
    // The downgrades the question names, with the version each access point was listed
    // with: a job sends older firmware only to the firmware the user was told of.
    std::map<std::string, std::pair<int, int>> allowed;
    for (const CFleetMember& member : members) {
        const CUpgradeRule rule = DecideUpgrade(imageFirmware, member.m_firmware, {});
        if (rule.m_eAction == EUpgradeAction::SkipInstalled) {
            ++nSame;
        } else if (rule.m_eAction == EUpgradeAction::RefuseDowngrade) {
            bLosesProtection = bLosesProtection || rule.m_bLosesProtection;
            downgraded.push_back(
                member.m_target.m_strAddress + " (" +
                ListedFirmwareText(member.m_firmware.m_nMajor, member.m_firmware.m_nMinor) + ")");
            allowed[member.m_target.m_strAddress] = {member.m_firmware.m_nMajor,
                                                     member.m_firmware.m_nMinor};
        }
    }
    if (nSame == members.size()) {
        m_frontEnd.MessageBox(
            tr("The selected access points run firmware %1 already: nothing is sent.")
                .arg(QString::fromStdString(strVersion))
                .toStdString(),
            LoadString(IDS_CAPTION_FIRMWARE_UPGRADE), MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (!AskFleetPassword(members))
        return;
    // The progress window's row of each access point: the members' order.
    std::map<std::string, int> rowOf;
    for (std::size_t i = 0; i < members.size(); ++i)
        rowOf[members[i].m_target.m_strAddress] = static_cast<int>(i);
    const FnFleetAction fnUpgrade = [this, strImage, allowed, rowOf](CSession& session,
                                                                     const CFleetMember& member) {
        CFleetResult result;
        const CImageOutcome image = LoadFirmwareImage(strImage, session.FirmwareVersion());
        if (!image.m_bOk) {
            result.m_outcome = image;
            return result;
        }
        // Older firmware only where the question named it, and only over the firmware
        // it named; the version an access point runs already is left alone.
        const CFirmwareVersion running = ParseFirmwareVersion(session.FirmwareVersion());
        const auto itAllowed = allowed.find(member.m_target.m_strAddress);
        CUpgradePolicy policy;
        policy.m_bAllowDowngrade =
            itAllowed != allowed.end() &&
            itAllowed->second == std::pair(running.m_nMajor, running.m_nMinor);
        // The share of the image sent shows in the row while it goes, queued to the
        // window's thread once per new percentage.
        FnProgress fnProgress;
        if (const auto itRow = rowOf.find(member.m_target.m_strAddress);
            !session.PlanOnly() && itRow != rowOf.end())
            fnProgress = [this, nRow = itRow->second, nShown = -1](EStep eStep, long long nDone,
                                                                   long long nTotal) mutable {
                if (eStep != EStep::Transfer || nTotal <= 0)
                    return;
                const int nPercent =
                    static_cast<int>(std::clamp(nDone, 0LL, nTotal) * 100 / nTotal);
                if (nPercent == nShown)
                    return;
                nShown = nPercent;
                QMetaObject::invokeMethod(
                    this, [this, nRow, nPercent] { OnFleetJobProgress(nRow, nPercent); },
                    Qt::QueuedConnection);
            };
        const CUpgradeOutcome outcome = UpgradeFirmware(session, image, policy, fnProgress);
        const EUpgradeAction eAction = outcome.m_decision.m_eAction;
        if (eAction != EUpgradeAction::Send) {
            if (eAction == EUpgradeAction::SkipInstalled)
                result.m_outcome.Succeed();
            else
                result.m_outcome.Cancel();
            // The plan says so too: the review shows the row as it stays.
            result.m_outcome.m_pPlan = outcome.m_pPlan;
            result.m_strText =
                NotNewerImageText(outcome.m_decision) + " " + LoadString(IDS_UPGRADE_NOT_SENT);
            return result;
        }
        result.m_outcome = outcome;
        result.m_strText = outcome.m_eTransfer == ETftpOutcome::PeerError
                               ? DisplayDeviceText(outcome.m_strPeerText)
                               : outcome.m_strDetail;
        return result;
    };
    // One question, on the page of every plan: how many get the image, which run it already
    // and which would get older firmware (and what that takes away).
    const QString strTitle = tr("Upgrade Access Points");
    if (!ReviewFleet(strTitle, members, fnUpgrade, false,
                     FleetUpgradeQuestion(strVersion, members.size() - nSame, members.size(), nSame,
                                          downgraded, bLosesProtection))) {
        m_fleetPasswords.Wipe();
        return;
    }
    StartFleet(strTitle, std::move(members), {}, fnUpgrade, true);
}

namespace {

// Frees a template with its WEP secrets wiped.
void DeleteTemplate(CSettingsTemplate* pTemplate) {
    if (pTemplate && pTemplate->m_privacy) {
        WipeSecret(pTemplate->m_privacy->m_strPassPhrase);
        for (std::string& strKey : pTemplate->m_privacy->m_keys)
            WipeSecret(strKey);
    }
    delete pTemplate;
}

} // namespace

void COrvanAPView::OnFleetApplyTemplate() {
    std::vector<CFleetMember> members = SelectedMembers();
    if (members.size() < 2 || IsFleetRunning())
        return;
    std::shared_ptr<const CSettingsTemplate> pTemplate;
    {
        CApplyTemplateDlg dlg(static_cast<int>(members.size()), DialogHost(), window());
        if (DialogHost().RunDialog(dlg) != QDialog::Accepted)
            return;
        pTemplate = std::shared_ptr<const CSettingsTemplate>(new CSettingsTemplate(dlg.Template()),
                                                             DeleteTemplate);
    }
    if (!AskFleetPassword(members))
        return;
    const FnFleetAction fnApply = [pTemplate](CSession& session, const CFleetMember&) {
        CFleetResult result;
        const CTemplateOutcome outcome = ApplyTemplate(session, *pTemplate);
        result.m_outcome = outcome;
        if (outcome.m_bUnchanged && !outcome.m_bPlanOnly)
            result.m_strText =
                tr("It holds these settings already: nothing was written.").toStdString();
        return result;
    };
    const QString strTitle = tr("Apply Settings to Access Points");
    if (!ReviewFleet(strTitle, members, fnApply, false, {})) {
        m_fleetPasswords.Wipe();
        return;
    }
    StartFleet(strTitle, std::move(members), {}, fnApply, true);
}

// --- the run ---------------------------------------------------------------------------------

void COrvanAPView::StartFleet(const QString& strTitle, std::vector<CFleetMember> members,
                              const std::vector<std::pair<int, std::string>>& skipped,
                              FnFleetAction fnAction, bool bRefreshAfter, bool bByMac) {
    JoinFleet();
    std::vector<CFleetProgressDlg::CRow> rows;
    for (const CFleetMember& member : members)
        rows.push_back({member.m_target.m_strAddress,
                        ShownDeviceText(member.m_strName).toStdString(),
                        ShownDeviceText(member.m_target.m_strMac).toStdString()});
    m_pFleetDlg = std::make_unique<CFleetProgressDlg>(strTitle, rows, window());
    m_fleetRun = CFleetRunModel(rows.size());
    m_fleetRun.SetObserver([this](std::size_t nRow) { ShowFleetRow(nRow); });
    m_pFleetCancel = std::make_shared<std::atomic<bool>>(false);
    m_pFleetDlg->SetCancelHandler([pCancel = m_pFleetCancel] { pCancel->store(true); });
    m_fleetLast = {strTitle, members, fnAction, bRefreshAfter, bByMac, {}};
    m_pFleetDlg->SetRetryOffered(true);
    // Queued: the retry replaces the window whose button was clicked.
    connect(m_pFleetDlg.get(), &CFleetProgressDlg::RetryRequested, this, &COrvanAPView::RetryFleet,
            Qt::QueuedConnection);
    connect(m_pFleetDlg.get(), &CFleetProgressDlg::SaveReportRequested, this,
            &COrvanAPView::SaveFleetReport);

    std::vector<CFleetTarget> targets;
    std::map<std::string, int> indexOf;
    std::vector<bool> bSkipped(members.size(), false);
    for (const auto& [nIndex, strWhy] : skipped) {
        bSkipped[static_cast<std::size_t>(nIndex)] = true;
        m_pFleetDlg->SetState(nIndex, CFleetProgressDlg::EState::Failed, strWhy);
    }
    for (std::size_t i = 0; i < members.size(); ++i)
        if (!bSkipped[i]) {
            targets.push_back(members[i].m_target);
            indexOf[members[i].m_target.m_strAddress] = static_cast<int>(i);
        }
    m_bFleetRefreshAfter = bRefreshAfter;
    m_bFleetEnded = false;
    emit CommandStateChanged();
    m_pFleetDlg->show();

    std::shared_ptr<std::atomic<bool>> pCancel = m_pFleetCancel;
    // The jobs never touch a widget: what they have to show is queued to this thread. The
    // view waits for the thread before it goes, and a queued call dies with its receiver.
    m_fleetThread = std::thread([this, context = FleetContext(), targets = std::move(targets),
                                 members = std::move(members), indexOf = std::move(indexOf),
                                 fnAction = std::move(fnAction), pCancel, bByMac] {
        RunFleetJobs(
            context, targets, members, indexOf, fnAction, bByMac, false,
            [this](int nIndex) {
                QMetaObject::invokeMethod(
                    this, [this, nIndex] { OnFleetJobStarted(nIndex); }, Qt::QueuedConnection);
            },
            [this](int nIndex, const CFleetResult& result) {
                QMetaObject::invokeMethod(
                    this, [this, nIndex, result] { OnFleetJobEnded(nIndex, result); },
                    Qt::QueuedConnection);
            },
            [pCancel] { return pCancel->load(); });
        QMetaObject::invokeMethod(
            this, [this] { OnFleetEnded(); }, Qt::QueuedConnection);
    });
}

COrvanAPView::CFleetContext COrvanAPView::FleetContext() const {
    return {m_session.Settings(), m_session.Timings(), m_session.Journal(),
            m_nFleetJobs,         m_strMibPath,        &m_fleetPasswords};
}

void COrvanAPView::RunFleetJobs(const CFleetContext& context,
                                const std::vector<CFleetTarget>& targets,
                                const std::vector<CFleetMember>& members,
                                const std::map<std::string, int>& indexOf,
                                const FnFleetAction& fnAction, bool bByMac, bool bPlanOnly,
                                const std::function<void(int nIndex)>& fnStarted,
                                const std::function<void(int nIndex, const CFleetResult&)>& fnEnded,
                                const std::function<bool()>& fnCancelled) {
    const CNetworkSettings& settings = context.m_settings;
    const CTimings& timings = context.m_timings;
    const CJournalSettings& journal = context.m_journal;
    const int nJobs = context.m_nJobs;
    const std::string& strMibPath = context.m_strMibPath;
    const CFleetPasswords& passwords = *context.m_pPasswords;
    // Opens the access point for eAccess; on success runs fnOpened on the session.
    auto withOpened = [&](const CFleetTarget& target, EAccess eAccess, bool bEndsRow,
                          const FnFleetAction& fnOpened) {
        const int nIndex = indexOf.at(target.m_strAddress);
        CFleetResult result;
        result.m_strAddress = target.m_strAddress;
        if (fnCancelled()) {
            result.m_nStatus = FLEET_NOT_STARTED;
            fnEnded(nIndex, result);
            return result;
        }
        fnStarted(nIndex);
        // Nobody is there to answer: every question declines and every review was made
        // before the run (the page of all of them).
        CSilentFrontEnd frontEnd;
        CSession session(frontEnd, settings, timings, strMibPath);
        session.SetJournal(journal);
        session.SetPlanOnly(bPlanOnly);
        CFleetMember member = members[static_cast<std::size_t>(nIndex)];
        // The list's MAC address names the remembered password, not what a run by MAC read.
        const std::string& strListedMac = member.m_target.m_strMac;
        const std::unique_ptr<IPasswordSource> pSource = passwords.SourceFor(strListedMac);
        member.m_target = target;
        // A plan sends only reads: it opens without the write check.
        const COpenOutcome opened = orvan::OpenAccessPoint(session,
                                                           {target.m_strAddress,
                                                            bPlanOnly ? EAccess::Read : eAccess,
                                                            member.m_firmware,
                                                            {},
                                                            target.m_strMask},
                                                           *pSource);
        if (opened.m_bOk)
            result = fnOpened(session, member);
        else
            result.m_outcome = opened;
        // Failed, not tried with the password asked for the others: Retry asks for it.
        result.m_bRememberedPasswordRefused = !opened.m_bOk && opened.m_bPasswordEntered &&
                                              IsPasswordRefusal(opened) &&
                                              passwords.HasRemembered(strListedMac);
        result.m_strAddress = target.m_strAddress;
        result.m_nStatus = FleetJobStatus(result);
        if (bEndsRow || result.m_nStatus != FLEET_DONE)
            fnEnded(nIndex, result);
        return result;
    };
    auto job = [&](const CFleetTarget& target) {
        return withOpened(target, EAccess::Write, true, fnAction);
    };
    if (!bByMac) {
        RunFleet(targets, nJobs, job, strMibPath);
        return;
    }
    CFleetByMacJobs jobs;
    // What the access point reports now names its file, not what the list showed.
    jobs.fnIdentify = [&](const CFleetTarget& target) {
        return withOpened(target, EAccess::Read, false, [](CSession& session, const CFleetMember&) {
            const CSettingsOutcome read = ReadSettings(session);
            CFleetResult result;
            result.m_outcome = read;
            result.m_strMac = read.m_config.m_strMacAddress;
            return result;
        });
    };
    jobs.fnRefuse = [&](const CFleetTarget& target, const CFleetIdentity& identity) {
        CFleetResult result;
        result.m_strAddress = target.m_strAddress;
        result.m_nStatus = FLEET_REFUSED;
        result.m_identity = identity;
        fnEnded(indexOf.at(target.m_strAddress), result);
        return result;
    };
    jobs.fnJob = job;
    RunFleetByMac(targets, nJobs, jobs, strMibPath);
}

bool COrvanAPView::ReviewFleet(const QString& strTitle, const std::vector<CFleetMember>& members,
                               const FnFleetAction& fnAction, bool bByMac,
                               const std::string& strQuestion) {
    std::vector<CFleetTarget> targets;
    std::map<std::string, int> indexOf;
    for (std::size_t i = 0; i < members.size(); ++i) {
        targets.push_back(members[i].m_target);
        indexOf[members[i].m_target.m_strAddress] = static_cast<int>(i);
    }
    // Each row's plan, or why there is none; the rows end on the jobs' threads.
    std::vector<CFleetResult> results(members.size());
    std::mutex mutex;
    std::atomic<bool> bDone{false};
    m_frontEnd.BeginWaitCursor();
    std::thread planner([&, context = FleetContext()] {
        RunFleetJobs(
            context, targets, members, indexOf, fnAction, bByMac, true, [](int) {},
            [&](int nIndex, const CFleetResult& result) {
                const std::lock_guard lock(mutex);
                results[static_cast<std::size_t>(nIndex)] = result;
            },
            [] { return false; });
        bDone = true;
    });
    // The window stays painted; the jobs' own time-outs bound the wait.
    while (!bDone)
        WaitAlive(m_frontEnd, m_session.Timings().nKeepAliveIntervalMs,
                  m_session.Timings().nKeepAliveIntervalMs);
    planner.join();
    m_frontEnd.EndWaitCursor();

    std::vector<CReviewTarget> review;
    for (std::size_t i = 0; i < members.size(); ++i) {
        const CFleetMember& member = members[i];
        const CFleetResult& result = results[i];
        CReviewTarget target;
        target.m_strAccessPoint =
            member.m_strName.empty() ? member.m_target.m_strAddress
                                     : DisplayDeviceText(member.m_strName, DISPLAY_TEXT_MAX_CHARS) +
                                           " (" + member.m_target.m_strAddress + ")";
        target.m_pPlan = result.m_outcome.m_pPlan;
        // A plan that went through says nothing more; any other row says what its run would.
        if (!target.m_pPlan || FleetRowState(result.m_nStatus) != EFleetRowState::Done)
            target.m_strProblem = FleetRowText(result);
        if (!target.m_pPlan && target.m_strProblem.empty())
            target.m_strProblem = tr("No plan could be made.").toStdString();
        review.push_back(std::move(target));
    }
    CPlanReviewDlg dialog(strTitle, review, strQuestion, !strQuestion.empty(), window());
    return DialogHost().RunDialog(dialog) == QDialog::Accepted;
}

void COrvanAPView::OnFleetJobStarted(int nIndex) {
    m_fleetRun.Started(static_cast<std::size_t>(nIndex));
}

void COrvanAPView::OnFleetJobProgress(int nIndex, int nPercent) {
    // Late news of a row that ended, or of another run, is dropped.
    if (!m_pFleetDlg || nIndex < 0 || static_cast<std::size_t>(nIndex) >= m_fleetRun.Rows() ||
        m_fleetRun.State(static_cast<std::size_t>(nIndex)) != EFleetRowState::Running)
        return;
    m_pFleetDlg->SetState(nIndex, CFleetProgressDlg::EState::Running,
                          tr("Sending the image: %1%").arg(nPercent).toStdString());
}

void COrvanAPView::OnFleetJobEnded(int nIndex, const CFleetResult& result) {
    if (result.m_bRememberedPasswordRefused && m_pPasswordStore &&
        static_cast<std::size_t>(nIndex) < m_fleetLast.m_members.size())
        if (const std::optional<std::string> key = PasswordStoreKey(
                m_fleetLast.m_members[static_cast<std::size_t>(nIndex)].m_target.m_strMac))
            if (m_pPasswordStore->Forget(*key))
                NoteRemembered(*key, false);
    m_fleetRun.Ended(static_cast<std::size_t>(nIndex), result);
}

void COrvanAPView::ShowFleetRow(std::size_t nRow) {
    if (!m_pFleetDlg)
        return;
    using EState = CFleetProgressDlg::EState;
    const int nIndex = static_cast<int>(nRow);
    switch (m_fleetRun.State(nRow)) {
    case EFleetRowState::Waiting:
        return;
    case EFleetRowState::Running:
        m_pFleetDlg->SetState(nIndex, EState::Running);
        return;
    case EFleetRowState::Done:
        m_pFleetDlg->SetState(nIndex, EState::Done, FleetRowText(m_fleetRun.Result(nRow)));
        return;
    case EFleetRowState::Failed:
        m_pFleetDlg->SetState(nIndex, EState::Failed, FleetRowText(m_fleetRun.Result(nRow)));
        return;
    case EFleetRowState::Cancelled:
        m_pFleetDlg->SetState(nIndex, EState::Cancelled, FleetRowText(m_fleetRun.Result(nRow)));
        return;
    case EFleetRowState::NotStarted:
        m_pFleetDlg->SetState(nIndex, EState::NotStarted, FleetRowText(m_fleetRun.Result(nRow)));
        return;
    }
}

void COrvanAPView::OnFleetEnded() {
    JoinFleet();
    m_fleetPasswords.Wipe();
    m_bFleetEnded = true;
    if (m_pFleetDlg)
        m_pFleetDlg->Finish();
    emit CommandStateChanged();
    // Access points that restarted may show other values or not answer for a while.
    if (m_bFleetRefreshAfter && !m_bOperationBusy)
        RefreshList();
}

void COrvanAPView::RetryFleet() {
    if (!m_pFleetDlg || IsFleetRunning())
        return;
    std::vector<CFleetMember> members;
    for (int nRow : m_pFleetDlg->RowsToRetry())
        members.push_back(m_fleetLast.m_members.at(static_cast<std::size_t>(nRow)));
    if (members.empty() || !AskFleetPassword(members))
        return;
    // The same action as asked for before: its question was answered for these already.
    const CFleetLastRun last = m_fleetLast;
    StartFleet(last.m_strTitle, std::move(members), {},
               last.m_fnRenew ? last.m_fnRenew() : last.m_fnAction, last.m_bRefreshAfter,
               last.m_bByMac);
    m_fleetLast.m_fnRenew = last.m_fnRenew;
}

void COrvanAPView::SaveFleetReport() {
    if (!m_pFleetDlg)
        return;
    const std::string strPath = DialogHost().ChooseSaveFile(
        EFileKind::Report, m_pFleetDlg.get(), tr("Save Report").toStdString(),
        tr("CSV files (*.csv);;JSON files (*.json)").toStdString(), "csv", std::string());
    if (strPath.empty())
        return;
    QString strError;
    if (!m_pFleetDlg->WriteReport(strPath, strError))
        m_frontEnd.MessageBox(
            tr("The report could not be saved to %1: %2.")
                .arg(QString::fromStdString(DisplayOutsideText(strPath)), strError)
                .toStdString(),
            LoadString(IDS_APP_TITLE), MB_OK | MB_ICONEXCLAMATION);
}

void COrvanAPView::JoinFleet() {
    if (m_fleetThread.joinable())
        m_fleetThread.join();
}

} // namespace orvan

// Backup, Restore, Reset and Firmware Upgrade on several selected access points: asked
// once, run on worker threads through the core's fleet runner (each job with a session of
// its own), followed in one progress window while the main window stays usable.

#include <algorithm>
#include <filesystem>
#include <map>

#include <QMetaObject>

#include "common/MacAddress.h"
#include "dialogs/DialogSupport.h"
#include "dialogs/FleetProgressDlg.h"
#include "dialogs/PasswordPromptDlg.h"
#include "operations/BackupRestore.h"
#include "operations/Firmware.h"
#include "operations/OpenAccessPoint.h"
#include "operations/Session.h"
#include "operations/Settings.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "rules/FirmwareRules.h"
#include "view/OrvanAPView.h"

namespace orvan {

namespace {

// What became of a job, in CFleetResult::m_nStatus.
constexpr int FLEET_DONE = 0;
constexpr int FLEET_FAILED = 1;
constexpr int FLEET_CANCELLED = 2;
constexpr int FLEET_NOT_STARTED = 3;

constexpr const char* IMAGE_FILTER =
    QT_TRANSLATE_NOOP("orvan::COrvanAPView", "Firmware images (*.rom);;All files (*)");

// The one password of the run for every access point that asks for one.
class CFixedPasswordSource : public IPasswordSource {
public:
    explicit CFixedPasswordSource(const std::string& strPassword) : m_strPassword(strPassword) {}
    std::optional<std::string> Password(const std::string&) override {
        if (m_strPassword.empty())
            return std::nullopt;
        return m_strPassword;
    }
    bool CanGivePassword() const override { return !m_strPassword.empty(); }

private:
    const std::string& m_strPassword;
};

// The 12 digits a backup file is named by (0090D1000102), from the list's MAC text;
// empty when that is no MAC address.
std::string MacFileDigits(const std::string& strMac) {
    if (strMac.size() != 17)
        return {};
    const std::optional<CMacAddress> mac = ParseMacPairs(strMac, 3);
    if (!mac)
        return {};
    std::string strDigits = FormatMacListText(*mac);
    strDigits.erase(std::remove(strDigits.begin(), strDigits.end(), '-'), strDigits.end());
    return strDigits;
}

int StatusOf(const COutcome& outcome) {
    if (outcome.m_bOk)
        return FLEET_DONE;
    return outcome.m_bCancelled ? FLEET_CANCELLED : FLEET_FAILED;
}

void Wipe(std::string& strSecret) {
    std::fill(strSecret.begin(), strSecret.end(), '\0');
    strSecret.clear();
}

} // namespace

COrvanAPView::~COrvanAPView() {
    if (m_pFleetCancel)
        m_pFleetCancel->store(true);
    JoinFleet();
    Wipe(m_strFleetPassword);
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
        members.push_back({{entry.m_strIpAddress, entry.m_strMacAddress},
                           entry.m_strName,
                           FirmwareVersionOf(entry.m_nVersionMajor, entry.m_nVersionMinor),
                           {}});
    }
    return members;
}

bool COrvanAPView::AskFleetPassword(const std::vector<CFleetMember>& members) {
    Wipe(m_strFleetPassword);
    if (std::none_of(members.begin(), members.end(), [](const CFleetMember& member) {
            return SupportsPassword(member.m_firmware);
        }))
        return true;
    CPasswordPromptDlg dlg({}, window());
    if (DialogHost().RunDialog(dlg) != QDialog::Accepted)
        return false;
    m_strFleetPassword = dlg.m_strPassword;
    return true;
}

// --- the four actions ------------------------------------------------------------------------

void COrvanAPView::OnFleetBackup() {
    std::vector<CFleetMember> members = SelectedMembers();
    if (members.size() < 2 || IsFleetRunning())
        return;
    const std::string strFolder = DialogHost().FileChooser().GetFolderName(
        window(), tr("Back Up Access Point Settings to a Folder").toStdString());
    if (strFolder.empty() || !AskFleetPassword(members))
        return;
    std::vector<std::pair<int, std::string>> skipped;
    for (std::size_t i = 0; i < members.size(); ++i) {
        const std::string strDigits = MacFileDigits(members[i].m_target.m_strMac);
        if (strDigits.empty())
            skipped.emplace_back(
                static_cast<int>(i),
                tr("Its MAC address is not known: no file name for it.").toStdString());
        else
            members[i].m_strFile =
                (std::filesystem::path(strFolder) / (strDigits + ".cfg")).string();
    }
    StartFleet(
        tr("Back Up Access Points"), std::move(members), skipped,
        [](CSession& session, const CFleetMember& member) {
            const CBackupOutcome outcome = BackupConfiguration(session, member.m_strFile);
            CFleetResult result;
            result.m_outcome = outcome;
            result.m_strText = outcome.m_bOk         ? member.m_strFile
                               : outcome.m_fileError ? DisplayOutsideText(member.m_strFile) + ": " +
                                                           outcome.m_fileError.message()
                                                     : outcome.m_strBadKey;
            return result;
        },
        false);
}

void COrvanAPView::OnFleetRestore() {
    std::vector<CFleetMember> members = SelectedMembers();
    if (members.size() < 2 || IsFleetRunning())
        return;
    const std::string strFolder = DialogHost().FileChooser().GetFolderName(
        window(), tr("Restore Access Point Settings from a Folder").toStdString());
    if (strFolder.empty())
        return;
    // Each access point takes the file named by its MAC address; one without is left alone.
    std::vector<std::pair<int, std::string>> skipped;
    for (std::size_t i = 0; i < members.size(); ++i) {
        const std::string strDigits = MacFileDigits(members[i].m_target.m_strMac);
        const std::filesystem::path file = std::filesystem::path(strFolder) / (strDigits + ".cfg");
        std::error_code error;
        if (strDigits.empty() || !std::filesystem::is_regular_file(file, error))
            skipped.emplace_back(static_cast<int>(i),
                                 tr("The folder holds no backup file for its MAC address: "
                                    "nothing restored.")
                                     .toStdString());
        else
            members[i].m_strFile = file.string();
    }
    if (skipped.size() < members.size() && !AskFleetPassword(members))
        return;
    StartFleet(
        tr("Restore Access Points"), std::move(members), skipped,
        [](CSession& session, const CFleetMember& member) {
            // The job's front end answers the questions (an incomplete file, MAC filtering
            // left on with an empty list) with their default, No: such a file writes nothing,
            // and the row says why.
            const CRestoreOutcome outcome = RestoreConfiguration(session, member.m_strFile);
            CFleetResult result;
            result.m_outcome = outcome;
            result.m_strText = member.m_strFile;
            if (outcome.m_eDeclined != ERestoreDeclined::None) {
                result.m_outcome.m_bCancelled = false;
                result.m_outcome.Fail(outcome.m_eDeclined == ERestoreDeclined::EmptyMacTable
                                          ? IDS_RESTORE_EMPTY_MAC_TABLE_NOT_WRITTEN
                                          : IDS_RESTORE_INCOMPLETE_NOT_WRITTEN);
            }
            return result;
        },
        true);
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
    const std::string strImage = DialogHost().FileChooser().GetOpenFileName(
        window(), tr("Choose Firmware Image").toStdString(), tr(IMAGE_FILTER).toStdString(), "rom");
    if (strImage.empty())
        return;
    // The file is checked once before any access point is asked anything; each job checks
    // it again against the firmware its access point runs.
    if (const CImageOutcome image = LoadFirmwareImage(strImage, {}); !image.m_bOk) {
        ShowOutcome(m_frontEnd, image, MB_OK | MB_ICONEXCLAMATION,
                    image.m_fileError
                        ? DisplayOutsideText(strImage) + ": " + image.m_fileError.message()
                        : std::string());
        return;
    }
    if (!AskFleetPassword(members))
        return;
    StartFleet(
        tr("Upgrade Access Points"), std::move(members), {},
        [strImage](CSession& session, const CFleetMember&) {
            CFleetResult result;
            const CImageOutcome image = LoadFirmwareImage(strImage, session.FirmwareVersion());
            if (!image.m_bOk) {
                result.m_outcome = image;
                return result;
            }
            // Older firmware is never sent unasked, and a job asks nobody.
            if (IsFirmwareDowngrade(image, session.FirmwareVersion())) {
                result.m_outcome.Cancel();
                result.m_strText = ImageVersionText(image);
                return result;
            }
            const CUpgradeOutcome outcome = UpgradeFirmware(session, image);
            result.m_outcome = outcome;
            result.m_strText = outcome.m_eTransfer == ETftpOutcome::PeerError
                                   ? DisplayDeviceText(outcome.m_strPeerText)
                                   : outcome.m_strDetail;
            return result;
        },
        true);
}

// --- the run ---------------------------------------------------------------------------------

void COrvanAPView::StartFleet(const QString& strTitle, std::vector<CFleetMember> members,
                              const std::vector<std::pair<int, std::string>>& skipped,
                              FnFleetAction fnAction, bool bRefreshAfter) {
    JoinFleet();
    std::vector<CFleetProgressDlg::CRow> rows;
    for (const CFleetMember& member : members)
        rows.push_back({member.m_target.m_strAddress,
                        ShownDeviceText(member.m_strName).toStdString(),
                        ShownDeviceText(member.m_target.m_strMac).toStdString()});
    m_pFleetDlg = std::make_unique<CFleetProgressDlg>(strTitle, rows, window());
    m_pFleetCancel = std::make_shared<std::atomic<bool>>(false);
    m_pFleetDlg->SetCancelHandler([pCancel = m_pFleetCancel] { pCancel->store(true); });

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

    const CNetworkSettings settings = m_session.Settings();
    const CTimings timings = m_session.Timings();
    const int nJobs = m_nFleetJobs;
    const std::string strMibPath = m_strMibPath;
    const std::string* pPassword = &m_strFleetPassword;
    std::shared_ptr<std::atomic<bool>> pCancel = m_pFleetCancel;
    // The jobs never touch a widget: what they have to show is queued to this thread. The
    // view waits for the thread before it goes, and a queued call dies with its receiver.
    m_fleetThread = std::thread([this, targets = std::move(targets), members = std::move(members),
                                 indexOf = std::move(indexOf), fnAction = std::move(fnAction),
                                 settings, timings, nJobs, strMibPath, pPassword, pCancel] {
        auto job = [&](const CFleetTarget& target) {
            const int nIndex = indexOf.at(target.m_strAddress);
            CFleetResult result;
            if (pCancel->load()) {
                result.m_nStatus = FLEET_NOT_STARTED;
            } else {
                QMetaObject::invokeMethod(
                    this, [this, nIndex] { OnFleetJobStarted(nIndex); }, Qt::QueuedConnection);
                CSilentFrontEnd frontEnd;
                CSession session(frontEnd, settings, timings, strMibPath);
                CFixedPasswordSource passwords(*pPassword);
                const CFleetMember& member = members[static_cast<std::size_t>(nIndex)];
                const COpenOutcome opened = orvan::OpenAccessPoint(
                    session, {target.m_strAddress, EAccess::Write, member.m_firmware, {}},
                    passwords);
                if (opened.m_bOk)
                    result = fnAction(session, member);
                else
                    result.m_outcome = opened;
                result.m_nStatus = StatusOf(result.m_outcome);
            }
            QMetaObject::invokeMethod(
                this, [this, nIndex, result] { OnFleetJobEnded(nIndex, result); },
                Qt::QueuedConnection);
            return result;
        };
        RunFleet(targets, nJobs, job, strMibPath);
        QMetaObject::invokeMethod(
            this, [this] { OnFleetEnded(); }, Qt::QueuedConnection);
    });
}

void COrvanAPView::OnFleetJobStarted(int nIndex) {
    if (m_pFleetDlg)
        m_pFleetDlg->SetState(nIndex, CFleetProgressDlg::EState::Running);
}

void COrvanAPView::OnFleetJobEnded(int nIndex, const CFleetResult& result) {
    if (!m_pFleetDlg)
        return;
    using EState = CFleetProgressDlg::EState;
    const COutcome& outcome = result.m_outcome;
    std::string strText;
    EState eState = EState::Failed;
    switch (result.m_nStatus) {
    case FLEET_NOT_STARTED:
        eState = EState::NotStarted;
        strText = tr("Cancelled before it started: nothing was sent.").toStdString();
        break;
    case FLEET_CANCELLED:
        eState = EState::Cancelled;
        if (outcome.m_nErrorId == 0 && !result.m_strText.empty())
            strText = tr("The image holds older firmware (%1) than the access point runs: "
                         "not sent.")
                          .arg(QString::fromStdString(result.m_strText))
                          .toStdString();
        else
            strText = LoadString(outcome.WroteAnything() ? IDS_STATUS_CANCELLED_PART
                                                         : IDS_STATUS_CANCELLED);
        break;
    case FLEET_DONE:
        eState = EState::Done;
        if (outcome.m_nErrorId != 0)
            strText = LoadString(outcome.m_nErrorId);
        else if (outcome.WasDone(EStep::Transfer))
            strText = LoadString(IDS_UPGRADE_COMPLETE);
        else if (outcome.WasDone(EStep::WriteSettings))
            strText = tr("Restored from %1; the access point restarts.")
                          .arg(QString::fromStdString(DisplayOutsideText(result.m_strText)))
                          .toStdString();
        else if (outcome.WasDone(EStep::WriteFile))
            strText = tr("Saved to %1.")
                          .arg(QString::fromStdString(DisplayOutsideText(result.m_strText)))
                          .toStdString();
        else
            strText = tr("The access point restarts.").toStdString();
        break;
    default:
        strText = LoadString(outcome.m_nErrorId != 0 ? outcome.m_nErrorId : IDS_NO_ANSWER);
        if (!result.m_strText.empty() && !outcome.WasDone(EStep::WriteSettings))
            strText += " (" + DisplayOutsideText(result.m_strText) + ")";
        break;
    }
    m_pFleetDlg->SetState(nIndex, eState, strText);
}

void COrvanAPView::OnFleetEnded() {
    JoinFleet();
    Wipe(m_strFleetPassword);
    m_bFleetEnded = true;
    if (m_pFleetDlg)
        m_pFleetDlg->Finish();
    emit CommandStateChanged();
    // Access points that restarted may show other values or not answer for a while.
    if (m_bFleetRefreshAfter && !m_bOperationBusy)
        RefreshList();
}

void COrvanAPView::JoinFleet() {
    if (m_fleetThread.joinable())
        m_fleetThread.join();
}

} // namespace orvan

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <QTimer>
#include <QTreeWidget>

#include "common/FirmwareVersion.h"
#include "dialogs/DialogHost.h"
#include "dialogs/FleetProgressDlg.h"
#include "domain/ApRecords.h"
#include "operations/DiscoveryCycle.h"
#include "operations/Fleet.h"
#include "operations/FleetRun.h"
#include "operations/Inventory.h"
#include "operations/PasswordStore.h"
#include "operations/Session.h"

class QDate;
class QMenu;

namespace orvan {

class IFrontEnd;
class CSession;
struct COutcome;
struct CRestoreOutcome;

// The main window's list of access points: the discovery cycle, the status
// column, opening an access point, and the commands that work on the opened one.
// Every exchange with an access point goes through the operations on the session.
class COrvanAPView : public QTreeWidget {
    Q_OBJECT
public:
    // Timer IDs of the discovery cycle.
    static constexpr int TIMER_DISCOVERY = 101;
    static constexpr int TIMER_FIRST_DISCOVERY = 102;

    // The columns, in order; the last stretches with the window.
    static constexpr int COLUMN_NAME = 0;
    static constexpr int COLUMN_MAC = 1;
    static constexpr int COLUMN_IP = 2;
    static constexpr int COLUMN_MASK = 3;
    static constexpr int COLUMN_FIRMWARE = 4;
    static constexpr int COLUMN_STATUS = 5;
    // Where the access point's answer came in: on a machine with several networks, which one.
    static constexpr int COLUMN_INTERFACE = 6;
    // What a search does not tell, read in the background after it with the read community;
    // hidden until the user shows them (right click on the header).
    static constexpr int COLUMN_SSID = 7;
    static constexpr int COLUMN_CHANNEL = 8;
    static constexpr int COLUMN_SECURITY = 9;
    static constexpr int COLUMN_MAC_FILTER = 10;
    static constexpr int COLUMN_LAST_SEEN = 11;
    static constexpr int COLUMN_COUNT = 12;

    // Row states of the status column.
    static constexpr int STATE_NONE = -1;
    static constexpr int STATE_FAILED = 0;
    static constexpr int STATE_CONNECTED = 1;
    static constexpr int STATE_CONNECTING = 2;

    // OpenedRow() when nothing is open.
    static constexpr int ROW_NONE = 255;
    // OpenedRow() after a failed open.
    static constexpr int ROW_FAILED = -1;

    // fnRunDialog runs the view's modal dialogs and every dialog they open.
    COrvanAPView(IFrontEnd& frontEnd, DialogRunner fnRunDialog, CSession& session,
                 QWidget* pParent = nullptr);
    // Waits for a fleet run's access points to end (their requests' time-outs bound it).
    ~COrvanAPView() override;

    // Set-up once the frame is built; schedules the first discovery cycle.
    void OnInitialUpdate();
    // The width that shows every column shown at its width now, with the frame and a
    // vertical scroll bar beside them: no horizontal scroll bar.
    int WidthForColumns();
    void OnTimer(int nId);

    // --- the list and its rows (OrvanAPView.cpp) ---
    // Rows may be sorted by any column (a click on its header); each row keeps the table
    // slot it shows, so row numbers are good only until the list changes. strInterface: the
    // interface the access point answered on, when it was found by a search.
    void InsertAccessPointRow(std::string strName, std::string strMac, std::string strIp,
                              std::string strMask, std::string strStatus, int nSlot,
                              std::string strInterface = {});
    void SetRowStatus(int nRow, int nState);
    void OpenAccessPoint();
    void AddOrSelectOpenedRow(std::string strName, std::string strMac, std::string strIp,
                              std::string strMask, const CFirmwareVersion& firmware);
    // The focus row moved or was clicked: the opened access point's commands are offered
    // on its own row only.
    void OnClick();

    // --- the discovery cycle ---
    // Ten polls a tick apart; each access point gets its row as its first answer comes.
    void RefreshList();
    void ClearList();
    bool IsSearching() const { return m_discovery.IsSearching(); }

    // --- commands (OrvanAPViewCommands.cpp) ---
    // OnCommand runs an enabled command and says whether it was one of the view's.
    bool OnCommand(unsigned nId);
    bool IsCommandEnabled(unsigned nId) const;
    void OnRefresh();
    void OnOpenAccessPoint();
    void OnSettings();
    void OnLoadDefaults();
    void OnResetAccessPoint();
    void OnFirmwareUpgrade();
    void OnMacAccessControl();
    void OnChangePassword();
    void OnBackup();
    void OnRestore();
    // Access Point > History...: the journal of the opened access point, each entry beside
    // the access point as it is now, and a restore of one through the review.
    void OnHistory();
    void OnHelp();
    // Access Point > Forget Password: the focus row's remembered password is forgotten.
    void OnForgetPassword();

    // Where remembered passwords are kept (the program's keyring, a test's own store); set
    // once, before the first open.
    void SetPasswordStore(IPasswordStore& store) { m_pPasswordStore = &store; }
    // Whether the focus row's access point has a password remembered, as far as this run
    // knows (each one is looked up once, when its row first gets the focus).
    bool FocusRowHasRememberedPassword() const;

    // The file dialogs of backup, restore, the image choice and the MAC import;
    // null (the start) gives the system's.
    void SetFileChooser(std::shared_ptr<IFileChooser> pChooser);
    // What the configuration dialogs get: the help pages, the file dialogs, and
    // modal runs through the front end.
    CDialogHost DialogHost();

    // The first row that is selected and has the focus; -1 if none.
    int SelectedFocusedRow() const;

    // --- several access points at once (OrvanAPViewFleet.cpp) ---
    // Two or more rows selected: Backup, Restore, Reset and Firmware Upgrade work on every
    // selected access point, the commands of one opened access point are off, and Open
    // still opens the focus row.
    bool IsFleetSelection() const;
    // The selected rows, top to bottom.
    std::vector<int> SelectedRows() const;
    void OnFleetBackup();
    void OnFleetRestore();
    void OnFleetReset();
    void OnFleetUpgrade();
    // Apply Settings to Selected...: the fields chosen, one review for every selected
    // access point, then the run.
    void OnFleetApplyTemplate();
    // Access points worked on at once (FLEET_DEFAULT_JOBS at the start).
    void SetFleetJobs(int nJobs) { m_nFleetJobs = nJobs; }
    // The MIB the fleet's sessions load (empty: the usual places), as the program's own.
    void SetMibPath(std::string strMibPath) { m_strMibPath = std::move(strMibPath); }
    bool IsFleetRunning() const { return m_fleetThread.joinable() && !m_bFleetEnded; }
    // The progress window of the last fleet action; null before the first.
    CFleetProgressDlg* FleetProgress() const { return m_pFleetDlg.get(); }

    // --- optional columns and their background fill (OrvanAPViewInventory.cpp) ---
    // Every column but Name may be hidden. A column's key names it in the settings.
    static QString ColumnKey(int nColumn);
    // The keys of the columns shown, left to right; ShowColumnKeys shows those it names
    // (Name always) and hides the rest.
    QStringList ShownColumnKeys() const;
    void ShowColumnKeys(const QStringList& keys);
    // The user's choice: a column shown that needs reads fills it now.
    void SetColumnShown(int nColumn, bool bShown);
    // The header's right-click menu, shown at globalPos without waiting for it.
    QMenu* ShowColumnMenu(const QPoint& globalPos);
    // Whether a fill is under way, and what it (and the searches) found so far.
    bool IsInventoryRunning() const { return m_inventoryThread.joinable(); }
    const CInventoryBook& Inventory() const { return m_inventory; }

    CSession& Session() const { return m_session; }
    const std::string& OpenedAddress() const { return m_strOpenedAddress; }
    // The row that shows the opened access point; ROW_NONE, or ROW_FAILED after a failed open.
    int OpenedRow() const;
    int OpenState() const { return m_nOpenState; }
    int AccessPointCount() const { return static_cast<int>(m_apTable.size()); }
    const CAPEntry& Entry(int nSlot) const { return m_apTable.at(static_cast<std::size_t>(nSlot)); }
    bool IsOperationBusy() const { return m_bOperationBusy; }
    // The file of the last backup or restore.
    const std::string& FilePath() const { return m_strFilePath; }
    // The file name Backup offers: "<name or MAC>-<date>.cfg". A character a file name
    // cannot safely hold becomes "_"; an access point without a usable name is named by its
    // MAC address's digits, as a fleet backup's files are.
    static std::string BackupFileSuggestion(const std::string& strName, const std::string& strMac,
                                            const QDate& date);

signals:
    void StatusText(const QString& strText);
    // An enable flag changed: the menu and toolbar read IsCommandEnabled again.
    void CommandStateChanged();
    void HelpRequested(unsigned nTopic);
    // A discovery cycle ended (or was ended by an open).
    void DiscoveryFinished();
    // The user showed or hid a column.
    void ColumnsChanged();
    // A fill of the optional columns ended (a cancelled one says nothing).
    void InventoryFinished();
    // The row menu is asked for at a point on the screen.
    void RowMenuRequested(const QPoint& globalPos);

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    // Enter opens the focus row, as a double click does.
    void keyPressEvent(QKeyEvent* pEvent) override;

private:
    void OpenListedRow(int nSel);
    // A double click or Enter on row nSel: opens it unless it is the open one already.
    void OpenRowUnlessOpen(int nSel);
    void OpenTypedAddress(int nSel);
    // Nothing is open after an attempt that failed (nOpened ROW_FAILED) or was cancelled
    // (ROW_NONE): the session was closed before it. The status bar says so, after "Cancelled."
    // when the user cancelled a wait.
    void ShowNothingOpen(int nOpened, bool bWaitCancelled = false);
    // The status column: nState's text in the row of table slot nSlot, nothing elsewhere.
    void SetSlotStatus(int nSlot, int nState);
    // A row's texts from a table slot.
    void ShowEntry(QTreeWidgetItem& item, const CAPEntry& entry) const;

    // The optional columns' cells of a row from what the list knows of its address.
    void ShowInventory(QTreeWidgetItem& item) const;
    // Whether a shown column needs the access points asked (Last Seen needs no request).
    bool InventoryNeedsReads() const;
    // Reads the listed access points on a thread of its own, the results posted back here.
    void StartInventory();
    // Stops the fill under way and waits for it (a cancel ends its waits at once); what it
    // posted and was not handled yet is dropped.
    void CancelInventory();
    void OnInventoryRead(int nGeneration, const std::string& strAddress,
                         const std::optional<CInventoryFacts>& facts);
    void OnInventoryEnded(int nGeneration);

    // The discovery cycle: the model's observers.
    void OnAccessPointFound(const CAPEntry& entry, int nSlot);
    void ShowSearchStatus();
    void FinishCycle();
    // An open ends the running cycle: no poll may come between its requests.
    void StopCycle();

    // After a command restarted the opened access point: waits nDelayMs (the window
    // painted), opens it again at strAddress, brings its row up to date and says in the
    // status bar what was done (strDone) and whether it is open again.
    void ReopenAfterRestart(const std::string& strDone, const std::string& strAddress,
                            int nDelayMs);
    // The status bar's word on a command that failed or was cancelled.
    void ShowStatusOutcome(const COutcome& outcome);
    // That word; empty when there is none (the command succeeded).
    static std::string StatusOutcomeText(const COutcome& outcome);
    // What a restore or an undo ended with: messages for what went wrong, the done message
    // with the read-back's verdict, and the search that follows a write.
    void FinishRestore(const CRestoreOutcome& outcome, const std::string& strDone,
                       const std::string& strFailureDetail);
    // strDone followed by what the read-back found (verified, or what was not taken).
    static std::string WithVerify(const std::string& strDone, const COutcome& outcome);
    void ShowStatus(const std::string& strText);
    void SetGroups(bool bAccessPoint, bool bNewFirmware);
    // The new-firmware commands need the opened access point itself to be new
    // firmware, opened with its password.
    bool NewFirmwareAllowed() const;
    // The table slot a row shows; -1 when the row does not exist.
    int SlotOfRow(int nRow) const;
    // The row showing a table slot; -1 when none does.
    int RowOfSlot(int nSlot) const;
    // The opened access point is no longer open (the list was cleared or searched again):
    // the session forgets it and its password.
    void ForgetOpenedAccessPoint();
    // The backup file to write (bToWrite) or to restore from, remembered as the last one;
    // empty when the user cancelled.
    std::string ChooseBackupFile(bool bToWrite);
    // What went wrong in an outcome, as a message box; strDetail follows the text.
    void ShowFailure(const COutcome& outcome, const std::string& strDetail = {});
    void ShowMessage(unsigned nTextId, unsigned nStyle);

    // One access point of a fleet action: where its row was and what the list showed.
    struct CFleetMember {
        CFleetTarget m_target;
        std::string m_strName;
        CFirmwareVersion m_firmware;
    };
    // What a fleet job does once its access point is open; runs on a worker thread and
    // touches no widget. In a run by MAC address the member's m_target.m_strMac is what
    // the access point reported.
    using FnFleetAction =
        std::function<CFleetResult(CSession& session, const CFleetMember& member)>;
    std::vector<CFleetMember> SelectedMembers() const;
    // Prompts once for the password when a selected access point's firmware may have one;
    // false when the user cancelled.
    bool AskFleetPassword(const std::vector<CFleetMember>& members);
    // Shows the progress window and runs fnAction on every member on worker threads; the
    // skipped members (index, why) are shown failed and never started. bByMac: each
    // member is asked its MAC address first, and only those the core's rule confirms
    // (one address per MAC address, the one the list showed) go on to fnAction.
    void StartFleet(const QString& strTitle, std::vector<CFleetMember> members,
                    const std::vector<std::pair<int, std::string>>& skipped, FnFleetAction fnAction,
                    bool bRefreshAfter, bool bByMac = false);
    // Before a fleet write: fnAction on every member with a session that stops after its
    // plan (only reads are sent), the window painted meanwhile, then one review page of
    // every plan, strQuestion above it. True on Apply.
    bool ReviewFleet(const QString& strTitle, const std::vector<CFleetMember>& members,
                     const FnFleetAction& fnAction, bool bByMac, const std::string& strQuestion);
    // Runs the jobs of a fleet on the calling thread: each member opened (Read access for a
    // plan-only run), fnAction on its session; fnEnded gets each row's result as it ends, on
    // the thread it ended on.
    // What every job of a run gets, copied on the window's thread before the run starts.
    struct CFleetContext {
        CNetworkSettings m_settings;
        CTimings m_timings;
        CJournalSettings m_journal;
        int m_nJobs = FLEET_DEFAULT_JOBS;
        std::string m_strMibPath;
        const CFleetPasswords* m_pPasswords = nullptr;
    };
    CFleetContext FleetContext() const;
    static void RunFleetJobs(const CFleetContext& context, const std::vector<CFleetTarget>& targets,
                             const std::vector<CFleetMember>& members,
                             const std::map<std::string, int>& indexOf,
                             const FnFleetAction& fnAction, bool bByMac, bool bPlanOnly,
                             const std::function<void(int nIndex)>& fnStarted,
                             const std::function<void(int nIndex, const CFleetResult&)>& fnEnded,
                             const std::function<bool()>& fnCancelled);
    void OnFleetJobStarted(int nIndex);
    void OnFleetJobEnded(int nIndex, const CFleetResult& result);
    // A firmware upgrade's share of the image sent (0 to 100) in its row.
    void OnFleetJobProgress(int nIndex, int nPercent);
    // Draws a row of the run in the progress window.
    void ShowFleetRow(std::size_t nRow);
    void OnFleetEnded();
    // The key of a row's MAC address in the password store; nullopt for none.
    std::optional<std::string> StoreKeyOfRow(int nRow) const;
    // Asks the store (once a run) whether the focus row's access point has a password.
    void LookUpFocusRowPassword();
    // What the store did in an open, kept for Forget Password's enable rule.
    void NoteRemembered(const std::string& strKey, bool bRemembered);
    void JoinFleet();
    // Retry Failed: the last run's action again on its access points that failed or never
    // started, in a progress window of their own.
    void RetryFleet();
    // Save Report...: the progress window's rows to a CSV or JSON file.
    void SaveFleetReport();

    IFrontEnd& m_frontEnd;
    DialogRunner m_fnRunDialog;
    CSession& m_session;

    // The cycle, and the access points of the last one plus any opened by address (at most
    // MAX_AP_ENTRIES): the view draws what it finds.
    CDiscoveryCycle m_discovery;
    std::vector<CAPEntry>& m_apTable;
    // The table slot of the opened access point (its row moves when the list is sorted),
    // or ROW_NONE / ROW_FAILED.
    int m_nOpenedSlot = ROW_NONE;
    int m_nOpenState = STATE_NONE;
    bool m_bOperationBusy = false;
    bool m_bAddressMode = false;
    std::string m_strTypedAddress;
    std::string m_strOpenedAddress;
    std::string m_strFilePath;
    std::shared_ptr<IFileChooser> m_pFileChooser;
    // What the last write said, kept in front of the search that follows it.
    std::string m_strWriteNote;
    IPasswordStore* m_pPasswordStore = nullptr;
    // Keys looked up in the store this run, and those found to have a password.
    std::set<std::string> m_lookedUpKeys;
    std::set<std::string> m_rememberedKeys;

    // Enable flags.
    bool m_bEnableOpen = true;
    bool m_bEnableHelp = true;
    bool m_bEnableAccessPoint = false;
    bool m_bEnableNewFirmware = false;

    QTimer m_timerDiscovery;
    QTimer m_timerFirstDiscovery;

    // The fleet: its run on a thread of its own (the jobs post their states back), the
    // progress window, the one password, and Cancel's flag that the jobs read.
    std::string m_strMibPath;
    int m_nFleetJobs = FLEET_DEFAULT_JOBS;
    std::thread m_fleetThread;
    bool m_bFleetEnded = true;
    bool m_bFleetRefreshAfter = false;
    std::shared_ptr<std::atomic<bool>> m_pFleetCancel;
    CFleetPasswords m_fleetPasswords;
    std::unique_ptr<CFleetProgressDlg> m_pFleetDlg;
    CFleetRunModel m_fleetRun;
    // The last run as it was started, for Retry Failed: its members by row.
    struct CFleetLastRun {
        QString m_strTitle;
        std::vector<CFleetMember> m_members;
        FnFleetAction m_fnAction;
        bool m_bRefreshAfter = false;
        bool m_bByMac = false;
        // Set when the action reads what may have changed since (a folder): a fresh one.
        std::function<FnFleetAction()> m_fnRenew;
    };
    CFleetLastRun m_fleetLast;

    // The optional columns: what is known by address, and the fill (one at a time).
    CInventoryBook m_inventory;
    std::thread m_inventoryThread;
    std::shared_ptr<std::atomic<bool>> m_pInventoryCancel;
    // Results of an older fill than this are stale.
    int m_nInventoryGeneration = 0;
    // The listed access points were read since the search (or the list is empty).
    bool m_bInventoryRead = false;
};

} // namespace orvan

// SPDX-License-Identifier: GPL-3.0-or-later
// Backup and restore through the operations layer: what each writes, refuses and asks.

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include "OperationsFixture.h"
#include "operations/BackupRestore.h"
#include "res/resource.h"

namespace orvan::test {
namespace {

// Backs up an access point, changes its ESSID, restores the file and expects the old ESSID back,
// then expects two refusals that send no request at all.
TEST_F(Operations, BackupThenRestoreBringsTheSettingsBackAndRefusesANonBackup) {
    ASSERT_TRUE(Open("127.0.0.3").m_bOk);
    // Snapshot taken before the backup, so after the restore there is a value to compare the ESSID
    // with.
    const CAPConfig before = Read();
    const std::string strFile = m_strDir + "/ap3.txt";
    const CBackupOutcome backup = BackupConfiguration(Session(), strFile);
    ASSERT_TRUE(backup.m_bOk) << backup.m_eFailure;
    EXPECT_TRUE(backup.m_bMacFilterSaved);
    EXPECT_TRUE(backup.m_bMacTableSaved);
    EXPECT_TRUE(backup.WasConfirmed(EStep::WriteFile));
    // Masking st_mode with 0777 keeps only the permission bits, and 0600 means only the owner may
    // read and write, so a group or other bit set on the backup fails here.
    struct stat info {};
    ASSERT_EQ(stat(strFile.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    CAPConfig changed = before;
    changed.m_strEssid = "elsewhere";
    // Applying settings makes the access point go away, so the session is reopened once it answers
    // again before anything else is asked.
    ASSERT_TRUE(ApplySettings(Session(), changed).m_bOk);
    ASSERT_TRUE(OpenWhenBack("127.0.0.3"));

    const CRestoreOutcome restore = RestoreConfiguration(Session(), strFile);
    // Streams the failure and the first invalid key, if any, so a failing run shows why; the empty
    // check avoids indexing an empty vector.
    ASSERT_TRUE(restore.m_bOk) << restore.m_eFailure << " "
                               << (restore.m_invalidKeys.empty() ? "" : restore.m_invalidKeys[0]);
    EXPECT_TRUE(restore.m_invalidKeys.empty());
    EXPECT_TRUE(restore.WasConfirmed(EStep::WriteSettings));
    EXPECT_TRUE(restore.WasConfirmed(EStep::Restart));
    // A complete backup restores without any message to the front end.
    EXPECT_TRUE(m_frontEnd.m_messages.empty());
    // The restore confirmed a restart, so the session must be reopened before the settings can be
    // read back.
    ASSERT_TRUE(OpenWhenBack("127.0.0.3"));
    EXPECT_EQ(Read().m_strEssid, before.m_strEssid);

    const std::string strNotes = m_strDir + "/notes.txt";
    // Has CRLF line ends and a key = "value" line but no backup header, so it is refused as not a
    // backup.
    std::ofstream(strNotes) << "shopping list\r\nmilk = \"2\"\r\n";
    // The request count is saved here so that an unchanged count proves the refusal came from the
    // file alone.
    const long nRequests = Requests();
    EXPECT_EQ(RestoreConfiguration(Session(), strNotes).m_eFailure, EFailure::RestoreNotABackup);
    EXPECT_EQ(Requests(), nRequests);

    // A backup onto a folder is refused before the access point is asked anything.
    EXPECT_EQ(BackupConfiguration(Session(), m_strDir).m_eFailure, EFailure::BackupTargetRefused);
    EXPECT_EQ(Requests(), nRequests);
}

// A fleet's run names and matches files by the MAC address it asked for: an access point
// that reports another when the backup or restore reads it gets no file and no write.
TEST_F(Operations, AnotherMacAddressThanTheRunAskedWritesNothing) {
    ASSERT_TRUE(Open("127.0.0.3").m_bOk);
    const std::string strFile = m_strDir + "/0090D1000003.cfg";
    // The expected MAC is given in lower case while the access point reports upper case, and the
    // backup still succeeds, so the match ignores letter case.
    ASSERT_TRUE(
        BackupConfiguration(Session(), strFile, EBackupLinks::Protected, "00:90:d1:00:00:03")
            .m_bOk);

    const std::string strOther = m_strDir + "/0090D1000004.cfg";
    // The file is named for ...04 but the access point reports ...03: the outcome carries the
    // reported MAC and the file is never created.
    const CBackupOutcome backup =
        BackupConfiguration(Session(), strOther, EBackupLinks::Protected, "00:90:D1:00:00:04");
    EXPECT_EQ(backup.m_eFailure, EFailure::MacChanged);
    EXPECT_EQ(backup.m_strReportedMac, "00:90:D1:00:00:03");
    EXPECT_FALSE(std::filesystem::exists(strOther));

    CAPConfig changed = Read();
    changed.m_strEssid = "elsewhere";
    ASSERT_TRUE(ApplySettings(Session(), changed).m_bOk);
    ASSERT_TRUE(OpenWhenBack("127.0.0.3"));
    // A valid backup file is still refused when the MAC the run asked for differs, and the changed
    // ESSID stays as it was.
    const CRestoreOutcome restore = RestoreConfiguration(Session(), strFile, "00:90:D1:00:00:04");
    EXPECT_EQ(restore.m_eFailure, EFailure::MacChanged);
    EXPECT_EQ(restore.m_strReportedMac, "00:90:D1:00:00:03");
    EXPECT_FALSE(restore.WroteAnything());
    EXPECT_EQ(Read().m_strEssid, "elsewhere");
}

// Files that are no backup are refused before the access point is asked anything; so are
// backup targets that are no file.
TEST_F(Operations, WhatIsNoBackupIsRefusedBeforeTheAccessPointIsAsked) {
    ASSERT_TRUE(Open("127.0.0.4").m_bOk);
    const long nRequests = Requests();
    // A header alone, and a header followed by LF-only line ends, are refused just like an empty
    // file or plain notes.
    for (const std::string& strBytes :
         {std::string(), std::string("[Brisca Backup Configuration]\r\n"),
          std::string("[Brisca Backup Configuration]\nSSID = \"x\"\nChannel = \"6\"\n"),
          std::string("just some notes\r\nabout = \"nothing\"\r\n")}) {
        const std::string strPath = m_strDir + "/notes.txt";
        // Binary and truncate keep the bytes, LF endings included, exactly as written, and each
        // case replaces the one before it.
        std::ofstream(strPath, std::ios::binary | std::ios::trunc) << strBytes;
        EXPECT_EQ(RestoreConfiguration(Session(), strPath).m_eFailure, EFailure::RestoreNotABackup);
    }
    const CRestoreOutcome missing = RestoreConfiguration(Session(), m_strDir + "/none.txt");
    EXPECT_EQ(missing.m_eFailure, EFailure::RestoreNotABackup);
    // A missing file is reported as not a backup, and the cause is kept in m_fileError as ENOENT.
    EXPECT_EQ(missing.m_fileError, std::make_error_code(std::errc::no_such_file_or_directory));

    const std::string strPipe = m_strDir + "/pipe.txt";
    // A FIFO is not a regular file, so as a backup target it is refused with a file error set.
    ASSERT_EQ(mkfifo(strPipe.c_str(), 0600), 0);
    const CBackupOutcome pipe = BackupConfiguration(Session(), strPipe);
    EXPECT_EQ(pipe.m_eFailure, EFailure::BackupTargetRefused);
    EXPECT_TRUE(pipe.m_fileError);
    EXPECT_EQ(Requests(), nRequests);
    EXPECT_TRUE(m_frontEnd.m_messages.empty());
}

// A backup that cannot read the settings leaves the old file as it was.
TEST_F(Operations, AFailedReadLeavesTheOldBackup) {
    // The short timings: the silent reads cost a schedule each, and nothing here is timed.
    CSession session(m_frontEnd, Session().Settings(), ShortTimings(), TestMibPath());
    CScriptedPasswords passwords({"vindle"});
    ASSERT_TRUE(
        OpenAccessPoint(session, {"127.0.0.4", EAccess::Write, std::nullopt, {}}, passwords).m_bOk);
    const std::string strFile = m_strDir + "/old.txt";
    std::ofstream(strFile) << "old contents";
    // SIGSTOP freezes the simulator so every read times out; SIGCONT follows straight after the
    // call so later steps find it running.
    ASSERT_EQ(kill(m_sim.Pid(), SIGSTOP), 0);
    const CBackupOutcome outcome = BackupConfiguration(session, strFile);
    kill(m_sim.Pid(), SIGCONT);
    EXPECT_EQ(outcome.m_eFailure, EFailure::ReadSettingsFailed);
    EXPECT_EQ(outcome.m_nSnmpError, SNMP_RESULT_TIMEOUT);
    EXPECT_TRUE(outcome.IsUnconfirmed(EStep::ReadSettings));
    std::ifstream in(strFile);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old contents");
    // Only the old file is left in the directory: the failed backup left no other file beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_strDir),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(Operations, AnIncompleteRestoreAsksWithCancelAsTheDefault) {
    ASSERT_TRUE(Open("127.0.0.4").m_bOk);
    const std::string strFile = m_strDir + "/part.txt";
    // A backup holding only SSID and a Channel of 99 is incomplete, so the restore asks first.
    std::ofstream(strFile, std::ios::binary)
        << "[Brisca Backup Configuration]\r\nSSID = \"half\"\r\nChannel = \"99\"\r\n";
    const long nRequests = Requests();
    const CRestoreOutcome outcome = RestoreConfiguration(Session(), strFile);
    EXPECT_TRUE(outcome.m_bCancelled);
    ASSERT_EQ(m_frontEnd.m_messages.size(), 1u);
    // MB_DEFAULT_MASK keeps only the default-button bits, and MB_DEFBUTTON2 makes the second
    // button the default.
    EXPECT_EQ(m_frontEnd.m_messages[0].nStyle & MB_DEFAULT_MASK,
              static_cast<unsigned>(MB_DEFBUTTON2));
    // Only the current settings were read.
    EXPECT_EQ(Requests(), nRequests + 3);
    // The invalid-key list is filled even though the restore was cancelled.
    EXPECT_EQ(outcome.m_invalidKeys.front(), "AP_Name");
}

} // namespace
} // namespace orvan::test

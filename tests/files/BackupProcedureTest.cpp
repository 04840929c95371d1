#include "files/BackupRestore.h"

#include "res/StringTable.h"
#include "res/resource.h"
#include "snmp/SnmpManager.h"

#include "TempFolder.h"

#include <gtest/gtest.h>

using namespace orvan;

namespace {

// Records every message and answers questions with a preset answer.
class CRecordingFrontEnd : public IFrontEnd {
public:
    int MessageBox(const std::string& strText, const std::string&, unsigned nStyle) override {
        m_messages.push_back({strText, nStyle});
        return (nStyle & MB_BUTTON_MASK) == MB_OKCANCEL ? m_nAnswer : IDOK;
    }
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void KeepAlive() override {}
    void PumpMessages(int) override {}

    struct CMessage {
        std::string strText;
        unsigned nStyle;
    };
    std::vector<CMessage> m_messages;
    int m_nAnswer = IDCANCEL;
};

// Without an opened access point the settings cannot be read: both procedures stop at
// once with IDS_READ_CONFIG_FAILED and leave every file alone.
class ProcedureWithoutAccessPoint : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.IsValid()); }
    CRecordingFrontEnd m_frontEnd;
    CSnmpManager m_manager{m_frontEnd, {}, DefaultTimings(), ORVANAP_TEST_MIB_PATH};
    CTempFolder m_folder;
};

TEST_F(ProcedureWithoutAccessPoint, BackupReportsTheReadFailure) {
    const std::string strPath = m_folder.Path("backup.txt");
    CTempFolder::WriteBytes(strPath, "old contents");
    m_frontEnd.m_messages.clear();
    const CBackupOutcome outcome = BackupConfiguration(m_manager, strPath);
    EXPECT_EQ(outcome.m_eResult, EBackupResult::ReadFailed);
    ASSERT_EQ(m_frontEnd.m_messages.size(), 1u);
    EXPECT_EQ(m_frontEnd.m_messages[0].strText, LoadString(IDS_READ_CONFIG_FAILED));
    EXPECT_EQ(CTempFolder::ReadBytes(strPath), "old contents");
}

// A path that is no file is refused before the access point is asked anything.
TEST_F(ProcedureWithoutAccessPoint, BackupRefusesAPipeBeforeReading) {
    const std::string strPath = m_folder.Path("pipe.txt");
    ASSERT_EQ(::mkfifo(strPath.c_str(), 0600), 0);
    m_frontEnd.m_messages.clear();
    const CBackupOutcome outcome = BackupConfiguration(m_manager, strPath);
    EXPECT_EQ(outcome.m_eResult, EBackupResult::TargetRefused);
    EXPECT_EQ(outcome.m_error, MakeBackupTargetError(EBackupTargetError::NamedPipe));
    EXPECT_TRUE(m_frontEnd.m_messages.empty());
    EXPECT_EQ(m_manager.GetNextRequestId(), 0);
}

TEST_F(ProcedureWithoutAccessPoint, RestoreReportsTheReadFailure) {
    const std::string strPath = m_folder.Path("backup.txt");
    CTempFolder::WriteBytes(strPath, "[Brisca Backup Configuration]\r\nSSID = \"x\"\r\n");
    m_frontEnd.m_messages.clear();
    const CRestoreOutcome outcome = RestoreConfiguration(m_manager, strPath);
    EXPECT_EQ(outcome.m_eResult, ERestoreResult::ReadFailed);
    ASSERT_EQ(m_frontEnd.m_messages.size(), 1u);
    EXPECT_EQ(m_frontEnd.m_messages[0].strText, LoadString(IDS_READ_CONFIG_FAILED));
    EXPECT_EQ(outcome.m_eSettings, EPartState::NotWritten);
}

// A file that is no backup is refused with its own message before the access point is
// asked anything (the read would fail here, and its message is not shown).
TEST_F(ProcedureWithoutAccessPoint, RestoreRefusesAFileThatIsNoBackup) {
    for (const std::string& strBytes :
         {std::string(), std::string("[Brisca Backup Configuration]\r\n"),
          std::string("[Brisca Backup Configuration]\nSSID = \"x\"\nChannel = \"6\"\n"),
          std::string("just some notes\r\nabout = \"nothing\"\r\n")}) {
        const std::string strPath = m_folder.Path("notes.txt");
        CTempFolder::WriteBytes(strPath, strBytes);
        m_frontEnd.m_messages.clear();
        const CRestoreOutcome outcome = RestoreConfiguration(m_manager, strPath);
        EXPECT_EQ(outcome.m_eResult, ERestoreResult::NotABackup);
        ASSERT_EQ(m_frontEnd.m_messages.size(), 1u);
        EXPECT_EQ(m_frontEnd.m_messages[0].strText, LoadString(IDS_RESTORE_NOT_A_BACKUP));
    }
    const CRestoreOutcome outcome =
        RestoreConfiguration(m_manager, m_folder.Path("does-not-exist.txt"));
    EXPECT_EQ(outcome.m_eResult, ERestoreResult::NotABackup);
    EXPECT_EQ(outcome.m_fileError, std::make_error_code(std::errc::no_such_file_or_directory));
}

} // namespace

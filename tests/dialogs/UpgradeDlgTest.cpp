// SPDX-License-Identifier: GPL-3.0-or-later
// The firmware upgrade dialog: which images may be sent, the buttons during a
// transfer, and an upgrade of the simulator.

#include <fstream>
#include <iterator>
#include <map>
#include <sys/stat.h>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "DialogTestSupport.h"
#include "dialogs/DialogSupport.h"
#include "dialogs/QtTftpHost.h"
#include "dialogs/UpgradeDlg.h"
#include "firmware/FirmwareImage.h"
#include "res/StringTable.h"
#include "res/resource.h"
#include "support/ProcessRunner.h"

using namespace orvan;
using namespace orvan::test;

namespace {

// A valid image file as the simulator makes it.
std::string MakeImage(const std::string& strVersion, int nSize) {
    // The probe file only supplies a unique temporary path. The image is written beside it under
    // the added ".rom" suffix and read back whole in binary, so callers get the image's bytes
    // rather than a path.
    CTempFile probe("", "probe");
    const std::string strPath = probe.Path() + ".rom";
    EXPECT_TRUE(MakeImageFile(strVersion, nSize, strPath));
    std::ifstream file(strPath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The 16-bit checksum of the whole input is appended low byte first: a sum of 0x1234 appends 0x34
// and then 0x12. The blank image in the first test uses this so that it is refused for its missing
// version rather than for its checksum.
std::string WithTrailer(const std::string& strImage) {
    const auto* pBytes = reinterpret_cast<const std::uint8_t*>(strImage.data());
    const std::uint16_t nSum = Checksum16(pBytes, strImage.size());
    return strImage + static_cast<char>(nSum & 0xFF) + static_cast<char>(nSum >> 8);
}

// Each Open copies m_timings into a new session, so a test that needs other timings must change
// them before it calls Open, as the transfer tests do.
struct UpgradeDlg : DialogFixture {
    CTimings m_timings = FastTimings();
    // One session per dialog: each sends to its own firmware port.
    std::vector<std::unique_ptr<CSession>> m_sessions;
    // The access points the sessions open (an upgrade reads one for its plan), each
    // reporting the firmware its dialog was given.
    std::map<std::string, std::unique_ptr<CFakeAgent>> m_agents;
    // This maps each address to the version its fake agent reports. The handler looks it up on
    // every GET, so opening the same address again with another version changes what the existing
    // agent answers.
    std::map<std::string, std::string> m_versions;

    // Each call makes a new session and dialog but reuses the agent already made for the address.
    // Sessions are held by unique_ptr, so growing the vector never moves a session that an earlier
    // dialog was built on.
    std::unique_ptr<CUpgradeDlg> Open(const std::string& strApVersion, int nTftpPort,
                                      const std::string& strAddress = "127.0.0.4") {
        CNetworkSettings settings = Settings();
        settings.nTftpPort = nTftpPort;
        m_versions[strAddress] = strApVersion;
        // Only the first Open of an address creates its agent; later opens change only the
        // reported version.
        if (!m_agents.contains(strAddress)) {
            auto pAgent = std::make_unique<CFakeAgent>(strAddress, settings.nAgentPort);
            pAgent->SetHandler([this, strAddress](const CSnmpPdu& request) {
                CSnmpPdu response = MakeResponse(request);
                // Only GET requests are rewritten. sysDescr carries the version text the dialog
                // parses, and every other variable gets a plausible value. Other request types go
                // back as MakeResponse built them.
                if (request.nType == PDU_GET)
                    for (CSnmpVarBind& var : response.vars)
                        var = var.oid == ObjectOid("sysDescr")
                                  ? TextVar(var.oid, "11Mbps Wireless Access Point (Version " +
                                                         m_versions[strAddress] + ")")
                                  : PlausibleAnswer(var, strAddress);
                return std::vector<CSnmpPdu>{response};
            });
            m_agents[strAddress] = std::move(pAgent);
            // The idle hook is replaced each time an agent is added, but it always serves every
            // agent in the map, so all agents keep answering while the front end waits.
            m_frontEnd.m_fnOnIdle = [this] {
                for (auto& [strAt, pServed] : m_agents)
                    pServed->Serve();
            };
        }
        m_sessions.push_back(
            std::make_unique<CSession>(m_frontEnd, settings, m_timings, TestMibPath()));
        // EXPECT rather than ASSERT, because gtest's fatal assertions cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(OpenWhenBack(*m_sessions.back(), strAddress, "vindle", 1));
        auto pDialog = std::make_unique<CUpgradeDlg>(*m_sessions.back(), m_host.Host());
        pDialog->SetAccessPoint(strAddress, strApVersion);
        pDialog->InitDialog();
        return pDialog;
    }
    // This queues one chooser answer and clicks Browse. A click with nothing queued is what the
    // first test treats as a cancelled choice.
    void ChooseFile(CUpgradeDlg& dialog, const std::string& strPath) {
        m_host.m_pChooser->m_answers = {strPath};
        Button(dialog, "browseButton")->click();
    }
    static QPushButton* Button(QWidget& dialog, const char* szName) {
        return dialog.findChild<QPushButton*>(szName);
    }
    // Both helpers dereference findChild's result directly, so a renamed widget crashes the test
    // rather than failing it.
    static QString Status(QWidget& dialog) { return dialog.findChild<QLabel*>("status")->text(); }
    static QString Field(QWidget& dialog, const char* szName) {
        return dialog.findChild<QLineEdit*>(szName)->text();
    }
};

} // namespace

TEST_F(UpgradeDlg, StartIsOfferedOnlyForACheckedFirmwareImage) {
    const std::string strImage = MakeImage("2.1", 3000);
    ASSERT_EQ(strImage.size(), 3002u); // and the trailer
    CTempFile good(strImage, "good.rom");
    CTempFile config(strImage, "settings.cfg");
    // This is a thousand zero bytes with a correct trailer: the checksum passes but no version can
    // be read.
    CTempFile noVersion(WithTrailer(std::string(1000, '\0')), "blank.rom");
    std::string strBadSum = strImage;
    // XOR with 0x5A changes the last trailer byte, so only the checksum fails and the body stays
    // intact.
    strBadSum.back() = static_cast<char>(strBadSum.back() ^ 0x5A);
    CTempFile badSum(strBadSum, "badsum.rom");
    CTempFile empty("", "empty.rom");
    // This is one byte over kMaxImageFileSize.
    CTempFile huge(std::string(kMaxImageFileSize + 1, '\0'), "huge.rom");

    // The access point runs 2.0 and the image holds 2.1, which is newer, so Start can be offered.
    auto pDialog = Open("2.0", FreeUdpPort());
    QPushButton* pStart = Button(*pDialog, "startButton");
    EXPECT_FALSE(pStart->isEnabled());
    const QString strVersionText = LoadQString(IDS_IMAGE_VERSION_PREFIX) + "2.1.";

    ChooseFile(*pDialog, good.Path());
    EXPECT_TRUE(pStart->isEnabled());
    EXPECT_EQ(Status(*pDialog), strVersionText);
    EXPECT_EQ(pDialog->findChild<QLineEdit*>("imageFile")->text().toStdString(), good.Path());
    // The access point's firmware beside the image's.
    EXPECT_EQ(Field(*pDialog, "apFirmware"), "2.0");
    EXPECT_EQ(Field(*pDialog, "imageVersion"), "2.1");
    ASSERT_EQ(m_host.m_pChooser->m_requests.size(), 1u);
    EXPECT_EQ(m_host.m_pChooser->m_requests[0].strFilter, "Firmware images (*.rom);;All files (*)");
    // The reasons are shown whole, on as many lines as they need.
    EXPECT_TRUE(pDialog->findChild<QLabel*>("status")->wordWrap());

    // Cancelling the choice keeps the image.
    Button(*pDialog, "browseButton")->click();
    EXPECT_TRUE(pStart->isEnabled());
    EXPECT_EQ(pDialog->findChild<QLineEdit*>("imageFile")->text().toStdString(), good.Path());

    // A configuration file is never sent: it is refused with the reason, and the image
    // chosen before goes with it.
    ChooseFile(*pDialog, config.Path());
    EXPECT_FALSE(pStart->isEnabled());
    EXPECT_EQ(Status(*pDialog), LoadQString(IDS_IMAGE_IS_CONFIGURATION));
    EXPECT_EQ(Field(*pDialog, "imageVersion"), "");
    EXPECT_FALSE(pDialog->Transfer().Engine().HasAcceptedImage());

    // Nor is what is no regular file: a named pipe is refused at once, never waited on.
    const std::string strPipe = good.Path() + ".pipe";
    ASSERT_EQ(::mkfifo(strPipe.c_str(), 0600), 0);
    // The good image is chosen first, so the refusal of the pipe is seen to withdraw an image that
    // had been accepted.
    ChooseFile(*pDialog, good.Path());
    ChooseFile(*pDialog, strPipe);
    ::unlink(strPipe.c_str());
    EXPECT_FALSE(pStart->isEnabled());
    // startsWith, because the unreadable-file reason may carry detail after the fixed text.
    EXPECT_TRUE(Status(*pDialog).startsWith(LoadQString(IDS_IMAGE_FILE_UNREADABLE)))
        << Status(*pDialog).toStdString();

    ChooseFile(*pDialog, noVersion.Path());
    EXPECT_FALSE(pStart->isEnabled());
    EXPECT_EQ(Status(*pDialog), LoadQString(IDS_IMAGE_NO_VERSION));

    ChooseFile(*pDialog, badSum.Path());
    EXPECT_FALSE(pStart->isEnabled());
    EXPECT_EQ(Status(*pDialog), LoadQString(IDS_IMAGE_BAD_CHECKSUM));

    // Each bad file follows a good choice, so HasAcceptedImage shows that the earlier acceptance
    // is dropped.
    for (const CTempFile* pFile : {&empty, &huge}) {
        ChooseFile(*pDialog, good.Path());
        ChooseFile(*pDialog, pFile->Path());
        EXPECT_FALSE(pStart->isEnabled()) << pFile->Path();
        EXPECT_EQ(Status(*pDialog), LoadQString(IDS_IMAGE_BAD_SIZE));
        EXPECT_FALSE(pDialog->Transfer().Engine().HasAcceptedImage());
    }

    // Firmware before 1.4 takes no image of a later minor version.
    auto pOld = Open("1.3", FreeUdpPort());
    ChooseFile(*pOld, good.Path());
    // On 1.3 firmware, 2.1 is a later major version and is accepted, while 1.4 is a later minor
    // version of the same major and is refused.
    EXPECT_TRUE(Button(*pOld, "startButton")->isEnabled());
    CTempFile later(MakeImage("1.4", 2000), "later.rom");
    ChooseFile(*pOld, later.Path());
    EXPECT_FALSE(Button(*pOld, "startButton")->isEnabled());
    EXPECT_EQ(Status(*pOld), LoadQString(IDS_IMAGE_VERSION_REFUSED));
}

TEST_F(UpgradeDlg, ButtonsWaitForTheTransferToAnswer) {
    // A 30 ms retry makes the first timer message arrive quickly and the unanswered request give
    // up soon.
    m_timings.nTftpRetryMs = 30;
    CTempFile image(MakeImage("2.1", 1500), "good.rom");
    // Nobody listens on this port: the request goes unanswered.
    auto pDialog = Open("2.0", FreeUdpPort(), "127.0.0.2");
    ChooseFile(*pDialog, image.Path());
    QPushButton* pStart = Button(*pDialog, "startButton");
    QPushButton* pCancel = Button(*pDialog, "cancelButton");
    ASSERT_TRUE(pStart->isEnabled());

    // What the buttons are when the first timer message has been handled.
    bool bFirstTimer = false;
    bool bRunning = false;
    bool bStartOn = true;
    bool bCancelOn = false;
    // The dialog is the connection's context, so the lambda is disconnected when the dialog is
    // destroyed.
    QObject::connect(&pDialog->Transfer(), &CQtTftpHost::TimerHandled, pDialog.get(), [&] {
        if (bFirstTimer)
            return;
        bFirstTimer = true;
        bRunning = pDialog->Transfer().Engine().IsTransferRunning();
        bStartOn = pStart->isEnabled();
        bCancelOn = pCancel->isEnabled();
    });

    // Right after Start, both buttons are disabled while the transfer is running.
    pStart->click();
    EXPECT_FALSE(pStart->isEnabled());
    EXPECT_FALSE(pCancel->isEnabled());
    EXPECT_TRUE(pDialog->Transfer().Engine().IsTransferRunning());
    // Escape follows the disabled Cancel button.
    QTest::keyClick(pDialog.get(), Qt::Key_Escape);
    EXPECT_TRUE(pDialog->Transfer().Engine().IsTransferRunning());

    // The first timer message gives Cancel back; Start returns when the transfer ends.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bFirstTimer; }, 5000));
    EXPECT_TRUE(bRunning);
    EXPECT_TRUE(bCancelOn);
    EXPECT_FALSE(bStartOn);
    // Start comes back only when the retries are spent. The failure is reported in the status
    // line, with no message box.
    EXPECT_TRUE(QTest::qWaitFor([&] { return pStart->isEnabled(); }, 5000));
    EXPECT_EQ(Status(*pDialog), LoadQString(IDS_TFTP_NO_ANSWER));
    EXPECT_NE(pDialog->result(), QDialog::Accepted);
    EXPECT_TRUE(m_frontEnd.m_messages.empty());

    // With no transfer running, Cancel rejects the dialog without asking.
    pCancel->click();
    EXPECT_EQ(pDialog->result(), QDialog::Rejected);
}

// Older firmware, or the version the access point runs, is asked about once: No (the
// default) sends nothing and says why; Yes sends it.
TEST_F(UpgradeDlg, AnImageThatIsNotNewerIsAskedAboutAndNoLeavesItUnsent) {
    CTempFile image21(MakeImage("2.1", 1500), "older.rom");
    CTempFile image13(MakeImage("1.3", 1500), "old.rom");
    const struct {
        const char* szApVersion;
        const CTempFile& image;
        std::string strText;
        unsigned nIcon;
    } cases[] = {
        {"2.2", image21,
         "The image holds firmware 2.1, older than the firmware 2.2 the access point runs.\n\n" +
             LoadString(IDS_CONFIRM_DOWNGRADE),
         MB_ICONQUESTION},
        {"1.4b.2", image13,
         "The image holds firmware 1.3, older than the firmware 1.4b.2 the access point runs. "
         "Firmware 1.3 has no password and no MAC access control: after the downgrade the "
         "access point answers anyone, and its password and MAC access control are gone.\n\n" +
             LoadString(IDS_CONFIRM_DOWNGRADE),
         MB_ICONEXCLAMATION},
        {"2.1", image21,
         "The image holds firmware 2.1, and the access point already runs it (2.1).\n\n" +
             LoadString(IDS_CONFIRM_REINSTALL),
         MB_ICONQUESTION},
    };
    // Each case opens a new dialog on the same address, so the one agent now reports the case's
    // version.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.szApVersion);
        // Cleared so that each case counts its own message boxes from zero.
        m_frontEnd.m_messages.clear();
        auto pDialog = Open(c.szApVersion, FreeUdpPort(), "127.0.0.2");
        ChooseFile(*pDialog, c.image.Path());
        QPushButton* pStart = Button(*pDialog, "startButton");
        ASSERT_TRUE(pStart->isEnabled());
        // No answer is queued, so the box returns its default, No.
        pStart->click();
        ASSERT_EQ(m_frontEnd.m_messages.size(), 1u);
        EXPECT_EQ(m_frontEnd.m_messages[0].strText, c.strText);
        EXPECT_EQ(m_frontEnd.m_messages[0].strCaption, LoadString(IDS_CAPTION_FIRMWARE_UPGRADE));
        // MB_DEFBUTTON2 makes No the default, and the icon is an exclamation only where the
        // downgrade loses the password and MAC access control.
        EXPECT_EQ(m_frontEnd.m_messages[0].nStyle, MB_YESNO | c.nIcon | MB_DEFBUTTON2);
        EXPECT_FALSE(pDialog->Transfer().Engine().IsTransferRunning());
        EXPECT_TRUE(Status(*pDialog).endsWith(LoadQString(IDS_UPGRADE_NOT_SENT)));
        EXPECT_TRUE(pStart->isEnabled());
        EXPECT_TRUE(Button(*pDialog, "cancelButton")->isEnabled());

        // After Yes is queued, a second click asks again, making two messages, and the transfer
        // then starts.
        m_frontEnd.m_answers = {IDYES};
        pStart->click();
        EXPECT_EQ(m_frontEnd.m_messages.size(), 2u);
        EXPECT_TRUE(pDialog->Transfer().Engine().IsTransferRunning());
    }

    // A later version is not asked about; its review is, and Cancel there sends nothing.
    m_frontEnd.m_messages.clear();
    auto pNewer = Open("2.0", FreeUdpPort(), "127.0.0.2");
    ChooseFile(*pNewer, image21.Path());
    // The review is declined, so nothing is sent and the status says why.
    m_frontEnd.m_bApplyReviewed = false;
    Button(*pNewer, "startButton")->click();
    EXPECT_FALSE(pNewer->Transfer().Engine().IsTransferRunning());
    EXPECT_EQ(Status(*pNewer), LoadQString(IDS_UPGRADE_NOT_SENT));
    m_frontEnd.m_bApplyReviewed = true;
    Button(*pNewer, "startButton")->click();
    EXPECT_TRUE(pNewer->Transfer().Engine().IsTransferRunning());
    // No confirmation box for a newer image: only the review was consulted.
    EXPECT_TRUE(m_frontEnd.m_messages.empty());
}

TEST_F(UpgradeDlg, CancelAsksBeforeItStopsARunningTransfer) {
    // The long retry keeps the unanswered transfer running throughout the test.
    m_timings.nTftpRetryMs = 2000;
    CTempFile image(MakeImage("2.1", 1500), "good.rom");
    // Nobody listens on this port: the transfer waits for its answer.
    auto pDialog = Open("2.0", FreeUdpPort(), "127.0.0.2");
    ChooseFile(*pDialog, image.Path());
    QPushButton* pCancel = Button(*pDialog, "cancelButton");
    Button(*pDialog, "startButton")->click();
    // Cancel turns on at the first timer message, as the previous test showed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pCancel->isEnabled(); }, 5000));
    ASSERT_TRUE(pDialog->Transfer().Engine().IsTransferRunning());
    int nRejected = 0;
    // This counts rejected signals so the test can tell whether the dialog closed.
    QObject::connect(pDialog.get(), &QDialog::rejected, [&] { ++nRejected; });

    // With nothing queued the answer is No, so the transfer goes on and the dialog stays open.
    pCancel->click();
    ASSERT_EQ(m_frontEnd.m_messages.size(), 1u);
    EXPECT_EQ(m_frontEnd.m_messages[0].strText, LoadString(IDS_CONFIRM_STOP_TRANSFER));
    EXPECT_EQ(m_frontEnd.m_messages[0].nStyle, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
    EXPECT_TRUE(pDialog->Transfer().Engine().IsTransferRunning());
    EXPECT_EQ(nRejected, 0);

    m_frontEnd.m_answers = {IDYES};
    // Escape now follows the enabled Cancel button. The Yes answer stops the transfer and rejects
    // the dialog exactly once.
    QTest::keyClick(pDialog.get(), Qt::Key_Escape);
    EXPECT_EQ(m_frontEnd.m_messages.size(), 2u);
    EXPECT_FALSE(pDialog->Transfer().Engine().IsTransferRunning());
    EXPECT_EQ(nRejected, 1);
}

// --- against the simulator ----------------------------------------------------------------

namespace {

struct UpgradeDlgSim : SimFixture {};

} // namespace

TEST_F(UpgradeDlgSim, UpgradesTheAccessPoint) {
    CTempFile image(MakeImage("2.1", 5000), "orvan-2.1.rom");
    // The upgrade reads the access point it writes to: its plan and its read-back.
    ASSERT_TRUE(Reconnect("127.0.0.4"));
    CUpgradeDlg dialog(Session(), m_host.Host());
    dialog.SetAccessPoint("127.0.0.4", "2.0");
    dialog.InitDialog();
    // The title is compared only when the interface is shown in English.
    if (ShownInEnglish()) {
        EXPECT_EQ(dialog.windowTitle(), "Firmware Upgrade - 127.0.0.4");
    }
    m_host.m_pChooser->m_answers = {image.Path()};
    dialog.findChild<QPushButton*>("browseButton")->click();
    // The screenshot is taken after the image is accepted, so it shows the filled-in dialog.
    SaveScreenshot(dialog, "upgrade.png");
    dialog.findChild<QPushButton*>("startButton")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.result() == QDialog::Accepted; }, 20000));
    ASSERT_EQ(m_frontEnd.m_messages.size(), 1u);
    EXPECT_EQ(m_frontEnd.m_messages[0].strText, LoadString(IDS_UPGRADE_COMPLETE));
    EXPECT_EQ(m_frontEnd.m_messages[0].strCaption, LoadString(IDS_APP_TITLE));
    EXPECT_EQ(m_frontEnd.m_messages[0].nStyle, MB_OK | MB_ICONINFORMATION);
    auto* pProgress = dialog.findChild<QProgressBar*>("progress");
    // The progress range is 5000, the size passed to MakeImage, and not the 5002 bytes of the file
    // with its trailer.
    EXPECT_EQ(pProgress->maximum(), 5000);
    EXPECT_EQ(pProgress->value(), 5000);

    // One review, of the plan the transfer then carried out.
    ASSERT_EQ(m_frontEnd.m_reviewed.size(), 1u);
    ASSERT_NE(m_frontEnd.m_reviewed[0].Item("Firmware"), nullptr);
    EXPECT_EQ(m_frontEnd.m_reviewed[0].Item("Firmware")->m_strNew, "2.1");
    // Read back after its restart: the session knows the new firmware already.
    EXPECT_EQ(Session().FirmwareVersion(), "2.1");
    ASSERT_TRUE(Reconnect("127.0.0.4"));
    EXPECT_EQ(ReadConfig().m_strFirmwareVersion, "2.1");
}

// The transfer reports typed events; the status line words them from the string table, and
// what an access point wrote is shown with every byte outside printable ASCII escaped.
TEST(TransferEventText, WordsEveryEventFromTheStringTable) {
    // This builds an event with only its kind set and every other field default.
    auto event = [](ETftpEvent eEvent) {
        CTftpEvent result;
        result.m_eEvent = eEvent;
        return result;
    };
    CTftpEvent version = event(ETftpEvent::ImageVersion);
    // A version event words its numbers as major.minor with a closing period: 2 and 1 give the
    // prefix followed by "2.1.".
    version.m_nMajor = 2;
    version.m_nMinor = 1;
    auto peer = [&](const std::string& strText) {
        CTftpEvent result = event(ETftpEvent::PeerError);
        result.m_strPeerText = strText;
        return result;
    };
    const std::string strPeer = LoadString(IDS_TFTP_PEER_ERROR);
    // 255 characters are shown whole, with no shortening.
    const std::string strLong(255, 'x');
    const struct {
        CTftpEvent event;
        std::string strText;
    } cases[] = {
        {event(ETftpEvent::Cleared), ""},
        {event(ETftpEvent::SocketFailed), LoadString(IDS_SOCKET_CREATE_FAILED)},
        {version, LoadString(IDS_IMAGE_VERSION_PREFIX) + "2.1."},
        {event(ETftpEvent::ImageBadChecksum), LoadString(IDS_IMAGE_BAD_CHECKSUM)},
        {event(ETftpEvent::ImageVersionRefused), LoadString(IDS_IMAGE_VERSION_REFUSED)},
        {event(ETftpEvent::NoAddress), LoadString(IDS_TFTP_NO_ADDRESS)},
        {event(ETftpEvent::NoImage), LoadString(IDS_TFTP_NO_IMAGE)},
        {event(ETftpEvent::ForeignDatagram), "Invalid Packet"},
        {event(ETftpEvent::RequestAcknowledged), LoadString(IDS_TFTP_REQUEST_ACKED)},
        {event(ETftpEvent::LastBlockAcknowledged), LoadString(IDS_TFTP_LAST_BLOCK_ACKED)},
        {event(ETftpEvent::UnexpectedAcknowledgement), LoadString(IDS_TFTP_UNEXPECTED_ACK)},
        {event(ETftpEvent::RequestUnanswered), LoadString(IDS_TFTP_NO_ANSWER)},
        {event(ETftpEvent::BlockUnacknowledged), LoadString(IDS_TFTP_TRANSFER_FAILED)},
        {event(ETftpEvent::FinalWaitOver), LoadString(IDS_TFTP_WAIT_OVER)},
        {peer(""), LoadString(IDS_TFTP_TRANSFER_FAILED)},
        {peer("Unknown mode"), strPeer + " \"Unknown mode\"."},
        {peer("Disk \x1b[2Jfull\\"), strPeer + " \"Disk \\x1B[2Jfull\\x5C\"."},
        {peer("caf\xe9"), strPeer + " \"caf\\xE9\"."},
        {peer(strLong), strPeer + " \"" + strLong + "\"."},
    };
    for (const auto& c : cases) {
        // The event kind is traced as a number to identify a failing case.
        SCOPED_TRACE(static_cast<int>(c.event.m_eEvent));
        EXPECT_EQ(TransferEventText(c.event), c.strText);
    }
}

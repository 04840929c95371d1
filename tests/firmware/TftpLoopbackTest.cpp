// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "firmware/TftpPollDriver.h"
#include "sim/SimFirmware.h"
#include "support/UdpSocket.h"

using namespace orvan;

namespace {

constexpr const char* kAccessPoint = "127.0.0.2";
constexpr const char* kStranger = "127.0.0.3";
// The access point's sockets wait in poll, then read.
constexpr orvan::test::CUdpOptions kBlocking{.bNonBlocking = false};

// A simulated access point's TFTP port on 127.0.0.2, served by a thread until
// stopped (at most 30 s); Stop reads what is still queued first. The receiver is
// only looked at after Stop.
class CLoopbackAccessPoint {
public:
    struct COptions {
        // Datagrams are numbered from 1 in each direction; true drops that one.
        std::function<bool(int)> fnDropIncoming = [](int) { return false; };
        std::function<bool(int)> fnDropOutgoing = [](int) { return false; };
        // Datagrams are still read and counted but never answered.
        bool bSilent = false;
        // Send acknowledgements for the current block from 127.0.0.3 and from
        // another port of 127.0.0.2 when the first data block comes in.
        bool bForgeAcks = false;
    };

    // All three sockets bind to port 0, so the system picks free ports. The thread starts only if
    // all three opened, and IsServing reports that.
    explicit CLoopbackAccessPoint(COptions options)
        : m_options(std::move(options)), m_socket(kAccessPoint, 0, kBlocking),
          m_strangerSocket(kStranger, 0, kBlocking), m_sidePortSocket(kAccessPoint, 0, kBlocking) {
        if (m_socket.IsOpen() && m_strangerSocket.IsOpen() && m_sidePortSocket.IsOpen()) {
            m_thread = std::thread([this] { Serve(); });
        }
    }
    ~CLoopbackAccessPoint() { Stop(); }
    bool IsServing() const { return m_thread.joinable(); }
    int Port() const { return m_socket.Port(); }
    // The destructor calls this again after a test's own Stop; by then joinable is false, so the
    // second call only sets the flag.
    void Stop() {
        m_bStop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

    // Read by tests only after Stop, once the thread no longer touches it.
    sim::CSimFirmwareReceiver receiver;
    // Atomic because the test thread reads the counters while the server thread updates them.
    std::atomic<int> nIncoming{0};
    std::atomic<int> nWriteRequests{0};
    std::atomic<int> nDataPackets{0};

private:
    void Serve() {
        // The 30 s cap ends the thread even if Stop is never called.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        int nOutgoing = 0;
        bool bForged = false;
        std::vector<std::uint8_t> buffer(2048);
        while (std::chrono::steady_clock::now() < end) {
            pollfd fd{m_socket.Fd(), POLLIN, 0};
            // m_bStop is honoured only when a 20 ms poll finds nothing to read.
            if (::poll(&fd, 1, 20) <= 0) {
                if (m_bStop) {
                    break;
                }
                continue;
            }
            sockaddr_in source{};
            socklen_t nLength = sizeof source;
            const ssize_t nRead = ::recvfrom(m_socket.Fd(), buffer.data(), buffer.size(), 0,
                                             reinterpret_cast<sockaddr*>(&source), &nLength);
            // Datagrams under two bytes have no opcode and are neither counted nor passed on.
            if (nRead < 2) {
                continue;
            }
            // The count comes before any drop, so nIncoming numbers each datagram from 1 for
            // fnDropIncoming, and silent or dropped requests still count.
            ++nIncoming;
            // Byte 1 is the opcode: 2 for a write request, 3 for a data block.
            nWriteRequests += buffer[1] == 2;
            nDataPackets += buffer[1] == 3;
            if (m_options.bSilent || m_options.fnDropIncoming(nIncoming)) {
                continue;
            }
            char szAddress[INET_ADDRSTRLEN] = {};
            inet_ntop(AF_INET, &source.sin_addr, szAddress, sizeof szAddress);
            const int nPeerPort = ntohs(source.sin_port);
            // Only the first data block triggers the forgeries. They repeat its block number from
            // bytes 2-3, so only their source address or port tells them apart from the real
            // acknowledgement.
            if (m_options.bForgeAcks && !bForged && buffer[1] == 3) {
                bForged = true;
                const std::vector<std::uint8_t> ack = {0, 4, buffer[2], buffer[3]};
                m_strangerSocket.SendTo(szAddress, nPeerPort, ack);
                m_sidePortSocket.SendTo(szAddress, nPeerPort, ack);
                // Let the forgeries arrive first.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            // The receiver sees the real sender's address and port, so its replies go back to the
            // driver's socket.
            const auto replies = receiver.OnDatagram(
                szAddress, nPeerPort,
                std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(nRead)));
            for (const auto& reply : replies) {
                // Outgoing replies are numbered from 1 across the whole run for fnDropOutgoing.
                if (!m_options.fnDropOutgoing(++nOutgoing)) {
                    m_socket.SendTo(reply.strAddress, reply.nPort, reply.bytes);
                }
            }
        }
    }

    COptions m_options;
    orvan::test::CUdpSocket m_socket;
    orvan::test::CUdpSocket m_strangerSocket;
    orvan::test::CUdpSocket m_sidePortSocket;
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};

// Retries far apart enough that none happens on a healthy link, however busy
// the machine; or close together, for the tests that expect them.
CTimings Timings(int nRetryMs) {
    CTimings timings;
    timings.nTftpRetryMs = nRetryMs;
    // The final wait after the last block is 60 ms in every test here.
    timings.nTftpFinishMs = 60;
    return timings;
}
// 1000 ms keeps retries out of healthy runs, and 40 ms keeps the retrying tests quick.
constexpr int kCalmRetryMs = 1000;
constexpr int kQuickRetryMs = 40;

// The file is the image plus its two checksum bytes.
std::vector<std::uint8_t> ImageFile(std::size_t nSize, const std::string& strVersion) {
    std::vector<std::uint8_t> file;
    std::string strError;
    EXPECT_TRUE(sim::BuildFirmwareImage(strVersion, nSize, file, strError)) << strError;
    return file;
}

class TftpLoopbackTest : public ::testing::Test {
protected:
    // Opens the driver on loopback with the given retry period.
    void Open(int nRetryMs) {
        driver = std::make_unique<CTftpPollDriver>(Timings(nRetryMs));
        // The handlers record every event and each progress step; nTotalSeen keeps the total from
        // the latest step.
        driver->SetEventHandler([this](const CTftpEvent& event) { events.push_back(event); });
        driver->SetProgressHandler([this](std::uint32_t nDone, std::uint32_t nTotal) {
            progress.push_back(nDone);
            nTotalSeen = nTotal;
        });
        std::string strError;
        ASSERT_TRUE(driver->Open("127.0.0.1", strError)) << strError;
    }

    std::unique_ptr<CTftpPollDriver> driver;
    std::vector<CTftpEvent> events;
    std::vector<std::uint32_t> progress;
    std::uint32_t nTotalSeen = 0;
};

// 5000 bytes go as nine blocks of 512 and one of 392. On a lossless link that means ten data
// packets and one write request, with progress starting at 0, never falling, and ending at the
// total.
TEST_F(TftpLoopbackTest, UpgradesTheSimulatedAccessPoint) {
    Open(kCalmRetryMs);
    CLoopbackAccessPoint accessPoint({});
    ASSERT_TRUE(accessPoint.IsServing());
    ASSERT_TRUE(driver->LoadImage(ImageFile(5000, "2.1"), "2.0"));

    const auto started = std::chrono::steady_clock::now();
    const CTftpRunResult result = driver->Run(kAccessPoint, accessPoint.Port(), 10000);
    const auto elapsed = std::chrono::steady_clock::now() - started;
    accessPoint.Stop();

    EXPECT_TRUE(result.Completed())
        << result.strError << " / " << static_cast<int>(driver->LastEvent().m_eEvent);
    EXPECT_FALSE(result.bDeadlineExpired);
    EXPECT_TRUE(accessPoint.receiver.HasCompletedImage());
    EXPECT_EQ(accessPoint.receiver.CompletedVersion(), "2.1");
    EXPECT_EQ(accessPoint.nWriteRequests.load(), 1);
    EXPECT_EQ(accessPoint.nDataPackets.load(), 10);
    EXPECT_EQ(driver->LastEvent().m_eEvent, ETftpEvent::FinalWaitOver);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), 0u);
    EXPECT_EQ(progress.back(), 5000u);
    EXPECT_EQ(nTotalSeen, 5000u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    // The final wait (60 ms here) is part of the run.
    EXPECT_GE(elapsed, std::chrono::milliseconds(60));
}

// 6000 bytes make eleven full blocks and one of 368. Since the first incoming datagram, the
// request, is dropped, at least two requests arrive.
TEST_F(TftpLoopbackTest, RetriesThroughLostDatagrams) {
    Open(kQuickRetryMs);
    CLoopbackAccessPoint::COptions options;
    // Lose the first request, two blocks in a row, and some acknowledgements
    // (including the last one, which makes the sender repeat the last block).
    options.fnDropIncoming = [](int n) { return n == 1 || n == 4 || n == 5 || n % 7 == 0; };
    // Drops the replies numbered 2 and every fifth.
    options.fnDropOutgoing = [](int n) { return n == 2 || n % 5 == 0; };
    CLoopbackAccessPoint accessPoint(options);
    ASSERT_TRUE(accessPoint.IsServing());
    ASSERT_TRUE(driver->LoadImage(ImageFile(6000, "1.4b.2"), "1.4"));

    const CTftpRunResult result = driver->Run(kAccessPoint, accessPoint.Port(), 15000);
    accessPoint.Stop();

    EXPECT_TRUE(result.Completed())
        << result.strError << " / " << static_cast<int>(driver->LastEvent().m_eEvent);
    EXPECT_TRUE(accessPoint.receiver.HasCompletedImage());
    EXPECT_EQ(accessPoint.receiver.CompletedVersion(), "1.4b.2");
    EXPECT_GE(accessPoint.nWriteRequests.load(), 2);
    EXPECT_GT(accessPoint.nDataPackets.load(), 12); // 12 blocks, some of them twice
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 6000u);
}

// 2000 bytes make four blocks, so four data packets means no block went out twice or early.
TEST_F(TftpLoopbackTest, AcknowledgementsFromAnyoneElseAreNotTaken) {
    Open(kCalmRetryMs);
    CLoopbackAccessPoint::COptions options;
    options.bForgeAcks = true;
    CLoopbackAccessPoint accessPoint(options);
    ASSERT_TRUE(accessPoint.IsServing());
    ASSERT_TRUE(driver->LoadImage(ImageFile(2000, "2.1"), "2.0"));

    const CTftpRunResult result = driver->Run(kAccessPoint, accessPoint.Port(), 10000);
    accessPoint.Stop();

    EXPECT_TRUE(result.Completed())
        << result.strError << " / " << static_cast<int>(driver->LastEvent().m_eEvent);
    // One foreign-datagram event for each forgery: one from the stranger address and one from the
    // side port.
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const CTftpEvent& event) {
                                return event.m_eEvent == ETftpEvent::ForeignDatagram;
                            }),
              2);
    // Had a forgery been taken, block 2 would have gone out before block 1 was in.
    EXPECT_EQ(accessPoint.nDataPackets.load(), 4);
    EXPECT_TRUE(accessPoint.receiver.HasCompletedImage());
}

// Ten write requests, each retried after 40 ms, end well inside the 10 s deadline, so the outcome
// is RequestUnanswered rather than the deadline.
TEST_F(TftpLoopbackTest, SilentAccessPointGetsTenRequests) {
    Open(kQuickRetryMs);
    CLoopbackAccessPoint::COptions options;
    options.bSilent = true;
    CLoopbackAccessPoint accessPoint(options);
    ASSERT_TRUE(accessPoint.IsServing());
    ASSERT_TRUE(driver->LoadImage(ImageFile(1000, "2.1"), "2.0"));

    const CTftpRunResult result = driver->Run(kAccessPoint, accessPoint.Port(), 10000);
    // The access point's thread may not have read the last requests yet on a busy
    // machine: wait (bounded) for the tenth; Stop then reads any that came after it.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (accessPoint.nWriteRequests < 10 && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    accessPoint.Stop();

    EXPECT_EQ(result.oOutcome, ETftpOutcome::RequestUnanswered);
    EXPECT_FALSE(result.bDeadlineExpired);
    EXPECT_EQ(accessPoint.nWriteRequests.load(), 10);
    EXPECT_EQ(driver->LastEvent().m_eEvent, ETftpEvent::RequestUnanswered);
}

// With a 5 s retry period against a silent peer, only the 150 ms deadline can end the first run.
// It must return promptly with no outcome and leave no transfer running.
TEST_F(TftpLoopbackTest, DeadlineBoundsTheRunAndTheNextRunStartsClean) {
    CTftpPollDriver slowDriver(Timings(5000));
    std::string strError;
    ASSERT_TRUE(slowDriver.Open("127.0.0.1", strError)) << strError;
    ASSERT_TRUE(slowDriver.LoadImage(ImageFile(1000, "2.1"), "2.0"));
    {
        CLoopbackAccessPoint::COptions options;
        options.bSilent = true;
        // The silent access point exists only in this block, so its thread is stopped before the
        // second run starts.
        CLoopbackAccessPoint silent(options);
        ASSERT_TRUE(silent.IsServing());
        const auto started = std::chrono::steady_clock::now();
        const CTftpRunResult result = slowDriver.Run(kAccessPoint, silent.Port(), 150);
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
        EXPECT_TRUE(result.bDeadlineExpired);
        EXPECT_FALSE(result.oOutcome);
        EXPECT_FALSE(slowDriver.Engine().IsTransferRunning());
    }
    CLoopbackAccessPoint accessPoint({});
    ASSERT_TRUE(accessPoint.IsServing());
    // The same driver, with the image loaded before the aborted run, then completes a full upgrade
    // to a fresh access point.
    EXPECT_TRUE(slowDriver.Run(kAccessPoint, accessPoint.Port(), 15000).Completed());
}

TEST_F(TftpLoopbackTest, RefusesWhatItCannotSendTo) {
    Open(kCalmRetryMs);
    ASSERT_TRUE(driver->LoadImage(ImageFile(1000, "2.1"), "2.0"));
    // A host name, an address of three parts, one with a trailing space and an IPv6 address each
    // fail with an error text and no outcome.
    for (const char* pszHost : {"localhost", "127.0.0", "127.0.0.2 ", "::1"}) {
        const CTftpRunResult result = driver->Run(pszHost, 6969, 1000);
        EXPECT_FALSE(result.oOutcome) << pszHost;
        EXPECT_NE(result.strError, "") << pszHost;
    }
    // Ports 0, -1 and 65536 each give an error text.
    for (int nPort : {0, -1, 65536}) {
        EXPECT_NE(driver->Run(kAccessPoint, nPort, 1000).strError, "") << nPort;
    }
    // An empty host is not an error but its own outcome, NoAddress.
    EXPECT_EQ(driver->Run("", 6969, 1000).oOutcome, ETftpOutcome::NoAddress);

    // A driver never opened refuses to run. A failed Open leaves SocketFailed as the last event,
    // and the driver then refuses images as well.
    CTftpPollDriver unopened(Timings(kCalmRetryMs));
    EXPECT_NE(unopened.Run(kAccessPoint, 6969, 1000).strError, "");
    std::string strError;
    EXPECT_FALSE(unopened.Open("not-an-address", strError));
    EXPECT_NE(strError, "");
    EXPECT_EQ(unopened.LastEvent().m_eEvent, ETftpEvent::SocketFailed);
    EXPECT_FALSE(unopened.LoadImage(ImageFile(1000, "2.1"), "2.0"));
}

} // namespace

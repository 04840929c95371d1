// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "firmware/FirmwareImage.h"
#include "firmware/TftpSocket.h"
#include "sim/SimFirmware.h"

using namespace orvan;
using orvan::sim::CSimDatagram;
using orvan::sim::CSimFirmwareReceiver;

namespace {

// The address and port the receiver sees as the sender; every reply it makes must go back to them.
constexpr const char* kClient = "127.0.0.1";
constexpr int kClientPort = 40000;
// The address and port the engine is told to send to; CLinkHost checks every outgoing datagram
// against them.
constexpr const char* kAccessPoint = "127.0.0.2";
constexpr int kTftpPort = 69;

// BuildFirmwareImage returns nSize image bytes followed by their two checksum bytes, so the vector
// is nSize + 2 long.
std::vector<std::uint8_t> ImageFile(std::size_t nSize, const std::string& strVersion = "2.1") {
    std::vector<std::uint8_t> file;
    std::string strError;
    EXPECT_TRUE(sim::BuildFirmwareImage(strVersion, nSize, file, strError)) << strError;
    return file;
}

// Builds a data packet: the opcode in byte 1, the block number big-endian in bytes 2-3, then the
// payload. Block 258 gives 0x01 0x02.
std::vector<std::uint8_t> Data(int nBlock, std::span<const std::uint8_t> payload) {
    std::vector<std::uint8_t> packet = {0, TFTP_DATA, static_cast<std::uint8_t>(nBlock >> 8),
                                        static_cast<std::uint8_t>(nBlock & 0xFF)};
    packet.insert(packet.end(), payload.begin(), payload.end());
    return packet;
}

// True only for a single four-byte acknowledgement of nBlock sent back to the client's address and
// port, so a reply aimed elsewhere, or an extra reply, fails.
bool IsAck(const std::vector<CSimDatagram>& replies, int nBlock) {
    return replies.size() == 1 && replies[0].bytes.size() == 4 && replies[0].bytes[1] == TFTP_ACK &&
           ((replies[0].bytes[2] << 8) | replies[0].bytes[3]) == nBlock &&
           replies[0].strAddress == kClient && replies[0].nPort == kClientPort;
}

// The TFTP error code of a single error reply; empty for anything else.
std::optional<int> ErrorCode(const std::vector<CSimDatagram>& replies) {
    // The last byte must be zero, since an error packet ends its message with a terminator, and
    // five bytes is the shortest such packet, with an empty message.
    if (replies.size() != 1 || replies[0].bytes.size() < 5 || replies[0].bytes[1] != TFTP_ERROR ||
        replies[0].bytes.back() != 0) {
        return std::nullopt;
    }
    // The error code is big-endian in bytes 2-3.
    return (replies[0].bytes[2] << 8) | replies[0].bytes[3];
}

// The engine and the receiver joined by an in-memory link.
class CLinkHost : public ITftpHost {
public:
    explicit CLinkHost(CSimFirmwareReceiver& receiver) : m_receiver(receiver) {}

    // Each packet goes straight into the receiver as if from the client. Its replies are queued
    // rather than delivered, so the engine is never called back from inside its own send.
    void SendDatagram(const std::string& strHost, int nPort,
                      std::span<const std::uint8_t> packet) override {
        EXPECT_EQ(strHost, kAccessPoint);
        EXPECT_EQ(nPort, kTftpPort);
        for (auto& reply : m_receiver.OnDatagram(kClient, kClientPort, packet)) {
            pending.push_back(std::move(reply));
        }
    }
    // Only one timer is tracked. The period is ignored because Transfer fires the timer itself
    // whenever no reply is waiting.
    void SetTransferTimer(int nTimerId, int) override { nRunningTimer = nTimerId; }
    // A kill for a timer that is no longer the running one is ignored, so it cannot stop a timer
    // set after it.
    void KillTransferTimer(int nTimerId) override {
        if (nRunningTimer == nTimerId) {
            nRunningTimer = 0;
        }
    }
    void OnTransferEvent(const CTftpEvent&) override {}
    void OnProgress(std::uint32_t, std::uint32_t) override {}
    // Setting the outcome is what ends the Transfer loop.
    void OnTransferEnd(ETftpOutcome eOutcome) override { oOutcome = eOutcome; }

    // Replies from the receiver waiting to be handed to the engine, oldest first.
    std::deque<CSimDatagram> pending;
    int nRunningTimer = 0;
    std::optional<ETftpOutcome> oOutcome;

private:
    CSimFirmwareReceiver& m_receiver;
};

// Runs a whole transfer over the link; bounded by the number of blocks.
std::optional<ETftpOutcome> Transfer(CSimFirmwareReceiver& receiver,
                                     const std::vector<std::uint8_t>& file) {
    // The engine is given the host, and declaring the host first keeps it alive until after the
    // engine is destroyed.
    CLinkHost host(receiver);
    CTftpSocket engine(host);
    engine.SetSocketReady(true);
    EXPECT_TRUE(engine.LoadImage(file, "2.0"));
    engine.BeginUpgrade(kAccessPoint, kTftpPort);
    // Queued replies always go first. The timer fires only when nothing is queued, which stands in
    // for a lost or late reply. The 1000 steps bound a run that never ends, and the optional then
    // stays empty.
    for (int nStep = 0; nStep < 1000 && !host.oOutcome; ++nStep) {
        if (!host.pending.empty()) {
            const CSimDatagram reply = host.pending.front();
            host.pending.pop_front();
            EXPECT_EQ(reply.strAddress, kClient);
            engine.OnReceive(kAccessPoint, kTftpPort, reply.bytes);
        } else if (host.nRunningTimer != 0) {
            engine.OnTransferTimer(host.nRunningTimer);
        }
    }
    return host.oOutcome;
}

// Sends an image by hand, announcing nLength and nChecksum; returns the last reply.
std::vector<CSimDatagram> SendByHand(CSimFirmwareReceiver& receiver,
                                     const std::vector<std::uint8_t>& image, std::uint32_t nLength,
                                     std::uint16_t nChecksum) {
    // The write request must be acknowledged with block 0 before any data is sent.
    auto replies = receiver.OnDatagram(kClient, kClientPort,
                                       BuildWriteRequest(TFTP_IMAGE_FIRMWARE, nLength, nChecksum));
    EXPECT_TRUE(IsAck(replies, 0));
    std::size_t nOffset = 0;
    for (int nBlock = 1; nBlock < 1000; ++nBlock) {
        // The last block may be empty: an image that is an exact multiple of 512 bytes ends with a
        // zero-length block, which is what marks the end of the data.
        const std::size_t nCount = std::min<std::size_t>(512, image.size() - nOffset);
        replies = receiver.OnDatagram(
            kClient, kClientPort,
            Data(nBlock, std::span<const std::uint8_t>(image.data() + nOffset, nCount)));
        nOffset += nCount;
        // Stops after the short block that ends the image, or at the first reply that is not the
        // expected acknowledgement; that reply is what gets returned.
        if (nCount < 512 || !IsAck(replies, nBlock)) {
            break;
        }
    }
    return replies;
}

// Sizes 512 and 65536 end on a block boundary and so finish with an empty block. 20 is the
// smallest size BuildFirmwareImage accepts and kMaxImageSize the largest. "1.4b.2" shows that the
// reported version keeps its suffix.
TEST(SimFirmwareReceiver, TakesWhatTheEngineSends) {
    struct Case {
        std::size_t nSize;
        const char* pszVersion;
        const char* pszReported;
    };
    const Case cases[] = {
        {1000, "2.1", "2.1"}, {1024, "1.4b.2", "1.4b.2"}, {20, "3.7", "3.7"},
        {512, "2.0", "2.0"},  {65536, "2.2", "2.2"},      {kMaxImageSize, "2.9", "2.9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nSize);
        CSimFirmwareReceiver receiver;
        EXPECT_EQ(Transfer(receiver, ImageFile(c.nSize, c.pszVersion)), ETftpOutcome::Completed);
        EXPECT_TRUE(receiver.HasCompletedImage());
        EXPECT_EQ(receiver.CompletedVersion(), c.pszReported);
        EXPECT_FALSE(receiver.IsReceiving());
        EXPECT_EQ(receiver.LastError(), "");
    }
}

TEST(SimFirmwareReceiver, ReportsVersionAsMajorDotMinorAndItsSuffix) {
    CSimFirmwareReceiver receiver;
    // A version text whose bytes between the digits is not a point, then a suffix.
    std::vector<std::uint8_t> image(100, 0);
    // One byte sits between "802.11" and "AP", two between "AP" and "Ver", two between "Ver" and
    // 4, and one between 4 and 7. The reported suffix runs from after the minor digit and here
    // stops before the space.
    const std::string strText = "802.11gAP--Ver::4_7rc1 tail";
    std::copy(strText.begin(), strText.end(), image.begin() + 10);
    // The image has no checksum trailer, so the length and checksum are announced separately in
    // the request.
    SendByHand(receiver, image, 100, Checksum16(image));
    ASSERT_TRUE(receiver.HasCompletedImage());
    EXPECT_EQ(receiver.CompletedVersion(), "4.7rc1");
    EXPECT_EQ(receiver.CompletedMajor(), 4);
    EXPECT_EQ(receiver.CompletedMinor(), 7);

    // Clearing forgets the version as well as the image.
    receiver.ClearCompletedImage();
    EXPECT_FALSE(receiver.HasCompletedImage());
    EXPECT_EQ(receiver.CompletedVersion(), "");
}

TEST(SimFirmwareReceiver, RefusesBadImagesWithAnErrorPacket) {
    const auto file = ImageFile(1000);
    // The first 1000 bytes are the image alone, without the two checksum bytes ImageFile appends.
    const std::vector<std::uint8_t> image(file.begin(), file.begin() + 1000);
    const std::uint16_t nSum = Checksum16(image);
    std::vector<std::uint8_t> noVersion(600, 0x41);

    struct Case {
        const char* pszName;
        std::vector<std::uint8_t> image;
        std::uint32_t nAnnouncedLength;
        std::uint16_t nAnnouncedChecksum;
        const char* pszError;
    };
    // Each case gets one thing wrong. "Shorter" sends 1000 bytes against 1001 announced, and
    // "longer" sends 1000 against 999.
    const Case cases[] = {
        {"wrong checksum", image, 1000, static_cast<std::uint16_t>(nSum + 1), "checksum mismatch"},
        {"shorter than announced", image, 1001, nSum, "image shorter than announced"},
        {"longer than announced", image, 999, nSum, "image longer than announced"},
        {"no version text", noVersion, 600, Checksum16(noVersion), "no version text in the image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        CSimFirmwareReceiver receiver;
        const auto replies =
            SendByHand(receiver, c.image, c.nAnnouncedLength, c.nAnnouncedChecksum);
        // Any error code will do. LastError's text tells the cases apart, and the transfer is over
        // after each of them.
        EXPECT_TRUE(ErrorCode(replies));
        EXPECT_FALSE(receiver.HasCompletedImage());
        EXPECT_FALSE(receiver.IsReceiving());
        EXPECT_EQ(receiver.LastError(), c.pszError);
    }
}

TEST(SimFirmwareReceiver, ChecksTheWriteRequest) {
    // shortRequest lacks the last byte of the 32-bit length, and badMode zeroes byte 15, just
    // before "octet". badLengths flips the low bit of byte 26, making the 32-bit length 1001
    // against 1000 in the 16-bit field.
    const auto good = BuildWriteRequest(TFTP_IMAGE_FIRMWARE, 1000, 0x1234);
    auto shortRequest = good;
    shortRequest.pop_back();
    auto badMode = good;
    badMode[15] = 0;
    auto badLengths = good;
    badLengths[26] ^= 1;

    struct Case {
        const char* pszName;
        std::vector<std::uint8_t> request;
        int nCode;
    };
    const Case cases[] = {
        {"short", shortRequest, CSimFirmwareReceiver::ERR_ILLEGAL},
        {"other file", BuildWriteRequest(TFTP_IMAGE_OEM_SETTINGS, 1000, 0),
         CSimFirmwareReceiver::ERR_NOT_FOUND},
        {"mode", badMode, CSimFirmwareReceiver::ERR_ILLEGAL},
        {"length fields disagree", badLengths, CSimFirmwareReceiver::ERR_ILLEGAL},
        {"too large", BuildWriteRequest(TFTP_IMAGE_FIRMWARE, kMaxImageSize + 1, 0),
         CSimFirmwareReceiver::ERR_TOO_LARGE},
    };
    CSimFirmwareReceiver receiver;
    // The client's transfer starts first, so each bad request arrives while it is in progress.
    ASSERT_TRUE(IsAck(receiver.OnDatagram(kClient, kClientPort, good), 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(ErrorCode(receiver.OnDatagram("127.0.0.7", 5000, c.request)), c.nCode);
        // A bad request from elsewhere leaves the transfer in progress alone.
        EXPECT_TRUE(receiver.IsReceiving());
    }
    // Block 1 from the client is still taken after all the refusals.
    EXPECT_TRUE(IsAck(
        receiver.OnDatagram(kClient, kClientPort, Data(1, std::vector<std::uint8_t>(512, 1))), 1));
}

TEST(SimFirmwareReceiver, RepeatsAndStrangers) {
    // 1200 bytes make three blocks: 512, 512 and 176.
    const auto file = ImageFile(1200);
    const std::span<const std::uint8_t> image(file.data(), 1200);
    CSimFirmwareReceiver receiver;
    const auto request = BuildWriteRequest(TFTP_IMAGE_FIRMWARE, 1200, Checksum16(image));
    ASSERT_TRUE(IsAck(receiver.OnDatagram(kClient, kClientPort, request), 0));
    ASSERT_TRUE(
        IsAck(receiver.OnDatagram(kClient, kClientPort, Data(1, image.subspan(0, 512))), 1));

    // The sender missed our acknowledgement: the block comes again and is not stored twice.
    EXPECT_TRUE(
        IsAck(receiver.OnDatagram(kClient, kClientPort, Data(1, image.subspan(0, 512))), 1));
    EXPECT_EQ(receiver.BytesReceived(), 512u);

    // Someone else's data, or ours from another port, is not part of this transfer.
    EXPECT_EQ(
        ErrorCode(receiver.OnDatagram("127.0.0.7", kClientPort, Data(2, image.subspan(512, 512)))),
        CSimFirmwareReceiver::ERR_UNKNOWN_TRANSFER);
    EXPECT_EQ(
        ErrorCode(receiver.OnDatagram(kClient, kClientPort + 1, Data(2, image.subspan(512, 512)))),
        CSimFirmwareReceiver::ERR_UNKNOWN_TRANSFER);
    // The refused blocks from other peers stored nothing.
    EXPECT_EQ(receiver.BytesReceived(), 512u);

    ASSERT_TRUE(
        IsAck(receiver.OnDatagram(kClient, kClientPort, Data(2, image.subspan(512, 512))), 2));
    ASSERT_TRUE(IsAck(receiver.OnDatagram(kClient, kClientPort, Data(3, image.subspan(1024))), 3));
    ASSERT_TRUE(receiver.HasCompletedImage());
    // The last acknowledgement was lost: the last block comes again after completion.
    EXPECT_TRUE(IsAck(receiver.OnDatagram(kClient, kClientPort, Data(3, image.subspan(1024))), 3));
    // After completion no transfer is running, so a new block number is refused as unknown, unlike
    // the repeat of block 3 just before it.
    EXPECT_EQ(ErrorCode(receiver.OnDatagram(kClient, kClientPort, Data(4, {}))),
              CSimFirmwareReceiver::ERR_UNKNOWN_TRANSFER);

    // A repeated request starts the image over.
    receiver.ClearCompletedImage();
    ASSERT_TRUE(IsAck(receiver.OnDatagram(kClient, kClientPort, request), 0));
    ASSERT_TRUE(
        IsAck(receiver.OnDatagram(kClient, kClientPort, Data(1, image.subspan(0, 512))), 1));
    // A second request mid-transfer, after block 1 was taken, is acknowledged with block 0 again
    // and drops the 512 bytes stored so far.
    ASSERT_TRUE(IsAck(receiver.OnDatagram(kClient, kClientPort, request), 0));
    EXPECT_EQ(receiver.BytesReceived(), 0u);
}

TEST(SimFirmwareReceiver, ProtocolViolationsAbortTheTransfer) {
    const std::vector<std::uint8_t> block(512, 7);
    struct Case {
        const char* pszName;
        std::vector<std::uint8_t> datagram;
    };
    // Block 3 skips the expected block 2, and a 513-byte payload is one byte over the block size.
    // The announced 5000 bytes keep the transfer open after block 1, so the violation is what ends
    // it.
    const Case cases[] = {
        {"block out of order", Data(3, block)},
        {"block longer than 512 bytes", Data(2, std::vector<std::uint8_t>(513, 7))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        CSimFirmwareReceiver receiver;
        receiver.OnDatagram(kClient, kClientPort, BuildWriteRequest(TFTP_IMAGE_FIRMWARE, 5000, 0));
        ASSERT_TRUE(IsAck(receiver.OnDatagram(kClient, kClientPort, Data(1, block)), 1));
        EXPECT_EQ(ErrorCode(receiver.OnDatagram(kClient, kClientPort, c.datagram)),
                  CSimFirmwareReceiver::ERR_ILLEGAL);
        // The violation ends the transfer rather than only refusing the one datagram.
        EXPECT_FALSE(receiver.IsReceiving());
    }
}

TEST(SimFirmwareReceiver, OddDatagrams) {
    CSimFirmwareReceiver receiver;
    // Datagrams shorter than two bytes get no reply at all, not even an error.
    EXPECT_TRUE(receiver.OnDatagram(kClient, kClientPort, {}).empty());
    EXPECT_TRUE(receiver.OnDatagram(kClient, kClientPort, std::vector<std::uint8_t>{0}).empty());
    // Errors are never answered, so two receivers cannot talk each other to death.
    EXPECT_TRUE(receiver.OnDatagram(kClient, kClientPort, std::vector<std::uint8_t>{0, 5, 0, 0, 0})
                    .empty());
    // An acknowledgement sent to the receiver is refused as illegal.
    EXPECT_EQ(
        ErrorCode(receiver.OnDatagram(kClient, kClientPort, std::vector<std::uint8_t>{0, 4, 0, 0})),
        CSimFirmwareReceiver::ERR_ILLEGAL);
    // A nonzero first byte makes the opcode invalid.
    EXPECT_EQ(ErrorCode(receiver.OnDatagram(kClient, kClientPort, std::vector<std::uint8_t>{1, 2})),
              CSimFirmwareReceiver::ERR_ILLEGAL);
    // A data packet too short to hold its block number.
    EXPECT_EQ(
        ErrorCode(receiver.OnDatagram(kClient, kClientPort, std::vector<std::uint8_t>{0, 3, 0})),
        CSimFirmwareReceiver::ERR_ILLEGAL);
}

// Arbitrary datagrams, mostly shaped like requests and data, never crash the
// receiver nor let it hold more than an image.
TEST(SimFirmwareReceiver, SurvivesArbitraryInput) {
    // The fixed seed makes any failure repeat on every run.
    std::mt19937 random(4242);
    CSimFirmwareReceiver receiver;
    for (int nStep = 0; nStep < 20000; ++nStep) {
        // Lengths are 0-39 bytes, plus 600 in about one case in eight, so some data payloads
        // exceed a block.
        std::vector<std::uint8_t> datagram(random() % 40 + (random() % 8 == 0 ? 600 : 0));
        for (auto& byte : datagram) {
            byte = static_cast<std::uint8_t>(random());
        }
        // Forcing the opcode to 1-5 sends most datagrams past the opcode check into the handlers.
        if (datagram.size() >= 2) {
            datagram[0] = 0;
            datagram[1] = static_cast<std::uint8_t>(1 + random() % 5);
        }
        // About one step in fifty is a well-formed request with a random length under 5000 and
        // checksum 0. It starts or restarts a transfer, so random data blocks have something to
        // join.
        if (random() % 50 == 0) {
            datagram = BuildWriteRequest(TFTP_IMAGE_FIRMWARE,
                                         static_cast<std::uint32_t>(random() % 5000), 0);
        }
        for (const auto& reply : receiver.OnDatagram(kClient, kClientPort, datagram)) {
            // Every reply must hold at least a whole acknowledgement or error header.
            ASSERT_GE(reply.bytes.size(), 4u);
            ASSERT_TRUE(reply.bytes[1] == TFTP_ACK || reply.bytes[1] == TFTP_ERROR);
        }
        ASSERT_LE(receiver.BytesReceived(), kMaxImageSize);
    }
}

TEST(BuildFirmwareImage, MakesAnImageThatPassesItsOwnChecks) {
    for (std::size_t nSize : {std::size_t{26}, std::size_t{1000}, kMaxImageSize}) {
        SCOPED_TRACE(nSize);
        const auto file = ImageFile(nSize, "1.4b.2");
        ASSERT_EQ(file.size(), nSize + 2);
        const std::span<const std::uint8_t> image(file.data(), nSize);
        const std::uint16_t nSum = Checksum16(image);
        // The checksum follows the image, low byte first.
        EXPECT_EQ(file[nSize], nSum & 0xFF);
        EXPECT_EQ(file[nSize + 1], nSum >> 8);
        const auto version = FindImageVersion(image);
        ASSERT_TRUE(version);
        EXPECT_EQ(version->nMajor, 1);
        EXPECT_EQ(version->nMinor, 4);
    }
}

TEST(BuildFirmwareImage, RefusesBadVersionsAndSizes) {
    struct Case {
        const char* pszVersion;
        std::size_t nSize;
    };
    // The refused inputs are: no version, one digit only, digits with no point, and a non-digit on
    // either side. A suffix with a space or tab, and a very long version, are refused too, as are
    // a size under 20 and one over the limit.
    const Case cases[] = {
        {"", 1000},       {"2", 1000},
        {"21", 1000},     {"2.x", 1000},
        {"a.1", 1000},    {"2.1 beta", 1000},
        {"2.1\tb", 1000}, {"1.23456789012345678901234567890123", 1000},
        {"2.1", 19},      {"2.1", kMaxImageSize + 1},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> file;
        std::string strError;
        EXPECT_FALSE(sim::BuildFirmwareImage(c.pszVersion, c.nSize, file, strError))
            << c.pszVersion << " " << c.nSize;
        EXPECT_FALSE(strError.empty());
    }
    std::vector<std::uint8_t> file;
    std::string strError;
    // 20 bytes is accepted, so the case with 19 fails on size alone.
    EXPECT_TRUE(sim::BuildFirmwareImage("2.1", 20, file, strError)) << strError;
}

TEST(WriteFirmwareImage, WritesTheSameBytesToAFile) {
    // The process id in the directory name keeps concurrent test runs apart.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("orvanap-fw-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string strPath = (dir / "image.rom").string();
    std::string strError;
    ASSERT_TRUE(sim::WriteFirmwareImage("2.1", 3000, strPath, strError)) << strError;
    std::ifstream in(strPath, std::ios::binary);
    const std::vector<std::uint8_t> written((std::istreambuf_iterator<char>(in)),
                                            std::istreambuf_iterator<char>());
    // The file holds exactly the bytes BuildFirmwareImage returns for the same version and size.
    EXPECT_EQ(written, ImageFile(3000));

    // A path whose directory does not exist fails, and the error text names the path.
    EXPECT_FALSE(
        sim::WriteFirmwareImage("2.1", 3000, (dir / "missing" / "x.rom").string(), strError));
    EXPECT_NE(strError.find("missing"), std::string::npos);
    // An invalid version fails here as well.
    EXPECT_FALSE(sim::WriteFirmwareImage("bad", 3000, strPath, strError));
    std::filesystem::remove_all(dir);
}

} // namespace

// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "firmware/FirmwareImage.h"
#include "firmware/TftpSocket.h"
#include "sim/SimFirmware.h"

using namespace orvan;

namespace {

// The address and port every fixture transfer is started towards; Ack and PeerError deliver from
// this same pair unless a test passes another, so any other pair is a stranger to the engine.
constexpr const char* kHost = "127.0.0.2";
constexpr int kPort = 69;

// An event as the tests compare it: its kind, and the facts the tests look at.
std::string Said(const CTftpEvent& event) {
    // The text is what tests compare. Cleared maps to the empty string, so each status list in
    // CheckImageOutcomesAndStatusTexts starts with "". ImageVersion ends with a dot after the
    // minor number, and PeerError puts the peer's text in double quotes, so an empty text reads
    // PeerError "".
    switch (event.m_eEvent) {
    case ETftpEvent::Cleared:
        return "";
    case ETftpEvent::SocketFailed:
        return "SocketFailed";
    case ETftpEvent::ImageVersion:
        return "ImageVersion " + std::to_string(event.m_nMajor) + "." +
               std::to_string(event.m_nMinor) + ".";
    case ETftpEvent::ImageBadChecksum:
        return "ImageBadChecksum";
    case ETftpEvent::ImageVersionRefused:
        return "ImageVersionRefused";
    case ETftpEvent::NoAddress:
        return "NoAddress";
    case ETftpEvent::NoImage:
        return "NoImage";
    case ETftpEvent::ForeignDatagram:
        return "ForeignDatagram";
    case ETftpEvent::RequestAcknowledged:
        return "RequestAcknowledged";
    case ETftpEvent::LastBlockAcknowledged:
        return "LastBlockAcknowledged";
    case ETftpEvent::UnexpectedAcknowledgement:
        return "UnexpectedAcknowledgement";
    case ETftpEvent::RequestUnanswered:
        return "RequestUnanswered";
    case ETftpEvent::BlockUnacknowledged:
        return "BlockUnacknowledged";
    case ETftpEvent::PeerError:
        return "PeerError \"" + event.m_strPeerText + "\"";
    case ETftpEvent::FinalWaitOver:
        return "FinalWaitOver";
    }
    // Reached only for a value that matches none of the cases, since the switch has no default.
    return "?";
}

// Records everything the engine asks of its host.
class CFakeHost : public ITftpHost {
public:
    // One SendDatagram call as seen by the host. The bytes are copied out of the span because a
    // span only refers to the caller's memory, and that memory need not outlive the call.
    struct CSent {
        std::string strHost;
        int nPort;
        std::vector<std::uint8_t> bytes;
    };

    void SendDatagram(const std::string& strHost, int nPort,
                      std::span<const std::uint8_t> packet) override {
        sent.push_back({strHost, nPort, {packet.begin(), packet.end()}});
    }
    // The map holds one period per id, so setting a running timer again only overwrites its
    // period. timerLog grows on every set, which lets a test notice a restart even when the period
    // is unchanged.
    void SetTransferTimer(int nTimerId, int nMilliseconds) override {
        timers[nTimerId] = nMilliseconds;
        timerLog.push_back("set " + std::to_string(nTimerId));
    }
    // Erasing an id that is not in the map does nothing, so killing a timer twice, or one never
    // set, leaves the record as it was.
    void KillTransferTimer(int nTimerId) override { timers.erase(nTimerId); }
    // The text goes into statuses for quick comparison; the whole event is kept too, so that tests
    // can read fields such as m_nBlock and m_nBytes.
    void OnTransferEvent(const CTftpEvent& event) override {
        statuses.push_back(Said(event));
        events.push_back(event);
    }
    // Every report is appended in order, so a test can compare the full sequence of acknowledged
    // byte counts. Only the most recent image length is kept.
    void OnProgress(std::uint32_t nAcknowledged, std::uint32_t nImageLength) override {
        progress.push_back(nAcknowledged);
        nProgressTotal = nImageLength;
    }
    // One entry per transfer that ended. Tests check its size to prove that a late timer or packet
    // never ends a transfer a second time.
    void OnTransferEnd(ETftpOutcome eOutcome) override { ends.push_back(eOutcome); }

    std::vector<CSent> sent;
    std::map<int, int> timers; // running timers and their periods
    std::vector<std::string> timerLog;
    std::vector<std::string> statuses;
    std::vector<CTftpEvent> events;
    std::vector<std::uint32_t> progress;
    std::uint32_t nProgressTotal = 0;
    std::vector<ETftpOutcome> ends;
};

// EXPECT_TRUE is used instead of ASSERT_TRUE because gtest's ASSERT macros only work in functions
// that return void. The default version "2.1" is later than the "2.0" that Load passes as the
// access point's firmware.
std::vector<std::uint8_t> ImageFile(std::size_t nSize, const std::string& strVersion = "2.1") {
    std::vector<std::uint8_t> file;
    std::string strError;
    EXPECT_TRUE(sim::BuildFirmwareImage(strVersion, nSize, file, strError)) << strError;
    return file;
}

// Builds a four-byte TFTP header: a zero byte, the opcode, then the block number high byte first.
// For example, Packet(TFTP_ACK, 258) gives {0, TFTP_ACK, 1, 2}.
std::vector<std::uint8_t> Packet(std::uint8_t nOpcode, int nBlock) {
    return {0, nOpcode, static_cast<std::uint8_t>(nBlock >> 8),
            static_cast<std::uint8_t>(nBlock & 0xFF)};
}

// The image checksum worked the plain way: the 16-bit words low byte first, 65535 taken
// off whenever the sum passes it, the one's complement at the end.
std::uint16_t ReferenceChecksum(const std::vector<std::uint8_t>& bytes, std::size_t nLength) {
    // Worked example: a running sum of 65530 plus a word of 10 gives 65540, which is above 65535,
    // so it becomes 5. The loop needs i + 1 < nLength, so an odd last byte is never added.
    std::uint32_t nSum = 0;
    for (std::size_t i = 0; i + 1 < nLength; i += 2) {
        nSum += static_cast<std::uint32_t>(bytes[i] | (bytes[i + 1] << 8));
        if (nSum > 65535)
            nSum -= 65535;
    }
    // With nothing summed, nSum stays 0 and the result is 0xFFFF.
    return static_cast<std::uint16_t>(~nSum & 0xFFFF);
}

class TftpSocketTest : public ::testing::Test {
protected:
    // A fixture engine begins with its socket ready, because LoadImage is refused on an engine
    // whose socket was never made ready.
    void SetUp() override { engine.SetSocketReady(true); }

    // The file built here carries a "2.1" version, which is accepted against firmware "2.0".
    // Clearing statuses afterwards means tests see only what comes after the load. The file is
    // kept so data blocks can be compared with it byte for byte.
    void Load(std::size_t nSize) {
        file = ImageFile(nSize);
        ASSERT_TRUE(engine.LoadImage(file, "2.0"));
        host.statuses.clear();
    }
    void Start() { engine.BeginUpgrade(kHost, kPort); }
    // The sender defaults to the transfer's own host and port. Tests pass another address or port
    // to act as a stranger.
    void Ack(int nBlock, const std::string& strFrom = kHost, int nFromPort = kPort) {
        engine.OnReceive(strFrom, nFromPort, Packet(TFTP_ACK, nBlock));
    }
    // A bare four-byte error packet with code 0 and no text, which is why its status reads
    // PeerError "".
    void PeerError() { engine.OnReceive(kHost, kPort, Packet(TFTP_ERROR, 0)); }
    bool Running(int nTimerId) const { return host.timers.count(nTimerId) != 0; }
    // Safe on empty records, so that a wrong engine fails the test instead of crashing it.
    std::string LastStatus() const {
        return host.statuses.empty() ? "<no status>" : host.statuses.back();
    }
    std::optional<ETftpOutcome> LastEnd() const {
        return host.ends.empty() ? std::nullopt : std::optional(host.ends.back());
    }
    // Returns -1 when nothing was sent, or when the last packet is shorter than a header. Returns
    // 0 when the last packet is not DATA, such as the write request. Otherwise it returns the
    // block number, high byte first: bytes 1 and 2 give 258.
    int LastBlockSent() const {
        if (host.sent.empty() || host.sent.back().bytes.size() < 4) {
            return -1;
        }
        const auto& bytes = host.sent.back().bytes;
        return bytes[1] == TFTP_DATA ? (bytes[2] << 8) | bytes[3] : 0;
    }
    // Starts and gets the request acknowledged: block 1 is out.
    void StartAndAckRequest(std::size_t nSize) {
        Load(nSize);
        Start();
        Ack(0);
    }

    // host is declared before engine, so it is already constructed when engine is built from it.
    // Tests reset the record by assigning a fresh CFakeHost into this same object, not by making a
    // new one.
    CFakeHost host;
    CTftpSocket engine{host};
    std::vector<std::uint8_t> file;
};

TEST_F(TftpSocketTest, SendsTheImageBlockByBlockAndCompletesAfterTheFinalWait) {
    struct Case {
        std::size_t nSize;
        std::vector<std::size_t> blocks;
    };
    // Each case lists the payload size of every DATA block. A block shorter than 512 ends the
    // transfer, so a size that is a multiple of 512 needs a final empty block: 1024 gives 512,
    // 512, 0. And 1025 gives 512, 512, 1.
    const Case cases[] = {
        {1000, {512, 488}}, {1024, {512, 512, 0}}, {512, {512, 0}},
        {40, {40}},         {1025, {512, 512, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nSize);
        // The engine is reused across cases; only the host's record starts over.
        host = CFakeHost();
        Load(c.nSize);
        Start();

        ASSERT_EQ(host.sent.size(), 1u);
        EXPECT_EQ(host.sent[0].strHost, kHost);
        EXPECT_EQ(host.sent[0].nPort, kPort);
        // The request covers only the first nSize bytes of the file, the image itself. The
        // checksum is worked over those bytes and not over the trailer that follows them.
        EXPECT_EQ(host.sent[0].bytes,
                  BuildWriteRequest(TFTP_IMAGE_FIRMWARE, static_cast<std::uint32_t>(c.nSize),
                                    Checksum16(file.data(), c.nSize)));
        EXPECT_EQ(host.timers, (std::map<int, int>{{IDT_TFTP_REQUEST, 2000}}));
        EXPECT_EQ(engine.Phase(), CTftpSocket::PHASE_REQUEST);
        EXPECT_TRUE(engine.IsTransferRunning());

        Ack(0);
        EXPECT_EQ(LastStatus(), "RequestAcknowledged");
        EXPECT_EQ(host.timers, (std::map<int, int>{{IDT_TFTP_DATA, 2000}}));

        std::size_t nOffset = 0;
        // The request's acknowledgement reports 0 bytes. Each block's acknowledgement then adds
        // its size: for 1000 bytes the reports are 0, 512, 1000.
        std::vector<std::uint32_t> expectedProgress = {0};
        for (std::size_t i = 0; i < c.blocks.size(); ++i) {
            const int nBlock = static_cast<int>(i + 1);
            // The block to check is always the last packet sent, the one that the previous
            // acknowledgement released.
            const auto& data = host.sent.back();
            ASSERT_EQ(data.bytes.size(), 4 + c.blocks[i]);
            EXPECT_EQ(std::vector<std::uint8_t>(data.bytes.begin(), data.bytes.begin() + 4),
                      Packet(TFTP_DATA, nBlock));
            EXPECT_TRUE(std::equal(data.bytes.begin() + 4, data.bytes.end(),
                                   file.begin() + static_cast<std::ptrdiff_t>(nOffset)));
            nOffset += c.blocks[i];
            expectedProgress.push_back(static_cast<std::uint32_t>(nOffset));
            Ack(nBlock);
        }
        // One request plus one packet per block: with prompt acknowledgements nothing is resent.
        EXPECT_EQ(host.sent.size(), 1 + c.blocks.size());
        EXPECT_EQ(LastStatus(), "LastBlockAcknowledged");
        // With its facts: the last block's number and every byte acknowledged.
        EXPECT_EQ(host.events.back().m_nBlock, static_cast<int>(c.blocks.size()));
        EXPECT_EQ(host.events.back().m_nBytes, c.nSize);
        // The final wait's timer replaces the data timer; neither the request timer nor the data
        // timer is left running.
        EXPECT_EQ(host.timers, (std::map<int, int>{{IDT_TFTP_FINISH, 6000}}));
        EXPECT_EQ(host.progress, expectedProgress);
        EXPECT_EQ(host.nProgressTotal, c.nSize);
        EXPECT_TRUE(host.ends.empty());

        // Completion is reported only when the final wait runs out, never on the last
        // acknowledgement.
        engine.OnTransferTimer(IDT_TFTP_FINISH);
        EXPECT_EQ(LastStatus(), "FinalWaitOver");
        EXPECT_EQ(host.ends, std::vector<ETftpOutcome>{ETftpOutcome::Completed});
        EXPECT_TRUE(host.timers.empty());
        EXPECT_EQ(engine.EngineState(), CTftpSocket::STATE_READY);
        EXPECT_EQ(engine.Phase(), CTftpSocket::PHASE_IDLE);
    }
}

TEST_F(TftpSocketTest, RequestIsSentTenTimesThenTheTransferGivesUp) {
    Load(1000);
    Start();
    // The first send plus nine timer resends makes ten requests; the tenth expiry below gives up
    // instead of sending an eleventh.
    for (int i = 0; i < 9; ++i) {
        engine.OnTransferTimer(IDT_TFTP_REQUEST);
    }
    ASSERT_EQ(host.sent.size(), 10u);
    for (const auto& sent : host.sent) {
        EXPECT_EQ(sent.bytes, host.sent[0].bytes);
    }
    EXPECT_TRUE(Running(IDT_TFTP_REQUEST));
    EXPECT_TRUE(host.ends.empty());

    engine.OnTransferTimer(IDT_TFTP_REQUEST);
    EXPECT_EQ(host.sent.size(), 10u);
    EXPECT_EQ(LastStatus(), "RequestUnanswered");
    EXPECT_EQ(host.ends, std::vector<ETftpOutcome>{ETftpOutcome::RequestUnanswered});
    EXPECT_TRUE(host.timers.empty());
    EXPECT_EQ(engine.EngineState(), CTftpSocket::STATE_READY);

    // A late answer to the abandoned request must not start sending data.
    Ack(0);
    EXPECT_EQ(host.sent.size(), 10u);
    EXPECT_EQ(LastStatus(), "UnexpectedAcknowledgement");

    // The engine is ready for another start, with a fresh count.
    Start();
    for (int i = 0; i < 9; ++i) {
        engine.OnTransferTimer(IDT_TFTP_REQUEST);
    }
    EXPECT_EQ(host.sent.size(), 20u);
    EXPECT_EQ(host.ends.size(), 1u);
}

TEST_F(TftpSocketTest, DataBlockIsSentTenTimesThenTheTransferFails) {
    StartAndAckRequest(1000);
    // Block 1 went out when the request was acknowledged. Nine resends bring it to ten copies, and
    // the next expiry fails the transfer.
    for (int i = 0; i < 9; ++i) {
        engine.OnTransferTimer(IDT_TFTP_DATA);
    }
    ASSERT_EQ(host.sent.size(), 11u); // request + 10 copies of block 1
    for (std::size_t i = 1; i < host.sent.size(); ++i) {
        EXPECT_EQ(host.sent[i].bytes, host.sent[1].bytes);
    }
    EXPECT_TRUE(Running(IDT_TFTP_DATA));

    engine.OnTransferTimer(IDT_TFTP_DATA);
    EXPECT_EQ(host.sent.size(), 11u);
    EXPECT_EQ(LastStatus(), "BlockUnacknowledged");
    EXPECT_EQ(host.ends, std::vector<ETftpOutcome>{ETftpOutcome::BlockUnacknowledged});
    EXPECT_TRUE(host.timers.empty());

    Ack(1);
    EXPECT_EQ(host.sent.size(), 11u);
    EXPECT_EQ(LastStatus(), "UnexpectedAcknowledgement");
}

TEST_F(TftpSocketTest, EveryBlockGetsItsOwnTenAttempts) {
    StartAndAckRequest(1000);
    for (int i = 0; i < 9; ++i) {
        engine.OnTransferTimer(IDT_TFTP_DATA);
    }
    // Acknowledging block 1 resets the attempt count, so block 2 survives nine resends. It is also
    // the last block, since 1000 = 512 + 488.
    Ack(1);
    EXPECT_EQ(LastBlockSent(), 2);
    for (int i = 0; i < 9; ++i) {
        engine.OnTransferTimer(IDT_TFTP_DATA);
    }
    EXPECT_TRUE(host.ends.empty());
    Ack(2);
    engine.OnTransferTimer(IDT_TFTP_FINISH);
    EXPECT_EQ(host.ends, std::vector<ETftpOutcome>{ETftpOutcome::Completed});
}

TEST_F(TftpSocketTest, ErrorPacketEndsTheTransferInEveryPhase) {
    // How far to get before the error, and the timer that was running then.
    struct Case {
        const char* pszPhase;
        int nAcks;
        int nTimer;
    };
    // For 1000 bytes: no acknowledgement leaves the request pending; acknowledging 0 starts the
    // data; acknowledging 0, 1 and 2 reaches the final wait.
    const Case cases[] = {
        {"request", 0, IDT_TFTP_REQUEST},
        {"data", 1, IDT_TFTP_DATA},
        {"final wait", 3, IDT_TFTP_FINISH},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszPhase);
        host = CFakeHost();
        Load(1000);
        Start();
        for (int nBlock = 0; nBlock < c.nAcks; ++nBlock) {
            Ack(nBlock);
        }
        ASSERT_TRUE(Running(c.nTimer));
        // Taken before the error, so that the stale timer below can be shown to resend nothing.
        const std::size_t nSent = host.sent.size();

        PeerError();
        EXPECT_TRUE(host.timers.empty());
        EXPECT_EQ(LastStatus(), "PeerError \"\"");
        EXPECT_EQ(host.ends, std::vector<ETftpOutcome>{ETftpOutcome::PeerError});
        EXPECT_EQ(engine.EngineState(), CTftpSocket::STATE_READY);
        EXPECT_EQ(engine.Phase(), CTftpSocket::PHASE_IDLE);

        // A timer message already on its way changes nothing: above all, a refused
        // image is never reported as a completed upgrade.
        engine.OnTransferTimer(c.nTimer);
        EXPECT_EQ(host.ends.size(), 1u);
        EXPECT_EQ(host.sent.size(), nSent);
    }
}

TEST_F(TftpSocketTest, ErrorPacketWithNoTransferOnlyShowsTheStatus) {
    Load(1000);
    PeerError(); // no host yet: not the access point's
    EXPECT_EQ(LastStatus(), "ForeignDatagram");
    // This transfer completes normally. The peer error after it only shows a status and adds no
    // second ending.
    Start();
    Ack(0);
    Ack(1);
    Ack(2);
    engine.OnTransferTimer(IDT_TFTP_FINISH);
    PeerError();
    EXPECT_EQ(LastStatus(), "PeerError \"\"");
    EXPECT_EQ(host.ends, std::vector<ETftpOutcome>{ETftpOutcome::Completed});
}

TEST_F(TftpSocketTest, DatagramsFromAnotherAddressOrPortAreDropped) {
    StartAndAckRequest(1000);
    const std::size_t nSent = host.sent.size();
    struct Case {
        const char* pszAddress;
        int nPort;
    };
    const Case strangers[] = {
        {"127.0.0.3", kPort}, {kHost, 4000}, {"", kPort}, {"127.0.0.20", kPort}};
    for (const Case& c : strangers) {
        SCOPED_TRACE(c.pszAddress + std::string(":") + std::to_string(c.nPort));
        host.statuses.clear();
        Ack(1, c.pszAddress, c.nPort);
        engine.OnReceive(c.pszAddress, c.nPort, Packet(TFTP_ERROR, 0));
        // Each stranger datagram, whether acknowledgement or error, gives exactly one
        // ForeignDatagram status and changes nothing else.
        EXPECT_EQ(host.statuses, (std::vector<std::string>{"ForeignDatagram", "ForeignDatagram"}));
        EXPECT_EQ(host.sent.size(), nSent);
        EXPECT_TRUE(host.ends.empty());
        EXPECT_EQ(engine.Phase(), CTftpSocket::PHASE_DATA);
    }
    Ack(1);
    EXPECT_EQ(LastBlockSent(), 2);
}

TEST_F(TftpSocketTest, AcknowledgementsOfOtherBlocksAreIgnored) {
    // 1500 bytes give three blocks: 512, 512 and 476.
    StartAndAckRequest(1500);
    Ack(1);
    ASSERT_EQ(LastBlockSent(), 2);
    const std::size_t nSent = host.sent.size();
    const auto statuses = host.statuses;
    // Block 2 is outstanding. These numbers cover earlier blocks, a later one, 258 (whose low byte
    // matches block 2) and the largest 16-bit number. They are ignored silently, unlike datagrams
    // from strangers.
    for (int nBlock : {0, 1, 3, 258, 65535}) {
        Ack(nBlock);
    }
    EXPECT_EQ(host.sent.size(), nSent);
    EXPECT_EQ(host.statuses, statuses);
    EXPECT_EQ(engine.BytesAcknowledged(), 512u);
    EXPECT_TRUE(Running(IDT_TFTP_DATA));

    Ack(2);
    Ack(3);
    ASSERT_EQ(engine.Phase(), CTftpSocket::PHASE_FINAL_WAIT);
    // A repeated acknowledgement of the last block neither counts twice nor
    // starts the final wait over.
    const std::size_t nTimerSets = host.timerLog.size();
    Ack(3);
    EXPECT_EQ(host.timerLog.size(), nTimerSets);
    EXPECT_EQ(LastStatus(), "LastBlockAcknowledged");
    EXPECT_EQ(engine.BytesAcknowledged(), 1500u);
    EXPECT_EQ(host.progress.back(), 1500u);
}

// Plain TFTP's sorcerer's apprentice: a sender that answers every acknowledgement with the
// next block sends each block once more for every duplicate, and the copies multiply.
// Here each acknowledgement comes twice, a stale one comes late, and block 3 goes out again
// by its timer so that both its acknowledgements arrive: only the timer sends a block twice.
TEST_F(TftpSocketTest, DuplicatedAcknowledgementsSendNoBlockTwice) {
    // 5 * 512 + 40 = 2600 bytes, so six blocks with the last carrying 40 bytes.
    Load(5 * 512 + 40);
    Start();
    Ack(0);
    // A duplicated acknowledgement of the request must not send block 1 again.
    Ack(0);
    for (int nBlock = 1; nBlock <= 6; ++nBlock) {
        // Block 3 is resent by its timer before either of its acknowledgements arrives, which
        // gives it the only count of two.
        if (nBlock == 3)
            engine.OnTransferTimer(IDT_TFTP_DATA);
        Ack(nBlock);
        Ack(nBlock);
        if (nBlock == 4)
            Ack(1);
    }
    std::map<int, int> timesSent;
    for (const auto& sent : host.sent)
        if (sent.bytes.size() >= 4 && sent.bytes[1] == TFTP_DATA)
            timesSent[(sent.bytes[2] << 8) | sent.bytes[3]] += 1;
    EXPECT_EQ(timesSent, (std::map<int, int>{{1, 1}, {2, 1}, {3, 2}, {4, 1}, {5, 1}, {6, 1}}));
    EXPECT_EQ(engine.BytesAcknowledged(), 5u * 512 + 40);
    engine.OnTransferTimer(IDT_TFTP_FINISH);
    EXPECT_EQ(host.ends, std::vector<ETftpOutcome>{ETftpOutcome::Completed});
}

TEST_F(TftpSocketTest, MalformedDatagramsAreDropped) {
    StartAndAckRequest(1000);
    const std::size_t nSent = host.sent.size();
    const auto statuses = host.statuses;
    // Datagrams shorter than four bytes, including a three-byte error, and DATA-sized packets
    // whose opcode is 1, WRQ, DATA, 6 or 0. None of them should move the transfer or add a status.
    const std::vector<std::vector<std::uint8_t>> datagrams = {
        {},
        {0},
        {0, TFTP_ACK},
        {0, TFTP_ACK, 0},
        {0, TFTP_ERROR, 0},
        Packet(1, 1),
        Packet(TFTP_WRQ, 1),
        Packet(TFTP_DATA, 1),
        Packet(6, 1),
        Packet(0, 1),
    };
    for (const auto& datagram : datagrams) {
        engine.OnReceive(kHost, kPort, datagram);
    }
    EXPECT_EQ(host.sent.size(), nSent);
    EXPECT_EQ(host.statuses, statuses);
    EXPECT_TRUE(host.ends.empty());

    // Only the low byte of the opcode counts, and anything after the block
    // number is ignored.
    engine.OnReceive(kHost, kPort, std::vector<std::uint8_t>{0xFF, TFTP_ACK, 0, 1, 9, 9, 9});
    // The 0xFF high opcode byte and the trailing bytes did not stop this acknowledgement of block
    // 1 from releasing block 2.
    EXPECT_EQ(LastBlockSent(), 2);
}

TEST_F(TftpSocketTest, StartIsRefusedWithoutImageOrAddress) {
    engine.BeginUpgrade(kHost, kPort);
    EXPECT_EQ(host.statuses, std::vector<std::string>{"NoImage"});
    EXPECT_EQ(host.ends, std::vector<ETftpOutcome>{ETftpOutcome::NoImage});

    // With an empty address and no image, both problems are reported, address first, yet the
    // transfer ends with NoImage.
    host = CFakeHost();
    engine.BeginUpgrade("", kPort);
    EXPECT_EQ(host.statuses, (std::vector<std::string>{"NoAddress", "NoImage"}));
    EXPECT_EQ(host.ends, std::vector<ETftpOutcome>{ETftpOutcome::NoImage});

    // Once an image is loaded, the empty address alone ends the start, and no timer or datagram is
    // produced.
    Load(1000);
    engine.BeginUpgrade("", kPort);
    EXPECT_EQ(host.statuses, std::vector<std::string>{"NoAddress"});
    EXPECT_EQ(LastEnd(), ETftpOutcome::NoAddress);
    EXPECT_TRUE(host.sent.empty());
    EXPECT_TRUE(host.timers.empty());
    EXPECT_FALSE(engine.IsTransferRunning());
}

TEST_F(TftpSocketTest, ImageThatFailedItsCheckIsNeverSent) {
    auto bad = ImageFile(1000);
    // Flipping the file's last byte, part of its checksum trailer, makes the load fail. The engine
    // then holds no image, so the start ends with NoImage.
    bad.back() ^= 0x01;
    EXPECT_FALSE(engine.LoadImage(bad, "2.0"));
    Start();
    EXPECT_EQ(LastStatus(), "NoImage");
    EXPECT_EQ(host.ends, std::vector<ETftpOutcome>{ETftpOutcome::NoImage});
    EXPECT_TRUE(host.sent.empty());
}

TEST_F(TftpSocketTest, SecondStartDuringATransferIsIgnored) {
    StartAndAckRequest(1000);
    const std::size_t nSent = host.sent.size();
    // A start with another address during a transfer leaves the host unchanged and sends nothing.
    engine.BeginUpgrade("127.0.0.9", kPort);
    EXPECT_EQ(engine.Host(), kHost);
    EXPECT_EQ(host.sent.size(), nSent);
    Ack(1);
    EXPECT_EQ(LastBlockSent(), 2);
    EXPECT_EQ(host.sent.back().strHost, kHost);
}

TEST_F(TftpSocketTest, LoadingIsRefusedWithoutSocketOrDuringATransfer) {
    CFakeHost otherHost;
    // This engine's socket was never made ready, so its load is refused without any status. Only
    // reporting the socket as not ready produces SocketFailed and STATE_NO_SOCKET.
    CTftpSocket noSocket(otherHost);
    EXPECT_FALSE(noSocket.LoadImage(ImageFile(1000), "2.0"));
    EXPECT_TRUE(otherHost.statuses.empty());
    noSocket.SetSocketReady(false);
    EXPECT_EQ(otherHost.statuses, std::vector<std::string>{"SocketFailed"});
    EXPECT_EQ(noSocket.EngineState(), CTftpSocket::STATE_NO_SOCKET);

    StartAndAckRequest(1000);
    // A load during a transfer is refused, and the image being sent stays in place: block 2 still
    // carries bytes 512 onward of the first file.
    EXPECT_FALSE(engine.LoadImage(ImageFile(2000, "3.0"), "2.0"));
    EXPECT_EQ(engine.ImageLength(), 1000u);
    Ack(1);
    EXPECT_TRUE(std::equal(host.sent.back().bytes.begin() + 4, host.sent.back().bytes.end(),
                           file.begin() + 512));
}

TEST_F(TftpSocketTest, CheckImageOutcomesAndStatusTexts) {
    const std::string strPrefix = "ImageVersion ";
    auto badTrailer = ImageFile(1000);
    // Index 1000 is the first trailer byte, because the trailer follows the 1000-byte image.
    badTrailer[1000] ^= 0xFF;
    // 1000 bytes followed by their own checksum: the checksum passes, but no version text can be
    // found, so only the Cleared status appears.
    std::vector<std::uint8_t> noVersion(1000, 0x41);
    const std::uint16_t nSum = Checksum16(noVersion);
    noVersion.push_back(static_cast<std::uint8_t>(nSum & 0xFF));
    noVersion.push_back(static_cast<std::uint8_t>(nSum >> 8));

    struct Case {
        const char* pszName;
        std::vector<std::uint8_t> file;
        const char* pszApVersion;
        bool bAccepted;
        std::vector<std::string> statuses;
    };
    const Case cases[] = {
        {"good", ImageFile(1000, "2.1"), "2.0", true, {"", strPrefix + "2.1."}},
        {"bad trailer", badTrailer, "2.0", false, {"", strPrefix + "2.1.", "ImageBadChecksum"}},
        {"no version text", noVersion, "2.0", false, {""}},
        {"later minor for old firmware",
         ImageFile(1000, "1.5"),
         "1.3",
         false,
         {"", "ImageVersionRefused"}},
        {"major 2 image, minor 0, old firmware",
         ImageFile(1000, "2.0"),
         "1.3",
         true,
         {"", strPrefix + "2.0."}},
        {"same minor, old firmware", ImageFile(1000, "1.3"), "1.3", true, {"", strPrefix + "1.3."}},
        {"firmware 1.4 takes any minor",
         ImageFile(1000, "1.9"),
         "1.4b.2",
         true,
         {"", strPrefix + "1.9."}},
        {"unknown firmware version", ImageFile(1000, "1.9"), "", true, {"", strPrefix + "1.9."}},
        {"version read like %d.%d",
         ImageFile(1000, "1.5"),
         " 1.3b",
         false,
         {"", "ImageVersionRefused"}},
        {"no minor reads as 0", ImageFile(1000, "1.1"), "1", false, {"", "ImageVersionRefused"}},
        {"old minor 0, image minor 0",
         ImageFile(1000, "1.0"),
         "1.x",
         true,
         {"", strPrefix + "1.0."}},
        {"empty file", {}, "2.0", false, {"", "ImageBadChecksum"}},
        {"one byte", {0x41}, "2.0", false, {"", "ImageBadChecksum"}},
        {"trailer only", {0xFF, 0xFF}, "2.0", false, {""}},
        {"largest file", ImageFile(kMaxImageSize), "2.0", true, {"", strPrefix + "2.1."}},
        {"one byte too large",
         std::vector<std::uint8_t>(kMaxImageFileSize + 1, 0x41),
         "2.0",
         false,
         {"", "ImageBadChecksum"}},
    };
    // The engine is reused across cases and each load starts with a Cleared event, hence the
    // leading "". "trailer only" passes its checksum, since an empty image sums to 0xFFFF, and
    // then fails on the missing version.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        host = CFakeHost();
        EXPECT_EQ(engine.LoadImage(c.file, c.pszApVersion), c.bAccepted);
        EXPECT_EQ(engine.HasAcceptedImage(), c.bAccepted);
        EXPECT_EQ(host.statuses, c.statuses);
        EXPECT_EQ(engine.EngineState(), CTftpSocket::STATE_READY);
    }
    // The refused file replaced the image loaded before it.
    Start();
    EXPECT_EQ(LastEnd(), ETftpOutcome::NoImage);
}

TEST_F(TftpSocketTest, LargestImageAnnouncesItsLengthAndEndsWithAShortBlock) {
    Load(kMaxImageSize);
    Start();
    // kMaxImageSize is 368 full blocks plus 2 bytes, per the counts checked below.
    const std::uint16_t nSum = ReferenceChecksum(file, kMaxImageSize);
    // 188418 = 0x2E002: its low 16 bits, the checksum, its low and its high 16 bits, each
    // low byte first.
    EXPECT_EQ(
        std::vector<std::uint8_t>(host.sent[0].bytes.begin() + 22, host.sent[0].bytes.end()),
        (std::vector<std::uint8_t>{0x02, 0xE0, static_cast<std::uint8_t>(nSum & 0xFF),
                                   static_cast<std::uint8_t>(nSum >> 8), 0x02, 0xE0, 0x02, 0x00}));
    Ack(0);
    int nBlock = 1;
    // The limit of 1000 only stops a runaway loop if the engine never leaves the data phase.
    while (engine.Phase() == CTftpSocket::PHASE_DATA && nBlock < 1000) {
        Ack(nBlock++);
    }
    EXPECT_EQ(nBlock - 1, 369); // 368 full blocks and 2 bytes
    EXPECT_EQ(host.sent.back().bytes.size(), 4u + 2u);
    EXPECT_EQ(engine.BytesAcknowledged(), kMaxImageSize);
    // Every data packet carries its block number, high byte first: 1 to 369, past 255.
    ASSERT_EQ(host.sent.size(), 1u + 369u);
    for (std::size_t i = 1; i < host.sent.size(); ++i) {
        const std::vector<std::uint8_t>& bytes = host.sent[i].bytes;
        ASSERT_GE(bytes.size(), 4u);
        EXPECT_EQ(bytes[0], 0) << "block " << i;
        EXPECT_EQ(bytes[1], TFTP_DATA) << "block " << i;
        // Block 256 and later set the high byte: 256 gives bytes 1 and 0.
        EXPECT_EQ(bytes[2], i >> 8) << "block " << i;
        EXPECT_EQ(bytes[3], i & 0xFF) << "block " << i;
    }
}

TEST_F(TftpSocketTest, TimerPeriodsComeFromTheTimings) {
    // The retry period drives both the request and data timers; the finish period drives the final
    // wait.
    CTimings timings;
    timings.nTftpRetryMs = 37;
    timings.nTftpFinishMs = 91;
    CTftpSocket quick(host, timings);
    quick.SetSocketReady(true);
    ASSERT_TRUE(quick.LoadImage(ImageFile(100), "2.0"));
    quick.BeginUpgrade(kHost, kPort);
    EXPECT_EQ(host.timers.at(IDT_TFTP_REQUEST), 37);
    quick.OnReceive(kHost, kPort, Packet(TFTP_ACK, 0));
    EXPECT_EQ(host.timers.at(IDT_TFTP_DATA), 37);
    // A 100-byte image fits in one block, so acknowledging block 1 begins the final wait.
    quick.OnReceive(kHost, kPort, Packet(TFTP_ACK, 1));
    EXPECT_EQ(host.timers.at(IDT_TFTP_FINISH), 91);
}

TEST_F(TftpSocketTest, TimersOfAnotherPhaseChangeNothing) {
    Load(1000);
    Start();
    // The data and finish timers, and an id the engine never sets, all arrive while the request is
    // pending and must do nothing.
    engine.OnTransferTimer(IDT_TFTP_DATA);
    engine.OnTransferTimer(IDT_TFTP_FINISH);
    engine.OnTransferTimer(999);
    EXPECT_EQ(host.sent.size(), 1u);
    EXPECT_TRUE(host.ends.empty());
    EXPECT_TRUE(Running(IDT_TFTP_REQUEST));

    Ack(0);
    engine.OnTransferTimer(IDT_TFTP_REQUEST);
    engine.OnTransferTimer(IDT_TFTP_FINISH);
    EXPECT_EQ(host.sent.size(), 2u);
    EXPECT_TRUE(host.ends.empty());
    EXPECT_TRUE(Running(IDT_TFTP_DATA));
}

TEST_F(TftpSocketTest, CancelStopsTheTransferQuietly) {
    StartAndAckRequest(1000);
    // Cancelling kills the timers but reports no ending. A later acknowledgement sends nothing, so
    // the record stays at the request and block 1.
    engine.CancelTransfer();
    EXPECT_TRUE(host.timers.empty());
    EXPECT_TRUE(host.ends.empty());
    EXPECT_EQ(engine.EngineState(), CTftpSocket::STATE_READY);
    Ack(1);
    EXPECT_EQ(host.sent.size(), 2u);
}

// Arbitrary datagrams and timer messages, from the access point itself, never
// break the engine's bounds.
TEST_F(TftpSocketTest, SurvivesArbitraryInput) {
    // A fixed seed makes every run feed the same input.
    std::mt19937 random(12345);
    for (int nRound = 0; nRound < 40; ++nRound) {
        // Cancelled before the host is replaced, so that a transfer still running from the last
        // round does not carry into this one.
        engine.CancelTransfer();
        host = CFakeHost();
        Load(20 + random() % 3000);
        Start();
        for (int nStep = 0; nStep < 500; ++nStep) {
            switch (random() % 4) {
            case 0:
                // Timer messages drawn from the five consecutive ids starting at 100.
                engine.OnTransferTimer(100 + static_cast<int>(random() % 5));
                break;
            case 1:
                // Acknowledging the engine's current block keeps transfers moving, so later phases
                // are reached as well.
                Ack(engine.Block());
                break;
            default: {
                std::vector<std::uint8_t> datagram(random() % 8);
                for (auto& byte : datagram) {
                    // About one byte in three takes a value from 0 to 6, so short datagrams often
                    // hold plausible opcodes; the rest are arbitrary.
                    byte = static_cast<std::uint8_t>(random() % 3 == 0 ? random() % 7 : random());
                }
                engine.OnReceive(kHost, kPort, datagram);
            }
            }
            ASSERT_LE(engine.BytesAcknowledged(), engine.ImageLength());
            ASSERT_LE(host.sent.empty() ? 0 : host.sent.back().bytes.size(), 4u + kTftpBlockSize);
            // An ended transfer must leave no timer running; a new start keeps the round going.
            if (!engine.IsTransferRunning()) {
                ASSERT_TRUE(host.timers.empty());
                Start();
            }
        }
    }
}

} // namespace

// A plain TFTP server refuses our write request from a port of its own.
TEST_F(TftpSocketTest, RefusalOfTheRequestFromTheHostsOtherPortEndsAtOnce) {
    // An error packet with code 4, then the NUL-terminated text.
    std::vector<std::uint8_t> refusal = {0, TFTP_ERROR, 0, 4};
    for (const char c : std::string("Unknown mode"))
        refusal.push_back(static_cast<std::uint8_t>(c));
    refusal.push_back(0);

    Load(1000);
    Start();
    engine.OnReceive("127.0.0.3", 40000, refusal); // someone else: still dropped
    EXPECT_EQ(LastStatus(), "ForeignDatagram");
    EXPECT_TRUE(host.ends.empty());

    // While the request is pending, an error from the host's address on another port is taken as
    // the answer.
    engine.OnReceive(kHost, 40000, refusal);
    EXPECT_EQ(host.ends, std::vector<ETftpOutcome>{ETftpOutcome::PeerError});
    EXPECT_EQ(engine.PeerErrorText(), "Unknown mode");
    EXPECT_EQ(LastStatus(), "PeerError \"Unknown mode\"");
    EXPECT_TRUE(host.timers.empty());
    EXPECT_EQ(host.sent.size(), 1u); // the request went out once, never again

    // Once the data flows, only the agreed port steers the transfer.
    host = CFakeHost();
    // After the request is acknowledged, the same packet from that other port is foreign.
    StartAndAckRequest(1000);
    engine.OnReceive(kHost, 40000, refusal);
    EXPECT_EQ(LastStatus(), "ForeignDatagram");
    EXPECT_TRUE(host.ends.empty());
    EXPECT_EQ(engine.Phase(), CTftpSocket::PHASE_DATA);
}

TEST_F(TftpSocketTest, PeerErrorTextIsShownPrintableAndBounded) {
    struct Case {
        std::string strSent;
        std::string strKept;
        std::string strShown;
    };
    const std::string strLong(400, 'x');
    // The text is kept and reported as received, up to kTftpMaxErrorText bytes. The third column
    // only labels each case in the trace.
    const Case cases[] = {
        {"Disk \x1b[2Jfull\\", "Disk \x1b[2Jfull\\", "Disk \\x1B[2Jfull\\x5C"},
        {"caf\xe9", "caf\xe9", "caf\\xE9"},
        {strLong, strLong.substr(0, kTftpMaxErrorText), strLong.substr(0, kTftpMaxErrorText)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strShown.substr(0, 20));
        host = CFakeHost();
        Load(1000);
        Start();
        std::vector<std::uint8_t> packet = {0, TFTP_ERROR, 0, 0};
        for (const char ch : c.strSent)
            packet.push_back(static_cast<std::uint8_t>(ch));
        packet.push_back(0);
        engine.OnReceive(kHost, kPort, packet);
        EXPECT_EQ(engine.PeerErrorText(), c.strKept);
        EXPECT_EQ(LastStatus(), "PeerError \"" + c.strKept + "\"");
    }
    // A new transfer forgets the last one's text.
    host = CFakeHost();
    // Starting a new transfer clears the previous peer error text.
    Load(1000);
    Start();
    EXPECT_EQ(engine.PeerErrorText(), "");
}

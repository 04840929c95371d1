// SPDX-License-Identifier: GPL-3.0-or-later
// The firmware transfer engine fed arbitrary datagrams and timer events in every phase.
// The input loads a valid image, starts the transfer, then plays a sequence of events;
// acknowledgements of the block in flight carry the transfer into its later phases.

#include "FuzzFormats.h"

#include "firmware/FirmwareImage.h"
#include "firmware/TftpSocket.h"

#include <algorithm>
#include <map>
#include <string>

using namespace orvan;
using namespace orvan::fuzz;

namespace {

const char kHost[] = "127.0.0.2";
constexpr int kPort = 69;
// Bounds the events of one run even when input remains.
constexpr int kMaxEvents = 4000;

// A host that keeps the engine's timers and checks every datagram it is asked to send.
class CCheckingHost : public ITftpHost {
public:
    // Points at the whole image file so each data block's payload can be compared with it; set
    // before the transfer begins.
    const std::vector<std::uint8_t>* m_pFile = nullptr;
    // Timer id to its last interval, erased when killed: the event loop checks it holds at most
    // one entry, and none once the engine is idle.
    std::map<int, int> m_timers;
    // Counted so the loop can check that one event ends at most one transfer.
    int m_nEnds = 0;
    ETftpOutcome m_eLastEnd = ETftpOutcome::NoImage;
    std::uint32_t m_nLastProgress = 0;
    // The image's length without the two checksum bytes MakeImageFile appends, so a data block may
    // never reach into that trailer.
    std::uint32_t m_nImageLength = 0;

    void SendDatagram(const std::string& strHost, int nPort,
                      std::span<const std::uint8_t> packet) override {
        FUZZ_CHECK(strHost == kHost && nPort == kPort);
        // A four-byte header plus at most one block of data.
        FUZZ_CHECK(packet.size() >= 4 && packet.size() <= 4 + kTftpBlockSize);
        FUZZ_CHECK(packet[0] == 0);
        if (packet[1] == TFTP_WRQ) {
            FUZZ_CHECK(packet.size() == kTftpWriteRequestSize);
            return;
        }
        FUZZ_CHECK(packet[1] == TFTP_DATA);
        // Block n carries the image bytes from (n - 1) * 512.
        const std::size_t nBlock = static_cast<std::size_t>(packet[2] << 8 | packet[3]);
        FUZZ_CHECK(nBlock >= 1);
        const std::size_t nOffset = (nBlock - 1) * kTftpBlockSize;
        const std::size_t nData = packet.size() - 4;
        FUZZ_CHECK(nOffset + nData <= m_nImageLength);
        FUZZ_CHECK(std::equal(packet.begin() + 4, packet.end(),
                              m_pFile->begin() + static_cast<std::ptrdiff_t>(nOffset)));
    }
    void SetTransferTimer(int nTimerId, int nMilliseconds) override {
        FUZZ_CHECK(nTimerId >= IDT_TFTP_REQUEST && nTimerId <= IDT_TFTP_FINISH);
        FUZZ_CHECK(nMilliseconds > 0);
        // Setting a timer again replaces its interval rather than adding an entry.
        m_timers[nTimerId] = nMilliseconds;
    }
    void KillTransferTimer(int nTimerId) override { m_timers.erase(nTimerId); }
    void OnTransferEvent(const CTftpEvent&) override {}
    // The last count is kept so that a Completed end can be checked against the whole image size.
    void OnProgress(std::uint32_t nAcknowledged, std::uint32_t nImageLength) override {
        FUZZ_CHECK(nAcknowledged <= nImageLength);
        m_nLastProgress = nAcknowledged;
    }
    void OnTransferEnd(ETftpOutcome eOutcome) override {
        ++m_nEnds;
        m_eLastEnd = eOutcome;
    }
};

// An image of nSize bytes with a version text and its checksum trailer.
std::vector<std::uint8_t> MakeImageFile(std::size_t nSize, std::uint8_t nFill, char cMajor,
                                        char cMinor) {
    std::vector<std::uint8_t> file(nSize, nFill);
    const std::string strText = std::string("802.11 AP, Ver. ") + cMajor + '.' + cMinor;
    // The version text sits at offset 7, or further forward when the image is too short: 19 text
    // bytes in a 22-byte image start at 3.
    const std::size_t nAt = std::min<std::size_t>(nSize - strText.size(), 7);
    std::copy(strText.begin(), strText.end(), file.begin() + static_cast<std::ptrdiff_t>(nAt));
    // The checksum covers only the nSize image bytes and is appended low byte first: 0x1234
    // becomes 0x34, 0x12.
    const std::uint16_t nChecksum = Checksum16(file.data(), nSize);
    file.push_back(static_cast<std::uint8_t>(nChecksum & 0xFF));
    file.push_back(static_cast<std::uint8_t>(nChecksum >> 8));
    return file;
}

// Header of zero, opcode and block number high byte first: block 0x0102 gives {0, nOpcode, 1, 2}.
std::vector<std::uint8_t> Packet(std::uint8_t nOpcode, int nBlock) {
    return {0, nOpcode, static_cast<std::uint8_t>(nBlock >> 8),
            static_cast<std::uint8_t>(nBlock & 0xFF)};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    CFuzzInput input(pData, nSize);

    // The image: mostly small, sometimes the largest one an access point takes.
    const std::size_t nImageSize = TftpImageSize(input.U16(), kMaxImageSize);
    const std::vector<std::uint8_t> file =
        MakeImageFile(nImageSize, input.Byte(), static_cast<char>('0' + input.Byte() % 10),
                      static_cast<char>('0' + input.Byte() % 10));

    // Declared before the engine, which is given the host, so the host is destroyed after it.
    CCheckingHost host;
    host.m_pFile = &file;
    host.m_nImageLength = static_cast<std::uint32_t>(nImageSize);
    CTftpSocket engine(host);
    engine.SetSocketReady(true);
    // "2.0" takes every image: the version rules have their own target.
    FUZZ_CHECK(engine.LoadImage(file, "2.0"));
    FUZZ_CHECK(engine.ImageLength() == nImageSize);
    engine.BeginUpgrade(kHost, kPort);
    // A started transfer begins in the request phase.
    FUZZ_CHECK(engine.IsTransferRunning() && engine.Phase() == CTftpSocket::PHASE_REQUEST);

    for (int nEvent = 0; nEvent < kMaxEvents && !input.IsEmpty(); ++nEvent) {
        const int nEndsBefore = host.m_nEnds;
        // TFTP_EVENT_ACK_IN_FLIGHT takes two case values, so acknowledging the block in flight is
        // drawn more often than the other events and moves transfers on.
        switch (input.Byte() % TFTP_EVENT_COUNT) {
        case TFTP_EVENT_ACK_IN_FLIGHT:
        case TFTP_EVENT_ACK_IN_FLIGHT + 1:
            engine.OnReceive(kHost, kPort, Packet(TFTP_ACK, engine.Block()));
            break;
        case TFTP_EVENT_ACK_ANY:
            engine.OnReceive(kHost, kPort, Packet(TFTP_ACK, input.U16()));
            break;
        case TFTP_EVENT_DATAGRAM:
            engine.OnReceive(kHost, kPort, input.Bytes(64));
            break;
        case TFTP_EVENT_ERROR: {
            std::vector<std::uint8_t> datagram = Packet(TFTP_ERROR, input.U16());
            const std::vector<std::uint8_t> text = input.Bytes(32);
            datagram.insert(datagram.end(), text.begin(), text.end());
            engine.OnReceive(kHost, kPort, datagram);
            break;
        }
        case TFTP_EVENT_STRANGER: {
            const bool bOtherPort = input.Bool();
            // Either the right host on another port or another host on the right port, each
            // acknowledging the correct block, so only the source is wrong.
            engine.OnReceive(bOtherPort ? kHost : "127.0.0.3", bOtherPort ? 1069 : kPort,
                             Packet(TFTP_ACK, engine.Block()));
            break;
        }
        case TFTP_EVENT_TIMER:
            // Either fires one of the timers the engine has set, picked by index, or one of six
            // ids from 100 up, whether set or not.
            if (input.Bool() && !host.m_timers.empty()) {
                auto it = host.m_timers.begin();
                std::advance(it, static_cast<long>(input.Below(host.m_timers.size())));
                engine.OnTransferTimer(it->first);
            } else {
                engine.OnTransferTimer(100 + static_cast<int>(input.Byte() % 6));
            }
            break;
        case TFTP_EVENT_USER:
            if (input.Bool())
                engine.CancelTransfer();
            else
                engine.BeginUpgrade(input.Bool() ? kHost : "", kPort);
            break;
        case TFTP_EVENT_LOAD: {
            const std::vector<std::uint8_t> other = input.Bytes(64);
            // A running transfer must refuse a new image; when idle, the short image may load or
            // fail.
            const bool bRunning = engine.IsTransferRunning();
            const bool bLoaded = engine.LoadImage(other, "2.0");
            FUZZ_CHECK(!bRunning || !bLoaded);
            // An idle engine may now hold the short image, so the valid one is loaded again.
            if (!bRunning) {
                // Back to the valid image, so that later events still drive transfers.
                FUZZ_CHECK(engine.LoadImage(file, "2.0"));
            }
            break;
        }
        default: // TFTP_EVENT_ACK_NEIGHBOUR
            // A block number one above or below the block in flight.
            engine.OnReceive(kHost, kPort,
                             Packet(TFTP_ACK, engine.Block() + (input.Bool() ? 1 : -1)));
            break;
        }

        FUZZ_CHECK(engine.BytesAcknowledged() <= engine.ImageLength());
        FUZZ_CHECK(host.m_nEnds - nEndsBefore <= 1);
        // Block stays within one past the full blocks: a 1024-byte image allows up to block 3, the
        // empty block that ends it.
        FUZZ_CHECK(engine.Block() >= 0 &&
                   engine.Block() <= static_cast<int>(nImageSize / kTftpBlockSize) + 1);
        if (engine.IsTransferRunning()) {
            FUZZ_CHECK(engine.Phase() != CTftpSocket::PHASE_IDLE);
        } else {
            // A transfer that ended, however, leaves no timer behind.
            FUZZ_CHECK(host.m_timers.empty());
            FUZZ_CHECK(engine.Phase() == CTftpSocket::PHASE_IDLE);
        }
        // A completed transfer must have reported every image byte as acknowledged.
        if (host.m_nEnds > nEndsBefore && host.m_eLastEnd == ETftpOutcome::Completed)
            FUZZ_CHECK(host.m_nLastProgress == nImageSize);
        // Never more than one timer of the running phase.
        FUZZ_CHECK(host.m_timers.size() <= 1);
    }
    // Cancelling, whether or not a transfer runs, must leave no timer set.
    engine.CancelTransfer();
    FUZZ_CHECK(host.m_timers.empty());
    return 0;
}

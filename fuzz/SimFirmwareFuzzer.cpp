// SPDX-License-Identifier: GPL-3.0-or-later
// The simulator's firmware receiver: a real image (20 to 3039 bytes, or the largest an
// access point takes), then up to 800 datagrams from the uploader, from its address on
// another port and from another host: the image's write request (exact or changed), its
// blocks in order (or changed, repeated, out of order), any data block, error packets and
// any bytes. The receiver answers each datagram at most once, to its sender; it never
// acknowledges a stranger's block while a transfer runs, never holds more than the
// image limit, and completes only an image whose length and checksum match its request.

#include "FuzzFormats.h"

#include "firmware/FirmwareImage.h"
#include "firmware/TftpSocket.h"
#include "sim/SimFirmware.h"

#include <string>

using namespace orvan;
using namespace orvan::fuzz;
using namespace orvan::sim;

namespace {

struct CPeer {
    const char* pszAddress;
    int nPort;
};
const CPeer kPeers[kFirmwarePeers] = {
    {"127.0.0.1", 40000}, {"127.0.0.1", 40001}, {"127.0.0.5", 40000}};

std::uint32_t Le16(std::span<const std::uint8_t> bytes, std::size_t nAt) {
    return static_cast<std::uint32_t>(bytes[nAt] | bytes[nAt + 1] << 8);
}

// The transfer as the answers tell it: who sends, what was announced, what was taken.
struct CTransfer {
    bool bRunning = false;
    std::size_t nPeer = 0;
    std::uint32_t nLength = 0;
    std::uint16_t nChecksum = 0;
    int nNextBlock = 1;
    std::vector<std::uint8_t> image;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    CFuzzInput input(pData, nSize);
    const char cMajor = static_cast<char>('0' + input.Byte() % 10);
    const char cMinor = static_cast<char>('0' + input.Byte() % 10);
    std::string strVersion = std::string{cMajor, '.', cMinor};
    for (const std::uint8_t n : input.Bytes(8))
        strVersion += static_cast<char>(0x21 + n % 0x5E);
    std::vector<std::uint8_t> file;
    std::string strError;
    FUZZ_CHECK(BuildFirmwareImage(strVersion, FirmwareImageSize(input.U16(), kMaxImageSize), file,
                                  strError));
    const std::span<const std::uint8_t> image(file.data(), file.size() - kImageTrailerSize);
    const std::uint16_t nChecksum = Checksum16(image);

    CSimFirmwareReceiver receiver;
    CTransfer transfer;
    // The block an uploader would send next, and the datagram sent last.
    std::size_t nSenderBlock = 1;
    std::vector<std::uint8_t> lastDatagram;

    for (std::size_t nEvent = 0; nEvent < kFirmwareMaxEvents && !input.IsEmpty(); ++nEvent) {
        const auto eEvent = static_cast<EFirmwareEvent>(input.Byte() % FIRMWARE_EVENTS);
        const std::size_t nPeer = input.Byte() % kFirmwarePeers;
        std::vector<std::uint8_t> datagram;
        const auto blockOf = [&](std::size_t nBlock) {
            const std::size_t nOffset = std::min((nBlock - 1) * kTftpBlockSize, image.size());
            const std::size_t nLength =
                std::min<std::size_t>(kTftpBlockSize, image.size() - nOffset);
            std::vector<std::uint8_t> block = {0, TFTP_DATA,
                                               static_cast<std::uint8_t>((nBlock >> 8) & 0xFF),
                                               static_cast<std::uint8_t>(nBlock & 0xFF)};
            block.insert(block.end(), image.begin() + static_cast<long>(nOffset),
                         image.begin() + static_cast<long>(nOffset + nLength));
            return block;
        };
        switch (eEvent) {
        case FIRMWARE_EVENT_NEXT_BLOCK:
            datagram = blockOf(nSenderBlock);
            break;
        case FIRMWARE_EVENT_REQUEST: {
            std::uint32_t nLength = static_cast<std::uint32_t>(image.size());
            std::uint16_t nSum = nChecksum;
            int nType = TFTP_IMAGE_FIRMWARE;
            std::size_t nCut = 0;
            switch (input.Byte() % FIRMWARE_REQUEST_CHANGES) {
            case FIRMWARE_REQUEST_LENGTH:
                nLength += input.U16();
                break;
            case FIRMWARE_REQUEST_CHECKSUM:
                nSum = static_cast<std::uint16_t>(nSum ^ input.U16());
                break;
            case FIRMWARE_REQUEST_TYPE:
                nType = input.Bool() ? TFTP_IMAGE_OEM_SETTINGS : TFTP_IMAGE_TFTP_FIRMWARE;
                break;
            case FIRMWARE_REQUEST_CUT:
                nCut = 1 + input.Byte() % kTftpWriteRequestSize;
                break;
            default:
                break;
            }
            datagram = BuildWriteRequest(nType, nLength, nSum);
            datagram.resize(datagram.size() - std::min(nCut, datagram.size()));
            nSenderBlock = 1;
            break;
        }
        case FIRMWARE_EVENT_ANY_BLOCK: {
            const std::uint16_t nBlock = input.U16();
            datagram = {0, TFTP_DATA, static_cast<std::uint8_t>(nBlock >> 8),
                        static_cast<std::uint8_t>(nBlock & 0xFF)};
            const std::vector<std::uint8_t> data = input.Bytes(600);
            datagram.insert(datagram.end(), data.begin(), data.end());
            break;
        }
        case FIRMWARE_EVENT_CHANGED_BLOCK: {
            datagram = blockOf(nSenderBlock);
            const std::size_t nAt = input.U16() % datagram.size();
            datagram[nAt] = static_cast<std::uint8_t>(datagram[nAt] ^ (input.Byte() | 1));
            break;
        }
        case FIRMWARE_EVENT_DATAGRAM:
            datagram = input.Bytes(64);
            break;
        case FIRMWARE_EVENT_ERROR: {
            const std::uint16_t nCode = input.U16();
            datagram = {0,
                        TFTP_ERROR,
                        static_cast<std::uint8_t>(nCode >> 8),
                        static_cast<std::uint8_t>(nCode & 0xFF),
                        'x',
                        0};
            break;
        }
        default:
            datagram = lastDatagram;
            break;
        }
        lastDatagram = datagram;

        const bool bWasReceiving = receiver.IsReceiving();
        const CPeer& peer = kPeers[nPeer];
        const std::vector<CSimDatagram> answers =
            receiver.OnDatagram(peer.pszAddress, peer.nPort, datagram);

        // At most one answer, to the sender; never an answer to an error.
        FUZZ_CHECK(answers.size() <= 1);
        FUZZ_CHECK(receiver.BytesReceived() <= kMaxImageSize);
        const bool bError = datagram.size() >= 2 && datagram[0] == 0 && datagram[1] == TFTP_ERROR;
        if (bError)
            FUZZ_CHECK(answers.empty());
        if (answers.empty()) {
            FUZZ_CHECK(!receiver.HasCompletedImage());
            continue;
        }
        const CSimDatagram& answer = answers.front();
        FUZZ_CHECK(answer.strAddress == peer.pszAddress && answer.nPort == peer.nPort);
        FUZZ_CHECK(answer.bytes.size() >= 4 && answer.bytes[0] == 0);
        const int nOpcode = datagram.size() >= 2 ? (datagram[0] << 8 | datagram[1]) : -1;
        if (answer.bytes[1] == TFTP_ERROR) {
            FUZZ_CHECK(answer.bytes.back() == 0);
            FUZZ_CHECK(!receiver.HasCompletedImage());
            // A refused request leaves a running transfer alone; a refused block of its
            // sender ends it.
            if (nOpcode != TFTP_DATA || nPeer != transfer.nPeer)
                FUZZ_CHECK(receiver.IsReceiving() == bWasReceiving);
            if (!receiver.IsReceiving()) {
                transfer.bRunning = false;
                FUZZ_CHECK(receiver.BytesReceived() == 0);
            }
            continue;
        }
        FUZZ_CHECK(answer.bytes[1] == TFTP_ACK && answer.bytes.size() == 4);
        const int nAcked = answer.bytes[2] << 8 | answer.bytes[3];
        if (nOpcode == TFTP_WRQ) {
            // A request is taken whole: the transfer starts again for its sender.
            FUZZ_CHECK(nAcked == 0 && datagram.size() >= kTftpWriteRequestSize);
            FUZZ_CHECK(receiver.IsReceiving() && receiver.BytesReceived() == 0);
            transfer = CTransfer{};
            transfer.bRunning = true;
            transfer.nPeer = nPeer;
            transfer.nLength = Le16(datagram, 22) | Le16(datagram, 28) << 16;
            transfer.nChecksum = static_cast<std::uint16_t>(Le16(datagram, 24));
            FUZZ_CHECK(transfer.nLength <= kMaxImageSize);
            continue;
        }
        FUZZ_CHECK(nOpcode == TFTP_DATA);
        FUZZ_CHECK(nAcked == (datagram[2] << 8 | datagram[3]));
        // A block is acknowledged only for the transfer's sender, or (the last block of
        // a finished image) again for the one who sent it.
        FUZZ_CHECK(!bWasReceiving || nPeer == transfer.nPeer);
        if (bWasReceiving && nAcked == transfer.nNextBlock) {
            transfer.image.insert(transfer.image.end(), datagram.begin() + 4, datagram.end());
            ++transfer.nNextBlock;
            FUZZ_CHECK(transfer.image.size() <= transfer.nLength);
            if (nAcked == static_cast<int>(nSenderBlock))
                ++nSenderBlock;
        }
        if (receiver.HasCompletedImage()) {
            // Complete: the whole announced length with the announced checksum and a
            // version text, read back as the receiver reports it.
            FUZZ_CHECK(bWasReceiving && !receiver.IsReceiving());
            FUZZ_CHECK(transfer.image.size() == transfer.nLength);
            FUZZ_CHECK(Checksum16(transfer.image) == transfer.nChecksum);
            const auto version = FindImageVersion(transfer.image);
            FUZZ_CHECK(version.has_value());
            FUZZ_CHECK(receiver.CompletedMajor() == version->nMajor &&
                       receiver.CompletedMinor() == version->nMinor);
            const std::string strPrefix =
                std::to_string(version->nMajor) + "." + std::to_string(version->nMinor);
            FUZZ_CHECK(receiver.CompletedVersion().rfind(strPrefix, 0) == 0);
            receiver.ClearCompletedImage();
            transfer.bRunning = false;
        }
        FUZZ_CHECK(receiver.IsReceiving() == transfer.bRunning);
        if (transfer.bRunning)
            FUZZ_CHECK(receiver.BytesReceived() == transfer.image.size());
    }
    return 0;
}

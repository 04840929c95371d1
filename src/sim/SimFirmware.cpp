// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/SimFirmware.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#include "firmware/FirmwareImage.h"
#include "firmware/TftpSocket.h"

namespace orvan::sim {

namespace {

constexpr std::size_t kMaxVersionText = 32;

// Accepts visible ASCII only, 0x21 to 0x7E: space, DEL, control bytes and bytes of 128 and above
// all fail.
bool IsPrintableWord(std::uint8_t ch) {
    return ch > 0x20 && ch < 0x7F;
}

// Packet layout is a zero high byte, then the ACK opcode, then the block number big-endian; block
// 258, for example, goes out as 0x01, 0x02.
CSimDatagram Acknowledgement(const std::string& strAddress, int nPort, int nBlock) {
    return CSimDatagram{strAddress,
                        nPort,
                        {0, TFTP_ACK, static_cast<std::uint8_t>((nBlock >> 8) & 0xFF),
                         static_cast<std::uint8_t>(nBlock & 0xFF)}};
}

// A file name as it may be shown: its printable characters only.
std::string Printable(std::span<const std::uint8_t> bytes) {
    std::string strText;
    for (std::uint8_t ch : bytes) {
        strText += IsPrintableWord(ch) ? static_cast<char>(ch) : '?';
    }
    return strText;
}

} // namespace

std::vector<CSimDatagram> CSimFirmwareReceiver::OnDatagram(const std::string& strPeerAddress,
                                                           int nPeerPort,
                                                           std::span<const std::uint8_t> datagram) {
    // Anything too short to hold an opcode is dropped without an answer. The opcode is read
    // big-endian from the first two bytes.
    if (datagram.size() < 2) {
        return {};
    }
    const int nOpcode = (datagram[0] << 8) | datagram[1];
    switch (nOpcode) {
    case TFTP_WRQ:
        return OnWriteRequest(strPeerAddress, nPeerPort, datagram);
    case TFTP_DATA:
        return OnData(strPeerAddress, nPeerPort, datagram);
    case TFTP_ERROR:
        // Never answer an error with an error.
        return {};
    default:
        // Every other opcode, a read request included, is refused as illegal.
        return Refuse(strPeerAddress, nPeerPort, ERR_ILLEGAL,
                      "illegal operation " + std::to_string(nOpcode));
    }
}

// Only the completed-image fields are reset. The finished-peer fields stay as they are, so a
// repeated last block still gets acknowledged.
void CSimFirmwareReceiver::ClearCompletedImage() {
    m_bCompleted = false;
    m_strCompletedVersion.clear();
    m_nCompletedMajor = 0;
    m_nCompletedMinor = 0;
}

// Drops the transfer in progress and the finished marker, but keeps a completed image's version.
void CSimFirmwareReceiver::Abandon() {
    m_bReceiving = false;
    m_image.clear();
    m_bHaveFinished = false;
}

std::vector<CSimDatagram>
CSimFirmwareReceiver::OnWriteRequest(const std::string& strPeerAddress, int nPeerPort,
                                     std::span<const std::uint8_t> datagram) {
    // A bad request leaves a transfer in progress alone: it may be someone else's.
    if (datagram.size() < kTftpWriteRequestSize) {
        return Refuse(strPeerAddress, nPeerPort, ERR_ILLEGAL, "short write request");
    }
    const std::string strWanted = TftpFileName(TFTP_IMAGE_FIRMWARE);
    // The expected file name starts right after the opcode. For a wrong name, up to 12 bytes of it
    // are echoed, with unprintable bytes turned into '?'.
    if (std::memcmp(datagram.data() + 2, strWanted.data(), strWanted.size()) != 0) {
        return Refuse(strPeerAddress, nPeerPort, ERR_NOT_FOUND,
                      "unknown file " + Printable(datagram.subspan(2, 12)));
    }
    // The request has a fixed layout: a zero at byte 14, a 1 at byte 15, "octet" at bytes 16 to 20
    // and its zero at byte 21.
    if (datagram[14] != 0 || datagram[15] != 1 ||
        std::memcmp(datagram.data() + 16, "octet", 5) != 0 || datagram[21] != 0) {
        return Refuse(strPeerAddress, nPeerPort, ERR_ILLEGAL, "bad transfer mode");
    }
    auto le16 = [&datagram](std::size_t nAt) {
        return static_cast<std::uint32_t>(datagram[nAt] | (datagram[nAt + 1] << 8));
    };
    // The little-endian fields at 22 and 26 must be equal. Bytes 28–29 supply the high half of the
    // length. For example, 22–23 = 0x34,0x12 and 28–29 = 0x01,0x00 give 0x11234 = 70196 bytes.
    if (le16(22) != le16(26)) {
        return Refuse(strPeerAddress, nPeerPort, ERR_ILLEGAL, "length fields disagree");
    }
    const std::uint32_t nLength = le16(22) | (le16(28) << 16);
    if (nLength > kMaxImageSize) {
        return Refuse(strPeerAddress, nPeerPort, ERR_TOO_LARGE,
                      "image of " + std::to_string(nLength) + " bytes is too large");
    }
    // A valid request replaces any transfer in progress, even one from another peer. Block 0 is
    // acknowledged and block 1 is awaited.
    m_bReceiving = true;
    m_strPeerAddress = strPeerAddress;
    m_nPeerPort = nPeerPort;
    m_nAnnouncedLength = nLength;
    m_nAnnouncedChecksum = static_cast<std::uint16_t>(le16(24));
    m_nExpectedBlock = 1;
    m_image.clear();
    m_image.reserve(nLength);
    m_bHaveFinished = false;
    m_strLastError.clear();
    return {Acknowledgement(strPeerAddress, nPeerPort, 0)};
}

std::vector<CSimDatagram> CSimFirmwareReceiver::OnData(const std::string& strPeerAddress,
                                                       int nPeerPort,
                                                       std::span<const std::uint8_t> datagram) {
    if (datagram.size() < 4) {
        return Refuse(strPeerAddress, nPeerPort, ERR_ILLEGAL, "short data packet");
    }
    const int nBlock = (datagram[2] << 8) | datagram[3];
    const std::span<const std::uint8_t> payload = datagram.subspan(4);
    const bool bFromPeer = strPeerAddress == m_strPeerAddress && nPeerPort == m_nPeerPort;

    // Data from anyone but the current peer is refused. There is one exception: a repeat of the
    // block that finished the last transfer, sent from the same address and port, is acknowledged
    // again in case that acknowledgement was lost.
    if (!m_bReceiving || !bFromPeer) {
        if (m_bHaveFinished && strPeerAddress == m_strFinishedPeerAddress &&
            nPeerPort == m_nFinishedPeerPort && nBlock == m_nFinishedBlock) {
            return {Acknowledgement(strPeerAddress, nPeerPort, nBlock)};
        }
        return Refuse(strPeerAddress, nPeerPort, ERR_UNKNOWN_TRANSFER, "unknown transfer");
    }
    // The check nBlock >= 1 keeps a stray block 0 from counting as a repeat while block 1 is
    // awaited. A repeat is acknowledged without appending anything.
    if (nBlock >= 1 && nBlock == m_nExpectedBlock - 1) {
        // The sender missed our acknowledgement and sent the block again.
        return {Acknowledgement(strPeerAddress, nPeerPort, nBlock)};
    }
    // Every abort ends the transfer and discards the partial image before sending the error.
    auto abort = [&](int nCode, const std::string& strMessage) {
        m_bReceiving = false;
        m_image.clear();
        return Refuse(strPeerAddress, nPeerPort, nCode, strMessage);
    };
    if (payload.size() > static_cast<std::size_t>(kTftpBlockSize)) {
        return abort(ERR_ILLEGAL, "data block longer than 512 bytes");
    }
    if (nBlock != m_nExpectedBlock) {
        return abort(ERR_ILLEGAL, "block " + std::to_string(nBlock) + " out of order");
    }
    if (m_image.size() + payload.size() > m_nAnnouncedLength) {
        return abort(ERR_UNDEFINED, "image longer than announced");
    }
    m_image.insert(m_image.end(), payload.begin(), payload.end());
    m_nExpectedBlock += 1;
    ++m_nBlocksTaken;
    // A full 512-byte block means more will follow. A shorter one, even an empty one, ends the
    // transfer. A 1000-byte image arrives as 512 + 488 bytes, while a 1024-byte image needs an
    // empty block 3.
    if (payload.size() == static_cast<std::size_t>(kTftpBlockSize)) {
        return {Acknowledgement(strPeerAddress, nPeerPort, nBlock)};
    }

    if (m_image.size() != m_nAnnouncedLength) {
        return abort(ERR_UNDEFINED, "image shorter than announced");
    }
    // The image is validated in order: exact length, then the 16-bit checksum from the request,
    // then a version text found in the image.
    if (Checksum16(m_image) != m_nAnnouncedChecksum) {
        return abort(ERR_UNDEFINED, "checksum mismatch");
    }
    const auto version = FindImageVersion(m_image);
    if (!version) {
        return abort(ERR_UNDEFINED, "no version text in the image");
    }
    // The version is rebuilt as major.minor from the parsed numbers. Printable bytes that follow
    // the version text are then appended until a non-printable byte or 32 characters in all.
    std::string strVersion =
        std::to_string(version->nMajor) + "." + std::to_string(version->nMinor);
    for (std::size_t i = version->nOffset + kImageVersionTextLength;
         i < m_image.size() && strVersion.size() < kMaxVersionText && IsPrintableWord(m_image[i]);
         ++i) {
        strVersion += static_cast<char>(m_image[i]);
    }
    // The image bytes are freed but the version is kept. The peer and block are remembered so that
    // a repeated final block can be acknowledged.
    m_bCompleted = true;
    m_strCompletedVersion = strVersion;
    m_nCompletedMajor = version->nMajor;
    m_nCompletedMinor = version->nMinor;
    m_bReceiving = false;
    m_image.clear();
    m_bHaveFinished = true;
    m_strFinishedPeerAddress = strPeerAddress;
    m_nFinishedPeerPort = nPeerPort;
    m_nFinishedBlock = nBlock;
    return {Acknowledgement(strPeerAddress, nPeerPort, nBlock)};
}

std::vector<CSimDatagram> CSimFirmwareReceiver::Refuse(const std::string& strPeerAddress,
                                                       int nPeerPort, int nCode,
                                                       const std::string& strMessage) {
    // Keeps the message for later inspection but leaves the receive state alone; only the abort
    // path ends a transfer. Both the opcode and the code fit in the low byte of their big-endian
    // fields. As an example, "checksum mismatch" (17 characters) makes a 22-byte packet.
    m_strLastError = strMessage;
    // Opcode, error code, the message and its terminating zero, sized once.
    std::vector<std::uint8_t> bytes(4 + strMessage.size() + 1, 0);
    bytes[1] = TFTP_ERROR;
    bytes[3] = static_cast<std::uint8_t>(nCode);
    std::copy(strMessage.begin(), strMessage.end(), bytes.begin() + 4);
    return {CSimDatagram{strPeerAddress, nPeerPort, std::move(bytes)}};
}

bool BuildFirmwareImage(const std::string& strVersion, std::size_t nSize,
                        std::vector<std::uint8_t>& file, std::string& strError) {
    // The version must be a digit, a dot and a digit, then more visible characters, with 32 at
    // most. "2.0" passes. "12.0" fails because byte 1 must be the dot, and "2.0 beta" fails on its
    // space.
    const bool bVersionOk = strVersion.size() >= 3 && strVersion.size() <= kMaxVersionText &&
                            strVersion[0] >= '0' && strVersion[0] <= '9' && strVersion[1] == '.' &&
                            strVersion[2] >= '0' && strVersion[2] <= '9' &&
                            std::all_of(strVersion.begin(), strVersion.end(), [](char ch) {
                                return IsPrintableWord(static_cast<std::uint8_t>(ch));
                            });
    if (!bVersionOk) {
        strError = "not a firmware version (digit.digit, then printable characters): " + strVersion;
        return false;
    }
    // "802.11 AP, Ver. " then the version: the separator bytes the check skips are ", " and ". ".
    const std::string strText = "802.11 AP, Ver. " + strVersion;
    const std::size_t nTextSize = strText.size() + 1; // with its terminating zero
    // The image must hold the text and its zero. For "2.0" the text "802.11 AP, Ver. 2.0" has 19
    // characters, so nSize must be at least 20.
    if (nSize < nTextSize || nSize > kMaxImageSize) {
        strError = "an image must hold " + std::to_string(nTextSize) + " to " +
                   std::to_string(kMaxImageSize) + " bytes, not " + std::to_string(nSize);
        return false;
    }
    // The buffer is zero-filled, and the trailer after the image body carries the checksum.
    file.assign(nSize + kImageTrailerSize, 0);
    // Varied filler so the checksum means something; never '8', so no second
    // version text can appear by chance.
    std::uint32_t nState = 0x2545F491u ^ static_cast<std::uint32_t>(nSize);
    for (std::size_t i = 0; i < nSize; ++i) {
        nState = nState * 1664525u + 1013904223u;
        std::uint8_t ch = static_cast<std::uint8_t>(nState >> 24);
        file[i] = ch == '8' ? '9' : ch;
    }
    // The text goes at offset 64, or further forward when the image is small. With nSize 40 and
    // "2.0", it starts at 20 and its zero lands on byte 39, the last byte of the body.
    const std::size_t nAt = std::min<std::size_t>(64, nSize - nTextSize);
    std::copy(strText.begin(), strText.end(), file.begin() + static_cast<std::ptrdiff_t>(nAt));
    file[nAt + strText.size()] = 0;
    // The checksum covers only the nSize body bytes and is stored low byte first in the trailer.
    const std::uint16_t nChecksum = Checksum16(file.data(), nSize);
    file[nSize] = static_cast<std::uint8_t>(nChecksum & 0xFF);
    file[nSize + 1] = static_cast<std::uint8_t>(nChecksum >> 8);
    return true;
}

bool WriteFirmwareImage(const std::string& strVersion, std::size_t nSize,
                        const std::string& strPath, std::string& strError) {
    std::vector<std::uint8_t> file;
    if (!BuildFirmwareImage(strVersion, nSize, file, strError)) {
        return false;
    }
    std::ofstream out(strPath, std::ios::binary | std::ios::trunc);
    if (!out) {
        strError = "cannot create " + strPath;
        return false;
    }
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    // Closing flushes the stream, so checking the stream afterwards also catches failures that
    // happen during the flush.
    out.close();
    if (!out) {
        strError = "cannot write " + strPath;
        return false;
    }
    return true;
}

} // namespace orvan::sim

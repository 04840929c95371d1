// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The simulated access point's firmware receiver, and a maker of valid images
// for tests and the demo. No sockets here: the simulator feeds datagrams in and
// sends back what comes out.

namespace orvan::sim {

struct CSimDatagram {
    std::string strAddress;
    int nPort = 0;
    std::vector<std::uint8_t> bytes;
};

// Receives one image at a time on the access point's TFTP port: acknowledges the
// write request (block 0) and every data block from that same port, checks the
// announced length, the checksum and the version text when the last block is
// in, and answers an error packet when something is wrong.
class CSimFirmwareReceiver {
public:
    // TFTP error codes sent back.
    static constexpr int ERR_UNDEFINED = 0;
    static constexpr int ERR_NOT_FOUND = 1;
    static constexpr int ERR_TOO_LARGE = 3;
    static constexpr int ERR_ILLEGAL = 4;
    static constexpr int ERR_UNKNOWN_TRANSFER = 5;

    // One datagram from strPeerAddress:nPeerPort; returns the answers to send.
    std::vector<CSimDatagram> OnDatagram(const std::string& strPeerAddress, int nPeerPort,
                                         std::span<const std::uint8_t> datagram);

    // An image came in complete and good since the last ClearCompletedImage.
    bool HasCompletedImage() const { return m_bCompleted; }
    // Its version text: "major.minor" and whatever printable text follows the
    // minor digit in the image (e.g. "2.1", "1.4b.2").
    const std::string& CompletedVersion() const { return m_strCompletedVersion; }
    int CompletedMajor() const { return m_nCompletedMajor; }
    int CompletedMinor() const { return m_nCompletedMinor; }
    void ClearCompletedImage();

    bool IsReceiving() const { return m_bReceiving; }
    // Data blocks taken into an image since the receiver was made (a block sent again
    // counts once).
    std::size_t BlocksTaken() const { return m_nBlocksTaken; }
    // Drops an image in progress, as a restart does: its sender's next block is refused.
    void Abandon();
    std::size_t BytesReceived() const { return m_image.size(); }
    // Why the last image or packet was refused; empty when nothing was.
    const std::string& LastError() const { return m_strLastError; }

private:
    std::vector<CSimDatagram> OnWriteRequest(const std::string& strPeerAddress, int nPeerPort,
                                             std::span<const std::uint8_t> datagram);
    std::vector<CSimDatagram> OnData(const std::string& strPeerAddress, int nPeerPort,
                                     std::span<const std::uint8_t> datagram);
    std::vector<CSimDatagram> Refuse(const std::string& strPeerAddress, int nPeerPort, int nCode,
                                     const std::string& strMessage);
    void FinishImage();

    bool m_bReceiving = false;
    std::string m_strPeerAddress;
    int m_nPeerPort = 0;
    std::uint32_t m_nAnnouncedLength = 0;
    std::uint16_t m_nAnnouncedChecksum = 0;
    int m_nExpectedBlock = 1;
    std::vector<std::uint8_t> m_image;
    std::size_t m_nBlocksTaken = 0;

    // The last block of the last good image, re-acknowledged if that
    // acknowledgement was lost and the block comes again.
    bool m_bHaveFinished = false;
    std::string m_strFinishedPeerAddress;
    int m_nFinishedPeerPort = 0;
    int m_nFinishedBlock = 0;

    bool m_bCompleted = false;
    std::string m_strCompletedVersion;
    int m_nCompletedMajor = 0;
    int m_nCompletedMinor = 0;
    std::string m_strLastError;
};

// A valid image of nSize bytes (without its trailer) carrying the version text
// for strVersion ("2.1", "1.4b.2": a digit, '.', a digit, then printable
// characters without spaces, at most 32 in all), followed by its two-byte
// checksum trailer. False with strError for a bad version or a size that
// cannot hold the text or exceeds the image limit.
bool BuildFirmwareImage(const std::string& strVersion, std::size_t nSize,
                        std::vector<std::uint8_t>& file, std::string& strError);

// The same image written to strPath.
bool WriteFirmwareImage(const std::string& strVersion, std::size_t nSize,
                        const std::string& strPath, std::string& strError);

} // namespace orvan::sim

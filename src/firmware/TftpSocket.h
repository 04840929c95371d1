// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/Timings.h"
#include "domain/FirmwareTransfer.h"

// The firmware transfer: a TFTP-style write of an image to an access point,
// one 512-byte block at a time, stop-and-wait. The engine owns every protocol
// rule and no socket or timer: its host sends the datagrams, runs the timers
// and feeds back what arrives, so the same engine runs under the dialog's event
// loop, the command line's poll() loop and the tests' fake link.

namespace orvan {

// Timer IDs the engine asks its host for.
inline constexpr int IDT_TFTP_REQUEST = 101; // write request not yet acknowledged
inline constexpr int IDT_TFTP_DATA = 102;    // data block not yet acknowledged
inline constexpr int IDT_TFTP_FINISH = 103;  // wait after the last block

inline constexpr int kTftpMaxAttempts = 10;
inline constexpr std::size_t kTftpWriteRequestSize = 30;
// Longest datagram read from the access point.
inline constexpr std::size_t kTftpMaxDatagram = 1518;

// Opcodes (big-endian on the wire).
inline constexpr std::uint8_t TFTP_WRQ = 2;
inline constexpr std::uint8_t TFTP_DATA = 3;
inline constexpr std::uint8_t TFTP_ACK = 4;
inline constexpr std::uint8_t TFTP_ERROR = 5;

// Image types; the upgrade always sends TFTP_IMAGE_FIRMWARE.
inline constexpr int TFTP_IMAGE_FIRMWARE = 1;      // "qzbrfirm.bin"
inline constexpr int TFTP_IMAGE_OEM_SETTINGS = 2;  // "qzoemset.cfg"
inline constexpr int TFTP_IMAGE_TFTP_FIRMWARE = 8; // "qztftpfw.bin"

// The 12-character file name a request carries for an image type; "" for any other type.
std::string TftpFileName(int nImageType);

// The 30-byte write request; empty for an image type without a file name.
std::vector<std::uint8_t> BuildWriteRequest(int nImageType, std::uint32_t nImageLength,
                                            std::uint16_t nChecksum);

class CTftpSocket {
public:
    // Engine states.
    static constexpr int STATE_NO_SOCKET = 0;
    static constexpr int STATE_SOCKET_READY = 1;
    static constexpr int STATE_READY = 2; // an image may be loaded; a transfer may start
    static constexpr int STATE_RUNNING = 3;
    // Transfer phases.
    static constexpr int PHASE_IDLE = 0;
    static constexpr int PHASE_REQUEST = 1;    // write request sent
    static constexpr int PHASE_DATA = 2;       // data blocks being sent
    static constexpr int PHASE_FINAL_WAIT = 3; // last block acknowledged, timer 103 running

    explicit CTftpSocket(ITftpHost& host, const CTimings& timings = DefaultTimings());
    CTftpSocket(const CTftpSocket&) = delete;
    CTftpSocket& operator=(const CTftpSocket&) = delete;

    // The host's socket was created (or not: SocketFailed).
    void SetSocketReady(bool bReady);

    // Takes an image file (image and checksum trailer) and checks it with
    // CheckImage against the access point's firmware version text. Reports Cleared
    // first. A file shorter than the trailer or longer than
    // kMaxImageFileSize is refused like an empty one (ImageBadChecksum) and leaves
    // no image loaded. Does nothing and returns false without a socket or while
    // a transfer runs. True only for an image that may be sent.
    bool LoadImage(std::span<const std::uint8_t> file, const std::string& strApVersion);

    // Checks the loaded image: version text, version against the access point's
    // firmware, checksum trailer. Only an image that passed may be sent.
    bool CheckImage(const std::string& strApVersion);

    // Starts sending the loaded image to strHost (dotted IPv4) at nPort. Refused
    // with OnTransferEnd(NoImage) without an accepted image and with
    // OnTransferEnd(NoAddress) for an empty address; ignored while a transfer runs.
    void BeginUpgrade(const std::string& strHost, int nPort);

    // One datagram from strAddress:nPort (at most kTftpMaxDatagram bytes are looked at).
    void OnReceive(const std::string& strAddress, int nPort,
                   std::span<const std::uint8_t> datagram);

    // The text of the last error packet from the access point, its bytes as sent (device
    // text: Latin-1, possibly control characters); empty when it had none.
    const std::string& PeerErrorText() const { return m_strPeerError; }

    // Timer nTimerId fired; IDs other than 101-103 are not the engine's and are left alone.
    void OnTransferTimer(int nTimerId);

    // Stops a running transfer at once: kills its timers, no event, no OnTransferEnd.
    void CancelTransfer();

    int EngineState() const { return m_nEngineState; }
    int Phase() const { return m_nPhase; }
    bool IsTransferRunning() const { return m_nEngineState == STATE_RUNNING; }
    bool HasAcceptedImage() const { return m_bImageAccepted; }
    std::uint32_t ImageLength() const { return m_nImageLength; }
    std::uint32_t BytesAcknowledged() const { return static_cast<std::uint32_t>(m_nOffset); }
    const std::string& Host() const { return m_strHost; }
    int Block() const { return m_nBlock; }

private:
    void Report(ETftpEvent eEvent);
    void Report(const CTftpEvent& event);
    // Takes an error packet's text and reports why the transfer ends.
    void ReportPeerError(std::span<const std::uint8_t> datagram);
    void StartTransfer();
    void SendWriteRequest();
    void SendNextBlock();
    void EndTransfer(ETftpOutcome eOutcome);
    void SetTransferTimer(int nTimerId, int nMilliseconds);
    void KillTransferTimer(int nTimerId);

    ITftpHost& m_host;
    CTimings m_timings;

    std::string m_strHost;
    int m_nPort = 0;
    int m_nOffset = 0;
    int m_nAttempts = 0;
    int m_nPacketLength = 0;
    int m_nBlock = 0;
    int m_nDataLength = 0;
    int m_nPhase = PHASE_IDLE;
    int m_nEngineState = STATE_NO_SOCKET;
    int m_nImageType = TFTP_IMAGE_FIRMWARE;
    std::array<std::uint8_t, 4 + kTftpBlockSize> m_dataPacket{};
    std::uint32_t m_nImageLength = 0;
    bool m_bImageAccepted = false;
    std::vector<std::uint8_t> m_image; // the file as read, trailer included
    std::string m_strPeerError;
};

// The longest error text kept from an error packet.
inline constexpr std::size_t kTftpMaxErrorText = 255;

} // namespace orvan

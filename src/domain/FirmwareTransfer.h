// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// What a firmware image and its transfer are, in the words every layer shares: the engine
// (firmware/) reports with them, operations/ runs it, and the front ends word them.

namespace orvan {

// Image bytes one data block carries.
inline constexpr int kTftpBlockSize = 512;

// The version text found in an image.
struct CImageVersion {
    std::size_t nOffset = 0; // where "802.11" starts
    int nMajor = 0;
    int nMinor = 0;
};

// What the check of an image file found, in the order it looks.
enum class EImageCheck {
    Ok,
    BadSize,        // fewer than the trailer's or more than the largest image file's bytes
    NoVersion,      // no version text in the image
    VersionRefused, // firmware before 1.4 cannot take an image of a later minor version
    BadChecksum,    // the trailer does not match the image
};

// How a transfer (or an attempt to start one) ended.
enum class ETftpOutcome {
    Completed,           // every block acknowledged and the final wait over
    NoImage,             // start without an accepted image
    NoAddress,           // start with an empty address
    PeerError,           // the access point sent an error packet (its text in the event)
    RequestUnanswered,   // the write request went unanswered every attempt
    BlockUnacknowledged, // a data block went unacknowledged every attempt
};

// What the engine has to report as it goes; the front end words it.
enum class ETftpEvent {
    Cleared,                   // nothing to report (a new image is being looked at)
    SocketFailed,              // the host has no socket to send with
    ImageVersion,              // the image's version: m_nMajor, m_nMinor
    ImageBadChecksum,          // the image's trailer does not match, or the file is no image
    ImageVersionRefused,       // the access point's firmware cannot take this image
    NoAddress,                 // a start without the access point's address
    NoImage,                   // a start without an image that passed its check
    ForeignDatagram,           // a datagram from elsewhere: m_strAddress, m_nPort
    RequestAcknowledged,       // the access point took the write request
    LastBlockAcknowledged,     // the last block: m_nBlock, m_nBytes; the final wait begins
    UnexpectedAcknowledgement, // an acknowledgement while no transfer runs: m_nBlock
    RequestUnanswered,         // the write request went unanswered every attempt
    BlockUnacknowledged,       // block m_nBlock went unacknowledged every attempt
    PeerError,                 // an error packet: m_strPeerText, its text as sent (may be empty)
    FinalWaitOver,             // the wait after the last block is over: the transfer is done
};

struct CTftpEvent {
    ETftpEvent m_eEvent = ETftpEvent::Cleared;
    int m_nBlock = 0;
    std::uint32_t m_nBytes = 0; // image bytes acknowledged
    std::string m_strAddress;
    int m_nPort = 0;
    int m_nMajor = 0;
    int m_nMinor = 0;
    // Device text: Latin-1, possibly control characters.
    std::string m_strPeerText;
};

// What the engine needs from whoever runs it. Every call is made from inside one of the
// engine's own calls, on the caller's thread. A host may cancel the transfer from OnProgress,
// and start another or load an image from OnTransferEnd; it calls nothing else of the engine
// from inside these.
class ITftpHost {
public:
    virtual ~ITftpHost() = default;

    // Sends one datagram; a failure is the host's to report (the engine's timers retry).
    virtual void SendDatagram(const std::string& strHost, int nPort,
                              std::span<const std::uint8_t> packet) = 0;
    // Arms (or re-arms) timer nTimerId to fire after nMilliseconds, then every
    // nMilliseconds until killed; the host then hands the timer back to the engine.
    // The engine kills a timer whenever it fires, so a one-shot timer serves too.
    virtual void SetTransferTimer(int nTimerId, int nMilliseconds) = 0;
    virtual void KillTransferTimer(int nTimerId) = 0;
    // What happened, for the status line (Cleared clears it).
    virtual void OnTransferEvent(const CTftpEvent& event) = 0;
    // Image bytes the access point has acknowledged, of nImageLength.
    virtual void OnProgress(std::uint32_t nAcknowledged, std::uint32_t nImageLength) = 0;
    // The transfer ended, or a start was refused; the engine is ready for another start.
    virtual void OnTransferEnd(ETftpOutcome eOutcome) = 0;
};

} // namespace orvan

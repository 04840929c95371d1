// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "common/Timings.h"
#include "domain/FirmwareTransfer.h"

// A firmware transfer driven from someone else's event loop (the desktop program's): the
// host moves the datagrams and runs the timers, the protocol stays here. The command line
// and the fleet use UpgradeFirmware (operations/Firmware.h), which runs its own loop.

namespace orvan {

class CTftpSocket;

// The longest datagram a host needs to read for a transfer.
inline constexpr std::size_t kTransferMaxDatagram = 1518;

class CFirmwareTransfer {
public:
    explicit CFirmwareTransfer(ITftpHost& host, const CTimings& timings = DefaultTimings());
    ~CFirmwareTransfer();
    CFirmwareTransfer(const CFirmwareTransfer&) = delete;
    CFirmwareTransfer& operator=(const CFirmwareTransfer&) = delete;

    // The host's socket was created (or not: SocketFailed is reported).
    void SetSocketReady(bool bReady);
    bool HasSocket() const;

    // Takes an image file (image and checksum trailer) and checks it against the access
    // point's firmware version text; true only for an image that may be sent. An empty file
    // takes the image loaded before away. Refused without a socket or while a transfer runs.
    bool LoadImage(std::span<const std::uint8_t> file, const std::string& strApVersion);
    bool HasAcceptedImage() const;

    // Starts sending the loaded image to strHost (dotted IPv4) at nPort; ignored while a
    // transfer runs, refused (OnTransferEnd) without an image or an address.
    void BeginUpgrade(const std::string& strHost, int nPort);
    bool IsTransferRunning() const;
    // Stops a running transfer at once: no event, no OnTransferEnd.
    void CancelTransfer();

    // What the host's socket received, and which of the transfer's timers fired.
    void OnReceive(const std::string& strAddress, int nPort,
                   std::span<const std::uint8_t> datagram);
    void OnTimer(int nTimerId);

private:
    std::unique_ptr<CTftpSocket> m_pEngine;
};

} // namespace orvan

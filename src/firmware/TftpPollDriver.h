// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <netinet/in.h>

#include "common/Timings.h"
#include "firmware/TftpSocket.h"

// Runs the transfer engine on one UDP socket, for the command line
// and the tests: blocking, bounded by a deadline.

namespace orvan {

struct CTftpRunResult {
    // How the engine ended; empty when the run stopped before it did.
    std::optional<ETftpOutcome> oOutcome;
    // The deadline passed first; the transfer was cancelled.
    bool bDeadlineExpired = false;
    // Why the run could not go on (socket, address, port), or the last send
    // failure of a transfer that did not complete; empty otherwise.
    std::string strError;

    bool Completed() const { return oOutcome == ETftpOutcome::Completed; }
};

class CTftpPollDriver final : private ITftpHost {
public:
    explicit CTftpPollDriver(const CTimings& timings = DefaultTimings());
    ~CTftpPollDriver() override;
    CTftpPollDriver(const CTftpPollDriver&) = delete;
    CTftpPollDriver& operator=(const CTftpPollDriver&) = delete;

    // Every event as the engine reports it.
    void SetEventHandler(std::function<void(const CTftpEvent&)> fnEvent);
    // Bytes acknowledged of the image length, at the start and after every block.
    void SetProgressHandler(std::function<void(std::uint32_t, std::uint32_t)> fnProgress);

    // Creates the UDP socket on strLocalAddress (dotted IPv4; "" for any
    // address), any port. On failure the engine reports SocketFailed and strError says why.
    bool Open(const std::string& strLocalAddress, std::string& strError);
    bool IsOpen() const { return m_nSocket >= 0; }
    // The socket's local port, 0 when not open.
    int LocalPort() const;

    // Loads and checks an image file (see CTftpSocket::LoadImage).
    bool LoadImage(std::span<const std::uint8_t> file, const std::string& strApVersion);

    // Sends the loaded image to strHost (dotted IPv4) at nPort (the TFTP port
    // setting) and runs until the engine reports the end or nDeadlineMs pass.
    CTftpRunResult Run(const std::string& strHost, int nPort, int nDeadlineMs);

    // The engine's last event (Cleared before the first).
    const CTftpEvent& LastEvent() const { return m_lastEvent; }
    CTftpSocket& Engine() { return m_engine; }

private:
    using Clock = std::chrono::steady_clock;
    struct CTimer {
        Clock::time_point due;
        std::chrono::milliseconds interval;
    };

    void SendDatagram(const std::string& strHost, int nPort,
                      std::span<const std::uint8_t> packet) override;
    void SetTransferTimer(int nTimerId, int nMilliseconds) override;
    void KillTransferTimer(int nTimerId) override;
    void OnTransferEvent(const CTftpEvent& event) override;
    void OnProgress(std::uint32_t nAcknowledged, std::uint32_t nImageLength) override;
    void OnTransferEnd(ETftpOutcome eOutcome) override;

    // Waits at most wait for one datagram and hands it to the engine; false on a socket
    // failure (strError says which).
    bool ReceiveOne(Clock::duration wait, std::string& strError);
    void FireDueTimers();
    void DrainSocket();

    CTftpSocket m_engine;
    int m_nSocket = -1;
    // The socket's receive time-out as last set; zero before the first wait.
    std::chrono::microseconds m_receiveTimeout{0};
    std::vector<std::uint8_t> m_receiveBuffer;
    // The access point of the running transfer, parsed once, and its address as text.
    sockaddr_in m_peer{};
    std::string m_strPeer;
    std::map<int, CTimer> m_timers;
    std::optional<ETftpOutcome> m_oOutcome;
    CTftpEvent m_lastEvent;
    std::string m_strSendError;
    std::function<void(const CTftpEvent&)> m_fnEvent;
    std::function<void(std::uint32_t, std::uint32_t)> m_fnProgress;
};

} // namespace orvan

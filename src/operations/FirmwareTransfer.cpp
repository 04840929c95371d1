// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/FirmwareTransfer.h"

#include "firmware/TftpSocket.h"

namespace orvan {

// The build stops here if the datagram size the header publishes to hosts ever differs from the
// size the TFTP engine works with, so a host that sizes its reads by kTransferMaxDatagram always
// has room for a whole datagram.
static_assert(kTransferMaxDatagram == kTftpMaxDatagram);

// The host and timings are handed to the engine, which does all the protocol work; every method
// below forwards to it unchanged.
CFirmwareTransfer::CFirmwareTransfer(ITftpHost& host, const CTimings& timings)
    : m_pEngine(std::make_unique<CTftpSocket>(host, timings)) {}

CFirmwareTransfer::~CFirmwareTransfer() = default;

void CFirmwareTransfer::SetSocketReady(bool bReady) {
    m_pEngine->SetSocketReady(bReady);
}

bool CFirmwareTransfer::HasSocket() const {
    // Any engine state other than STATE_NO_SOCKET counts as having a socket.
    return m_pEngine->EngineState() != CTftpSocket::STATE_NO_SOCKET;
}

bool CFirmwareTransfer::LoadImage(std::span<const std::uint8_t> file,
                                  const std::string& strApVersion) {
    return m_pEngine->LoadImage(file, strApVersion);
}

bool CFirmwareTransfer::HasAcceptedImage() const {
    return m_pEngine->HasAcceptedImage();
}

void CFirmwareTransfer::BeginUpgrade(const std::string& strHost, int nPort) {
    m_pEngine->BeginUpgrade(strHost, nPort);
}

bool CFirmwareTransfer::IsTransferRunning() const {
    return m_pEngine->IsTransferRunning();
}

void CFirmwareTransfer::CancelTransfer() {
    m_pEngine->CancelTransfer();
}

void CFirmwareTransfer::OnReceive(const std::string& strAddress, int nPort,
                                  std::span<const std::uint8_t> datagram) {
    m_pEngine->OnReceive(strAddress, nPort, datagram);
}

void CFirmwareTransfer::OnTimer(int nTimerId) {
    // The timer id is passed on as it came; this class keeps no timer state of its own.
    m_pEngine->OnTransferTimer(nTimerId);
}

} // namespace orvan

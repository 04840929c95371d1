// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>

#include <QObject>
#include <QString>

#include "common/Timings.h"
#include "domain/FirmwareTransfer.h"
#include "operations/FirmwareTransfer.h"

class QTimer;
class QUdpSocket;

namespace orvan {

// The status line's words for what the transfer reports, from the string table; a peer's
// error text is shown with every byte outside printable ASCII as \xHH. Empty for Cleared.
std::string TransferEventText(const CTftpEvent& event);

// Runs the firmware transfer in the GUI's event loop: its datagrams go through a
// QUdpSocket and its timers are QTimers. What the transfer reports comes out as
// signals, worded; the end of a transfer is queued, so that whoever hears it may
// show a message box without the transfer still on the stack.
class CQtTftpHost : public QObject, private ITftpHost {
    Q_OBJECT
public:
    explicit CQtTftpHost(const CTimings& timings = DefaultTimings(), QObject* pParent = nullptr);
    ~CQtTftpHost() override;

    // Creates the UDP socket (any local address and port) and tells the engine
    // whether it has one.
    bool Open();
    void Close();
    // The socket's local port; 0 without a socket.
    int LocalPort() const;

    CFirmwareTransfer& Engine() { return m_engine; }
    // The last event the transfer reported (Cleared before the first).
    const CTftpEvent& LastEvent() const { return m_lastEvent; }

signals:
    void StatusChanged(const QString& strText);
    void Progress(quint32 nAcknowledged, quint32 nImageLength);
    // ETftpOutcome as an int.
    void TransferEnded(int nOutcome);
    // A timer of the engine fired and the engine has handled it.
    void TimerHandled(int nTimerId);

private:
    void SendDatagram(const std::string& strHost, int nPort,
                      std::span<const std::uint8_t> packet) override;
    void SetTransferTimer(int nTimerId, int nMilliseconds) override;
    void KillTransferTimer(int nTimerId) override;
    void OnTransferEvent(const CTftpEvent& event) override;
    void OnProgress(std::uint32_t nAcknowledged, std::uint32_t nImageLength) override;
    void OnTransferEnd(ETftpOutcome eOutcome) override;

    void OnReadyRead();
    void OnTimer(int nTimerId);

    CFirmwareTransfer m_engine;
    CTftpEvent m_lastEvent;
    QUdpSocket* m_pSocket = nullptr;
    std::map<int, QTimer*> m_timers;
};

} // namespace orvan

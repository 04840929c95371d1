// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>

#include <QObject>
#include <QString>

#include "common/Timings.h"
#include "firmware/TftpSocket.h"

class QTimer;
class QUdpSocket;

namespace orvan {

// Runs the firmware transfer engine in the GUI's event loop: its datagrams go
// through a QUdpSocket and its timers are QTimers. What the engine reports comes
// out as signals; the end of a transfer is queued, so that whoever hears it may
// show a message box without the engine still on the stack.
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

    CTftpSocket& Engine() { return m_engine; }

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
    void SetStatus(const std::string& strText) override;
    void OnProgress(std::uint32_t nAcknowledged, std::uint32_t nImageLength) override;
    void OnTransferEnd(ETftpOutcome eOutcome) override;

    void OnReadyRead();
    void OnTimer(int nTimerId);

    CTftpSocket m_engine;
    QUdpSocket* m_pSocket = nullptr;
    std::map<int, QTimer*> m_timers;
};

} // namespace orvan

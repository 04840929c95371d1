// SPDX-License-Identifier: GPL-3.0-or-later
// The firmware transfer as the command line runs it (the engine on its poll() driver),
// timed from the write request to the acknowledgement of the last image byte; and a
// UDP ping-pong on loopback that gives the floor: one round trip per packet.

#include <arpa/inet.h>
#include <csignal>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <optional>

#include "BenchCommon.h"
#include "firmware/TftpPollDriver.h"

using namespace orvan;
using namespace orvan::bench;

namespace {

// One transfer; the time in microseconds, or nothing when it did not complete.
// nLocalPort gets the port it was sent from.
std::optional<double> TimeTransfer(const std::vector<std::uint8_t>& file,
                                   const std::string& strApVersion, const std::string& strHost,
                                   int nPort, int& nLocalPort) {
    CTimings timings = DefaultTimings();
    // The fixed wait after the last block is not part of the transfer: keep it short so
    // that a run ends soon after the last acknowledgement.
    timings.nTftpFinishMs = 1;
    CTftpPollDriver driver(timings);
    std::string strError;
    if (!driver.Open("127.0.0.1", strError)) {
        std::fprintf(stderr, "open: %s\n", strError.c_str());
        return std::nullopt;
    }
    nLocalPort = driver.LocalPort();
    if (!driver.LoadImage(file, strApVersion)) {
        std::fprintf(stderr, "image refused: event %d\n",
                     static_cast<int>(driver.LastEvent().m_eEvent));
        return std::nullopt;
    }
    std::optional<Clock::time_point> lastAck;
    driver.SetProgressHandler([&](std::uint32_t nAcknowledged, std::uint32_t nLength) {
        if (nLength > 0 && nAcknowledged == nLength && !lastAck)
            lastAck = Clock::now();
    });
    const Clock::time_point start = Clock::now();
    const CTftpRunResult result = driver.Run(strHost, nPort, 60000);
    if (!result.Completed() || !lastAck) {
        std::fprintf(stderr, "transfer failed: %s (event %d)\n", result.strError.c_str(),
                     static_cast<int>(driver.LastEvent().m_eEvent));
        return std::nullopt;
    }
    return MicrosecondsSince(start, *lastAck);
}

// Round trips of a 516-byte datagram answered by a 4-byte one (a data block and its
// acknowledgement) between this process and a forked echo on strAddress.
std::vector<double> PingPong(const std::string& strAddress, int nPings) {
    std::vector<double> samples;
    const int nServer = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    inet_pton(AF_INET, strAddress.c_str(), &address.sin_addr);
    socklen_t nLength = sizeof address;
    if (nServer < 0 || bind(nServer, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(nServer, reinterpret_cast<sockaddr*>(&address), &nLength) != 0) {
        std::perror("ping-pong socket");
        return samples;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        return samples;
    }
    if (pid == 0) {
        // The echo: answers until told to stop, or 60 s of silence.
        alarm(120);
        std::uint8_t buffer[2048];
        for (;;) {
            pollfd fd{nServer, POLLIN, 0};
            if (poll(&fd, 1, 60000) <= 0)
                _exit(1);
            sockaddr_in peer{};
            socklen_t nPeer = sizeof peer;
            const ssize_t n = recvfrom(nServer, buffer, sizeof buffer, 0,
                                       reinterpret_cast<sockaddr*>(&peer), &nPeer);
            if (n == 1)
                _exit(0);
            if (n > 0)
                sendto(nServer, buffer, 4, 0, reinterpret_cast<sockaddr*>(&peer), nPeer);
        }
    }
    close(nServer);
    const int nClient = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (nClient < 0 ||
        connect(nClient, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        std::perror("ping-pong client");
    } else {
        std::uint8_t packet[516] = {0, 3};
        std::uint8_t answer[64];
        for (int i = 0; i < nPings; ++i) {
            const Clock::time_point start = Clock::now();
            if (send(nClient, packet, sizeof packet, 0) < 0)
                break;
            pollfd fd{nClient, POLLIN, 0};
            if (poll(&fd, 1, 2000) <= 0 || recv(nClient, answer, sizeof answer, 0) <= 0)
                continue;
            samples.push_back(MicrosecondsSince(start, Clock::now()));
        }
        send(nClient, packet, 1, 0);
        close(nClient);
    }
    int nStatus = 0;
    for (int i = 0; i < 50 && waitpid(pid, &nStatus, WNOHANG) == 0; ++i)
        usleep(20000);
    if (waitpid(pid, &nStatus, WNOHANG) == 0) {
        kill(pid, SIGTERM);
        waitpid(pid, &nStatus, 0);
    }
    return samples;
}

} // namespace

int main(int argc, char** argv) {
    const std::string strHost = Option(argc, argv, "--host", "127.0.0.2");
    const int nPort = IntOption(argc, argv, "--port", 0);
    const std::string strImage = Option(argc, argv, "--image");
    const std::string strApVersion = Option(argc, argv, "--ap-version", "2.0");
    const int nRuns = IntOption(argc, argv, "--runs", 1);
    const int nPings = IntOption(argc, argv, "--rtt-pings", 0);
    const std::string strRttAddress = Option(argc, argv, "--rtt-address", "127.0.0.1");
    RequireLoopback(strHost);
    RequireLoopback(strRttAddress);

    if (nPings > 0) {
        const std::vector<double> samples = PingPong(strRttAddress, nPings);
        if (samples.empty())
            return 1;
        PrintStats("udp_rtt", "us", Summarise(samples));
    }
    if (nRuns > 0 && nPort > 0) {
        std::ifstream in(strImage, std::ios::binary);
        const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)),
                                             std::istreambuf_iterator<char>());
        if (file.empty()) {
            std::fprintf(stderr, "cannot read the image %s\n", strImage.c_str());
            return 2;
        }
        std::vector<double> samples;
        std::string strPorts;
        for (int i = 0; i < nRuns; ++i) {
            int nLocalPort = 0;
            const std::optional<double> dUs =
                TimeTransfer(file, strApVersion, strHost, nPort, nLocalPort);
            if (!dUs)
                return 1;
            samples.push_back(*dUs);
            strPorts += (strPorts.empty() ? "" : ", ") + std::to_string(nLocalPort);
        }
        PrintStats("transfer", "us", Summarise(samples),
                   "\"image_bytes\": " + std::to_string(file.size() - 2) + ", \"local_ports\": [" +
                       strPorts + "]");
    }
    return 0;
}

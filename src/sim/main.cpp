// SPDX-License-Identifier: GPL-3.0-or-later
// orvanap-sim: simulated access points on loopback, speaking SNMP and the firmware transfer.

#include <csignal>
#include <cstdio>
#include <iostream>

#include <CLI/CLI.hpp>

#include "sim/SimFirmware.h"
#include "sim/SimLab.h"
#include "sim/SimServer.h"

namespace {
// Set only by OnSignal and read by the server through the pointer given to Run. It must be a
// volatile sig_atomic_t to be written safely from a signal handler.
volatile std::sig_atomic_t g_bStop = 0;
void OnSignal(int) {
    g_bStop = 1;
}
} // namespace

// Parses the options, handles --make-image on its own, checks the option combinations, builds the
// list of access points, applies the global flags to each one, then starts and runs the server.
// Usage errors exit with 2, runtime failures with 1.
int main(int argc, char** argv) {
    using namespace orvan::sim;
    CLI::App app{"orvanap-sim: simulated wireless access points on loopback addresses.\n"
                 "Without --ap or --count it runs three: 127.0.0.2 (firmware 1.3),\n"
                 "127.0.0.3 (1.4b.2) and 127.0.0.4 (2.0), password \"vindle\".\n"
                 "It answers get, get-next and set requests of SNMPv1."};
    // ORVANAP_VERSION must come from the build, because this file defines no such macro.
    app.set_version_flag("--version", std::string("orvanap-sim ") + ORVANAP_VERSION,
                         "Show the version and exit");
    CSimOptions options;
    std::vector<std::string> apSpecs;
    // 0 means "not given", which is safe because the range check below starts at 1.
    int nCount = 0;
    std::vector<std::string> makeImage;
    app.add_option("--ap", apSpecs,
                   "An access point: ADDR[,firmware=VER][,password=TEXT][,name=TEXT]"
                   "[,mac=AA:BB:CC:DD:EE:FF][,domain=CODE][,channel=N][,ssid=TEXT]"
                   "[,preamble=1|2][,ignore=OBJECT]... (repeatable; ignore as --ignore-writes, "
                   "for this one)");
    app.add_option("--count", nCount, "Run N generated access points on 127.0.0.2 and up")
        ->check(CLI::Range(1, 2000));
    // capture_default_str shows in the help the default already held in options.
    app.add_option("--broadcast", options.strBroadcast, "Broadcast address to listen on")
        ->capture_default_str();
    app.add_option("--snmp-port", options.nSnmpPort, "SNMP port")
        ->check(CLI::Range(1, 65535))
        ->capture_default_str();
    app.add_option("--tftp-port", options.nTftpPort, "Firmware transfer port")
        ->check(CLI::Range(1, 65535))
        ->capture_default_str();
    // NonNegativeNumber accepts fractions, so a test can run for part of a second.
    app.add_option("--duration", options.dDurationSeconds,
                   "Stop after this many seconds (0: never)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--restart-ms", options.nRestartMs,
                   "How long a restart keeps an access point silent")
        ->check(CLI::Range(0, 600000))
        ->capture_default_str();
    app.add_option("--loss", options.dLoss, "Fraction of SNMP datagrams dropped")
        ->check(CLI::Range(0.0, 1.0));
    app.add_option("--delay-ms", options.nDelayMs, "Delay of every SNMP answer")
        ->check(CLI::Range(0, 60000));
    app.add_option("--tftp-loss", options.dTftpLoss, "Fraction of firmware datagrams dropped")
        ->check(CLI::Range(0.0, 1.0));
    app.add_option("--seed", options.nSeed, "Seed of the loss generator");
    // The range starts at 1, so the default value in options can never be given from the command
    // line.
    app.add_option("--reboot-after-requests", options.nRebootAfterRequests,
                   "Each access point restarts by itself once, right after it answered its N-th "
                   "SNMP request (counted from the start, every request it answered: gets, "
                   "get-nexts, sets, discovery; request N is handled and answered). It is "
                   "silent for --restart-ms, then answers again with what it holds (see "
                   "--forget-unsaved). Once only: the same command run again goes through")
        ->check(CLI::Range(1, 1000000000))
        ->type_name("N");
    app.add_option("--reboot-after-blocks", options.nRebootAfterBlocks,
                   "Each access point restarts by itself once, right after it acknowledged the "
                   "N-th firmware data block it took (counted from the start, a block sent "
                   "again counts once). The image in progress is lost: the firmware stays as "
                   "it was and the sender's next block is refused. Once only")
        ->check(CLI::Range(1, 1000000000))
        ->type_name("N");
    app.add_flag("--forget-unsaved", options.bForgetUnsaved,
                 "Settings, privacy settings and the MAC filter and table are held in working "
                 "memory until a restart request (sysReset, sysUpload), the factory defaults "
                 "or a new firmware stores them: with this flag a restart of --reboot-after-* "
                 "drops what was written since. Without it the access point keeps everything "
                 "written. The password is stored as soon as it is set");
    bool bNoPublic = false;
    bool bDropBadCommunity = false;
    app.add_flag("--no-public", bNoPublic,
                 "The read community \"public\" is unknown, as on an access point whose operator "
                 "removed it");
    app.add_flag("--drop-bad-community", bDropBadCommunity,
                 "Drop a request with an unknown community instead of answering "
                 "authorizationError, as most SNMPv1 agents do");
    app.add_flag("--plain-tftp", options.bPlainTftp,
                 "The firmware port refuses an upgrade as a plain TFTP server does: ERROR "
                 "\"Unknown mode\" from a new port");
    // The option pointer is kept so that --broadcast and --count can be declared as excluding lab
    // mode.
    CLI::Option* pLab = app.add_flag(
        "--lab", options.bLab,
        "Lab mode: access points given with --ap in the documentation and benchmark ranges "
        "(RFC 5737, RFC 2544), discovery heard on the limited broadcast and each subnet's "
        "broadcast address; refuses to start in the machine's initial network namespace");
    // CLI11 treats a combination with --lab as a parse error, reported by CLI11_PARSE before any
    // check below runs.
    app.get_option("--broadcast")->excludes(pLab);
    app.get_option("--count")->excludes(pLab);
    std::vector<std::string> ignoredWrites;
    // With the ',' delimiter, "--ignore-writes a,b" yields two names, and repeating the option
    // adds more.
    app.add_option("--ignore-writes", ignoredWrites,
                   "Sets of these objects are answered as taken, value echoed, but not stored, "
                   "as by a faulty firmware (repeatable)")
        ->delimiter(',')
        ->type_name("OBJECT[,OBJECT...]");
    app.add_option("--set-log", options.strSetLogPath,
                   "Append every set request an access point handles, taken or refused, to FILE "
                   "as one JSON line (for tests: holds secrets in the clear; created 0600)")
        ->type_name("FILE");
    app.add_option("--mib", options.strMibPath,
                   "MIB file (default: found beside the program or in ../share/orvanap)");
    // expected(3) makes CLI11 require exactly three values: version, size and file.
    app.add_option("--make-image", makeImage,
                   "Write a valid firmware image and exit: VERSION SIZE FILE")
        ->expected(3);
    // Returns from main on a parse error, --help or --version.
    CLI11_PARSE(app, argc, argv);

    // Checked before everything else, so the access point and lab options are ignored when an
    // image is made.
    if (!makeImage.empty()) {
        std::size_t nSize = 0;
        try {
            // std::stoul throws on text that does not start with a number and on overflow. Text
            // after the number is ignored, so "12kb" gives 12.
            nSize = std::stoul(makeImage[1]);
        } catch (...) {
            std::cerr << "orvanap-sim: SIZE must be a number of bytes\n";
            return 2;
        }
        std::string strError;
        if (!WriteFirmwareImage(makeImage[0], nSize, makeImage[2], strError)) {
            std::cerr << "orvanap-sim: " << strError << "\n";
            return 1;
        }
        return 0;
    }

    // Both options fill the same access point list, so giving both is refused as a usage error.
    if (nCount > 0 && !apSpecs.empty()) {
        std::cerr << "orvanap-sim: give either --ap or --count, not both\n";
        return 2;
    }
    if (options.bLab) {
        // Before anything is bound: outside a namespace of its own the lab could answer a
        // real network.
        std::string strWhy;
        // Checked before the server binds anything, as the comment above requires.
        if (!InLabNamespace(strWhy)) {
            std::cerr << "orvanap-sim: --lab refuses to start: " << strWhy << "\n";
            return 1;
        }
        if (apSpecs.empty()) {
            std::cerr << "orvanap-sim: --lab needs its access points given with --ap\n";
            return 2;
        }
    }
    // All names are checked before any --ap spec is parsed, so an unknown name stops the program
    // without touching the specs.
    for (const std::string& strName : ignoredWrites) {
        if (!IsSimObjectName(strName)) {
            std::cerr << "orvanap-sim: --ignore-writes: unknown object \"" << strName << "\"\n";
            return 2;
        }
    }
    for (const auto& strSpec : apSpecs) {
        CSimApConfig config;
        std::string strError;
        // Receives bLab so that each address can be checked against the lab's rules.
        if (!ParseApSpec(strSpec, config, strError, options.bLab)) {
            std::cerr << "orvanap-sim: --ap " << strSpec << ": " << strError << "\n";
            return 2;
        }
        options.accessPoints.push_back(config);
    }
    // Reached with a non-empty list only when no --ap was given, because both together were
    // refused above.
    if (nCount > 0)
        options.accessPoints = GeneratedAccessPoints(nCount);
    // The defaults apply when neither --ap nor --count produced any access point.
    if (options.accessPoints.empty())
        options.accessPoints = DefaultAccessPoints();
    // The global flags are applied after the list is final, so generated and default access points
    // get them too. The --ignore-writes names are added to any "ignore=" names from the access
    // point's own spec.
    for (CSimApConfig& config : options.accessPoints) {
        config.bPublicReads = !bNoPublic;
        config.bDropUnknownCommunity = bDropBadCommunity;
        config.ignoredWrites.insert(ignoredWrites.begin(), ignoredWrites.end());
    }

    // The handlers are installed before Start, so SIGINT or SIGTERM during start-up sets the flag
    // instead of killing the process.
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    CSimServer server(options);
    std::string strError;
    if (!server.Start(strError)) {
        std::cerr << "orvanap-sim: " << strError << "\n";
        return 1;
    }
    // std::endl flushes, so a test reading standard output sees "ready" only once Start has
    // succeeded.
    std::cout << "ready" << std::endl;
    // The value Run returns becomes the process exit status.
    return server.Run(&g_bStop);
}

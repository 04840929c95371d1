#include "cli/UpgradeCommand.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <vector>

#include "cli/AccessPoint.h"
#include "cli/ExitStatus.h"
#include "cli/SecretInput.h"
#include "cli/TextOutput.h"
#include "firmware/FirmwareImage.h"
#include "firmware/TftpPollDriver.h"
#include "res/StringTable.h"
#include "res/resource.h"

namespace orvan::cli {

namespace {

constexpr int PROGRESS_BAR_WIDTH = 30;

std::string ProgressBar(std::uint32_t nAcknowledged, std::uint32_t nLength) {
    const std::uint32_t nBlocks = nLength / kTftpBlockSize + 1;
    const std::uint32_t nSent = std::min(nAcknowledged / kTftpBlockSize, nBlocks);
    const int nPercent =
        nLength == 0 ? 100 : static_cast<int>(std::uint64_t{nAcknowledged} * 100 / nLength);
    const int nFilled = nPercent * PROGRESS_BAR_WIDTH / 100;
    return "[" + std::string(static_cast<std::size_t>(nFilled), '#') +
           std::string(static_cast<std::size_t>(PROGRESS_BAR_WIDTH - nFilled), '.') + "] " +
           std::to_string(nPercent) + "%  block " + std::to_string(nSent) + " of " +
           std::to_string(nBlocks);
}

// The whole file, if it is a regular file no larger than an image file may be.
bool ReadImageFile(const std::string& strPath, std::vector<std::uint8_t>& bytes,
                   std::string& strError) {
    if (!CheckRegularFile(strPath, strError))
        return false;
    std::error_code error;
    const std::uintmax_t nSize = std::filesystem::file_size(strPath, error);
    if (error) {
        strError = error.message();
        return false;
    }
    if (nSize < kImageTrailerSize || nSize > kMaxImageFileSize) {
        strError = "an image file has " + std::to_string(kImageTrailerSize) + " to " +
                   std::to_string(kMaxImageFileSize) + " bytes, this one " + std::to_string(nSize);
        return false;
    }
    std::ifstream file(strPath, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    if (!file.eof() && file.fail()) {
        strError = "it could not be read";
        return false;
    }
    if (bytes.size() != nSize) {
        strError = "it changed while it was read";
        return false;
    }
    return true;
}

} // namespace

CLI::App* CUpgradeCommand::Register(CLI::App& app) {
    CLI::App* pApp = app.add_subcommand(
        "upgrade", "Send a firmware image to an access point, checked first as the upgrade "
                   "dialog checks it");
    pApp->add_option("ADDR", m_strAddress, "The access point's IP address")
        ->type_name("ADDR")
        ->required();
    pApp->add_option("IMAGE", m_strImage, "The firmware image file (image and checksum)")
        ->type_name("FILE")
        ->required();
    pApp->add_option("--tftp-port", m_nTftpPort,
                     "UDP port the access point takes firmware images on")
        ->check(CLI::Range(1, 65535))
        ->capture_default_str();
    return pApp;
}

int CUpgradeCommand::Execute(CCliContext& context) {
    if (!IsSendableImagePath(m_strImage))
        return context.Fail(EXIT_USAGE, "The image file given is a configuration file: it can be "
                                        "checked but never sent as firmware.");
    std::vector<std::uint8_t> file;
    std::string strError;
    if (!ReadImageFile(m_strImage, file, strError))
        return context.Fail(EXIT_USAGE, "The image file given cannot be sent (" + strError + ").");

    CAccessPoint accessPoint(context);
    const int nStatus = accessPoint.Open(m_strAddress, EAccess::Write);
    if (nStatus != EXIT_DONE)
        return nStatus;
    CAPConfig config;
    if (!accessPoint.Manager().GetConfigurationValues(&config))
        return accessPoint.FailOperation(LoadString(IDS_READ_CONFIG_FAILED));
    context.ReportWarnings();

    CTftpPollDriver driver(context.Timings());
    driver.SetProgressHandler([&](std::uint32_t nAcknowledged, std::uint32_t nLength) {
        context.Progress("Upgrading " + accessPoint.Address() + " " +
                         ProgressBar(nAcknowledged, nLength));
    });
    if (!driver.Open("", strError))
        return context.Fail(EXIT_FAILED,
                            WithDetail(LoadString(IDS_SOCKET_CREATE_FAILED), strError));
    if (!driver.LoadImage(file, config.m_strFirmwareVersion)) {
        const std::string strStatus = driver.LastStatus();
        // No status means the image holds no version text.
        return context.Fail(EXIT_USAGE, strStatus.empty() ? "The file " + m_strImage +
                                                                " holds no firmware version text."
                                                          : strStatus);
    }
    const auto version = FindImageVersion(
        std::span<const std::uint8_t>(file.data(), file.size() - kImageTrailerSize));
    const std::string strVersion =
        version ? std::to_string(version->nMajor) + "." + std::to_string(version->nMinor) : "";

    // The engine gives up by itself after its attempts; the deadline only bounds the run
    // should it not.
    const CTimings& timings = context.Timings();
    const long long nBlocks = static_cast<long long>(file.size() / kTftpBlockSize) + 2;
    const long long nDeadlineMs =
        (nBlocks + 1) * kTftpMaxAttempts * timings.nTftpRetryMs + timings.nTftpFinishMs + 10000;
    const CTftpRunResult result =
        driver.Run(accessPoint.Address(), m_nTftpPort,
                   static_cast<int>(std::min<long long>(nDeadlineMs, 24LL * 3600 * 1000)));
    context.EndProgress();
    if (!result.Completed()) {
        const std::string strStatus = driver.LastStatus();
        if (result.oOutcome == ETftpOutcome::RequestUnanswered ||
            result.oOutcome == ETftpOutcome::BlockUnacknowledged)
            return context.Fail(EXIT_NO_ANSWER,
                                strStatus.empty() ? LoadString(IDS_TFTP_NO_ANSWER) : strStatus);
        return context.Fail(
            EXIT_FAILED,
            WithDetail(strStatus.empty() ? LoadString(IDS_TFTP_TRANSFER_FAILED) : strStatus,
                       result.bDeadlineExpired ? "the transfer took too long" : result.strError));
    }

    if (context.Json()) {
        PrintJson(context, {{"address", accessPoint.Address()},
                            {"image", JsonOutsideText(m_strImage)},
                            {"version", strVersion},
                            {"bytes", file.size() - kImageTrailerSize},
                            {"completed", true}});
    } else {
        context.Out() << LoadString(IDS_UPGRADE_COMPLETE) << '\n';
    }
    return EXIT_DONE;
}

} // namespace orvan::cli

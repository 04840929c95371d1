// SPDX-License-Identifier: GPL-3.0-or-later
#include "firmware/FirmwareImage.h"

#include <algorithm>
#include <cstring>

#include "common/FirmwareVersion.h"

namespace orvan {

std::uint16_t Checksum16(const std::uint8_t* pBytes, std::size_t nLength) {
    if (pBytes == nullptr || nLength < 2) {
        return 0xFFFF;
    }
    // Folding after every addition (subtract 65535 once the sum passes 65535) keeps the
    // sum in 1..65535 from its first non-zero word on, congruent to the plain total modulo
    // 65535: so one fold at the end gives the same value, without a branch per word (the
    // write request computes it again just before the first datagram goes out).
    std::uint64_t nTotal = 0;
    for (std::size_t i = 0; i + 1 < nLength; i += 2) {
        nTotal += static_cast<std::uint32_t>(pBytes[i]) |
                  (static_cast<std::uint32_t>(pBytes[i + 1]) << 8);
    }
    const std::uint64_t nSum = nTotal == 0 ? 0 : (nTotal - 1) % 65535 + 1;
    return static_cast<std::uint16_t>(~nSum & 0xFFFF);
}

std::uint16_t Checksum16(std::span<const std::uint8_t> bytes) {
    return Checksum16(bytes.data(), bytes.size());
}

namespace {

bool MatchesAt(std::span<const std::uint8_t> image, std::size_t nAt, const char* pszText) {
    const std::size_t nLength = std::strlen(pszText);
    return std::memcmp(image.data() + nAt, pszText, nLength) == 0;
}

bool IsDigit(std::uint8_t ch) {
    return ch >= '0' && ch <= '9';
}

} // namespace

std::optional<CImageVersion> FindImageVersion(std::span<const std::uint8_t> image) {
    if (image.size() < kImageVersionTextLength) {
        return std::nullopt;
    }
    // Offsets inside the text: "802.11" 0, "AP" 7, "Ver" 11, major 16, minor 18.
    for (std::size_t i = 0; i + kImageVersionTextLength <= image.size(); ++i) {
        if (MatchesAt(image, i, "802.11") && MatchesAt(image, i + 7, "AP") &&
            MatchesAt(image, i + 11, "Ver") && IsDigit(image[i + 16]) && IsDigit(image[i + 18])) {
            return CImageVersion{i, image[i + 16] - '0', image[i + 18] - '0'};
        }
    }
    return std::nullopt;
}

bool IsSendableImagePath(const std::string& strPath) {
    if (strPath.size() < 3) {
        return true;
    }
    const std::string strTail = strPath.substr(strPath.size() - 3);
    return strTail != "cfg" && strTail != "CFG";
}

CImageCheck CheckImageFile(std::span<const std::uint8_t> file, const std::string& strApVersion) {
    CImageCheck check;
    if (file.size() < kImageTrailerSize || file.size() > kMaxImageFileSize) {
        check.m_eCheck = EImageCheck::BadSize;
        return check;
    }
    const std::span<const std::uint8_t> image = file.first(file.size() - kImageTrailerSize);
    check.m_version = FindImageVersion(image);
    if (!check.m_version) {
        check.m_eCheck = EImageCheck::NoVersion;
        return check;
    }
    // Firmware before 1.4 cannot take an image of a later minor version.
    if (!ParseFirmwareVersion(strApVersion).TakesImageMinor(check.m_version->nMinor)) {
        check.m_eCheck = EImageCheck::VersionRefused;
        return check;
    }
    const std::size_t nTrailer = image.size();
    const auto nStored = static_cast<std::uint16_t>(file[nTrailer] | (file[nTrailer + 1] << 8));
    check.m_eCheck = nStored == Checksum16(image) ? EImageCheck::Ok : EImageCheck::BadChecksum;
    return check;
}

} // namespace orvan

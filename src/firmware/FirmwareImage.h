// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "domain/FirmwareTransfer.h"

// Firmware image files: the image itself followed by a two-byte checksum
// trailer, with a version text somewhere inside the image.

namespace orvan {

// The access point's receive buffer bounds a whole image file, trailer included.
inline constexpr std::size_t kMaxImageFileSize = 188420;
inline constexpr std::size_t kImageTrailerSize = 2;
inline constexpr std::size_t kMaxImageSize = kMaxImageFileSize - kImageTrailerSize;

// "802.11" ? "AP" ?? "Ver" ?? major ? minor: 19 bytes, '?' being any byte.
inline constexpr std::size_t kImageVersionTextLength = 19;

// 16-bit little-endian words summed with end-around carry, then complemented;
// an odd last byte is left out. Fewer than two bytes give 0xFFFF.
std::uint16_t Checksum16(const std::uint8_t* pBytes, std::size_t nLength);
std::uint16_t Checksum16(std::span<const std::uint8_t> bytes);

// The first version text in the image; never reads past its end.
std::optional<CImageVersion> FindImageVersion(std::span<const std::uint8_t> image);

struct CImageCheck {
    EImageCheck m_eCheck = EImageCheck::BadSize;
    std::optional<CImageVersion> m_version; // found before the fault, if it was
};

// Checks an image file (image and trailer) against the firmware version text of the
// access point it is for. Only an Ok image may be sent.
CImageCheck CheckImageFile(std::span<const std::uint8_t> file, const std::string& strApVersion);

// Configuration files ("...cfg") can be checked like images but are never sent.
bool IsSendableImagePath(const std::string& strPath);

} // namespace orvan

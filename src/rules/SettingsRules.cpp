// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/SettingsRules.h"

#include "common/TextScan.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace orvan {

// The parameter is long long, so a huge typed number is compared before any narrowing. In the
// range {10, 13}, 5 gives {ChannelOutOfRange, 10}, 20 gives {ChannelOutOfRange, 13}, and 11 gives
// {Ok, 11}. The final cast is safe only because the value lies inside an int range by then.
CChannelCheck CheckChannel(long long nChannel, CChannelRange range) {
    if (nChannel < range.m_nMin) {
        return {ERuleCheck::ChannelOutOfRange, range.m_nMin};
    }
    if (nChannel > range.m_nMax) {
        return {ERuleCheck::ChannelOutOfRange, range.m_nMax};
    }
    return {ERuleCheck::Ok, static_cast<int>(nChannel)};
}

CChannelCheck CheckChannelText(std::string_view strText, CChannelRange range) {
    const std::optional<int> nChannel = ReadLeadingInt(strText);
    // No leading number means m_nChannel stays nullopt, so the caller changes nothing.
    if (!nChannel) {
        return {ERuleCheck::ChannelNotNumeric, std::nullopt};
    }
    return CheckChannel(*nChannel, range);
}

ERuleCheck CheckRtsText(std::string_view strText) {
    // all_of is true on an empty range, so an empty field passes. A sign or a blank fails it.
    return std::ranges::all_of(strText, IsDecimalDigit) ? ERuleCheck::Ok
                                                        : ERuleCheck::RtsNotNumeric;
}

// The lower bound 0 is RTS_THRESHOLD_MIN, so ClampRtsThreshold and CheckRtsThreshold agree on what
// is allowed.
int ClampRtsThreshold(long long nValue) {
    return static_cast<int>(std::clamp<long long>(nValue, 0, RTS_THRESHOLD_MAX));
}

ERuleCheck CheckRtsThreshold(long long nValue) {
    return nValue < RTS_THRESHOLD_MIN || nValue > RTS_THRESHOLD_MAX ? ERuleCheck::RtsOutOfRange
                                                                    : ERuleCheck::Ok;
}

// Both values are widened before the multiply, so many steps cannot overflow an int. For example,
// 2300 with +1 gives 2364, which clamps to 2346, and 30 with -1 gives -34, which clamps to 0.
int StepRtsThreshold(int nValue, int nSteps) {
    return ClampRtsThreshold(static_cast<long long>(nValue) +
                             static_cast<long long>(nSteps) * RTS_SPIN_STEP);
}

std::array<COctetRange, 4> OctetRangesOf(EAddressField eField) {
    switch (eField) {
    case EAddressField::IpAddress:
        return {{{1, 223}, {0, 255}, {0, 255}, {1, 254}}};
    case EAddressField::SubnetMask:
        return {{{0, 255}, {0, 255}, {0, 255}, {0, 254}}};
    case EAddressField::Gateway:
        return {{{0, 223}, {0, 255}, {0, 255}, {0, 254}}};
    case EAddressField::OpenAddress:
        return {{{1, 223}, {0, 255}, {0, 255}, {0, 254}}};
    }
    // Only reached for a value outside the four enumerators; it then accepts any octet.
    return {{{0, 255}, {0, 255}, {0, 255}, {0, 255}}};
}

std::optional<CIpOctets> ParseDottedAddress(std::string_view strText) {
    CIpOctets octets{};
    std::size_t nPos = 0;
    for (std::size_t nOctet = 0; nOctet < octets.size(); ++nOctet) {
        if (nOctet > 0) {
            if (nPos >= strText.size() || strText[nPos] != '.') {
                return std::nullopt;
            }
            ++nPos;
        }
        std::size_t nDigits = 0;
        int nValue = 0;
        // At most three digits are read per octet. If a fourth digit follows, the check below
        // refuses the text, so "1234.0.0.1" fails instead of splitting.
        while (nPos < strText.size() && IsDecimalDigit(strText[nPos]) && nDigits < 3) {
            nValue = nValue * 10 + (strText[nPos] - '0');
            ++nPos;
            ++nDigits;
        }
        // "0" alone is allowed, but "01" or "007" is refused. "256" fails the >255 test.
        const bool bLeadingZero = nDigits > 1 && strText[nPos - nDigits] == '0';
        if (nDigits == 0 || nValue > 255 || bLeadingZero ||
            (nPos < strText.size() && IsDecimalDigit(strText[nPos]))) {
            return std::nullopt;
        }
        octets[nOctet] = nValue;
    }
    // This refuses anything after the fourth octet, such as a trailing blank, a fifth ".5" or a
    // port.
    if (nPos != strText.size()) {
        return std::nullopt;
    }
    return octets;
}

// This is lenient where ParseDottedAddress is strict. It stops at the first missing dot or number,
// leaving later octets 0. ScanDecimalInt allows blanks and signs, and values are clamped. For
// example, "300.-4.7" gives {255, 0, 7, 0}.
CIpOctets ScanDottedAddress(std::string_view strText) {
    CIpOctets octets{};
    std::size_t nPos = 0;
    for (std::size_t nOctet = 0; nOctet < octets.size(); ++nOctet) {
        if (nOctet > 0) {
            if (nPos >= strText.size() || strText[nPos] != '.') {
                break;
            }
            ++nPos;
        }
        const std::optional<int> nValue = ScanDecimalInt(strText, nPos);
        if (!nValue) {
            break;
        }
        octets[nOctet] = std::clamp(*nValue, 0, 255);
    }
    return octets;
}

std::string FormatDottedAddress(const CIpOctets& octets) {
    char szText[64];
    std::snprintf(szText, sizeof szText, "%d.%d.%d.%d", octets[0], octets[1], octets[2], octets[3]);
    return szText;
}

// std::array's < compares octets in order, which gives the numeric order. When exactly one side
// parses, it returns true only if A is the address, so every address sorts first.
bool DottedAddressLess(std::string_view strA, std::string_view strB) {
    const std::optional<CIpOctets> octetsA = ParseDottedAddress(strA);
    const std::optional<CIpOctets> octetsB = ParseDottedAddress(strB);
    if (octetsA && octetsB)
        return *octetsA < *octetsB;
    if (octetsA || octetsB)
        return octetsA.has_value();
    return strA < strB;
}

ERuleCheck CheckAddress(std::string_view strText, EAddressField eField) {
    const std::optional<CIpOctets> octets = ParseDottedAddress(strText);
    if (!octets) {
        return ERuleCheck::AddressMalformed;
    }
    return FindOctetOutOfRange(*octets, eField) ? ERuleCheck::OctetOutOfRange : ERuleCheck::Ok;
}

ERuleCheck CheckAddressInSubnet(std::string_view strAddress, std::string_view strMask) {
    const auto toNumber = [](const CIpOctets& octets) {
        std::uint32_t nValue = 0;
        for (const int nOctet : octets)
            nValue = (nValue << 8) | static_cast<std::uint32_t>(nOctet);
        return nValue;
    };
    const std::optional<CIpOctets> mask =
        strMask.empty() ? std::nullopt : ParseDottedAddress(strMask);
    const std::uint32_t nMask = mask ? toNumber(*mask) : 0;
    // A subnet mask is ones, then zeros: its complement plus one is a power of two.
    const std::uint32_t nHostBits = ~nMask;
    if (nMask == 0 || (nHostBits & (nHostBits + 1)) != 0)
        return CheckAddress(strAddress, EAddressField::OpenAddress);
    const std::optional<CIpOctets> address = ParseDottedAddress(strAddress);
    if (!address)
        return ERuleCheck::AddressMalformed;
    const COctetRange first = OctetRangesOf(EAddressField::OpenAddress)[0];
    if ((*address)[0] < first.m_nMin || (*address)[0] > first.m_nMax)
        return ERuleCheck::OctetOutOfRange;
    // Host bits all zero or all one: the subnet itself or its broadcast, where it has both.
    const std::uint32_t nHost = toNumber(*address) & nHostBits;
    if (nHostBits > 1 && (nHost == 0 || nHost == nHostBits))
        return ERuleCheck::OctetOutOfRange;
    return ERuleCheck::Ok;
}

std::optional<COctetOutOfRange> FindOctetOutOfRange(const CIpOctets& octets, EAddressField eField) {
    const std::array<COctetRange, 4> ranges = OctetRangesOf(eField);
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        if (octets[i] < ranges[i].m_nMin || octets[i] > ranges[i].m_nMax) {
            return COctetOutOfRange{i, ranges[i]};
        }
    }
    return std::nullopt;
}

ERuleCheck CheckSettingChange(ESettingField eField, const CFirmwareVersion& firmware) {
    if (CanChangeSetting(eField, firmware)) {
        return ERuleCheck::Ok;
    }
    // SSID broadcasting gets its own outcome; every other field refused by CanChangeSetting
    // reports NeedsNewFirmware.
    return eField == ESettingField::SsidBroadcast ? ERuleCheck::NoSsidBroadcastSwitch
                                                  : ERuleCheck::NeedsNewFirmware;
}

} // namespace orvan

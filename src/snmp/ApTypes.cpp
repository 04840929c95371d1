// SPDX-License-Identifier: GPL-3.0-or-later
#include "snmp/ApTypes.h"

namespace orvan {

namespace {
// Stores the value little-endian: 0x0102 puts 0x02 at nOffset and 0x01 at nOffset+1.
void PutWord(CMacBlock& block, std::size_t nOffset, uint16_t wValue) {
    block[nOffset] = static_cast<uint8_t>(wValue & 0xFF);
    block[nOffset + 1] = static_cast<uint8_t>(wValue >> 8);
}
// The inverse of PutWord: the lower byte comes first.
uint16_t GetWord(const CMacBlock& block, std::size_t nOffset) {
    return static_cast<uint16_t>(block[nOffset] | (block[nOffset + 1] << 8));
}
} // namespace

// Unknown, and any other value that matches no case, falls through to 0.
int WepModeToWire(EWepMode eMode) {
    switch (eMode) {
    case EWepMode::Bits64:
        return WEP_MODE_64;
    case EWepMode::Off:
        return WEP_MODE_OFF;
    case EWepMode::Bits128:
        return WEP_MODE_128;
    case EWepMode::Unknown:
        break;
    }
    return 0;
}

// Takes a long so that an integer read straight from an answer can be passed without narrowing.
EWepMode WepModeOfWire(long nValue) {
    switch (nValue) {
    case WEP_MODE_64:
        return EWepMode::Bits64;
    case WEP_MODE_OFF:
        return EWepMode::Off;
    case WEP_MODE_128:
        return EWepMode::Bits128;
    default:
        return EWepMode::Unknown;
    }
}

// The block is value-initialised, so a zero count, a zero index or an all-zero address really is
// zeros on the wire. Command, count and index go at offsets 0, 2 and 4.
CMacBlock MakeMacBlock(uint16_t wCommand, uint16_t wCount, uint16_t wIndex,
                       const CMacAddress& macAddress) {
    CMacBlock block{};
    PutWord(block, 0, wCommand);
    PutWord(block, 2, wCount);
    PutWord(block, 4, wIndex);
    // Copies the 6 address bytes into offsets 6 to 11, filling the block to its 12 bytes.
    for (std::size_t i = 0; i < macAddress.size(); ++i)
        block[6 + i] = macAddress[i];
    return block;
}

uint16_t MacBlockCommand(const CMacBlock& block) {
    return GetWord(block, 0);
}
uint16_t MacBlockCount(const CMacBlock& block) {
    return GetWord(block, 2);
}
uint16_t MacBlockIndex(const CMacBlock& block) {
    return GetWord(block, 4);
}

CMacAddress MacBlockAddress(const CMacBlock& block) {
    CMacAddress mac{};
    for (std::size_t i = 0; i < mac.size(); ++i)
        mac[i] = block[6 + i];
    return mac;
}

} // namespace orvan

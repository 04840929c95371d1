// SPDX-License-Identifier: GPL-3.0-or-later
#include "rules/PrivacyRules.h"

#include <algorithm>

#include "common/HexText.h"
#include "res/resource.h"

namespace orvan {

// Maps WEP modes to the WEP_INDEX_ values and string ids and back, and checks WEP key data read
// from an access point or typed by the user. The read checks return a message id, or 0 when
// accepted. The typed checks return an ERuleCheck. WepSendingKey picks the key a mode sends.
// CheckWepKeysGiven then requires that key to be typed or taken from a pass phrase.
int WepModeIndex(EWepMode eWepMode) {
    switch (eWepMode) {
    case EWepMode::Off:
        return WEP_INDEX_OFF;
    case EWepMode::Bits64:
        return WEP_INDEX_64;
    case EWepMode::Bits128:
        return WEP_INDEX_128;
    case EWepMode::Unknown:
        break;
    }
    // Unknown has no index and gets -1.
    return -1;
}

EWepMode WepModeOfIndex(int nIndex) {
    switch (nIndex) {
    case WEP_INDEX_OFF:
        return EWepMode::Off;
    case WEP_INDEX_64:
        return EWepMode::Bits64;
    case WEP_INDEX_128:
        return EWepMode::Bits128;
    default:
        return EWepMode::Unknown;
    }
}

unsigned WepModeTextId(EWepMode eWepMode) {
    switch (eWepMode) {
    case EWepMode::Off:
        return IDS_DISABLED;
    case EWepMode::Bits64:
        return IDS_WEP_64BIT;
    case EWepMode::Bits128:
        return IDS_WEP_128BIT;
    case EWepMode::Unknown:
        break;
    }
    // 0 stands for no text, the answer for Unknown.
    return 0;
}

bool IsHexDigits(std::string_view strText) {
    return std::ranges::all_of(strText, IsHexDigit);
}

// Returns 0 when the length read is accepted, else the message id for that key; a key number
// outside 1 to 4 is never refused.
unsigned CheckReadKeyLength(int nKeyNumber, std::size_t nKeyLength, std::size_t nKey1Length) {
    if (nKeyNumber < 1 || nKeyNumber > 4) {
        return 0;
    }
    bool bAccepted = false;
    if (nKeyNumber == 1) {
        bAccepted = nKeyLength == WEP64_KEY_DIGITS || nKeyLength == WEP128_KEY_DIGITS;
    } else {
        // Keys 2 to 4 pass at the 64-bit length, or at any length when key 1 has the 128-bit
        // length.
        bAccepted = nKeyLength == WEP64_KEY_DIGITS || nKey1Length == WEP128_KEY_DIGITS;
    }
    if (bAccepted) {
        return 0;
    }
    static constexpr unsigned kIds[] = {IDS_BAD_WEP_KEY1, IDS_BAD_WEP_KEY2, IDS_BAD_WEP_KEY3,
                                        IDS_BAD_WEP_KEY4};
    // nKeyNumber is 1 to 4 here, so the index runs 0 to 3.
    return kIds[static_cast<std::size_t>(nKeyNumber - 1)];
}

unsigned CheckReadDefaultKeyId(unsigned long nKeyId) {
    // Ids 0 to 4 pass, 0 included; 5 and above are refused.
    return nKeyId > 4 ? IDS_BAD_DEFAULT_KEY_ID : 0;
}

ERuleCheck CheckTypedWepKey(std::string_view strKey, EWepMode eWepMode) {
    std::size_t nDigits = 0;
    switch (WepModeIndex(eWepMode)) {
    case WEP_INDEX_64:
        nDigits = WEP64_KEY_DIGITS;
        break;
    case WEP_INDEX_128:
        nDigits = WEP128_KEY_DIGITS;
        break;
    // Off and Unknown take no key, so any text passes.
    default:
        return ERuleCheck::Ok;
    }
    // Digits are checked before length, so a key of the right length holding a non-hexadecimal
    // character is WepKeyNotHex.
    if (!IsHexDigits(strKey)) {
        return ERuleCheck::WepKeyNotHex;
    }
    return strKey.size() == nDigits ? ERuleCheck::Ok : ERuleCheck::WepKeyBadLength;
}

int WepSendingKey(int nModeIndex, int nDefaultKeyId) {
    switch (nModeIndex) {
    case WEP_INDEX_64:
        // 0 is taken as key 1, as the access point does.
        return nDefaultKeyId >= 1 && nDefaultKeyId <= static_cast<int>(WEP_KEY_COUNT)
                   ? nDefaultKeyId
                   : 1;
    case WEP_INDEX_128:
        // 128-bit always sends key 1, whatever the default key id.
        return 1;
    default:
        // 0 means no key is sent, for Off or any other index.
        return 0;
    }
}

ERuleCheck CheckWepKeysGiven(int nModeIndex, const CWepKeysGiven& given, int nDefaultKeyId) {
    const int nKey = WepSendingKey(nModeIndex, nDefaultKeyId);
    // It passes when no key is sent, when the keys come from a pass phrase, or when the sending
    // key was typed. For example, 64-bit with default key 3 needs m_typed[2].
    if (nKey == 0 || given.m_bFromPassPhrase || given.m_typed[static_cast<std::size_t>(nKey - 1)]) {
        return ERuleCheck::Ok;
    }
    return ERuleCheck::WepKeyNotGiven;
}

} // namespace orvan

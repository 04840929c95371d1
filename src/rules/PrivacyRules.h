// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "domain/WepMode.h"
#include "rules/DeviceText.h"
#include "rules/RuleCheck.h"

#include <array>
#include <cstddef>
#include <string_view>

// The WEP rules the manager, the dialogs and the command line share: key lengths, the
// mode list, the checks of keys read back from an access point, and of a key typed as
// one text (the command line). The pass phrase follows the device text rule
// (EDeviceTextField::PassPhrase).

namespace orvan {

inline constexpr std::size_t WEP64_KEY_DIGITS = 10;  // 5 bytes
inline constexpr std::size_t WEP128_KEY_DIGITS = 26; // 13 bytes
inline constexpr std::size_t WEP_KEY_COUNT = 4;

// Entries of the privacy dialog's WEP mode list; the dialog also ends with the
// index of its mode.
enum EWepModeIndex : int { WEP_INDEX_OFF = 0, WEP_INDEX_64 = 1, WEP_INDEX_128 = 2 };

// The list's index of a mode: 0, 1, 2 for off, 64-bit, 128-bit; -1 for Unknown.
int WepModeIndex(EWepMode eWepMode);
// The mode at an index of the list; Unknown for any index outside it.
EWepMode WepModeOfIndex(int nIndex);
// The privacy state text of a mode: IDS_DISABLED, IDS_WEP_64BIT or IDS_WEP_128BIT; 0
// (no text) for Unknown.
unsigned WepModeTextId(EWepMode eWepMode);

// True when every character is a hexadecimal digit (either case); true for "".
bool IsHexDigits(std::string_view strText);

// The length rule for keys read back from an access point: key 1 must have 10 or 26
// digits; keys 2 to 4 must have 10 unless key 1 has 26. Returns IDS_BAD_WEP_KEY1..4
// for key nKeyNumber (1-4) when its length is refused, else 0.
unsigned CheckReadKeyLength(int nKeyNumber, std::size_t nKeyLength, std::size_t nKey1Length);
// A default key ID read back above 4 is refused: IDS_BAD_DEFAULT_KEY_ID, else 0.
unsigned CheckReadDefaultKeyId(unsigned long nKeyId);

// For 64-bit WEP a key must be 10 hexadecimal digits; for 128-bit key 1 must be 26.
// WepKeyNotHex, WepKeyBadLength or Ok; with WEP off (or Unknown) no key is taken from
// input, so every text is Ok.
ERuleCheck CheckTypedWepKey(std::string_view strKey, EWepMode eWepMode);

// Where the keys an Apply writes come from. Every write with WEP on carries all four keys,
// and a key nobody gave goes as the zeros the fields start with.
struct CWepKeysGiven {
    // Made from a pass phrase that is not empty: all four keys for 64-bit, key 1 for 128-bit.
    bool m_bFromPassPhrase = false;
    // Typed whole: key k's 10 digits; for 128-bit, key 1 is the 26 digits of its layout.
    std::array<bool, WEP_KEY_COUNT> m_typed{};
};

// The key (1-4) WEP sends with for the mode list's index nModeIndex: key 1 for 128-bit, the
// default key for 64-bit; 0 with WEP off or for an index outside the list.
int WepSendingKey(int nModeIndex, int nDefaultKeyId);

// WEP on with a sending key of zeros nobody chose locks every station out, whether WEP is
// switched on, its key length changes or only the default key does. WepKeyNotGiven when
// nModeIndex is 64- or 128-bit and the sending key is neither made from a pass phrase nor
// typed whole; Ok otherwise (WEP off takes no keys).
ERuleCheck CheckWepKeysGiven(int nModeIndex, const CWepKeysGiven& given, int nDefaultKeyId);

} // namespace orvan

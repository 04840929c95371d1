// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "rules/PrivacyRules.h"

// WEP keys: the two pass-phrase generators, the checks of the privacy dialog's
// key fields, and the key work that Apply does before the keys are written. The key
// lengths, the mode list and the checks of keys read back are rules/PrivacyRules'.
// Keys are hexadecimal texts, two digits per byte.

namespace orvan {

// The key texts written when WEP is switched off.
inline constexpr std::string_view WEP_OFF_KEY = "0000000000";
// Appended to a 10-digit key 2, 3 or 4 in 128-bit mode, so every key is 26 digits.
inline constexpr std::string_view WEP128_KEY_PADDING = "0000000000000000";

// --- MD5 ---------------------------------------------------------------------

using CMd5Digest = std::array<std::uint8_t, 16>;

// MD5 (RFC 1321) through libcrypto; nullopt when the library refuses MD5 (a
// FIPS-only configuration, for example).
std::optional<CMd5Digest> ComputeMd5(std::span<const std::uint8_t> data);
std::optional<CMd5Digest> ComputeMd5(std::string_view strData);

// --- Generators --------------------------------------------------------------

// Four 64-bit keys of 10 lower-case hexadecimal digits from a pass phrase of any
// length; nullopt for an empty pass phrase (the keys stay as they were).
std::optional<std::array<std::string, 4>> Generate64BitKeys(std::string_view strPassPhrase);

// Key 1 of 128-bit mode, 26 lower-case hexadecimal digits: the first 13 bytes of the
// MD5 of the pass phrase repeated to 64 bytes. nullopt for an empty pass phrase or
// when MD5 is unavailable.
std::optional<std::string> Generate128BitKey(std::string_view strPassPhrase);

// --- Key fields ----------------------------------------------------------------
// The dialog shows the keys in 20 fields of two digits: field f (0-19) holds
// digits 2*(f%5) and 2*(f%5)+1 of key f/5. In the 128-bit layout the first 13
// of them (keys 1 and 2 whole, the first three fields of key 3) show key 1's 26
// digits in order.

inline constexpr int WEP_KEY_FIELDS = 20;
inline constexpr int WEP_FIELDS_PER_KEY = 5;
inline constexpr int WEP128_LAYOUT_FIELDS = 13;
// What a field shows while the keys are hidden.
inline constexpr std::string_view WEP_KEY_FIELD_MASK = "**";

struct CKeyFieldCheck {
    // False when the text is left alone (empty, "*" or "**"): nothing is stored.
    bool m_bStore = false;
    // An invalid character was replaced by 0: warn with m_nMessageId.
    bool m_bCorrected = false;
    unsigned m_nMessageId = 0; // IDS_INVALID_KEY_CHARACTER when corrected, else 0
    // The field's text afterwards: the text as typed, or the corrected pair.
    std::string m_strShown;
    // The two characters stored into the field's key when m_bStore.
    std::string m_strDigits;
};

// The check a key field's text gets on every change. A single character c stands
// for "0c"; every character that is not a hexadecimal digit becomes '0'. Only the
// first two characters count (the field holds two).
CKeyFieldCheck CheckKeyField(std::string_view strText);

// Writes strDigits into strKey from nPosition on; a key too short for them is first
// filled up with '0'.
void PutKeyDigits(std::string& strKey, std::size_t nPosition, std::string_view strDigits);

// Key number (0-3) and digit position of field nField (0-19).
inline constexpr int KeyOfField(int nField) {
    return nField / WEP_FIELDS_PER_KEY;
}
inline constexpr std::size_t PositionOfField(int nField) {
    return static_cast<std::size_t>(nField % WEP_FIELDS_PER_KEY) * 2;
}

// The 20 field texts of the 64-bit layout: each key's own digits, two per field
// (a field past a key's end gets what is left of it, possibly nothing).
std::array<std::string, WEP_KEY_FIELDS> KeyFieldTexts64(std::span<const std::string, 4> keys);
// The 13 field texts of the 128-bit layout: strKey1's digits, two per field.
std::array<std::string, WEP128_LAYOUT_FIELDS> KeyFieldTexts128(std::string_view strKey1);

// The keys the fields hold whole, from the fields that hold digits the user gave: in the
// 64-bit layout key k when its five fields do, in the 128-bit layout key 1 when the 13
// fields of the layout do (the other keys are then none the user gave).
std::array<bool, WEP_KEY_COUNT> KeysWholeInFields(const std::bitset<WEP_KEY_FIELDS>& given,
                                                  bool b128BitLayout);

// Enters strDigits (up to 26) as if typed into the 128-bit layout's fields: digits
// 0-9 go to key 1, 10-19 to key 2 and 20-25 to key 3, each at positions from 0.
void PutKeyIn128BitLayout(std::span<std::string, 4> keys, std::string_view strDigits);

// --- Apply -------------------------------------------------------------------------

// Which layout the key fields show after Apply's key work.
enum class EWepKeyShow { None, Layout64, Layout128 };

struct CWepApplyKeys {
    // The WEP mode to write; none when nothing may be written (a mode index outside the
    // list, or MD5 unavailable) and the keys are unchanged.
    std::optional<EWepMode> m_oWepMode;
    // Pass-phrase entry as it stands afterwards: 128-bit mode with an empty pass phrase
    // falls back to the digits in the fields.
    bool m_bPassPhraseMode = false;
    EWepKeyShow m_eShow = EWepKeyShow::None;
};

// The key work Apply does before it writes, for the mode list's index nModeIndex:
//  - off: all four keys become "0000000000";
//  - 64-bit: in pass-phrase mode the four generated keys (an empty pass phrase keeps
//    the keys); keys longer than 10 digits are cut to the 10 the fields show;
//  - 128-bit from a pass phrase: key 1 is generated and shown in the 128-bit layout,
//    which also puts its digits 10-19 into key 2 and 20-25 into key 3; a 10-digit key
//    2 then gets 16 zeros appended to keys 2, 3 and 4;
//  - 128-bit by hand: a 10-digit key 1 becomes key 1 + key 2 + the first 6 digits of
//    key 3, and keys 2 to 4 get 16 zeros appended; a key 1 of another length becomes
//    its first 10 digits + the first 10 of key 2 + the first 6 of key 3. Pieces
//    shorter than that are filled up with '0', so key 1 always has 26 digits.
// keys is the privacy record's four keys, changed in place.
CWepApplyKeys PrepareApplyKeys(int nModeIndex, bool bPassPhraseMode, std::string_view strPassPhrase,
                               std::span<std::string, 4> keys);

} // namespace orvan

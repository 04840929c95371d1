// SPDX-License-Identifier: GPL-3.0-or-later
#include "wep/WepKeys.h"

#include "common/HexText.h"
#include "res/resource.h"

#include <openssl/evp.h>

#include <algorithm>

namespace orvan {

namespace {

constexpr char kLowerHex[] = "0123456789abcdef";

// High nibble first: 0xA5 gives "a5".
void AppendHexByte(std::string& str, std::uint8_t byte) {
    str += kLowerHex[byte >> 4];
    str += kLowerHex[byte & 0x0F];
}

// The first nCount characters of str, filled up with '0' when str is shorter.
std::string Piece(std::string_view str, std::size_t nCount) {
    // For example, Piece("12ab", 6) gives "12ab00" and Piece("1234567890ab", 10) gives
    // "1234567890".
    std::string strPiece(str.substr(0, nCount));
    strPiece.resize(nCount, '0');
    return strPiece;
}

} // namespace

std::optional<CMd5Digest> ComputeMd5(std::span<const std::uint8_t> data) {
    CMd5Digest digest{};
    unsigned int nLength = 0;
    // One-shot digest; a failed call or a length other than the array's size gives nullopt.
    if (EVP_Digest(data.data(), data.size(), digest.data(), &nLength, EVP_md5(), nullptr) != 1 ||
        nLength != digest.size()) {
        return std::nullopt;
    }
    return digest;
}

std::optional<CMd5Digest> ComputeMd5(std::string_view strData) {
    // The characters are viewed as bytes in place; nothing is copied.
    return ComputeMd5(
        std::span(reinterpret_cast<const std::uint8_t*>(strData.data()), strData.size()));
}

std::optional<std::array<std::string, 4>> Generate64BitKeys(std::string_view strPassPhrase) {
    if (strPassPhrase.empty()) {
        return std::nullopt;
    }
    std::uint8_t seed[4] = {0, 0, 0, 0};
    // The pass phrase is folded into four bytes by XOR at position mod 4: for "abcde", seed[0] is
    // 'a' ^ 'e' = 0x04, and seed[1] to seed[3] are 'b', 'c', 'd'.
    for (std::size_t i = 0; i < strPassPhrase.size(); ++i) {
        seed[i % 4] ^= static_cast<std::uint8_t>(strPassPhrase[i]);
    }
    // seed[0] is the lowest byte of the state.
    std::uint32_t x = seed[0] | (std::uint32_t{seed[1]} << 8) | (std::uint32_t{seed[2]} << 16) |
                      (std::uint32_t{seed[3]} << 24);

    // One sequence for all four keys: key 2 continues where key 1 ended.
    std::array<std::string, 4> keys;
    // Five steps per key, each giving one byte as two digits, so each key has 10 digits and the
    // run takes 20 steps.
    for (std::string& strKey : keys) {
        for (int nByte = 0; nByte < 5; ++nByte) {
            // Unsigned arithmetic wraps modulo 2^32; each byte is bits 16 to 23 of the new state.
            x = x * 214013u + 2531011u;
            AppendHexByte(strKey, static_cast<std::uint8_t>((x >> 16) & 0xFF));
        }
    }
    return keys;
}

std::optional<std::string> Generate128BitKey(std::string_view strPassPhrase) {
    if (strPassPhrase.empty()) {
        return std::nullopt;
    }
    std::array<std::uint8_t, 64> block{};
    // The pass phrase repeats to fill 64 bytes: "abc" gives "abcabc..." ending in 'a', since 64 =
    // 21 * 3 + 1; a longer phrase is cut to its first 64 characters.
    for (std::size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<std::uint8_t>(strPassPhrase[i % strPassPhrase.size()]);
    }
    const std::optional<CMd5Digest> digest = ComputeMd5(block);
    if (!digest) {
        return std::nullopt;
    }
    std::string strKey;
    // The first WEP128_KEY_DIGITS / 2 digest bytes, two digits each.
    for (std::size_t i = 0; i < WEP128_KEY_DIGITS / 2; ++i) {
        AppendHexByte(strKey, (*digest)[i]);
    }
    return strKey;
}

CKeyFieldCheck CheckKeyField(std::string_view strText) {
    CKeyFieldCheck check;
    check.m_strShown = std::string(strText);
    // Nothing is stored for an empty field or the mask texts, and the shown text stays as typed.
    if (strText.empty() || strText == "*" || strText == "**") {
        return check;
    }
    check.m_bStore = true;
    // "7" becomes "07"; "g1" becomes "01", is marked corrected and is shown as "01"; "a1b" stores
    // "a1" but is shown as typed, since it is not corrected.
    std::string strPair =
        strText.size() == 1 ? std::string{'0', strText[0]} : std::string(strText.substr(0, 2));
    for (char& c : strPair) {
        if (!IsHexDigit(c)) {
            c = '0';
            check.m_bCorrected = true;
        }
    }
    if (check.m_bCorrected) {
        check.m_nMessageId = IDS_INVALID_KEY_CHARACTER;
        check.m_strShown = strPair;
    }
    check.m_strDigits = strPair;
    return check;
}

void PutKeyDigits(std::string& strKey, std::size_t nPosition, std::string_view strDigits) {
    // For example, key "12", position 4 and digits "ab": the key is filled to "120000" and becomes
    // "1200ab".
    if (strKey.size() < nPosition + strDigits.size()) {
        strKey.resize(nPosition + strDigits.size(), '0');
    }
    strKey.replace(nPosition, strDigits.size(), strDigits);
}

std::array<std::string, WEP_KEY_FIELDS> KeyFieldTexts64(std::span<const std::string, 4> keys) {
    std::array<std::string, WEP_KEY_FIELDS> fields;
    for (int nField = 0; nField < WEP_KEY_FIELDS; ++nField) {
        // Field 7 is key 1, digits 4 and 5; for a 7-digit key the field at position 6 gets one
        // digit and the one at position 8 none.
        const std::string& strKey = keys[static_cast<std::size_t>(KeyOfField(nField))];
        const std::size_t nPosition = PositionOfField(nField);
        if (nPosition < strKey.size()) {
            fields[static_cast<std::size_t>(nField)] = strKey.substr(nPosition, 2);
        }
    }
    return fields;
}

std::array<std::string, WEP128_LAYOUT_FIELDS> KeyFieldTexts128(std::string_view strKey1) {
    std::array<std::string, WEP128_LAYOUT_FIELDS> fields;
    for (int nField = 0; nField < WEP128_LAYOUT_FIELDS; ++nField) {
        // Field f shows digits 2f and 2f+1, so a 26-digit key fills all 13 fields.
        const std::size_t nPosition = static_cast<std::size_t>(nField) * 2;
        if (nPosition < strKey1.size()) {
            fields[static_cast<std::size_t>(nField)] = std::string(strKey1.substr(nPosition, 2));
        }
    }
    return fields;
}

std::array<bool, WEP_KEY_COUNT> KeysWholeInFields(const std::bitset<WEP_KEY_FIELDS>& given,
                                                  bool b128BitLayout) {
    std::array<bool, WEP_KEY_COUNT> whole{};
    // Only fields 0 to 12 count here, and keys 2 to 4 are always false.
    if (b128BitLayout) {
        bool bKey1 = true;
        for (std::size_t nField = 0; nField < WEP128_LAYOUT_FIELDS; ++nField) {
            bKey1 = bKey1 && given[nField];
        }
        whole[0] = bKey1;
        return whole;
    }
    for (std::size_t nKey = 0; nKey < WEP_KEY_COUNT; ++nKey) {
        bool bKey = true;
        // Key k is whole when fields 5k to 5k+4 are all given.
        for (std::size_t nPart = 0; nPart < WEP_FIELDS_PER_KEY; ++nPart) {
            bKey = bKey && given[nKey * WEP_FIELDS_PER_KEY + nPart];
        }
        whole[nKey] = bKey;
    }
    return whole;
}

void PutKeyIn128BitLayout(std::span<std::string, 4> keys, std::string_view strDigits) {
    // Cut to the 128-bit length, then entered in chunks of WEP64_KEY_DIGITS into keys 1, 2, 3 at
    // position 0; a key longer than its chunk keeps its later digits.
    strDigits = strDigits.substr(0, std::min(strDigits.size(), WEP128_KEY_DIGITS));
    for (std::size_t nStart = 0; nStart < strDigits.size(); nStart += WEP64_KEY_DIGITS) {
        PutKeyDigits(keys[nStart / WEP64_KEY_DIGITS], 0,
                     strDigits.substr(nStart, WEP64_KEY_DIGITS));
    }
}

CWepApplyKeys PrepareApplyKeys(int nModeIndex, bool bPassPhraseMode, std::string_view strPassPhrase,
                               std::span<std::string, 4> keys) {
    CWepApplyKeys result;
    result.m_bPassPhraseMode = bPassPhraseMode;

    switch (nModeIndex) {
    case WEP_INDEX_OFF:
        for (std::string& strKey : keys) {
            strKey = WEP_OFF_KEY;
        }
        result.m_oWepMode = EWepMode::Off;
        return result;

    case WEP_INDEX_64:
        if (bPassPhraseMode) {
            // An empty pass phrase generates nothing and the keys are left as they are.
            if (auto generated = Generate64BitKeys(strPassPhrase)) {
                std::ranges::move(*generated, keys.begin());
            }
        }
        // After a 128-bit Apply the keys are 26 digits long, but a 64-bit key is the
        // 10 digits its fields show.
        for (std::string& strKey : keys) {
            if (strKey.size() > WEP64_KEY_DIGITS) {
                strKey.resize(WEP64_KEY_DIGITS);
            }
        }
        result.m_oWepMode = EWepMode::Bits64;
        result.m_eShow = EWepKeyShow::Layout64;
        return result;

    case WEP_INDEX_128:
        // With an empty pass phrase, 128-bit mode uses the keys as typed and shows the 64-bit
        // layout; by-hand entry with a pass phrase present leaves m_eShow at None.
        if (strPassPhrase.empty()) {
            result.m_bPassPhraseMode = false;
            result.m_eShow = EWepKeyShow::Layout64;
        }
        if (result.m_bPassPhraseMode) {
            const std::optional<std::string> strKey1 = Generate128BitKey(strPassPhrase);
            if (!strKey1) {
                // MD5 unavailable: no mode, keys untouched, pass-phrase mode as given.
                return CWepApplyKeys{std::nullopt, bPassPhraseMode, EWepKeyShow::None};
            }
            // PutKeyIn128BitLayout then writes key 1's first chunk back over itself unchanged.
            keys[0] = *strKey1;
            // Showing key 1 across the 128-bit layout stores its later digits into the
            // fields' own keys 2 and 3.
            PutKeyIn128BitLayout(keys, *strKey1);
            // A key 2 that was 10 digits long stays 10 digits after its chunk is written, so keys
            // 2 to 4 are padded; a key 2 that was already longer keeps its own tail and nothing is
            // padded.
            if (keys[1].size() == WEP64_KEY_DIGITS) {
                for (std::size_t k = 1; k < WEP_KEY_COUNT; ++k) {
                    keys[k] += WEP128_KEY_PADDING;
                }
            }
            result.m_eShow = EWepKeyShow::Layout128;
        } else if (keys[0].size() == WEP64_KEY_DIGITS) {
            // "1111111111", "2222222222" and "3333333333" give key 1 = "1111111111" + "2222222222"
            // + "333333"; key 2 is read before it is padded.
            keys[0] = keys[0] + Piece(keys[1], WEP64_KEY_DIGITS) + Piece(keys[2], 6);
            for (std::size_t k = 1; k < WEP_KEY_COUNT; ++k) {
                keys[k] += WEP128_KEY_PADDING;
            }
        } else {
            // For example, a 26-digit key 1 left by an earlier 128-bit Apply is rebuilt from the
            // fields' digits; keys 2 to 4 stay as they are.
            keys[0] = Piece(keys[0], WEP64_KEY_DIGITS) + Piece(keys[1], WEP64_KEY_DIGITS) +
                      Piece(keys[2], 6);
        }
        result.m_oWepMode = EWepMode::Bits128;
        return result;

    default:
        // An index outside the list: no mode, so nothing is written and the keys are unchanged.
        return result;
    }
}

} // namespace orvan

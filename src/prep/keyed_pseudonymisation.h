#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "common/data/table.h"
#include "prep/hmac_sha256.h"
#include "prep/pseudonym_key.h"

namespace rwd {

inline constexpr std::string_view kKeyInfoSheet = "Info_chiave";
inline constexpr std::string_view kKeyInfoItemColumn = "voce";
inline constexpr std::string_view kKeyInfoValueColumn = "valore";
inline constexpr std::string_view kPseudonymScheme = "HMAC-SHA-256 rwd-pseudo-v1";
inline constexpr std::size_t kPseudonymHexDigits = 20;

// Pseudonyms shorter than usual serve tests of the collision check.
inline constexpr std::size_t kMaxPseudonymHexDigits = 32;

// The keyed pseudonym of a canonical form: "P" and the first hex digits (upper
// case) of HMAC-SHA-256(key, "rwd-pseudo-v1" 0x00 form).
class PseudonymMaker {
  public:
    // hex_digits from 1 to kMaxPseudonymHexDigits.
    explicit PseudonymMaker(const PseudonymKey& key, std::size_t hex_digits = kPseudonymHexDigits);

    std::string pseudonym(std::string_view canonical) const;

    // The steps of pseudonym(): the MAC, its text, and the pseudonym's digits
    // as two words, equal exactly when the pseudonyms are.
    Sha256Digest mac(std::string_view canonical) const;
    std::string pseudonym_text(const Sha256Digest& mac) const;
    std::pair<std::uint64_t, std::uint64_t> digit_words(const Sha256Digest& mac) const;

  private:
    HmacSha256 mac_;
    std::size_t hex_digits_;
};

struct KeyedPseudonyms {
    // `code_originale` (the first cell of each pseudonym, its kind kept) and
    // `code_trasformato`, one row per pseudonym in order of first appearance.
    Table dictionary;
    // `voce`, `valore`: the scheme and the key's fingerprint.
    Table key_info;
};

// Replaces every code (in every column named `code`) by its keyed pseudonym,
// one MAC per distinct canonical form; codes without a form (blank texts)
// become missing. Two forms that share a pseudonym throw Error naming both,
// with the table unchanged.
KeyedPseudonyms pseudonymise_keyed(Table& table, const PseudonymKey& key,
                                   std::size_t hex_digits = kPseudonymHexDigits);

// The exported workbook of the keyed mode: "Dati", "Info_chiave" and, when
// given, "Dizionario_code". Refuses (Error) to write onto the key file.
void write_keyed_pseudonymised(const std::string& path, const Table& table, const Table& key_info,
                               const Table* dictionary, const std::string& key_path);

}  // namespace rwd

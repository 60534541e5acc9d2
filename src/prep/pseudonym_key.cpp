#include "prep/pseudonym_key.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <algorithm>

#include "common/data/error.h"
#include "prep/hmac_sha256.h"

namespace rwd {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

std::optional<unsigned char> hex_value(char c) {
    if (c >= '0' && c <= '9')
        return static_cast<unsigned char>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<unsigned char>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<unsigned char>(c - 'A' + 10);
    return std::nullopt;
}

bool is_key_file_blank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

PseudonymKey::PseudonymKey(std::span<const unsigned char, kKeyBytes> bytes) {
    std::copy(bytes.begin(), bytes.end(), bytes_.begin());
}

PseudonymKey::PseudonymKey(PseudonymKey&& other) noexcept : bytes_(other.bytes_) {
    OPENSSL_cleanse(other.bytes_.data(), other.bytes_.size());
}

PseudonymKey::~PseudonymKey() {
    OPENSSL_cleanse(bytes_.data(), bytes_.size());
}

PseudonymKey PseudonymKey::generate() {
    std::array<unsigned char, kKeyBytes> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
        throw Error("il generatore casuale del sistema non ha risposto");
    PseudonymKey key(bytes);
    OPENSSL_cleanse(bytes.data(), bytes.size());
    return key;
}

std::string key_fingerprint(const PseudonymKey& key) {
    const Sha256Digest digest = sha256(key.bytes());
    std::string fingerprint;
    for (std::size_t i = 0; i < 4; ++i) {
        fingerprint += kHexDigits[digest[i] >> 4];
        fingerprint += kHexDigits[digest[i] & 0xF];
    }
    return fingerprint;
}

std::string key_file_text(const PseudonymKey& key) {
    std::string text;
    text.reserve(2 * kKeyBytes + 1);
    for (const unsigned char byte : key.bytes()) {
        text += kHexDigits[byte >> 4];
        text += kHexDigits[byte & 0xF];
    }
    text += '\n';
    return text;
}

std::optional<PseudonymKey> parse_key_text(std::string_view text) {
    while (!text.empty() && is_key_file_blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_key_file_blank(text.back()))
        text.remove_suffix(1);
    if (text.size() != 2 * kKeyBytes)
        return std::nullopt;
    std::array<unsigned char, kKeyBytes> bytes{};
    for (std::size_t i = 0; i < kKeyBytes; ++i) {
        const auto high = hex_value(text[2 * i]);
        const auto low = hex_value(text[2 * i + 1]);
        if (!high || !low) {
            OPENSSL_cleanse(bytes.data(), bytes.size());
            return std::nullopt;
        }
        bytes[i] = static_cast<unsigned char>(*high << 4 | *low);
    }
    std::optional<PseudonymKey> key(std::in_place, bytes);
    OPENSSL_cleanse(bytes.data(), bytes.size());
    return key;
}

}  // namespace rwd

#include "prep/hmac_sha256.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <string>

#include "common/data/error.h"

namespace rwd {
namespace {

const unsigned char* bytes_of(std::string_view text) {
    return reinterpret_cast<const unsigned char*>(text.data());
}

[[noreturn]] void crypto_failure() {
    throw Error("errore della libreria crittografica (libcrypto)");
}

void check(int ok) {
    if (ok != 1)
        crypto_failure();
}

struct MacContextFree {
    void operator()(EVP_MAC_CTX* context) const { EVP_MAC_CTX_free(context); }
};
using MacContext = std::unique_ptr<EVP_MAC_CTX, MacContextFree>;

}  // namespace

struct HmacSha256::State {
    MacContext keyed;
    std::string prefix;
};

Sha256Digest sha256(std::span<const unsigned char> data) {
    Sha256Digest digest{};
    unsigned int size = 0;
    check(EVP_Digest(data.data(), data.size(), digest.data(), &size, EVP_sha256(), nullptr));
    return digest;
}

HmacSha256::HmacSha256(std::span<const unsigned char> key) : state_(std::make_unique<State>()) {
    EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    if (!mac)
        crypto_failure();
    state_->keyed.reset(EVP_MAC_CTX_new(mac));
    EVP_MAC_free(mac);
    if (!state_->keyed)
        crypto_failure();
    char digest_name[] = "SHA256";
    const OSSL_PARAM params[] = {
        OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest_name, 0),
        OSSL_PARAM_construct_end()};
    check(EVP_MAC_init(state_->keyed.get(), key.data(), key.size(), params));
}

HmacSha256::~HmacSha256() = default;

void HmacSha256::absorb(std::string_view bytes) {
    state_->prefix += bytes;
}

Sha256Digest HmacSha256::digest(std::string_view message) const {
    EVP_MAC_CTX* context = state_->keyed.get();
    // Without a key, init restores the keyed state: a copy of the hashed key
    // block, several times cheaper than duplicating the whole context.
    check(EVP_MAC_init(context, nullptr, 0, nullptr));
    check(EVP_MAC_update(context, bytes_of(state_->prefix), state_->prefix.size()));
    check(EVP_MAC_update(context, bytes_of(message), message.size()));
    Sha256Digest digest{};
    std::size_t size = 0;
    check(EVP_MAC_final(context, digest.data(), &size, digest.size()));
    return digest;
}

Sha256Digest hmac_sha256(std::span<const unsigned char> key, std::string_view message) {
    return HmacSha256(key).digest(message);
}

}  // namespace rwd

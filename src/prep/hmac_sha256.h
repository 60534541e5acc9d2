#pragma once

#include <array>
#include <memory>
#include <span>
#include <string_view>

namespace rwd {

using Sha256Digest = std::array<unsigned char, 32>;

Sha256Digest sha256(std::span<const unsigned char> data);

// HMAC-SHA-256 (libcrypto) keyed once: each digest starts again from the
// keyed state, which libcrypto copies back, so the key is not hashed again per
// message. One object serves one thread at a time.
class HmacSha256 {
  public:
    explicit HmacSha256(std::span<const unsigned char> key);
    ~HmacSha256();
    HmacSha256(const HmacSha256&) = delete;
    HmacSha256& operator=(const HmacSha256&) = delete;

    // Bytes that every later digest's message starts with.
    void absorb(std::string_view bytes);
    // The MAC of everything absorbed followed by the message.
    Sha256Digest digest(std::string_view message) const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// One MAC, through the same keyed state as above.
Sha256Digest hmac_sha256(std::span<const unsigned char> key, std::string_view message);

}  // namespace rwd

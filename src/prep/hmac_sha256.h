#pragma once

#include <array>
#include <memory>
#include <span>
#include <string_view>

namespace rwd {

using Sha256Digest = std::array<unsigned char, 32>;

Sha256Digest sha256(std::span<const unsigned char> data);

// HMAC-SHA-256 (libcrypto) keyed once: every digest continues from a copy of
// the keyed state, so neither the key nor a prefix fed with `absorb` is hashed
// again per message.
class HmacSha256 {
  public:
    explicit HmacSha256(std::span<const unsigned char> key);
    ~HmacSha256();
    HmacSha256(const HmacSha256&) = delete;
    HmacSha256& operator=(const HmacSha256&) = delete;

    // Feeds bytes that every later digest starts with.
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

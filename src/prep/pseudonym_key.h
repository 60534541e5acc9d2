#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rwd {

inline constexpr std::size_t kKeyBytes = 32;

// The secret behind keyed pseudonyms. Its bytes are wiped when it goes, and it
// is never copied, so no stray copy outlives it.
class PseudonymKey {
  public:
    explicit PseudonymKey(std::span<const unsigned char, kKeyBytes> bytes);
    PseudonymKey(PseudonymKey&& other) noexcept;
    PseudonymKey& operator=(PseudonymKey&&) = delete;
    PseudonymKey(const PseudonymKey&) = delete;
    PseudonymKey& operator=(const PseudonymKey&) = delete;
    ~PseudonymKey();

    // 32 bytes from the operating system's generator.
    static PseudonymKey generate();

    std::span<const unsigned char, kKeyBytes> bytes() const { return bytes_; }

  private:
    std::array<unsigned char, kKeyBytes> bytes_{};
};

// Which key made a file: the first 8 hex digits (lower case) of the SHA-256 of
// the key's bytes.
std::string key_fingerprint(const PseudonymKey& key);

// The key as a key file holds it: 64 lower-case hex digits and a line end.
std::string key_file_text(const PseudonymKey& key);

// The key in a key file's text: 64 hex digits of either case, with blanks,
// tabs and line ends around them; nothing else.
std::optional<PseudonymKey> parse_key_text(std::string_view text);

}  // namespace rwd

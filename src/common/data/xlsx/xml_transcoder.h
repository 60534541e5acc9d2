#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace rwd::xlsx {

using ChunkSink = std::function<void(std::string_view)>;

// Hands an XML part on as UTF-8 while its bytes stream in, split anywhere.
// The byte-order mark decides (UTF-8, UTF-16 LE or BE), else the encoding of
// the XML declaration: UTF-8 and US-ASCII pass through untouched, ISO-8859-1,
// ISO-8859-15 and windows-1252 are converted. Any other encoding, and UTF-16
// that is cut short or has an unpaired surrogate, is a PartError naming it:
// no character is ever replaced. The declaration itself is passed on as it
// is, so a reader of the output must take it as UTF-8 whatever it says.
class XmlTranscoder {
  public:
    explicit XmlTranscoder(ChunkSink sink) : sink_(std::move(sink)) {}

    void feed(std::string_view bytes);
    // The part is complete.
    void finish();

  private:
    enum class Source : std::uint8_t { Unknown, Utf8, Utf16LE, Utf16BE, SingleByte };
    // The UTF-8 form of the bytes 0x80 to 0xFF of a single-byte encoding: its
    // length, then its bytes.
    using HighBytes = std::array<std::array<char, 4>, 128>;

    bool detect(bool complete);
    void use_encoding(std::string_view name);
    void convert(std::string_view bytes);
    void convert_single_byte(std::string_view bytes);
    void convert_utf16(std::string_view bytes);

    ChunkSink sink_;
    Source source_ = Source::Unknown;
    const HighBytes* high_bytes_ = nullptr;
    std::string held_;  // the start, until the encoding is known; then an odd UTF-16 byte
    std::string out_;
    char16_t high_surrogate_ = 0;
};

}  // namespace rwd::xlsx

// Converting a worksheet's bytes to UTF-8 while inflating: the pass-through
// of UTF-8 must cost nothing, the conversions little next to scanning.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "common/data/xlsx/xml_transcoder.h"

namespace rwd {
namespace {

constexpr std::size_t kChunk = 256 * 1024;

// About 64 MB of worksheet rows with a few non-ASCII letters, declared as `encoding`.
std::string sheet_bytes(const std::string& encoding, bool utf16) {
    std::string text =
        "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?><worksheet><sheetData>";
    const std::string row =
        "<row><c t=\"inlineStr\"><is><t>Citt\xE0 della Salute</t></is></c>"
        "<c s=\"1\"><v>45000.5</v></c><c><v>105</v></c></row>";
    while (text.size() < (64u << 20))
        text += row;
    text += "</sheetData></worksheet>";
    if (!utf16)
        return text;
    std::string wide = "\xFF\xFE";
    for (const char c : text) {
        wide += c;
        wide += '\0';
    }
    return wide;
}

void transcode(benchmark::State& state, const std::string& bytes, std::size_t expected) {
    for (auto _ : state) {
        std::size_t out = 0;
        xlsx::XmlTranscoder transcoder([&](std::string_view piece) { out += piece.size(); });
        for (std::size_t i = 0; i < bytes.size(); i += kChunk)
            transcoder.feed(std::string_view(bytes).substr(i, kChunk));
        transcoder.finish();
        if (out != expected) {
            std::cerr << "benchmark check failed: " << out << " bytes out, " << expected
                      << " expected\n";
            std::abort();
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// The sheets hold "à" as one Latin-1 byte; in UTF-8 it takes two.
std::size_t utf8_size(const std::string& latin1) {
    std::size_t size = latin1.size();
    for (const char c : latin1)
        size += static_cast<unsigned char>(c) >= 0x80 ? 1 : 0;
    return size;
}

void BM_TranscodeUtf8(benchmark::State& state) {
    const std::string bytes = sheet_bytes("UTF-8", false);
    transcode(state, bytes, bytes.size());
}
BENCHMARK(BM_TranscodeUtf8)->Unit(benchmark::kMillisecond);

void BM_TranscodeWindows1252(benchmark::State& state) {
    const std::string bytes = sheet_bytes("windows-1252", false);
    transcode(state, bytes, utf8_size(bytes));
}
BENCHMARK(BM_TranscodeWindows1252)->Unit(benchmark::kMillisecond);

void BM_TranscodeUtf16(benchmark::State& state) {
    const std::string bytes = sheet_bytes("UTF-16", true);
    transcode(state, bytes, utf8_size(sheet_bytes("UTF-16", false)));
}
BENCHMARK(BM_TranscodeUtf16)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rwd

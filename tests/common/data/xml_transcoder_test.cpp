#include "common/data/xlsx/xml_transcoder.h"

#include <gtest/gtest.h>

#include <string>

#include "common/data/xlsx/part_error.h"

namespace rwd::xlsx {
namespace {

// The output of the transcoder for `bytes` fed `chunk` bytes at a time, and
// the number of pieces it handed on.
std::string transcode(std::string_view bytes, std::size_t chunk, int* pieces = nullptr) {
    std::string out;
    int handed = 0;
    XmlTranscoder transcoder([&](std::string_view piece) {
        out.append(piece);
        ++handed;
    });
    for (std::size_t i = 0; i < bytes.size(); i += chunk)
        transcoder.feed(bytes.substr(i, chunk));
    transcoder.finish();
    if (pieces)
        *pieces = handed;
    return out;
}

std::string refusal(std::string_view bytes, std::size_t chunk) {
    try {
        transcode(bytes, chunk);
    } catch (const PartError& e) {
        return e.what();
    }
    return "(accettato)";
}

TEST(XmlTranscoder, GivesTheSameTextWhereverTheBytesAreSplit) {
    const std::string declaration = "<?xml version='1.0' encoding = 'windows-1252'?>";
    const struct {
        std::string bytes;
        std::string text;
    } cases[] = {
        {declaration + "<t>\x80\x93\xE8\x81</t>", declaration + "<t>€“è\xC2\x81</t>"},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><t>\xA4\xE8</t>",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?><t>€è</t>"},
        // UTF-16 little-endian with a mark: "<t>è😀</t>".
        {std::string("\xFF\xFE<\0t\0>\0\xE8\0\x3D\xD8\x00\xDE<\0/\0t\0>\0", 22), "<t>è😀</t>"},
        // Big-endian without a mark, recognised by "<?".
        {std::string("\0<\0?\0x\0?\0>\0<\0t\0/\0>\x20\xAC", 20), "<?x?><t/>€"},
        {"\xEF\xBB\xBF<?xml version=\"1.0\"?><t>\xC3\xA8</t>", "<?xml version=\"1.0\"?><t>è</t>"},
        {"<t/>", "<t/>"},
        // A declaration that does not end within its first kilobyte is not read as one.
        {"<?xml encoding=\"Shift_JIS\"" + std::string(1000, ' ') + "?><t/>",
         "<?xml encoding=\"Shift_JIS\"" + std::string(1000, ' ') + "?><t/>"},
        {"<", "<"},
        {"", ""},
    };
    for (const auto& c : cases) {
        for (std::size_t chunk = 1; chunk <= c.bytes.size() + 1; ++chunk)
            ASSERT_EQ(transcode(c.bytes, chunk), c.text) << c.text << ", chunk " << chunk;
    }
}

TEST(XmlTranscoder, PassesUtf8OnWithoutCopying) {
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><t>è</t>" + std::string(1 << 16, 'x');
    int pieces = 0;
    EXPECT_EQ(transcode(xml, 4096, &pieces), xml);
    // The first chunk is held until the declaration is read; the others pass as they come.
    EXPECT_EQ(pieces, static_cast<int>((xml.size() + 4095) / 4096));
}

TEST(XmlTranscoder, RefusesWhatItCannotConvertWithoutReplacingAnything) {
    const struct {
        std::string bytes;
        const char* message;
    } cases[] = {
        {"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><t/>",
         "codifica dei caratteri non supportata: 'Shift_JIS'"},
        {"<?xml version=\"1.0\" encoding=\"utf-16\"?><t/>",
         "il testo dichiara la codifica 'utf-16' ma non è in UTF-16 (manca il segno di ordine "
         "dei byte)"},
        {std::string("\xFF\xFE<\0t\0", 6) + "/", "testo UTF-16 troncato"},
        {std::string("\xFE\xFF\xD8\x3D", 4), "testo UTF-16 troncato"},
        {std::string("\xFE\xFF\xD8\x3D\0<", 6), "testo UTF-16 non valido (surrogato spaiato)"},
        {std::string("\xFF\xFE\x00\xDE", 4), "testo UTF-16 non valido (surrogato spaiato)"},
    };
    for (const auto& c : cases) {
        for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}, c.bytes.size()})
            EXPECT_EQ(refusal(c.bytes, chunk), c.message) << c.message << ", chunk " << chunk;
    }
}

// A reader then meets the faults in document order, however the bytes were split.
TEST(XmlTranscoder, HandsOnTheTextBeforeAFaultFirst) {
    std::string out;
    XmlTranscoder transcoder([&](std::string_view piece) { out.append(piece); });
    EXPECT_THROW(transcoder.feed(std::string("\xFF\xFE<\0a\0\x00\xDE", 8)), PartError);
    EXPECT_EQ(out, "<a");
}

}  // namespace
}  // namespace rwd::xlsx

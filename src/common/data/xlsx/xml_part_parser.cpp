/*
 * Streams one part of the archive through expat and passes its elements and text to an XmlHandler.
 * Chunks go from archive.read to the transcoder, then to XML_Parse, which calls the on_ functions;
 * these reach the handler through the Context set as user data. Errors inside the callbacks are
 * recorded there and the parser is stopped, then check throws them once control is back in C++.
 * Names come from expat with their namespace in front, which local_of and XmlAttributes take
 * apart.
 */
#include "common/data/xlsx/xml_part_parser.h"

#include <expat.h>

#include <exception>
#include <memory>

#include "common/data/text_utils.h"
#include "common/data/xlsx/part_error.h"
#include "common/data/xlsx/xml_transcoder.h"

namespace rwd::xlsx {
namespace {

// Expat puts this between namespace and local name. XML 1.0 does not allow the character in a
// document, so the last one found is always the real boundary.
constexpr char kSeparator = '\x1f';

std::string_view local_of(std::string_view name) {
    const std::size_t sep = name.rfind(kSeparator);
    return sep == std::string_view::npos ? name : name.substr(sep + 1);
}

struct Context {
    XmlHandler& handler;
    XML_Parser parser;
    std::exception_ptr failure;
    bool doctype = false;

    // A handler that throws must not unwind through expat's C frames.
    template <typename F>
    void guarded(F&& f) {
        try {
            f();
        } catch (...) {
            // Kept until XML_Parse returns, where check rethrows it with its original type.
            // XML_FALSE makes the stop final, so the parse cannot be resumed.
            failure = std::current_exception();
            XML_StopParser(parser, XML_FALSE);
        }
    }
};

void on_start(void* data, const XML_Char* name, const XML_Char** atts) {
    auto* c = static_cast<Context*>(data);
    c->guarded([&] { c->handler.start(local_of(name), XmlAttributes(atts)); });
}

void on_end(void* data, const XML_Char* name) {
    auto* c = static_cast<Context*>(data);
    c->guarded([&] { c->handler.end(local_of(name)); });
}

// Expat may deliver one run of text in several calls, so a handler has to join the pieces itself.
void on_text(void* data, const XML_Char* s, int len) {
    auto* c = static_cast<Context*>(data);
    c->guarded([&] { c->handler.text(std::string_view(s, static_cast<std::size_t>(len))); });
}

// Workbooks never declare a document type; refusing one rules out entity expansion.
void on_doctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
    auto* c = static_cast<Context*>(data);
    c->doctype = true;
    XML_StopParser(c->parser, XML_FALSE);
}

// Whether the parser stopped at bytes that are not UTF-8, rather than at bad markup.
bool at_invalid_utf8(XML_Parser parser) {
    const XML_Error code = XML_GetErrorCode(parser);
    if (code != XML_ERROR_INVALID_TOKEN && code != XML_ERROR_PARTIAL_CHAR)
        return false;
    int offset = 0;
    int size = 0;
    const char* context = XML_GetInputContext(parser, &offset, &size);
    // With no bytes left to look at, only a character cut off by the end of input counts as bad
    // UTF-8.
    if (context == nullptr || offset >= size)
        return code == XML_ERROR_PARTIAL_CHAR;
    const std::string_view rest(context + offset, static_cast<std::size_t>(size - offset));
    // An ASCII byte here means bad markup, since it is valid UTF-8 by itself. Four bytes are
    // enough for the longest sequence.
    return static_cast<unsigned char>(rest.front()) >= 0x80 &&
           valid_utf8_prefix(rest.substr(0, 4)) == 0;
}

struct ParserFree {
    void operator()(XML_Parser p) const { XML_ParserFree(p); }
};

}  // namespace

std::optional<std::string_view> XmlAttributes::get(std::string_view local) const {
    // raw_ holds name and value in turn and ends with a null name. Full names are compared, so an
    // attribute with a namespace is not found here and needs get_namespaced.
    for (const char** a = raw_; *a != nullptr; a += 2) {
        if (local == a[0])
            return std::string_view(a[1]);
    }
    return std::nullopt;
}

std::optional<std::string_view> XmlAttributes::get_namespaced(std::string_view namespace_suffix,
                                                              std::string_view local) const {
    for (const char** a = raw_; *a != nullptr; a += 2) {
        const std::string_view name(a[0]);
        const std::size_t sep = name.rfind(kSeparator);
        if (sep == std::string_view::npos || name.substr(sep + 1) != local)
            continue;
        if (name.substr(0, sep).ends_with(namespace_suffix))
            return std::string_view(a[1]);
    }
    return std::nullopt;
}

void parse_xml_part(const ZipArchive& archive, const std::string& name, std::uint64_t max_bytes,
                    XmlHandler& handler) {
    // The transcoder hands every part over as UTF-8, whatever its declaration says.
    std::unique_ptr<XML_ParserStruct, ParserFree> parser(XML_ParserCreateNS("UTF-8", kSeparator));
    if (!parser)
        throw PartError("memoria insufficiente");
    Context context{handler, parser.get(), nullptr};
    XML_SetUserData(parser.get(), &context);
    XML_SetElementHandler(parser.get(), on_start, on_end);
    XML_SetCharacterDataHandler(parser.get(), on_text);
    XML_SetStartDoctypeDeclHandler(parser.get(), on_doctype);

    const auto check = [&](XML_Status status) {
        // Looked at before the status, because a stopped parser also reports an error: a handler's
        // exception or a DTD would otherwise be reported as invalid XML.
        if (context.failure)
            std::rethrow_exception(context.failure);
        if (context.doctype)
            throw PartError("dichiarazione DTD non ammessa in " + name);
        if (status != XML_STATUS_OK) {
            const std::string line = std::to_string(XML_GetCurrentLineNumber(parser.get()));
            if (at_invalid_utf8(parser.get()))
                throw PartError("testo non in UTF-8 valido in " + name + " alla riga " + line);
            throw PartError("XML non valido in " + name + " alla riga " + line);
        }
    };
    bool parsing = false;
    XmlTranscoder transcoder([&](std::string_view chunk) {
        // Stays true when check throws, since the reset below is then skipped. That is how
        // transcode tells errors raised during parsing, which it passes on unchanged, from the
        // transcoder's own.
        parsing = true;
        check(XML_Parse(parser.get(), chunk.data(), static_cast<int>(chunk.size()), XML_FALSE));
        parsing = false;
    });
    // The transcoder's own failures get the part's name; the parser's have it already.
    const auto transcode = [&](const auto& step) {
        try {
            step();
        } catch (const PartError& e) {
            if (parsing)
                throw;
            throw PartError(name + ": " + e.what());
        }
    };
    archive.read(name, max_bytes,
                 [&](std::string_view chunk) { transcode([&] { transcoder.feed(chunk); }); });
    transcode([&] { transcoder.finish(); });
    // The final call, made after the transcoder has finished, tells expat that the input is over,
    // so a part cut off inside an element or with no root element fails here.
    check(XML_Parse(parser.get(), nullptr, 0, XML_TRUE));
}

}  // namespace rwd::xlsx

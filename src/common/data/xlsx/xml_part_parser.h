#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/data/xlsx/zip_archive.h"

namespace rwd::xlsx {

// Attributes of one element as expat hands them over, names resolved to
// namespace and local name.
class XmlAttributes {
  public:
    explicit XmlAttributes(const char** raw) : raw_(raw) {}
    // The attribute `local` without a namespace (how OOXML writes its own attributes).
    std::optional<std::string_view> get(std::string_view local) const;
    // The attribute `local` in a namespace whose URI ends with `namespace_suffix`.
    std::optional<std::string_view> get_namespaced(std::string_view namespace_suffix,
                                                   std::string_view local) const;

  private:
    const char** raw_;
};

// What a small part's reader does with its elements. Names are local names:
// prefixes and the transitional or Strict namespace make no difference.
class XmlHandler {
  public:
    virtual ~XmlHandler() = default;
    virtual void start(std::string_view local, const XmlAttributes& attributes) = 0;
    virtual void end(std::string_view local) = 0;
    // Character data, possibly in several pieces for one text.
    virtual void text(std::string_view) {}
};

// Streams part `name` of the archive, as UTF-8 whatever its encoding (see
// XmlTranscoder), through expat into `handler`. Bad XML, text not in its
// encoding and document type declarations are PartErrors naming the part.
void parse_xml_part(const ZipArchive& archive, const std::string& name, std::uint64_t max_bytes,
                    XmlHandler& handler);

}  // namespace rwd::xlsx

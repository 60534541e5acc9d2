#pragma once

#include <QString>
#include <string_view>

namespace rwd {

// The logic's UTF-8 texts as Qt shows them.
inline QString qt_text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace rwd

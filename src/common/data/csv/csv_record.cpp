/*
 * Takes the quotes out of a field as written in one pass, remembering only whether it stands
 * inside a quoted stretch.
 */
#include "common/data/csv/csv_record.h"

namespace rwd::csv {

std::string unquote(std::string_view written) {
    std::string text;
    text.reserve(written.size());
    bool quoted = false;
    for (std::size_t i = 0; i < written.size(); ++i) {
        const char c = written[i];
        if (c != '"') {
            text += c;
        } else if (quoted && i + 1 < written.size() && written[i + 1] == '"') {
            // Written "a""b" gives a"b: the pair leaves the stretch open.
            text += '"';
            ++i;
        } else {
            quoted = !quoted;
        }
    }
    return text;
}

}  // namespace rwd::csv

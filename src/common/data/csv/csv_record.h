#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace rwd::csv {

// One field of a record. `text` is the field's content when `plain`; else it
// is the field as written, to be passed through unquote (doubled quotes, or
// characters after a closing quote).
struct RawField {
    std::string_view text;
    bool plain = true;
};

struct RecordEnd {
    std::size_t next = 0;     // just past the record's line break, or the end of the bytes
    std::size_t lines = 1;    // line breaks the record spans, counting its own
    bool open_quote = false;  // a quoted field ran to the end of the bytes
};

// A field as written, its quotes taken away per RFC 4180: a quote opens and
// closes a quoted stretch, and two quotes inside one stand for one quote.
std::string unquote(std::string_view written);

// Reads the record that starts at `pos`, calling on_field(index, RawField) for
// each field in turn. A line ends at "\n" or "\r\n"; separators and line
// breaks inside quotes belong to the field. Inline: it is the inner loop of
// every read.
template <class OnField>
inline RecordEnd read_record(std::string_view bytes, std::size_t pos, char separator,
                             OnField&& on_field) {
    const char* const data = bytes.data();
    const std::size_t n = bytes.size();
    RecordEnd end;
    std::size_t index = 0;
    for (;;) {
        std::size_t p = pos;
        RawField field;
        if (p < n && data[p] == '"') {
            std::size_t q = p + 1;
            for (;;) {
                const void* found = q < n ? std::memchr(data + q, '"', n - q) : nullptr;
                if (!found) {
                    end.open_quote = true;
                    end.next = n;
                    return end;
                }
                q = static_cast<std::size_t>(static_cast<const char*>(found) - data);
                if (q + 1 < n && data[q + 1] == '"') {
                    field.plain = false;
                    q += 2;
                    continue;
                }
                break;
            }
            for (std::size_t i = p + 1; i < q; ++i)
                end.lines += data[i] == '\n';
            std::size_t after = q + 1;
            const bool closed_cleanly =
                after >= n || data[after] == separator || data[after] == '\n' ||
                (data[after] == '\r' && (after + 1 >= n || data[after + 1] == '\n'));
            if (!closed_cleanly) {
                field.plain = false;
                while (after < n && data[after] != separator && data[after] != '\n')
                    ++after;
            }
            field.text = field.plain ? std::string_view(data + p + 1, q - p - 1)
                                     : std::string_view(data + p, after - p);
            if (!field.plain && after > p && data[after - 1] == '\r' && after < n)
                field.text.remove_suffix(1);
            p = after;
            if (p < n && data[p] == '\r' && (p + 1 >= n || data[p + 1] == '\n'))
                ++p;
        } else {
            while (p < n && data[p] != separator && data[p] != '\n')
                ++p;
            std::size_t stop = p;
            if (stop > pos && data[stop - 1] == '\r' && (p >= n || data[p] == '\n'))
                --stop;
            field.text = std::string_view(data + pos, stop - pos);
        }
        on_field(index++, field);
        if (p >= n) {
            end.next = n;
            return end;
        }
        if (data[p] == '\n') {
            end.next = p + 1;
            return end;
        }
        pos = p + 1;  // past the separator
    }
}

}  // namespace rwd::csv

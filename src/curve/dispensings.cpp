#include "curve/dispensings.h"

#include "common/data/error.h"
#include "common/data/key_index.h"

namespace rwd {

const Column& dispensing_dates(const Table& df) {
    const std::size_t c = df.index_of("dos");
    const Column& dos = df.column(c);
    for (std::size_t r = 0; r < dos.size(); ++r) {
        if (dos.kind(r) != Kind::DateTime && !dos.is_missing(r)) {
            throw Error("la colonna 'dos' non è stata convertita in date (riga " +
                        std::to_string(r + 2) + " del foglio: '" + cell_text(dos.cell(r)) + "')");
        }
    }
    return dos;
}

CodeGroups group_by_code(const Column& code) {
    CodeGroups out{value_ids(code), {}};
    const std::size_t count = out.ids.count();
    // Counting sort by id keeps each group's rows in table order.
    std::vector<std::size_t> size(count + 1, 0);
    for (const std::uint32_t id : out.ids.of_row) {
        if (id != KeyIndex::kNone)
            ++size[id + 1];
    }
    out.groups.start.assign(count + 1, 0);
    for (std::size_t g = 0; g < count; ++g)
        out.groups.start[g + 1] = out.groups.start[g] + size[g + 1];
    out.groups.rows.resize(out.groups.start[count]);
    std::vector<std::size_t> next(out.groups.start.begin(), out.groups.start.end() - 1);
    for (std::size_t r = 0; r < out.ids.of_row.size(); ++r) {
        const std::uint32_t id = out.ids.of_row[r];
        if (id != KeyIndex::kNone)
            out.groups.rows[next[id]++] = r;
    }
    return out;
}

}  // namespace rwd

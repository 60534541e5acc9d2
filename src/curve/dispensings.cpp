/*
 * Checks `dos` row by row and returns the table's own column, so the reference holds only while
 * the table lives.
 */
#include "curve/dispensings.h"

#include "common/data/error.h"

namespace rwd {

const Column& dispensing_dates(const Table& df) {
    const std::size_t c = df.index_of("dos");
    const Column& dos = df.column(c);
    for (std::size_t r = 0; r < dos.size(); ++r) {
        if (dos.kind(r) != Kind::DateTime && !dos.is_missing(r)) {
            // Index 0 is reported as row 2.
            throw Error("la colonna 'dos' non è stata convertita in date (riga " +
                        std::to_string(r + 2) + " del foglio: '" + cell_text(dos.cell(r)) + "')");
        }
    }
    return dos;
}

}  // namespace rwd

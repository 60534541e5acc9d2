#include "adherence/measures_workbook.h"

#include "adherence/adherence_texts.h"
#include "common/data/table_file.h"

namespace rwd {

Table measures_parameters(const AdherenceMeasures& measures, std::string_view file_name) {
    Table table;
    Column names = table.new_column();
    Column values = table.new_column();
    const auto add = [&](std::string_view name, const Cell& value) {
        names.push_text(name);
        values.push(value);
    };
    add("file", Cell(file_name));
    add("close", measures.close ? Cell(*measures.close) : Cell());
    add("gap", Cell(static_cast<std::int64_t>(measures.gap)));
    add("by_drug", Cell::boolean(measures.by_drug));
    for (std::size_t i = 0; i < kExclusionCount; ++i)
        add(kExclusionNames[i], Cell(static_cast<std::int64_t>(measures.excluded[i])));
    table.add_column("parametro", std::move(names));
    table.add_column("valore", std::move(values));
    return table;
}

void write_measures_workbook(const std::string& path, const AdherenceMeasures& measures,
                             std::string_view file_name) {
    const Table parameters = measures_parameters(measures, file_name);
    write_table_file(path, {{std::string(kMeasuresSheetName), measures.rows},
                            {std::string(kParametersSheetName), parameters}});
}

}  // namespace rwd

#include "common/ui/save_with_dialog.h"

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/data/table_file.h"
#include "common/ui/dialogs_fixture.h"

namespace rwd {
namespace {

using ::testing::HasSubstr;

std::string bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class SaveWithDialog : public DialogsTest {
  protected:
    std::string path(const std::string& name) const {
        return folder_.filePath(QString::fromStdString(name)).toStdString();
    }

    SaveResult save(const Table& table) {
        return save_with_dialog(nullptr, request_, [&table](const std::string& out) {
            write_table_file(out, table, "Dati");
        });
    }

    QTemporaryDir folder_;
    SaveRequest request_{"Salva", {{"Excel files", "*.xlsx"}}, "Errore Salvataggio"};
};

TEST_F(SaveWithDialog, OffersCsvAndWritesItForACsvName) {
    Table table;
    Column column = table.new_column();
    column.push(Cell("=1+1"));
    table.add_column(Cell("code"), std::move(column));
    scripted_.answer_file(path("out.csv"));

    EXPECT_EQ(save(table).saved, path("out.csv"));
    ASSERT_EQ(scripted_.shown().size(), 1u);
    EXPECT_EQ(scripted_.shown()[0].filters, "Excel files (*.xlsx);;CSV (*.csv)");
    EXPECT_EQ(bytes_of(path("out.csv")),
              "\xEF\xBB\xBF"
              "code\r\n'=1+1\r\n");
}

TEST_F(SaveWithDialog, ATablePastASheetIsRefusedAsAWorkbookWithItsRowCount) {
    Table big;
    Column column = big.new_column();
    column.resize(1'048'576);
    big.add_column(Cell("code"), std::move(column));
    scripted_.answer_file(path("big.xlsx"));

    const SaveResult result = save(big);
    EXPECT_FALSE(result.cancelled);
    EXPECT_EQ(result.saved, std::nullopt);
    ASSERT_EQ(scripted_.shown().size(), 2u);
    EXPECT_EQ(scripted_.shown()[1].kind, DialogKind::Error);
    EXPECT_EQ(scripted_.shown()[1].title, "Errore Salvataggio");
    EXPECT_THAT(scripted_.shown()[1].text, HasSubstr("ha 1048576 righe"));
    EXPECT_THAT(scripted_.shown()[1].text, HasSubstr("scegliere un nome .csv"));
    EXPECT_FALSE(std::filesystem::exists(path("big.xlsx")));
}

TEST_F(SaveWithDialog, AFileACsvWritesBesideItThatIsASourceIsRefused) {
    const std::string source = path("in.xlsx");
    std::ofstream(source) << "data";
    std::filesystem::create_symlink(source, path("out_Altro.csv"));
    request_.sources = {source};
    scripted_.answer_file(path("out.csv"));

    Table table;
    table.add_column(Cell("a"), table.new_column());
    EXPECT_EQ(save(table).saved, std::nullopt);
    ASSERT_EQ(scripted_.shown().size(), 2u);
    EXPECT_THAT(scripted_.shown()[1].text, HasSubstr("è il file di origine \"" + source + "\""));
    EXPECT_FALSE(std::filesystem::exists(path("out.csv")));
    EXPECT_EQ(bytes_of(source), "data");
}

}  // namespace
}  // namespace rwd

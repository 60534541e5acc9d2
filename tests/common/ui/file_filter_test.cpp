#include "common/ui/file_filter.h"

#include <gtest/gtest.h>

namespace rwd {
namespace {

TEST(FileFilter, QtFilterText) {
    EXPECT_EQ(qt_filter_text({}), "");
    EXPECT_EQ(qt_filter_text({{"Excel files", "*.xlsx *.xls"}}), "Excel files (*.xlsx *.xls)");
    EXPECT_EQ(qt_filter_text({{"PNG", "*.png"}, {"PDF", "*.pdf"}}), "PNG (*.png);;PDF (*.pdf)");
}

TEST(FileFilter, KindOfFileAndFolderOfAPath) {
    EXPECT_EQ(file_kind({{"Excel files", "*.xlsx *.xls"}}), "xlsx");
    EXPECT_EQ(file_kind({{"Excel Files", "*.XLSX"}}), "xlsx");
    EXPECT_EQ(file_kind({{"File chiave", "*.key"}, {"Tutti i file", "*"}}), "key");
    EXPECT_EQ(file_kind({{"PNG", "*.png"}, {"PDF", "*.pdf"}}), "png");
    EXPECT_EQ(file_kind({{"Tutti i file", "*"}}), "*");
    EXPECT_EQ(file_kind({}), "*");

    EXPECT_EQ(folder_of("/dati/studio/a.xlsx"), "/dati/studio");
    EXPECT_EQ(folder_of("/a.xlsx"), "/");
    EXPECT_EQ(folder_of("a.xlsx"), "");
}

TEST(FileFilter, DefaultExtensionOnlyWhenNameHasNone) {
    struct Case {
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"/tmp/out", "/tmp/out.xlsx"},
        {"/tmp/out.xlsx", "/tmp/out.xlsx"},
        {"/tmp/out.XLSX", "/tmp/out.XLSX"},
        {"/tmp/out.csv", "/tmp/out.csv"},
        {"/tmp/dati.v2/out", "/tmp/dati.v2/out.xlsx"},
        {"/tmp/.nascosto", "/tmp/.nascosto.xlsx"},
        {"out", "out.xlsx"},
        {"risultato finale", "risultato finale.xlsx"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(with_default_extension(c.path, ".xlsx"), c.expected) << c.path;
    }
}

}  // namespace
}  // namespace rwd

#include "common/data/path.h"

#include <gtest/gtest.h>

#include <fstream>

#include "xlsx_package.h"

namespace rwd {
namespace {

TEST(BaseName, TextAfterTheLastSlash) {
    const struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"/home/ana/dati/2024 dispensazioni.xlsx", "2024 dispensazioni.xlsx"},
        {"dati.xlsx", "dati.xlsx"},
        {"/dati.xlsx", "dati.xlsx"},
        {"rel/dir/città.xlsx", "città.xlsx"},
        {"/home/ana/", ""},
        {"", ""},
        {"C:\\dati\\file.xlsx", "C:\\dati\\file.xlsx"},
        {"/mnt/c/dati\\file.xlsx", "dati\\file.xlsx"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(base_name(c.path), c.name) << c.path;
}

TEST(NotFoundText, NamesThePathAsGivenAndAMissingFolder) {
    const test::TempDir dir;
    const std::string folder = dir.file("").string();
    std::ofstream(dir.file("file.txt")) << "x";
    const struct {
        std::string path;
        std::string text;
    } cases[] = {
        {"x.xlsx", "file non trovato: x.xlsx"},
        {"/x.xlsx", "file non trovato: /x.xlsx"},
        {folder + "x.xlsx", "file non trovato: " + folder + "x.xlsx"},
        {folder + "out/x.xlsx", "file non trovato: " + folder + "out/x.xlsx (la cartella \"" +
                                    folder + "out\" non esiste)"},
        {folder + "a/b/x.xlsx", "file non trovato: " + folder + "a/b/x.xlsx (la cartella \"" +
                                    folder + "a/b\" non esiste)"},
        {folder + "file.txt/x.xlsx", "file non trovato: " + folder + "file.txt/x.xlsx (\"" +
                                         folder + "file.txt\" non è una cartella)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(not_found_text(c.path), c.text) << c.path;
}

}  // namespace
}  // namespace rwd

// Saves that could lose a user's data: an output that is an input, a text
// that no cell holds, a run killed while it writes, outputs that are no file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "common/data/workbook_writer.h"
#include "run_rwd.h"
#include "table_literal.h"
#include "xlsx_package.h"

namespace rwd {
namespace {

namespace fs = std::filesystem;
using test::file_bytes;
using test::folder_entries;
using test::run_rwd;
using test::TempDir;
using ::testing::HasSubstr;

// The date must exist in the calendar, because the result of from_parts is dereferenced without a
// test.
Cell day(int y, int m, int d) {
    return Cell(*DateTime::from_parts(y, m, d));
}

// One workbook that every writing command accepts.
void write_dispensings(const std::string& path) {
    // Has the columns that the commands below ask for, so that a refusal in these tests comes from
    // the output path and not from the data.
    write_workbook(path,
                   table_of({"code", "drug_id", "dos", "mg", "pdd", "pwp", "MPR", "PDC", "PDCc"},
                            {
                                {"A", "D1", day(2024, 1, 1), 10, 1, 10, 1.0, 0.5, 0.5},
                                {"A", "D1", day(2024, 2, 1), 10, 1, 10, 1.0, 0.5, 0.5},
                                {"B", "D1", day(2024, 1, 15), 20, 1, 30, 0.5, 1.0, 0.25},
                            }));
}

TEST(RwdOutputSafety, AnOutputThatIsAnInputIsRefusedUnderAnyName) {
    const TempDir dir;
    const std::string in = dir.file("same.xlsx").string();
    const std::string map = dir.file("map.txt").string();
    const std::string key = dir.file("k.key").string();
    write_dispensings(in);
    std::ofstream(map) << "D1: 0.5\n";
    // The key has to exist before the links to it are made and before the pseudo cases read it.
    ASSERT_EQ(run_rwd({"keygen", "--out", key}).exit_code, 0);
    // The path sub/../same.xlsx can be resolved only if sub exists.
    fs::create_directory(dir.file("sub"));
    fs::create_symlink(in, dir.file("link.xlsx"));
    // A hard link has a path of its own that resolves to no other name, so comparing cleaned-up
    // paths would not catch it. The two names have to be recognised as one file.
    fs::create_hard_link(in, dir.file("hard.xlsx"));
    fs::create_symlink(map, dir.file("map_link.txt"));
    fs::create_symlink(key, dir.file("key_link.key"));
    const std::string other_out = dir.file("other.xlsx").string();
    const std::vector<std::string> in_spellings = {(dir.file("sub") / ".." / "same.xlsx").string(),
                                                   dir.file("link.xlsx").string(),
                                                   dir.file("hard.xlsx").string()};
    // The message names the input as it was given to the command, whichever spelling --out used.
    const std::string refused_in = "Il file scelto è il file di origine \"" + in +
                                   "\" e verrebbe sovrascritto: scegliere un altro file.\n";

    // Each command's arguments before --out, and how it reports a refused save.
    const struct {
        std::vector<std::string> arguments;
        std::vector<std::string> outputs;
        std::string refusal;
    } cases[] = {
        {{"span", in}, in_spellings, "Errore: " + refused_in},
        {{"ttd", in, "--gap", "30", "--close", "31-12-2024"},
         in_spellings,
         "Errore Salvataggio: " + refused_in},
        {{"km", in, "--gap", "30", "--close", "31-12-2024"},
         in_spellings,
         "Errore Salvataggio: " + refused_in},
        {{"adherence", in}, in_spellings, "Errore Salvataggio: " + refused_in},
        {{"adherence-measures", in}, in_spellings, "Errore Salvataggio: " + refused_in},
        {{"aggregate", in, "--group", "code,dos", "--max", "drug_id", "--sum", "mg"},
         in_spellings,
         "Errore di Elaborazione: " + refused_in},
        {{"aggregate", in, "--group", "code,dos", "--max", "drug_id", "--sum", "mg", "--pdd-file",
          map},
         {map, dir.file("map_link.txt").string()},
         "Errore di Elaborazione: Il file scelto è il file di origine \"" + map +
             "\" e verrebbe sovrascritto: scegliere un altro file.\n"},
        {{"pseudo", in}, in_spellings, "Errore Salvataggio: " + refused_in},
        {{"pseudo", in, "--key", key}, in_spellings, "Errore Salvataggio: " + refused_in},
        {{"pseudo", in, "--key", key, "--dictionary"},
         {key, dir.file("key_link.key").string()},
         "Errore Salvataggio: Il file scelto è il file chiave.\n"},
    };
    // Taken once the links, the mapping and the key are in place and before the first run, so each
    // case is compared with the same starting state.
    const std::string in_bytes = file_bytes(in);
    const std::string map_bytes = file_bytes(map);
    const std::string key_bytes = file_bytes(key);
    const auto entries = folder_entries(dir.file(""));
    for (const auto& c : cases) {
        // The same run with another output succeeds: the refusal is not a failure to read.
        std::vector<std::string> arguments = c.arguments;
        // Proves that the arguments work by themselves, which leaves the choice of output as the
        // only cause of the refusals that follow.
        arguments.insert(arguments.end(), {"--out", other_out});
        const auto written = run_rwd(arguments);
        EXPECT_EQ(written.exit_code, 0) << c.arguments[0] << ": " << written.err;
        // Removed so that the list of the folder matches the one taken at the start.
        fs::remove(other_out);
        for (const std::string& out : c.outputs) {
            arguments = c.arguments;
            arguments.insert(arguments.end(), {"--out", out});
            const auto run = run_rwd(arguments);
            EXPECT_EQ(run.exit_code, 1) << c.arguments[0] << " --out " << out;
            EXPECT_EQ(run.err, c.refusal) << c.arguments[0] << " --out " << out;
            EXPECT_EQ(run.out, "") << c.arguments[0];
        }
        // A message alone is not enough: the bytes of all three inputs are compared after each
        // command, including those it was not given.
        EXPECT_EQ(file_bytes(in), in_bytes) << c.arguments[0];
        EXPECT_EQ(file_bytes(map), map_bytes) << c.arguments[0];
        EXPECT_EQ(file_bytes(key), key_bytes) << c.arguments[0];
        EXPECT_EQ(folder_entries(dir.file("")), entries) << c.arguments[0];
    }
}

// A workbook with a `code` column whose second code is `code`, written as
// inline strings, since the suite's own writer refuses a text past a cell's size.
void write_codes(const fs::path& path, const std::string& code) {
    // The code goes into the XML as it is, so it must not hold characters such as < or &, which
    // would need escaping.
    test::WorkbookSpec spec;
    spec.sheet_data =
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>code</t></is></c></row>"
        "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>A</t></is></c></row>"
        "<row r=\"3\"><c r=\"A3\" t=\"inlineStr\"><is><t>" +
        code + "</t></is></c></row>";
    test::write_zip(path, test::workbook_parts(spec));
}

TEST(RwdOutputSafety, ACodeLongerThanACellFailsTheSaveAndKeepsTheTarget) {
    const TempDir dir;
    const fs::path in = dir.file("codici.xlsx");
    const std::string out = dir.file("pseudo.xlsx").string();
    // The heading is in row 1 and the short code A in row 2, so the long one lands in A3. Its
    // 40,000 characters are more than the 32,767 a cell can hold.
    write_codes(in, std::string(40000, 'c'));
    // The target already exists with other content, so a save that opened it too early would show
    // as changed bytes.
    write_workbook(out, table_of({"x"}, {{1}}));
    const std::string before = file_bytes(out);
    const auto run = run_rwd({"pseudo", in.string(), "--out", out});
    EXPECT_EQ(run.exit_code, 1);
    // The message gives the sheet, the cell and both sizes, so the user can find the text. The
    // dictionary sheet is the one that repeats the original codes.
    EXPECT_EQ(run.err, "Errore Salvataggio: Impossibile salvare \"" + out +
                           "\": il foglio \"Dizionario_code\", cella A3 (riga 3, colonna "
                           "\"code_originale\"), ha un testo di 40.000 caratteri, più dei 32.767 "
                           "caratteri che una cella può contenere.\n");
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(file_bytes(out), before);
    // The failed save must not leave a partial or temporary file beside the target.
    EXPECT_EQ(folder_entries(dir.file("")),
              (std::vector<std::string>{"codici.xlsx", "pseudo.xlsx"}));
}

TEST(RwdOutputSafety, ARunKilledWhileWritingLeavesNoTemporaryFile) {
    TempDir dir;
    const std::string file = dir.file("keep.xlsx").string();
    // Written before the limit is set, so that there is a good file to lose.
    ASSERT_EQ(run_rwd({"sample", "--patients", "1", "--out", file}).exit_code, 0);
    const std::string before = file_bytes(file);
    // Files may not grow past 20 KiB: the write is stopped by SIGXFSZ at its default action.
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // An ignored signal stays ignored in a child process, and the write would then return an error
    // instead of killing the run. Setting the default action makes sure that the run really dies.
    const auto previous = std::signal(SIGXFSZ, SIG_DFL);
    // Only the soft limit is lowered. The hard one keeps its value, since without privileges a
    // lowered hard limit could not be raised again.
    const rlimit limit{20 * 1024, saved.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // The child inherits the limit of 20,480 bytes, and a workbook of 2000 patients is larger than
    // that.
    const auto run = run_rwd({"sample", "--patients", "2000", "--out", file});
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Limit and signal are put back before the checks, so that this process can write its own
    // output freely.
    std::signal(SIGXFSZ, previous);
    // Death by a signal is reported as 128 plus its number, as a shell does. On Linux SIGXFSZ is
    // usually 25, which gives 153.
    EXPECT_EQ(run.exit_code, 128 + SIGXFSZ) << run.err;
    EXPECT_EQ(file_bytes(file), before);
    // A process ended by the default action runs no cleanup of its own, so the unfinished file
    // must not depend on one to disappear.
    EXPECT_EQ(folder_entries(dir.file("")), std::vector<std::string>{"keep.xlsx"});
}

TEST(RwdOutputSafety, MessagesNameWhatTheUserGave) {
    const TempDir dir;
    // Ends with a slash, because joining an empty name to a path adds the separator. The cases
    // below append file names to it directly.
    const std::string folder = dir.file("").string();
    const std::string missing = dir.file("manca").string();
    fs::create_directory(dir.file("chiavi"));
    // Three mistakes with a path: an input in a folder that does not exist, a key to be saved in
    // such a folder, and a key whose path is itself a folder. The whole message is compared, so
    // the path must appear as it was typed and not as the name of some temporary file.
    const struct {
        std::vector<std::string> arguments;
        std::string err;
    } cases[] = {
        {{"span", missing + "/x.xlsx", "--out", folder + "y.xlsx"},
         "Errore: Errore lettura file: file non trovato: " + missing + "/x.xlsx (la cartella \"" +
             missing + "\" non esiste)\n"},
        {{"keygen", "--out", missing + "/x.key"},
         "Errore: Impossibile creare la chiave.\nla cartella \"" + missing + "\" non esiste\n"},
        {{"keygen", "--out", folder + "chiavi"},
         "Errore: Impossibile creare la chiave.\n" + folder +
             "chiavi è una cartella, non un file\n"},
    };
    for (const auto& c : cases) {
        const auto run = run_rwd(c.arguments);
        EXPECT_EQ(run.exit_code, 1) << c.arguments[0];
        EXPECT_EQ(run.err, c.err) << c.arguments[0];
    }
    // The missing folder must not have been created on the way, and y.xlsx must not exist either.
    EXPECT_EQ(folder_entries(dir.file("")), std::vector<std::string>{"chiavi"});
    // A temporary file could have been left inside the folder that was given as the key.
    EXPECT_TRUE(fs::is_empty(dir.file("chiavi")));
}

TEST(RwdOutputSafety, StandardOutputIsNoWorkbookFile) {
    // Standard output a pipe, as in `rwd ... --out /dev/stdout | less`.
    const std::string command =
        std::string(RWD_BINARY) + " sample --patients 1 --out /dev/stdout 2>&1";
    // The command sends its errors into the same pipe, so printed holds both streams. Being equal
    // to the refusal then also proves that no byte of a workbook was written.
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string printed;
    char chunk[4096];
    // Reads until fread returns 0, so the pipe is emptied before pclose waits for the child. A
    // read may bring fewer bytes than the buffer holds, so only the first got bytes are added.
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        printed.append(chunk, got);
    // The result is a wait status and not the exit code, so the check below has to unpack it with
    // the macros.
    const int status = ::pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    EXPECT_EQ(printed,
              "Errore: Impossibile salvare \"/dev/stdout\": al percorso indicato c'è un file "
              "speciale, non un documento.\n");
}

}  // namespace
}  // namespace rwd

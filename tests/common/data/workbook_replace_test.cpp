// Saving over existing files: failed writes, permissions, links.
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "common/data/error.h"
#include "common/data/file_replacement.h"
#include "common/data/synthetic_dispensings.h"
#include "common/data/workbook_reader.h"
#include "common/data/workbook_writer.h"
#include "common/data/xlsx/zip_archive.h"
#include "table_literal.h"
#include "xlsx_package.h"

namespace rwd {
namespace {

namespace fs = std::filesystem;
using test::file_bytes;
using test::folder_entries;
using test::TempDir;
using ::testing::HasSubstr;

// Used as both user and group id, for an owner other than the one running the tests.
constexpr uid_t kNobody = 65534;

// lstat describes a link itself and not its target, which lets the tests see whether a link is
// still the same link. A missing file throws, so callers that allow for one check first.
struct stat status_of(const fs::path& file) {
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0)
        throw std::runtime_error("no file " + file.string());
    return info;
}

// Runs `save` in a child process prepared by `prepare` and returns what it
// reported: "ok", or the message of the exception it threw.
std::string in_child(const std::function<void()>& prepare, const std::function<void()>& save) {
    // The pipe carries the report from the child to the parent. The work needs a process of its
    // own because size limits, signal settings and a change of user would otherwise stay in force
    // for the tests that follow. The child leaves through _exit, so the objects it copied from the
    // parent are not destroyed a second time there.
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0)
        throw std::runtime_error("no pipe");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipe_ends[0]);
        std::string report = "ok";
        try {
            prepare();
            save();
        } catch (const std::exception& e) {
            report = e.what();
        }
        [[maybe_unused]] const auto sent = ::write(pipe_ends[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(pipe_ends[1]);
    std::string report;
    char chunk[4096];
    // The parent has closed its own writing end by now; otherwise the read would never see the end
    // of the data. Reading comes before waiting, so a child with a long message cannot block on a
    // full pipe.
    for (ssize_t got; (got = ::read(pipe_ends[0], chunk, sizeof chunk)) > 0;)
        report.append(chunk, static_cast<std::size_t>(got));
    ::close(pipe_ends[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child killed by a signal may have sent nothing, so this gets a text of its own and cannot
    // be mistaken for "ok".
    if (!WIFEXITED(status))
        return "the child died with signal " + std::to_string(WTERMSIG(status));
    return report;
}

// Files may not grow past `bytes`, as on a disk that fills up; writes past it
// fail with EFBIG instead of killing the process.
std::function<void()> file_size_limit(rlim_t bytes) {
    // The limit is captured by value, as the function runs later, in the child. It sets the hard
    // limit along with the soft one, which an ordinary process cannot raise again, so never call
    // the result in the test process itself.
    return [bytes] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, bytes};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            throw std::runtime_error("setrlimit failed");
    };
}

// Sheets of random texts: the workbook is larger than any one of its parts.
std::vector<SheetToWrite> sheets_of_random_texts(const Table& table) {
    // Eight sheets with the same table, so the finished workbook has to hold about eight times the
    // data of one sheet.
    std::vector<SheetToWrite> sheets;
    for (int i = 1; i <= 8; ++i)
        sheets.push_back({"Foglio" + std::to_string(i), table});
    return sheets;
}

// The fixed seed gives the same texts in each run. Sixteen random hex digits carry eight bytes of
// information, so 2000 rows cannot be compressed much below 16,000 bytes and the file keeps the
// size that the limits rely on.
Table random_texts(std::size_t rows) {
    std::mt19937_64 random(7);
    std::vector<std::vector<Cell>> cells;
    for (std::size_t r = 0; r < rows; ++r)
        cells.push_back({Cell(fmt::format("{:016x}", random()))});
    return table_of({Cell("testo")}, cells);
}

std::uint64_t part_size(const fs::path& file, const std::string& part) {
    return xlsx::ZipArchive::open_file(file.string()).declared_size(part);
}

TEST(WorkbookReplace, AFailedWriteKeepsTheExistingFileAndReportsIt) {
    // About 40,000 rows, megabytes of rows on their way into the workbook.
    const Table rows = make_synthetic_dispensings(2000, 1);
    const std::vector<SheetToWrite> dispensings = {{"Sheet1", rows}};
    const Table texts = random_texts(2000);
    const std::vector<SheetToWrite> many_sheets = sheets_of_random_texts(texts);
    TempDir dir;
    // The same path is written three times: twice to measure the real sizes from which the limits
    // are derived, and last with a tiny workbook that the failed saves must leave alone.
    const fs::path file = dir.file("keep.xlsx");
    write_workbook(file.string(), dispensings);
    const auto dispensings_size = static_cast<rlim_t>(fs::file_size(file));
    write_workbook(file.string(), many_sheets);
    const auto workbook_size = static_cast<rlim_t>(fs::file_size(file));
    const auto largest_part = static_cast<rlim_t>(part_size(file, "xl/worksheets/sheet1.xml"));
    // The limits need this gap. With more than 4096 bytes between the two sizes, their midpoint
    // lies over 2048 bytes above the part and as far below the workbook, and 256 bytes less than
    // the workbook is still more than the part.
    ASSERT_GT(workbook_size, largest_part + 4096);
    write_workbook(file.string(), table_of({Cell("x")}, {{Cell(1)}}));
    const std::string before = file_bytes(file);

    const struct {
        std::string name;
        // A reference to the lists above, which therefore have to outlive the table of cases.
        const std::vector<SheetToWrite>& sheets;
        rlim_t limit;
        std::string reason;
    } cases[] = {
        {"rows cut", dispensings, 20 * 1024, "il disco potrebbe essere pieno"},
        // The rows fit, the directory at the end of the archive does not.
        {"directory cut", dispensings, dispensings_size - 64, "il disco potrebbe essere pieno"},
        // Every part fits, the workbook that holds them all does not. Its size
        // varies by a few bytes with the time written in it.
        {"workbook cut early", many_sheets, (largest_part + workbook_size) / 2,
         "il disco potrebbe essere pieno"},
        {"workbook cut late", many_sheets, workbook_size - 256, "il disco potrebbe essere pieno"},
    };
    for (const auto& c : cases) {
        // The limit applies in the child alone, so the parent can go on to read the file and the
        // folder without it.
        const std::string report =
            in_child(file_size_limit(c.limit), [&] { write_workbook(file.string(), c.sheets); });
        EXPECT_THAT(report, HasSubstr("Impossibile salvare \"" + file.string() + "\": ")) << c.name;
        EXPECT_THAT(report, HasSubstr(c.reason)) << c.name;
        // Three things must hold after a failure: the message names the path and the cause, the
        // old bytes are intact, and no temporary file is left beside the target.
        EXPECT_EQ(file_bytes(file), before) << c.name;
        EXPECT_EQ(folder_entries(dir.file("")), std::vector<std::string>{"keep.xlsx"}) << c.name;
    }
    // The same save with room for it goes through.
    EXPECT_EQ(in_child(file_size_limit(workbook_size + 4096),
                       [&] { write_workbook(file.string(), many_sheets); }),
              "ok");
    // Read by the parent, so the check covers what the child left on disk and not just its report.
    EXPECT_EQ(read_workbook(file.string()).row_count(), texts.row_count());
}

TEST(WorkbookReplace, KeepsPermissionsAndWritesThroughLinks) {
    // The two tables differ in heading and number of rows, so an old file left in place cannot
    // pass for the new one.
    const Table old_table = table_of({Cell("vecchio")}, {{Cell(1)}});
    const Table new_table = table_of({Cell("nuovo")}, {{Cell(2)}, {Cell(3)}});
    const struct {
        std::string name;
        // Builds the case in the folder and returns the path to save to and the
        // file that must receive the workbook.
        std::function<std::pair<fs::path, fs::path>(const fs::path&)> make;
    } cases[] = {
        {"private file",
         [&](const fs::path& dir) {
             write_workbook((dir / "a.xlsx").string(), old_table);
             fs::permissions(dir / "a.xlsx", fs::perms(0600));
             return std::pair{dir / "a.xlsx", dir / "a.xlsx"};
         }},
        {"group writable",
         [&](const fs::path& dir) {
             write_workbook((dir / "a.xlsx").string(), old_table);
             fs::permissions(dir / "a.xlsx", fs::perms(0664));
             return std::pair{dir / "a.xlsx", dir / "a.xlsx"};
         }},
        {"absolute link",
         [&](const fs::path& dir) {
             fs::create_directory(dir / "real");
             write_workbook((dir / "real" / "a.xlsx").string(), old_table);
             fs::create_symlink(dir / "real" / "a.xlsx", dir / "link.xlsx");
             return std::pair{dir / "link.xlsx", dir / "real" / "a.xlsx"};
         }},
        {"relative link to the link's folder",
         [&](const fs::path& dir) {
             fs::create_directories(dir / "links" / "real");
             write_workbook((dir / "links" / "real" / "a.xlsx").string(), old_table);
             // The target of a link counts from the folder of the link, so this means
             // links/real/a.xlsx. Resolving it from the working directory would miss the file.
             fs::create_symlink("real/a.xlsx", dir / "links" / "link.xlsx");
             return std::pair{dir / "links" / "link.xlsx", dir / "links" / "real" / "a.xlsx"};
         }},
        {"chain of links",
         [&](const fs::path& dir) {
             write_workbook((dir / "a.xlsx").string(), old_table);
             // An unusual mode on the last file of the chain shows whether the permissions come
             // from the real file and not from a link on the way.
             fs::permissions(dir / "a.xlsx", fs::perms(0640));
             fs::create_symlink("a.xlsx", dir / "b.xlsx");
             fs::create_symlink("b.xlsx", dir / "c.xlsx");
             return std::pair{dir / "c.xlsx", dir / "a.xlsx"};
         }},
        {"link to a file not there yet",
         [&](const fs::path& dir) {
             // The link points to nothing yet. The save must create new.xlsx and keep the link,
             // not put a file in its place.
             fs::create_symlink("new.xlsx", dir / "link.xlsx");
             return std::pair{dir / "link.xlsx", dir / "new.xlsx"};
         }},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const auto [path, real] = c.make(dir.file(""));
        // Stays empty for the case without a file, where there is no mode or inode to compare.
        std::optional<struct stat> before;
        if (fs::exists(real))
            before = status_of(real);
        // Taken before the save, so that each link can be matched with its own earlier inode
        // afterwards.
        std::map<fs::path, struct stat> links;
        for (const auto& entry : fs::recursive_directory_iterator(dir.file(""))) {
            if (entry.is_symlink())
                links[entry.path()] = status_of(entry.path());
        }

        write_workbook(path.string(), new_table);

        EXPECT_EQ(describe(read_workbook(real.string())), describe(new_table)) << c.name;
        if (before) {
            EXPECT_EQ(status_of(real).st_mode, before->st_mode) << c.name;
            // A new inode shows that another file was put in place of the old one instead of
            // writing over its contents. The new file therefore does not inherit the mode by
            // itself, which gives the check above its meaning.
            EXPECT_NE(status_of(real).st_ino, before->st_ino) << c.name << ": not replaced";
        }
        for (const auto& [link, was] : links) {
            EXPECT_TRUE(S_ISLNK(status_of(link).st_mode)) << c.name << ": " << link;
            // The same inode means the link was left untouched; one deleted and made again would
            // not count as kept.
            EXPECT_EQ(status_of(link).st_ino, was.st_ino) << c.name << ": " << link;
        }
        // Searches all levels, since the temporary file could be beside the link or beside the
        // real file.
        for (const auto& entry : fs::recursive_directory_iterator(dir.file(""))) {
            EXPECT_THAT(entry.path().filename().string(), ::testing::Not(HasSubstr(".tmp")))
                << c.name;
        }
    }
}

TEST(WorkbookReplace, TheSuperuserKeepsTheOwnerOfAReplacedFile) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the superuser may give a file away";
    TempDir dir;
    const fs::path file = dir.file("a.xlsx");
    write_workbook(file.string(), table_of({Cell("x")}, {{Cell(1)}}));
    // The second save makes a new file that would belong to the superuser, so the earlier owner
    // and group have to be carried over to it.
    ASSERT_EQ(::chown(file.c_str(), kNobody, kNobody), 0);
    write_workbook(file.string(), table_of({Cell("x")}, {{Cell(2)}}));
    EXPECT_EQ(status_of(file).st_uid, kNobody);
    EXPECT_EQ(status_of(file).st_gid, kNobody);
}

TEST(WorkbookReplace, RefusesWhatMayNotBeReplaced) {
    const Table table = table_of({Cell("x")}, {{Cell(1)}});
    // What /dev/stdout is when the output goes to a pipe: a link to "pipe:[N]".
    int pipe_ends[2];
    // Both ends stay open until the last case is done, because the path under /proc exists only as
    // long as its descriptor does.
    ASSERT_EQ(::pipe(pipe_ends), 0);
    const fs::path stdout_to_pipe = "/proc/self/fd/" + std::to_string(pipe_ends[1]);
    const struct {
        std::string name;
        std::function<fs::path(const fs::path&)> make;  // returns the path to save to
        std::string reason;
    } cases[] = {
        {"read-only file",
         [&](const fs::path& dir) {
             write_workbook((dir / "a.xlsx").string(), table);
             // The superuser could write to this file all the same, so a run as superuser passes
             // only if the refusal looks at the mode bits.
             fs::permissions(dir / "a.xlsx", fs::perms(0444));
             return dir / "a.xlsx";
         },
         "il file esistente è in sola lettura"},
        {"read-only for its owner only",
         [&](const fs::path& dir) {
             write_workbook((dir / "a.xlsx").string(), table);
             fs::permissions(dir / "a.xlsx", fs::perms(0400));
             return dir / "a.xlsx";
         },
         "sola lettura"},
        {"link to a read-only file",
         [&](const fs::path& dir) {
             write_workbook((dir / "a.xlsx").string(), table);
             fs::permissions(dir / "a.xlsx", fs::perms(0444));
             // The link has no write protection of its own; the mode that counts is that of the
             // file at its end.
             fs::create_symlink("a.xlsx", dir / "link.xlsx");
             return dir / "link.xlsx";
         },
         "sola lettura"},
        {"named pipe",
         [&](const fs::path& dir) {
             ::mkfifo((dir / "pipe.xlsx").c_str(), 0666);
             // Opening a named pipe for writing waits for a reader, and here there is none. The
             // save must recognise the file type before opening it, or the test would hang.
             return dir / "pipe.xlsx";
         },
         "file speciale"},
        {"links in a loop",
         [&](const fs::path& dir) {
             // a leads to b and b back to a, so following the links has to stop by itself and
             // report the loop.
             fs::create_symlink("b.xlsx", dir / "a.xlsx");
             fs::create_symlink("a.xlsx", dir / "b.xlsx");
             return dir / "a.xlsx";
         },
         "rimanda a se stesso"},
        {"no name", [&](const fs::path&) { return fs::path(); },
         "non è stato indicato il nome del file"},
        {"a pipe through a link", [&](const fs::path&) { return stdout_to_pipe; },
         "al percorso indicato c'è un file speciale, non un documento"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const fs::path path = c.make(dir.file(""));
        // Maps the name of each entry to its bytes. symlink_status does not follow links, so links
        // and pipes count with an empty text; reading the pipe would block and the looping links
        // cannot be opened.
        const auto contents = [&] {
            std::map<std::string, std::string> found;
            for (const auto& entry : fs::directory_iterator(dir.file(""))) {
                found[entry.path().filename().string()] =
                    fs::is_regular_file(entry.symlink_status()) ? file_bytes(entry.path()) : "";
            }
            return found;
        };
        const auto before = contents();
        try {
            write_workbook(path.string(), table);
            ADD_FAILURE() << c.name << ": no failure";
        } catch (const WorkbookError& e) {
            EXPECT_THAT(e.what(), HasSubstr("Impossibile salvare \"" + path.string() + "\": "))
                << c.name;
            EXPECT_THAT(e.what(), HasSubstr(c.reason)) << c.name;
        }
        // Neither a changed file nor an added one is allowed, so a temporary file left behind
        // fails here too.
        EXPECT_EQ(contents(), before) << c.name;
    }
    ::close(pipe_ends[0]);
    ::close(pipe_ends[1]);
}

TEST(WorkbookReplace, RefusesAFileTheUserMayNotWriteInAWritableFolder) {
    TempDir dir;
    // With the folder open to everyone, creating and renaming files in it would succeed for the
    // other user. The refusal can then only be due to the file itself.
    fs::permissions(dir.file(""), fs::perms::all);
    const fs::path file = dir.file("a.xlsx");
    write_workbook(file.string(), table_of({Cell("x")}, {{Cell(1)}}));
    std::function<void()> become_user = [] {};
    if (::geteuid() == 0) {
        // The superuser's file, writable by nobody else, saved over as another user.
        fs::permissions(file, fs::perms(0644));
        // The group has to change first: once the user id is given up, the process no longer has
        // the right to change its group.
        become_user = [] {
            if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)
                throw std::runtime_error("cannot become nobody");
        };
    } else {
        // Writable by its group but not by its owner, who is the user.
        fs::permissions(file, fs::perms(0060));
    }
    const std::string before = file_bytes(file);
    // Done in a child because a process that has given up the superuser's id cannot take it back
    // for the tests that follow.
    const std::string report = in_child(
        become_user, [&] { write_workbook(file.string(), table_of({Cell("x")}, {{Cell(2)}})); });
    EXPECT_THAT(report, HasSubstr("non si hanno i permessi per modificare il file esistente"));
    EXPECT_EQ(file_bytes(file), before);
    EXPECT_EQ(folder_entries(dir.file("")), std::vector<std::string>{"a.xlsx"});
}

TEST(WorkbookReplace, AnyNameTheFileSystemTakesCanBeSaved) {
    const Table table = table_of({Cell("x")}, {{Cell(1)}});
    // The temporary name is 11 bytes longer than the target's; past 255 it is cut.
    const struct {
        std::string name;
    } cases[] = {
        {std::string(240, 'a') + ".xlsx"},
        {std::string(245, 'b') + ".xlsx"},
        {std::string(250, 'c') + ".xlsx"},
        // 254 bytes, cut at a character boundary: "è" is two bytes.
        {std::string(1, 'd') +
         [] {
             std::string accents;
             // 124 times two bytes, plus the leading "d" and five for the ending, make 254. The
             // single "d" shifts the pairs, so a cut after an even number of bytes would fall
             // inside an "è".
             for (int i = 0; i < 124; ++i)
                 accents += "è";
             return accents;
         }() +
         ".xlsx"},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const fs::path file = dir.file(c.name);
        write_workbook(file.string(), table);  // a new file
        write_workbook(file.string(), table);  // and one replaced
        // One entry with the exact name shows that the shortening touched the temporary name alone
        // and that nothing of it remained after either save.
        EXPECT_EQ(folder_entries(dir.file("")), std::vector<std::string>{c.name}) << c.name.size();
        EXPECT_EQ(read_workbook(file.string()).row_count(), 1u);
    }
}

// The save that a killing signal interrupts: `kill` runs once the temporary
// file exists (or, for SIGXFSZ, the file size limit stops the write itself).
struct KilledSave {
    std::string name;
    int signal;
    // Gets the path of the target and is expected not to return, since the signal should end the
    // process inside it.
    std::function<void(const fs::path&)> save;
};

void save_without_core_dump(const KilledSave& killed, const fs::path& file) {
    // SIGXFSZ dumps core by default; a limit of zero keeps such a file from being written.
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    killed.save(file);
    // Reached only if the signal did not kill the process. The normal exit then fails the
    // KilledBySignal check.
    std::exit(0);
}

TEST(WorkbookReplace, AKilledSaveRemovesItsTemporaryFileAndKeepsTheTarget) {
    const Table rows = make_synthetic_dispensings(200, 1);
    const auto raise_after_writing = [](int signal) {
        return [signal](const fs::path& target) {
            // This object is still alive when the signal arrives, so its destructor does not run
            // and the temporary file has to be removed by other means. The stream below is a
            // temporary object, closed at the end of its statement, so the partial contents are in
            // the file by then.
            FileReplacement replacement(target.string());
            std::ofstream(replacement.temporary_path()) << "a partial workbook";
            std::raise(signal);
        };
    };
    const KilledSave cases[] = {
        {"interrupt", SIGINT, raise_after_writing(SIGINT)},
        {"terminate", SIGTERM, raise_after_writing(SIGTERM)},
        {"hang-up", SIGHUP, raise_after_writing(SIGHUP)},
        {"file size limit", SIGXFSZ,
         [&rows](const fs::path& target) {
             // Unlike file_size_limit, this leaves SIGXFSZ at its default action, so the write
             // that goes past 8192 bytes kills the process in the middle of a real save.
             const rlimit limit{8192, 8192};
             ::setrlimit(RLIMIT_FSIZE, &limit);
             write_workbook(target.string(), rows);
         }},
    };
    for (const auto& c : cases) {
        TempDir dir;
        const fs::path file = dir.file("keep.xlsx");
        write_workbook(file.string(), table_of({Cell("x")}, {{Cell(1)}}));
        const std::string before = file_bytes(file);
        // The statement runs in a process of its own. It must die from this very signal: a
        // clean-up that swallowed the signal or ended with a normal exit would fail.
        EXPECT_EXIT(save_without_core_dump(c, file), ::testing::KilledBySignal(c.signal), "")
            << c.name;
        // Checked in the parent after the child is dead, so whatever removal took place happened
        // before the signal ended it.
        EXPECT_EQ(folder_entries(dir.file("")), std::vector<std::string>{"keep.xlsx"}) << c.name;
        EXPECT_EQ(file_bytes(file), before) << c.name;
    }
}

}  // namespace
}  // namespace rwd

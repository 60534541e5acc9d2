/*
 * Starts the built binary as a child process, sends its two output streams to files in a temporary
 * folder and reads them back once it has ended. Files rather than pipes mean that the child cannot
 * block on a full pipe while the parent waits.
 */
#include "run_rwd.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "xlsx_package.h"

namespace rwd::test {
namespace {

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

RunResult run_rwd(const std::vector<std::string>& arguments) {
    const TempDir dir;
    const std::string out = dir.file("out").string();
    const std::string err = dir.file("err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<std::string> words = {RWD_BINARY};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // The pointers refer to the strings inside `words`, which must not change until the child is
    // started.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, RWD_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " RWD_BINARY);
    int status = 0;
    ::waitpid(pid, &status, 0);
    RunResult result;
    // A child killed by a signal reports 128 plus its number, as shells do: signal 9 gives 137.
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = contents(out);
    result.err = contents(err);
    return result;
}

}  // namespace rwd::test

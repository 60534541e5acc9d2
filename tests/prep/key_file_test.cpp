#include "prep/key_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "common/data/error.h"

namespace rwd {
namespace {

namespace fs = std::filesystem;

const std::string kDigits = "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";
const std::string kInvalid = "File chiave non valido: servono 64 cifre esadecimali.";

std::string upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

class KeyFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("rwd_key_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string write(const std::string& name, const std::string& content,
                      mode_t mode = S_IRUSR | S_IWUSR) {
        const std::string file = (dir_ / name).string();
        std::ofstream(file, std::ios::binary) << content;
        ::chmod(file.c_str(), mode);
        return file;
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    static mode_t mode_of(const std::string& file) {
        struct stat status {};
        ::stat(file.c_str(), &status);
        return status.st_mode & 07777;
    }

    fs::path dir_;
};

TEST_F(KeyFileTest, AcceptsSixtyFourHexDigitsWithBlanksAroundThem) {
    const std::string accepted[] = {
        kDigits + "\n",
        kDigits,
        upper(kDigits) + "\n",
        "  \t" + kDigits + " \r\n\r\n",
        "\n\n" + kDigits.substr(0, 32) + upper(kDigits.substr(32)),
    };
    for (const std::string& content : accepted) {
        const KeyFile key = read_key_file(write("k.key", content));
        EXPECT_EQ(key.fingerprint, "630dcd29") << content;
        EXPECT_FALSE(key.readable_by_others);
    }
}

TEST_F(KeyFileTest, RefusesAnythingElse) {
    const std::string refused[] = {
        "",
        "\n",
        kDigits.substr(0, 63),
        kDigits + "0",
        kDigits.substr(0, 32) + " " + kDigits.substr(32),
        kDigits.substr(0, 63) + "g",
        "0x" + kDigits,
        "\xEF\xBB\xBF" + kDigits,
        kDigits + "\n" + kDigits,
        kDigits + "\v",
        kDigits + std::string(5000, ' '),
    };
    for (const std::string& content : refused) {
        try {
            read_key_file(write("k.key", content));
            ADD_FAILURE() << "accepted: " << content;
        } catch (const Error& e) {
            EXPECT_EQ(e.what(), kInvalid) << content;
        }
    }
}

TEST_F(KeyFileTest, AnUnreadableKeySaysWhy) {
    const struct {
        std::string path;
        std::string text;
    } cases[] = {
        {path("assente.key"),
         "Impossibile leggere la chiave.\nfile non trovato: " + path("assente.key")},
        {dir_.string(), "Impossibile leggere la chiave.\n" + dir_.filename().string() +
                            " è una cartella, non un file"},
    };
    for (const auto& c : cases) {
        try {
            read_key_file(c.path);
            ADD_FAILURE() << "read " << c.path;
        } catch (const Error& e) {
            EXPECT_EQ(e.what(), c.text);
        }
    }
}

TEST_F(KeyFileTest, WarnsWhenGroupOrOthersHaveAnyAccess) {
    const struct {
        mode_t mode;
        bool warned;
    } cases[] = {{0600, false}, {0400, false}, {0644, true},
                 {0640, true},  {0602, true},  {0610, true}};
    for (const auto& c : cases) {
        const KeyFile key = read_key_file(write("k.key", kDigits + "\n", c.mode));
        EXPECT_EQ(key.readable_by_others, c.warned) << std::oct << c.mode;
        EXPECT_EQ(key.fingerprint, "630dcd29");
    }
}

TEST_F(KeyFileTest, CreatesPrivateDistinctKeysThatReadBack) {
    const mode_t old_mask = ::umask(0);  // even a permissive umask gives 0600
    const std::string first = path("uno.key");
    const std::string second = path("due.key");
    const std::string fingerprint = create_key_file(first);
    create_key_file(second);
    ::umask(old_mask);

    EXPECT_EQ(mode_of(first), 0600u);
    const KeyFile read = read_key_file(first);
    EXPECT_EQ(read.fingerprint, fingerprint);
    EXPECT_FALSE(read.readable_by_others);
    EXPECT_THAT(fingerprint, ::testing::MatchesRegex("[0-9a-f]{8}"));
    EXPECT_NE(read_key_file(second).fingerprint, fingerprint);

    std::ifstream in(first);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_THAT(text, ::testing::MatchesRegex("[0-9a-f]{64}\n"));
}

TEST_F(KeyFileTest, NeverCreatesOverAnExistingFileOrLink) {
    const std::string existing = write("k.key", "dati preziosi");
    fs::create_symlink(path("altrove.key"), path("link.key"));
    for (const std::string& target : {existing, path("link.key")}) {
        try {
            create_key_file(target);
            ADD_FAILURE() << "created over " << target;
        } catch (const Error& e) {
            EXPECT_EQ(e.what(), "Il file esiste già: " + target);
        }
    }
    std::ifstream in(existing);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
              "dati preziosi");
    EXPECT_FALSE(fs::exists(path("altrove.key")));

    try {
        create_key_file(path("manca/k.key"));
        ADD_FAILURE() << "created in a missing folder";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Impossibile creare la chiave.\nla cartella \"" +
                                             path("manca") + "\" non esiste");
    }
}

}  // namespace
}  // namespace rwd

// Tests of the pegora catalogue commands run in-process: help, usage errors, generate, show, count, verify.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/CatalogueCommand.h"
#include "platform/Services.h"

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// A fresh folder under the system's temporary folder, removed with the object.
class TempFolder {
public:
    // Two random_device draws go into the name, so that test processes sharing the temporary
    // folder are unlikely to meet. create_directories does not fail on a folder that already
    // exists, so a fresh folder depends on the name alone.
    TempFolder() {
        std::random_device device;
        path_ = fs::temp_directory_path() / ("pegora-cli-test-" + std::to_string(device()) + std::to_string(device()));
        fs::create_directories(path_);
    }
    ~TempFolder() {
        // The error_code overload reports a failed removal instead of throwing. A throw from this
        // destructor would end the whole test program.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    // Each object removes its folder when it dies, so a copy would delete the folder while the
    // other object still uses it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string path() const { return path_.string(); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    // Binary mode keeps '\n' as one byte on every platform, so files can be compared byte for
    // byte. The temporary stream closes at the end of the statement, so the text is on disk before
    // the next command reads it.
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(path_ / name, std::ios::binary) << text;
    }
    // A file that cannot be opened gives an empty string, the same as an empty file.
    std::string read(const std::string& name) const {
        std::ifstream in(path_ / name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    fs::path path_;
};

// The exit code and the full text of both streams, kept as separate strings so that a test can
// tell normal output from error messages.
struct CommandRun {
    int code;
    std::string out;
    std::string err;
};

// Builds the argument array as main() would receive it, with the program name first, and captures
// both streams. The pointers in argv point into the strings of storage, so storage must be
// complete before the first pointer is taken: a later insert could move the strings and leave the
// pointers dangling.
CommandRun runCommand(std::initializer_list<std::string> args) {
    std::vector<std::string> storage{"pegora"};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : storage) argv.push_back(arg.data());
    // The closing null pointer follows the C convention for argv and is not part of the count,
    // which is taken from storage.
    argv.push_back(nullptr);
    std::ostringstream out;
    std::ostringstream err;
    const int code = runCatalogueCommand(static_cast<int>(storage.size()), argv.data(), out, err);
    return {code, out.str(), err.str()};
}

TEST(CatalogueCommandTest, HelpOfTheToolAndOfEachCommand) {
    for (const std::string first : {"--help", "-h", "help"}) {
        const CommandRun run = runCommand({first});
        EXPECT_EQ(run.code, 0) << first;
        EXPECT_THAT(run.out, HasSubstr("Usage: pegora <command>"));
        for (const char* command : {"generate", "show", "count", "verify", "par"}) EXPECT_THAT(run.out, HasSubstr(command));
    }
    for (const std::string command : {"generate", "show", "count", "verify", "par"}) {
        const CommandRun run = runCommand({command, "--help"});
        EXPECT_EQ(run.code, 0) << command;
        EXPECT_THAT(run.out, HasSubstr("Usage: pegora " + command));
        // `help generate` and `generate --help` must print exactly the same text, so the two forms
        // cannot drift apart.
        EXPECT_EQ(runCommand({"help", command}).out, run.out);
    }
    // Help wins over missing required options.
    EXPECT_EQ(runCommand({"show", "--help"}).code, 0);

    // main() hands "help" to the tool as well as the command names; anything else starts the game.
    for (const auto& [first, isTool] : std::vector<std::pair<std::string, bool>>{
             {"help", true}, {"generate", true}, {"verify", true}, {"--help", false}, {"--headless", false}}) {
        // argv needs writable characters, so both arguments are copied into local strings. Note
        // that "--help" is expected to be false here, although runCatalogueCommand answers it when
        // it is called directly, as in the first loop.
        std::string program = "pegora";
        std::string arg = first;
        char* argv[] = {program.data(), arg.data(), nullptr};
        EXPECT_EQ(isCatalogueCommand(2, argv), isTool) << first;
    }
    // With a count of 0 the answer has to come from the count alone: this array has no second
    // element that could be read as a command name.
    char* programOnly[] = {nullptr};
    EXPECT_FALSE(isCatalogueCommand(0, programOnly));
}

// Runs one bad command line per row and looks for the row's message on the error stream. The exit
// code only has to differ from 0.
TEST(CatalogueCommandTest, BadArgumentsGiveAClearMessageAndANonZeroExit) {
    TempFolder data;
    // The message is a fragment that must occur in the error text, not the whole text.
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Rows with --data-dir point at the temporary folder, so a file written in spite of the error
    // shows up in the check after the loop. The seed 4294967296 is 2^32, one more than an unsigned
    // 32-bit number can hold. `--count=` counts as a missing value, while `--count abc` has a
    // value that is then refused as a board count.
    const Case cases[] = {
        {{}, "Usage: pegora <command>"},
        {{"frobnicate"}, "unknown command 'frobnicate'"},
        {{"help", "frobnicate"}, "unknown command 'frobnicate'"},
        {{"generate"}, "option '--diff' is required"},
        {{"generate", "--diff", "Easy", "--data-dir", data.path()}, "unknown difficulty 'Easy'"},
        {{"generate", "--diff"}, "option '--diff' needs a value"},
        {{"generate", "--diff", "EASY", "--diff", "HARD"}, "given twice"},
        {{"generate", "--diff", "EASY", "--colour", "red"}, "unknown option '--colour'"},
        {{"generate", "--diff", "EASY", "--seed", "x1"}, "seed 'x1'"},
        {{"generate", "--diff", "EASY", "--seed", "-1"}, "seed '-1'"},
        {{"generate", "--diff", "EASY", "--seed", "4294967296"}, "seed '4294967296'"},
        {{"generate", "--diff", "EASY", "--count", "abc", "--data-dir", data.path()}, "board count \"abc\""},
        {{"generate", "--diff", "EASY", "--count=", "--data-dir", data.path()}, "option '--count' needs a value"},
        {{"generate", "--diff", "EASY", "--data-dir", ""}, "option '--data-dir' needs a value"},
        {{"generate", "--diff", "EASY", "--start", "-4", "--data-dir", data.path()}, "start board number -4"},
        {{"generate", "EASY"}, "unexpected argument 'EASY'"},
        {{"show", "--diff", "EASY"}, "option '--board' is required"},
        {{"show", "--diff", "EASY", "--board", "0"}, "board number '0'"},
        {{"show", "--diff", "EASY", "--board", "two"}, "board number 'two'"},
        {{"show", "--diff", "EASY", "--board", "1", "--assets", data.file("missing")}, "is not a folder"},
        {{"count", "--diff", "NORMAL"}, "unknown difficulty 'NORMAL'"},
        {{"count", "--seed", "1"}, "unknown option '--seed'"},
        {{"verify", "--assets", data.file("missing")}, "is not a folder"},
        {{"verify", "-"}, "unexpected argument '-'"},
    };
    for (const Case& c : cases) {
        // runCommand takes an initializer_list, which cannot be built from a row's vector, so its
        // steps are repeated here, with the same rule that storage is filled before the pointers
        // are taken.
        std::vector<std::string> storage{"pegora"};
        storage.insert(storage.end(), c.args.begin(), c.args.end());
        std::vector<char*> argv;
        for (std::string& arg : storage) argv.push_back(arg.data());
        argv.push_back(nullptr);
        std::ostringstream out;
        std::ostringstream err;
        const int code = runCatalogueCommand(static_cast<int>(storage.size()), argv.data(), out, err);
        EXPECT_NE(code, 0) << c.message;
        EXPECT_THAT(err.str(), HasSubstr(c.message));
    }
    EXPECT_TRUE(fs::is_empty(data.path())) << "no failed command may write a file";
}

// Makes the same seeded run twice, with the options written as separate words and then in the
// `--name=value` form, and compares the files.
TEST(CatalogueCommandTest, GenerateWritesTheGeneratorsFileAndLogLinesAndASeedRepeatsTheRun) {
    TempFolder data;
    // The command runs inside the test process and shares its global services, so the logger is
    // noted before the run to see whether the same one is in place afterwards.
    platform::Log* before = platform::services().log;
    const CommandRun first =
        runCommand({"generate", "--diff", "HARD", "--count", "20", "--start", "1", "--seed", "7", "--data-dir", data.path()});
    ASSERT_EQ(first.code, 0) << first.err;
    EXPECT_EQ(platform::services().log, before) << "the caller's services come back";
    EXPECT_EQ(first.err, "");
    const std::string path = data.file("PEGORA_BOARDDATA_HARD_1.txt");
    EXPECT_THAT(first.out, HasSubstr("GERADOR INICIALIZADO\n*** INICIANDO GERACAO ***\n"
                                     "BOARD GENERATOR PARAMS: DIFF[HARD] BOARD COUNT[20] START ID[1]\n"
                                     "-> Board 1 Gerado! \n"));
    EXPECT_THAT(first.out, HasSubstr("-> Board 20 Gerado! \nGerando Arquivo: " + data.path() +
                                     "/PEGORA_BOARDDATA_HARD_1.txt\n*** GERACAO FINALIZADA ***\n"));
    const std::string content = data.read("PEGORA_BOARDDATA_HARD_1.txt");
    // Each board line ends with a newline, so 20 newlines mean 20 boards, the last line included.
    EXPECT_EQ(std::count(content.begin(), content.end(), '\n'), 20);
    // The line opens with board number, level code and code length. Board 1 is an introductory
    // board, so its length is HARD's minimum of 6 whatever the seed draws.
    EXPECT_THAT(content, ::testing::StartsWith("1;HARD;6;"));

    // This run leaves out --start. Each line begins with its board number, so equal files also
    // show that the start number defaults to 1.
    const CommandRun second =
        runCommand({"generate", "--diff=HARD", "--count=20", "--seed=7", "--data-dir=" + data.path()});
    ASSERT_EQ(second.code, 0) << second.err;
    EXPECT_EQ(data.read("PEGORA_BOARDDATA_HARD_2.txt"), content);
    // The second run had to take the next free number, so the first file must still hold its old
    // text.
    EXPECT_EQ(data.read("PEGORA_BOARDDATA_HARD_1.txt"), content);
}

// The board files are small and partly faulty on purpose: MEDIUM jumps from board 1 to 12, HARD
// has the letter K in its code and INSANE is empty. One set of files thus serves the good and the
// failing paths of all three commands.
TEST(CatalogueCommandTest, ShowCountAndVerifyReadTheBoardFiles) {
    TempFolder assets;
    assets.write("EASYBOARDDATA.txt", "1;EASY;4;0;ABCD\n2;EASY;4;5;FGHA\n");
    assets.write("MEDIUMBOARDDATA.txt", "1;MEDIUM;4;0;ABCD\n12;MEDIUM;5;3;DEFGD\n");
    assets.write("HARDBOARDDATA.txt", "1;HARD;6;0;ABKDEF\n");
    assets.write("INSANEBOARDDATA.txt", "");

    const CommandRun show = runCommand({"show", "--diff", "MEDIUM", "--board", "12", "--assets", assets.path()});
    ASSERT_EQ(show.code, 0) << show.err;
    // Board 12 is on the second line of its file, so show finds it by its number field and not by
    // its position. With shift 3 the palette starts three letters after A, at D, runs on to H and
    // wraps to A and B. That makes seven colours, and C is left out.
    EXPECT_EQ(show.out,
              "board:      12\n"
              "difficulty: MEDIUM\n"
              "length:     5\n"
              "shift:      3\n"
              "code:       DEFGD (YELLOW ORANGE BROWN PINK YELLOW)\n"
              "palette:    YELLOW(D) ORANGE(E) BROWN(F) PINK(G) PURPLE(H) RED(A) BLUE(B)\n");

    const CommandRun missing = runCommand({"show", "--diff", "EASY", "--board", "3", "--assets", assets.path()});
    EXPECT_EQ(missing.code, 1);
    EXPECT_THAT(missing.err, HasSubstr("no board 3 in EASY (the catalogue holds 2 boards)"));

    // show fails when it meets the K in ABKDEF, and prints the letter. verify reports the same
    // letter further down, but with its file and line.
    const CommandRun invalid = runCommand({"show", "--diff", "HARD", "--board", "1", "--assets", assets.path()});
    EXPECT_EQ(invalid.code, 1);
    EXPECT_THAT(invalid.err, HasSubstr("invalid color code! K"));

    const CommandRun count = runCommand({"count", "--assets", assets.path()});
    EXPECT_EQ(count.code, 0);
    // MEDIUM has two lines but counts as 12, so the count follows the board numbers and not the
    // number of lines.
    EXPECT_EQ(count.out, "EASY 2\nMEDIUM 12\nHARD 1\nINSANE 0\n");
    EXPECT_EQ(runCommand({"count", "--diff", "MEDIUM", "--assets", assets.path()}).out, "MEDIUM 12\n");

    // One run reports faults from all four files, so verify does not stop at the first one. Faults
    // of a single board carry a line number, as in "MEDIUMBOARDDATA:2:", while an empty file is
    // reported under the file name alone.
    const CommandRun verify = runCommand({"verify", "--assets", assets.path()});
    EXPECT_EQ(verify.code, 1);
    EXPECT_THAT(verify.err, HasSubstr("EASYBOARDDATA: "));
    EXPECT_THAT(verify.err, HasSubstr("MEDIUMBOARDDATA:2: board number 12 where board 2"));
    EXPECT_THAT(verify.err, HasSubstr("HARDBOARDDATA:1: character 'K'"));
    EXPECT_THAT(verify.err, HasSubstr("INSANEBOARDDATA: the file holds no boards"));
}

// Checks the shipped data as well as the command: after a change to a board file, each level must
// still hold 200 boards and pass verify.
TEST(CatalogueCommandTest, VerifyPassesOnTheShippedCatalogue) {
    const CommandRun run = runCommand({"verify", "--assets", PEGORA_SOURCE_ASSET_DIR});
    EXPECT_EQ(run.code, 0) << run.err;
    for (const char* name : {"EASYBOARDDATA", "MEDIUMBOARDDATA", "HARDBOARDDATA", "INSANEBOARDDATA"}) {
        EXPECT_THAT(run.out, HasSubstr(std::string(name) + ": 200 boards, ok"));
    }
    EXPECT_EQ(runCommand({"count", "--assets", PEGORA_SOURCE_ASSET_DIR}).out,
              "EASY 200\nMEDIUM 200\nHARD 200\nINSANE 200\n");
}

// `pegora par` recomputes the shipped EASY pars exactly, --check tells a stale file from a current one,
// and a failed run leaves the previous file whole.
TEST(CatalogueCommandTest, ParWritesAndChecksTheParFiles) {
    // Boards are read from one temporary folder and pars written to the other, so the shipped par
    // file stays untouched as the expected text.
    TempFolder assets;
    TempFolder out;
    const fs::path shipped(PEGORA_SOURCE_ASSET_DIR);
    fs::copy_file(shipped / "EASYBOARDDATA.txt", assets.file("EASYBOARDDATA.txt"));
    const CommandRun run = runCommand({"par", "--diff", "EASY", "--assets", assets.path(), "--out", out.path()});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("EASYPARDATA.txt: 200 pars"));
    std::ifstream expected(shipped / "EASYPARDATA.txt", std::ios::binary);
    std::ostringstream expectedText;
    expectedText << expected.rdbuf();
    EXPECT_EQ(out.read("EASYPARDATA.txt"), expectedText.str());

    EXPECT_EQ(runCommand({"par", "--diff", "EASY", "--check"}).code, 0);  // the packaged files are current
    // The outdated par file is put next to the copied boards, because --check without --out
    // compares against the file in the assets folder.
    assets.write("EASYPARDATA.txt", "1;EASY;BDHC;1\n");
    const CommandRun stale = runCommand({"par", "--diff", "EASY", "--assets", assets.path(), "--check"});
    EXPECT_EQ(stale.code, 1);
    EXPECT_THAT(stale.err, HasSubstr("EASYPARDATA.txt: differs from the computed pars"));
    EXPECT_EQ(assets.read("EASYPARDATA.txt"), "1;EASY;BDHC;1\n");  // --check writes nothing

    // Exit code 2 marks a wrong call, here a value given to the --check switch and an output
    // folder that does not exist. Code 1, as above and below, marks a run that started properly
    // and then found a fault.
    EXPECT_EQ(runCommand({"par", "--check=1"}).code, 2);
    EXPECT_EQ(runCommand({"par", "--diff", "EASY", "--out", out.file("missing")}).code, 2);
    // A board the solver cannot take (a colour outside its palette, which the board reader refuses
    // too) fails the run, the old file stays.
    assets.write("EASYBOARDDATA.txt", "1;EASY;4;0;ABCH\n");
    const CommandRun bad = runCommand({"par", "--diff", "EASY", "--assets", assets.path(), "--out", out.path()});
    EXPECT_EQ(bad.code, 1);
    EXPECT_THAT(bad.err, ::testing::AnyOf(HasSubstr("cannot take board 1 of EASY"),
                                          HasSubstr("no readable board 1 in EASY")));
    // The output folder still holds the good file of the first run, so equal text shows that the
    // failed run neither replaced nor cut it.
    EXPECT_EQ(out.read("EASYPARDATA.txt"), expectedText.str());
}

}  // namespace

// The board catalogue commands: option parsing, service set-up, and generate/show/count/verify/par.
#include "app/CatalogueCommand.h"

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/CommandLine.h"
#include "platform/AssetTextResources.h"
#include "platform/LocalFileSystem.h"
#include "platform/Services.h"
#include "platform/StdRandom.h"
#include "rules/PegoraBoardParData.h"
#include "rules/PegoraDifficultyType.h"
#include "rules/PegoraGuessColorType.h"
#include "rules/PegoraStaticBoardRawData.h"
#include "rules/solver/PegoraBoardPars.h"
#include "tools/board_generator/PegoraBoardGenerator.h"
#include "tools/board_generator/PegoraCatalogueVerifier.h"

namespace {

// Runs the board catalogue commands from argv. runCatalogueCommand looks the name up in the
// commands() table, lets Options parse the rest against that row's option names, and calls the
// row's handler, whose return value becomes the exit code. Handlers put pointers to their own
// locals into the global service table, so the order counts: ServicesRestorer saves the caller's
// table first and puts it back on the way out. The board cache is also global, so commands that
// read boards through it clear it before reading, and the dispatcher clears it again afterwards.
// Faults in the command line travel as UsageError.
constexpr int EXIT_OK = 0;
constexpr int EXIT_FAILED = 1;
// Kept apart from EXIT_FAILED so a script can tell a command line that was refused from a command
// that ran and did not succeed, such as verify finding a fault.
constexpr int EXIT_USAGE = 2;

// Written by hand, not built from the commands() table: a command added there appears in this list
// only when the text is edited too. The same holds for the option lists in the help texts below.
constexpr std::string_view TOOL_HELP =
    "Usage: pegora <command> [options]\n"
    "\n"
    "Board catalogue commands:\n"
    "  generate  draw a run of random boards into a new file of the data folder\n"
    "  show      print one board of the packaged catalogue with its palette\n"
    "  count     print how many boards each level's catalogue holds\n"
    "  verify    check the four packaged board files\n"
    "  par       compute every board's par with the reference solver (<LEVEL>PARDATA.txt)\n"
    "\n"
    "Run 'pegora <command> --help' for the options of a command.\n";

constexpr std::string_view GENERATE_HELP =
    "Usage: pegora generate --diff D [--count N] [--start S] [--seed X] [--data-dir DIR]\n"
    "\n"
    "Draws N random boards of level D numbered from S and writes them, one board line each, to\n"
    "DIR/PEGORA_BOARDDATA_<D>_<n>.txt with the first n from 1 whose file does not exist yet.\n"
    "\n"
    "  --diff D        EASY, MEDIUM, HARD or INSANE\n"
    "  --count N       how many boards (default 1)\n"
    "  --start S       number of the first board (default 1)\n"
    "  --seed X        seed of the random source (0..4294967295) for a repeatable run\n"
    "  --data-dir DIR  data folder to write into (default: the app's data folder)\n";

constexpr std::string_view SHOW_HELP =
    "Usage: pegora show --diff D --board N [--assets DIR]\n"
    "\n"
    "Prints board N of level D: number, level, length, colour shift, the code with its colour\n"
    "names and the board's palette.\n"
    "\n"
    "  --diff D        EASY, MEDIUM, HARD or INSANE\n"
    "  --board N       board number, from 1\n"
    "  --assets DIR    folder of the board files (default: the packaged assets folder)\n";

constexpr std::string_view COUNT_HELP =
    "Usage: pegora count [--diff D] [--assets DIR]\n"
    "\n"
    "Prints the number of boards of level D, or of every level.\n"
    "\n"
    "  --diff D        EASY, MEDIUM, HARD or INSANE (default: all four)\n"
    "  --assets DIR    folder of the board files (default: the packaged assets folder)\n";

constexpr std::string_view VERIFY_HELP =
    "Usage: pegora verify [--assets DIR]\n"
    "\n"
    "Checks EASYBOARDDATA, MEDIUMBOARDDATA, HARDBOARDDATA and INSANEBOARDDATA: boards 1 to 200 in\n"
    "order, the file's level in every line, code lengths of the level (boards 1-12 the shortest),\n"
    "colour shifts in range, code colours from the board's palette, repetitions and empty holes\n"
    "as the level allows. Exits with 1 when any file has a fault.\n"
    "\n"
    "  --assets DIR    folder of the board files (default: the packaged assets folder)\n";

constexpr std::string_view PAR_HELP =
    "Usage: pegora par [--diff D] [--assets DIR] [--out DIR] [--check]\n"
    "\n"
    "Computes the par of every board of level D (or of every level): the rounds the reference solver\n"
    "takes on the board's code (exhaustive minimax on EASY and MEDIUM, a fixed-seed sampled split on\n"
    "HARD and INSANE). Writes DIR/<D>PARDATA.txt, one line 'board;LEVEL;code;par' per board.\n"
    "\n"
    "  --diff D        EASY, MEDIUM, HARD or INSANE (default: all four)\n"
    "  --assets DIR    folder of the board files (default: the packaged assets folder)\n"
    "  --out DIR       folder the par files go to (default: the assets folder)\n"
    "  --check         write nothing; exit with 1 when a par file differs from the computed pars\n";

// Writes normal log lines to the command's output and error lines to its error stream.
class StreamLog final : public platform::Log {
public:
    // Only references are kept, so both streams must outlive the log.
    StreamLog(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}
    void info(std::string_view line) override { out_ << line << '\n'; }
    void error(std::string_view line) override { err_ << line << '\n'; }

private:
    std::ostream& out_;
    std::ostream& err_;
};

// Restores the service table the caller had installed, whatever the command installed meanwhile.
class ServicesRestorer {
public:
    // Copies the whole table by value, so it must be constructed before the first service is
    // replaced; a later copy would save the command's own pointers.
    ServicesRestorer() : saved_(platform::services()) {}
    // Being a destructor, this also runs on early returns and when an exception leaves the scope.
    ~ServicesRestorer() { platform::services() = saved_; }
    ServicesRestorer(const ServicesRestorer&) = delete;
    ServicesRestorer& operator=(const ServicesRestorer&) = delete;

private:
    platform::Services saved_;
};

// A usage fault: printed with the command's name and a pointer to its help.
struct UsageError {
    // The type does not derive from std::exception, so a catch of std::exception, like those
    // around the board reads, lets it pass up to the dispatcher, which has a separate handler for
    // it and answers with EXIT_USAGE.
    std::string message;
};

// The options of one command line, parsed by CLI11: "--name value" or "--name=value", each at
// most once; required options are checked by the command (require), so --help wins over them.
class Options {
public:
    // `flags` are options that take no value ("--check").
    Options(int argc, char** argv, int first, const std::set<std::string>& known,
            const std::set<std::string>& flags = {}) {
        CLI::App app;
        // Called without a name, this removes CLI11's built-in help flag, which would end the
        // parse with an exception. The plain flag added below only sets help_, and the dispatcher
        // prints the command's own text.
        app.set_help_flag();
        // Unknown arguments are collected instead of thrown, so that describeExtras can word the
        // message for them after the parse.
        app.allow_extras();
        // Without the override, "--help=false" is a parse error rather than a way to switch the
        // flag off. The flags below follow the same rule.
        app.add_flag("-h,--help", help_)->disable_flag_override();
        // CLI11 keeps references to these elements and writes through them during the parse.
        // std::map never moves its elements, so the references hold while more names are inserted;
        // a container that relocates its elements would break them. values_ is bound in the same
        // way.
        std::map<std::string, bool> given;
        for (const std::string& name : flags) app.add_flag("--" + name, given[name])->disable_flag_override();
        // values_[name] creates an empty entry for every known option, given or not. The loop
        // after the parse removes those that were not given.
        for (const std::string& name : known) app.add_option("--" + name, values_[name]);
        // Looks at the raw arguments before the parser sees them, so its message comes ahead of
        // any parse error. An empty result means there is nothing to object to.
        if (const std::string empty = findEmptyInlineValue(argc, argv, first); !empty.empty()) throw UsageError{empty};
        std::vector<std::string> args;
        // Filled from the end: "pegora show --diff EASY --board 3" with first = 2 becomes {"3",
        // "--board", "EASY", "--diff"}. A null argument turns into an empty string, since
        // std::string cannot be built from a null pointer.
        for (int i = argc - 1; i >= first; --i) args.emplace_back(argv[i] != nullptr ? argv[i] : "");
        try {
            app.parse(args);  // CLI11 takes the arguments last first
        } catch (const CLI::ParseError& e) {
            throw UsageError{describeParseError(e)};
        }
        if (const std::string extra = describeExtras(app.remaining()); !extra.empty()) throw UsageError{extra};
        for (const std::string& name : known) {
            // The count separates an option that was left out from one given an empty value; both
            // have an empty string in values_. Erasing the entry makes get() return nullopt, which
            // is what lets the commands fall back to their defaults with value_or.
            if (app.count("--" + name) == 0) {
                values_.erase(name);
            } else if (values_[name].empty()) {
                // "--data-dir ''" is a mistake on the command line, not a request for the default
                // (the generator screen reads an empty field as "1"; the tool must not).
                throw UsageError{"option '--" + name + "' needs a value"};
            }
        }
        // A given flag is stored as "1" among the values, so a command tests it with
        // get(name).has_value(). A flag that was not given has no entry at all.
        for (const auto& [name, on] : given) {
            if (on) values_[name] = "1";
        }
    }

    bool help() const { return help_; }
    // A name missing from the command's row in commands() also gives nullopt, so a handler asking
    // for an undeclared option sees it as left out, with no error.
    std::optional<std::string> get(const std::string& name) const {
        auto it = values_.find(name);
        if (it == values_.end()) return std::nullopt;
        return it->second;
    }
    std::string require(const std::string& name) const {
        std::optional<std::string> value = get(name);
        if (!value) throw UsageError{"option '--" + name + "' is required"};
        return *value;
    }

private:
    bool help_ = false;
    std::map<std::string, std::string> values_;
};

// Returns the entry that GetTypeFromCode found, not a copy; runCount and runPar store its address
// in their level lists.
const PegoraDifficultyType& parseDifficulty(const std::string& text) {
    const PegoraDifficultyType* diff = PegoraDifficultyType::GetTypeFromCode(text);
    if (diff == nullptr) throw UsageError{"unknown difficulty '" + text + "' (expected EASY, MEDIUM, HARD or INSANE)"};
    return *diff;
}

std::uint32_t parseSeed(const std::string& text) {
    std::uint32_t seed = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seed, 10);
    // from_chars takes no leading blanks or sign for an unsigned type and reports 4294967296 as
    // out of range. It stops quietly at the first character that is not a digit, so "12x" would
    // read as 12 without the comparison with the end of the text.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) {
        throw UsageError{"seed '" + text + "' is not a whole number from 0 to 4294967295"};
    }
    return seed;
}

int parseBoardNumber(const std::string& text) {
    int number = 0;
    // Only the lower bound is checked here. A number past the end of the catalogue is found by
    // runShow when the read returns no board, and that is EXIT_FAILED, not a usage error.
    if (!PegoraParseDecimalInt(text, number) || number < 1) {
        throw UsageError{"board number '" + text + "' is not a whole number from 1"};
    }
    return number;
}

// The packaged board files: --assets when given, else $PEGORA_ASSETS, else the app's assets folder.
std::string assetFolder(const Options& options) {
    // Must stay a named local: the string_view passed to the two platform calls points into it.
    const std::optional<std::string> given = options.get("assets");
    std::optional<std::string> folder = platform::findAssetFolder(given ? *given : std::string_view{});
    if (!folder) {
        // Separates a folder that was asked for but cannot be used, which is named in the message,
        // from the case where none was requested and none was found.
        const std::string requested = platform::requestedAssetFolder(given ? *given : std::string_view{});
        if (!requested.empty()) throw UsageError{"assets folder '" + requested + "' is not a folder"};
        throw UsageError{"no assets folder found; pass --assets DIR"};
    }
    return *folder;
}

std::string colourName(const PegoraGuessColorType* colour) {
    return colour == nullptr ? std::string("?") : std::string(colour->colorCode);
}

int runGenerate(const Options& options, std::ostream& out, std::ostream& err) {
    const std::string diff = options.require("diff");
    parseDifficulty(diff);  // a usage error here rather than a refused run
    // Optional rather than defaulting to 0, because 0 is itself a valid seed and must be
    // distinguishable from no seed.
    std::optional<std::uint32_t> seed;
    if (auto text = options.get("seed")) seed = parseSeed(*text);

    platform::StdRandom random(seed);
    // The argument of value_or is evaluated in any case, so defaultDataFolder() is called even
    // when --data-dir is given.
    platform::LocalFileSystem files(options.get("data-dir").value_or(platform::defaultDataFolder()));
    if (!files.ready()) {
        err << "pegora generate: data folder '" << files.dataFolder() << "' cannot be created\n";
        return EXIT_FAILED;
    }
    // The table receives pointers to locals of this function, so both objects have to live until
    // OnGeneratorBtnClick returns, and they must be installed before any generator code runs.
    platform::services().random = &random;
    platform::services().files = &files;

    PegoraBoardGenerator::LogGeneratorInitialized();
    PegoraBoardGenerator generator;
    generator.DiffOptionText = diff;
    // The count and the start number are handed over as unparsed text, with an empty field
    // standing for an option left out. A value the generator refuses comes back in result.error
    // and so exits with 1, whereas a bad --diff or --seed exits with 2.
    generator.BoardCountFieldText = options.get("count").value_or("");
    generator.StartBoardIdFieldText = options.get("start").value_or("");
    const PegoraBoardGeneratorResult result = generator.OnGeneratorBtnClick();
    if (!result.ok) {
        err << "pegora generate: " << result.error << '\n';
        return EXIT_FAILED;
    }
    out << "wrote " << generator.BoardStringList.size() << " boards to " << result.filePath << '\n';
    return EXIT_OK;
}

int runShow(const Options& options, std::ostream& out, std::ostream& err) {
    // Both options are checked before the assets folder is looked up, so a mistake in them is
    // reported even where no folder can be found.
    const PegoraDifficultyType& diff = parseDifficulty(options.require("diff"));
    const int boardId = parseBoardNumber(options.require("board"));
    platform::AssetTextResources resources(assetFolder(options));
    platform::services().resources = &resources;
    // The text source has just been replaced, so anything cached from an earlier one must go
    // before the first read.
    PegoraStaticBoardRawData::ClearBoardDataCache();

    std::shared_ptr<const PegoraStaticBoardRawData> board;
    try {
        // There are two ways to fail: an exception for a board that cannot be read, and a null
        // pointer for a number without a board. Each gets its own message below.
        board = PegoraStaticBoardRawData::ReadRegularBoardDataLineWithKey(boardId, diff);
    } catch (const std::exception& e) {
        err << "pegora show: board " << boardId << " of " << diff.diffCode << " is unreadable: " << e.what() << '\n';
        return EXIT_FAILED;
    }
    if (!board) {
        err << "pegora show: no board " << boardId << " in " << diff.diffCode << " (the catalogue holds "
            << PegoraStaticBoardRawData::GetBoardCountByDiff(diff) << " boards)\n";
        return EXIT_FAILED;
    }

    std::string codeChars;
    std::string codeNames;
    for (const PegoraGuessColorType* colour : board->targetColors) {
        codeChars.push_back(colour->colorCharCode);
        codeNames += (codeNames.empty() ? "" : " ") + colourName(colour);
    }
    std::string palette;
    // Palette places count from 1 and are moved by the board's shift: with a shift of 2 and 6
    // colours the loop asks for ordinals 3 to 8. An ordinal without a colour prints as "?".
    for (int i = 1; i <= diff.diffColorNumber; ++i) {
        const PegoraGuessColorType* colour = PegoraGuessColorType::GetValidPinByOrdinalSeq(board->shiftNum + i, &diff);
        if (!palette.empty()) palette += ' ';
        palette += colour == nullptr ? std::string("?") : colourName(colour) + "(" + colour->colorCharCode + ")";
    }
    out << "board:      " << board->boardId << '\n'
        << "difficulty: " << board->diffType->diffCode << '\n'
        << "length:     " << board->targetCount << '\n'
        << "shift:      " << board->shiftNum << '\n'
        << "code:       " << codeChars << " (" << codeNames << ")\n"
        << "palette:    " << palette << '\n';
    return EXIT_OK;
}

// The error stream is unnamed because nothing is written to it here; the parameter stays so that
// the signature fits Command::run.
int runCount(const Options& options, std::ostream& out, std::ostream&) {
    std::vector<const PegoraDifficultyType*> levels(PegoraDifficultyType::values.begin(),
                                                    PegoraDifficultyType::values.end());
    // Replaces the full list with the single level asked for. Otherwise the levels come in the
    // order of PegoraDifficultyType::values.
    if (auto diff = options.get("diff")) levels = {&parseDifficulty(*diff)};
    platform::AssetTextResources resources(assetFolder(options));
    platform::services().resources = &resources;
    PegoraStaticBoardRawData::ClearBoardDataCache();
    for (const PegoraDifficultyType* diff : levels) {
        out << diff->diffCode << ' ' << PegoraStaticBoardRawData::GetBoardCountByDiff(*diff) << '\n';
    }
    return EXIT_OK;
}

int runVerify(const Options& options, std::ostream& out, std::ostream& err) {
    const std::string folder = assetFolder(options);
    // The files are read straight from this object as raw text and passed to the verifier, so the
    // service table and the board cache are not involved.
    platform::AssetTextResources resources(folder);
    bool allOk = true;
    for (const PegoraDifficultyType* diff : PegoraDifficultyType::values) {
        const std::string name = PegoraStaticBoardRawData::GetBoardDataFilenameForKey(diff->diffCode);
        const std::optional<std::string> text = resources.loadText(name);
        if (!text) {
            err << name << ": missing in " << folder << '\n';
            // A missing file counts as a fault but does not end the run, so one call reports on
            // every level.
            allOk = false;
            continue;
        }
        const PegoraCatalogueReport report = PegoraCatalogueVerifier::VerifyBoardFileText(
            *diff, *text, PegoraCatalogueVerifier::SHIPPED_BOARD_COUNT);
        if (report.ok()) {
            out << name << ": " << report.boardCount << " boards, ok\n";
        } else {
            allOk = false;
            err << name << ": " << report.problems.size() << " fault(s) in " << report.boardCount << " boards\n";
            for (const PegoraCatalogueProblem& problem : report.problems) {
                err << "  " << name;
                // A problem with a positive line number prints as "NAME:7: message"; without one,
                // just the file name stands before the message.
                if (problem.lineNumber > 0) err << ':' << problem.lineNumber;
                err << ": " << problem.message << '\n';
            }
        }
    }
    return allOk ? EXIT_OK : EXIT_FAILED;
}

// Writes `text` to `path` through a temporary file in the same folder, so a failed write leaves the
// previous file whole.
bool writeFileWhole(const std::filesystem::path& path, const std::string& text, std::string& error) {
    // The temporary file sits next to the target because a rename cannot replace a file across
    // file systems. The name is fixed, so a leftover from an interrupted run is simply truncated
    // by the next one.
    const std::filesystem::path temp = path.string() + ".tmp";
    {
        // Binary mode keeps each line break as a single '\n' on every platform, which the byte
        // comparison of "par --check" relies on. The enclosing block closes the stream before the
        // rename; Windows does not normally rename a file that is still open.
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        // Forces buffered data out before the state is tested. Otherwise a full disk might show up
        // only when the destructor closes the file, where the error would be lost and the rename
        // would go ahead.
        out.flush();
        if (!out) {
            error = "cannot write " + temp.string();
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        // The message is built before the clean-up, because remove() reuses ec and overwrites the
        // reason for the failed rename.
        error = "cannot replace " + path.string() + ": " + ec.message();
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

// Works level by level: reads all boards, solves them, builds the whole file text in memory, then
// writes or compares it. A failure while reading, solving or writing ends the run at once, and the
// files of levels already done stay replaced.
int runPar(const Options& options, std::ostream& out, std::ostream& err) {
    std::vector<const PegoraDifficultyType*> levels(PegoraDifficultyType::values.begin(),
                                                    PegoraDifficultyType::values.end());
    if (auto diff = options.get("diff")) levels = {&parseDifficulty(*diff)};
    const std::string folder = assetFolder(options);
    const std::string outFolder = options.get("out").value_or(folder);
    const bool check = options.get("check").has_value();
    // Tested before the solver starts, so a wrong folder does not cost a full computation. With
    // --check nothing is written, and --out has no effect: the comparison reads from the assets
    // folder.
    if (!check && !std::filesystem::is_directory(outFolder)) throw UsageError{"output folder '" + outFolder + "' is not a folder"};
    platform::AssetTextResources resources(folder);
    platform::services().resources = &resources;
    PegoraStaticBoardRawData::ClearBoardDataCache();

    bool allOk = true;
    for (const PegoraDifficultyType* diff : levels) {
        const auto started = std::chrono::steady_clock::now();
        const int count = PegoraStaticBoardRawData::GetBoardCountByDiff(*diff);
        std::vector<std::shared_ptr<const PegoraStaticBoardRawData>> boards;
        // Board numbers are taken to run from 1 to count without gaps; a missing number ends the
        // command.
        for (int id = 1; id <= count; ++id) {
            std::shared_ptr<const PegoraStaticBoardRawData> board;
            try {
                board = PegoraStaticBoardRawData::ReadRegularBoardDataLineWithKey(id, *diff);
            } catch (const std::exception& e) {
                err << "pegora par: board " << id << " of " << diff->diffCode << " is unreadable: " << e.what() << '\n';
            }
            // Also reached after the exception above, as board is then still null, so an
            // unreadable board prints two lines: the reason, then this one.
            if (!board) {
                err << "pegora par: no readable board " << id << " in " << diff->diffCode << '\n';
                return EXIT_FAILED;
            }
            boards.push_back(board);
        }
        // The result runs parallel to boards: pars[i] belongs to boards[i].
        const std::vector<int> pars = PegoraComputeBoardPars(boards);
        std::string text;
        int worst = 0;
        long total = 0;
        for (std::size_t i = 0; i < boards.size(); ++i) {
            // A par below 1 marks a board the solver did not manage. The level is given up before
            // its file is touched, so no partial par file is written.
            if (pars[i] < 1) {
                err << "pegora par: the solver cannot take board " << boards[i]->boardId << " of " << diff->diffCode << '\n';
                return EXIT_FAILED;
            }
            text += PegoraBoardParData::BuildParLine(*boards[i], pars[i]) + "\n";
            worst = std::max(worst, pars[i]);
            total += pars[i];
        }
        // The time covers reading as well as solving. It goes only into the printed summary, never
        // into the file text, or --check could not match from one run to the next.
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        const std::string name = PegoraBoardParData::GetParDataFilenameForKey(diff->diffCode) + ".txt";
        char summary[160];
        // Pars of 4, 5 and 6 give "3 pars, mean 5.00, most 6" and the time. The test for an empty
        // level avoids a division by zero, and snprintf cuts an overlong summary instead of
        // writing past the buffer.
        std::snprintf(summary, sizeof summary, "%zu pars, mean %.2f, most %d, %.1f s", boards.size(),
                      boards.empty() ? 0.0 : double(total) / double(boards.size()), worst, seconds);
        const std::filesystem::path path = std::filesystem::path(check ? folder : outFolder) / name;
        if (check) {
            std::ifstream in(path, std::ios::binary);
            const std::string shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // A missing file reads as an empty string, which would equal the text of a level
            // without boards; the is_open() test keeps that from passing as up to date. The
            // comparison is exact, so a different line ending counts as a difference.
            if (!in.is_open() || shipped != text) {
                err << name << ": differs from the computed pars (" << summary << ")\n";
                allOk = false;
            } else {
                out << name << ": " << summary << ", up to date\n";
            }
            continue;
        }
        std::string error;
        if (!writeFileWhole(path, text, error)) {
            err << "pegora par: " << error << '\n';
            return EXIT_FAILED;
        }
        out << path.string() << ": " << summary << '\n';
    }
    return allOk ? EXIT_OK : EXIT_FAILED;
}

// One row of the dispatch table. Option names are written without the leading dashes, which
// Options adds; `options` take a value and `flags` do not. `flags` comes last with a default, so
// rows without flags can leave it out.
struct Command {
    std::string_view name;
    std::string_view help;
    std::set<std::string> options;
    int (*run)(const Options&, std::ostream&, std::ostream&);
    std::set<std::string> flags = {};
};

const std::vector<Command>& commands() {
    // Built on the first call and constant from then on, so the pointers findCommand returns into
    // it remain valid until the program ends.
    static const std::vector<Command> table = {
        {"generate", GENERATE_HELP, {"diff", "count", "start", "seed", "data-dir"}, &runGenerate},
        {"show", SHOW_HELP, {"diff", "board", "assets"}, &runShow},
        {"count", COUNT_HELP, {"diff", "assets"}, &runCount},
        {"verify", VERIFY_HELP, {"assets"}, &runVerify},
        {"par", PAR_HELP, {"diff", "assets", "out"}, &runPar, {"check"}},
    };
    return table;
}

const Command* findCommand(std::string_view name) {
    for (const Command& command : commands()) {
        if (command.name == name) return &command;
    }
    return nullptr;
}

}  // namespace

bool isCatalogueCommand(int argc, char** argv) {
    if (argc < 2 || argv[1] == nullptr) return false;
    // "pegora help <command>" is the catalogue tool's own help form.
    const std::string_view first = argv[1];
    // "--help" and "-h" are not claimed here, although runCatalogueCommand answers them when
    // called directly.
    return first == "help" || findCommand(first) != nullptr;
}

int runCatalogueCommand(int argc, char** argv) { return runCatalogueCommand(argc, argv, std::cout, std::cerr); }

int runCatalogueCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
    // Help and unknown names are dealt with before the service table is touched.
    if (argc < 2 || argv[1] == nullptr) {
        err << TOOL_HELP;
        return EXIT_USAGE;
    }
    const std::string_view name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        // "help show" prints the help of show, "help" alone prints the general text, and "help"
        // with an unknown name is a usage error. After "--help" or "-h" a further word is ignored.
        if (name == "help" && argc >= 3 && argv[2] != nullptr) {
            if (const Command* command = findCommand(argv[2])) {
                out << command->help;
                return EXIT_OK;
            }
            err << usageErrorText("pegora", "unknown command '" + std::string(argv[2]) + "'");
            return EXIT_USAGE;
        }
        out << TOOL_HELP;
        return EXIT_OK;
    }
    const Command* command = findCommand(name);
    if (command == nullptr) {
        err << usageErrorText("pegora", "unknown command '" + std::string(name) + "'");
        return EXIT_USAGE;
    }

    // Declared before the log, and so destroyed after it: the caller's table comes back as the
    // last step. Once a handler has returned, the table still holds the addresses of its destroyed
    // locals, so code added between that point and the end of this function must not use those
    // services.
    ServicesRestorer restorer;
    StreamLog log(out, err);
    platform::services().log = &log;
    try {
        const Options options(argc, argv, 2, command->options, command->flags);
        // Checked before the handler runs, so "show --help" works without --diff and --board.
        // Faults raised by the Options constructor itself, such as an unknown option, still come
        // first.
        if (options.help()) {
            out << command->help;
            return EXIT_OK;
        }
        const int code = command->run(options, out, err);
        // Drops boards read from this command's folder, so a caller in the same process does not
        // meet them after its own services are restored. The two catch blocks do the same; the
        // help path needs no clearing because no handler has run.
        PegoraStaticBoardRawData::ClearBoardDataCache();
        return code;
    } catch (const UsageError& e) {
        PegoraStaticBoardRawData::ClearBoardDataCache();
        err << usageErrorText("pegora " + std::string(command->name), e.message);
        return EXIT_USAGE;
    } catch (const std::exception& e) {
        PegoraStaticBoardRawData::ClearBoardDataCache();
        err << "pegora " << command->name << ": " << e.what() << '\n';
        return EXIT_FAILED;
    }
}

#pragma once
// What every lixora-cli command shares: its options declared once for the parser and the
// help, usage errors (exit 2), the failure line, the one-line JSON result and the program folder.
#include <functional>
#include <map>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/error.h"

namespace lixora::cli {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// A mistake in the command line: exit 2 with the message on standard error.
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& message) : std::runtime_error(message) {}
};

struct CommandContext {
    std::string command;     // the command's name, for messages
    std::string programDir;  // --program-dir, or the executable's folder
};

// An integer option's bounds, both included.
struct IntRange {
    int min = 0;
    int max = 0;
};

// How a command line may give an option.
enum class Occurs { Optional, Required, Repeatable };

// One option of a command, declared once: the parser and the command's --help both read it.
// Written "--name VALUE" (also "--name=VALUE"), or "--name" alone for a flag.
struct Option {
    std::string name;      // with its dashes: "-o", "--format"
    std::string argument;  // what the help calls its value ("OUT", "X,Y"); empty for a flag
    // Its help text, lines separated by '\n'. "{range}" ("min..max"), "{min}", "{max}",
    // "{default}" and "{choices}" ("1, 2 or 3") are filled in from the fields below.
    std::string help;
    std::optional<IntRange> range;     // a whole number (or each number of a pair) within it
    std::optional<int> defaultValue;   // the number taken when the option is not given
    std::vector<int> choices;          // the only numbers allowed, when not empty
    Occurs occurs = Occurs::Optional;  // required options are shown bare in the usage line
    // How the usage line shows it when "[--name ARG]" does not say it (a choice between two
    // options, a repeat); "-" leaves it out of the usage line.
    std::string usage;
};

// "1, 2, 3 or 4": the numbers with `lastJoin` before the last one.
std::string ChoicesText(const std::vector<int>& choices, const char* lastJoin = " or ");
// "0..100"
std::string RangeText(int min, int max);

class ParsedArgs {
public:
    std::vector<std::string> positional;

    bool Has(const std::string& name) const { return values_.count(name) != 0; }
    // The value of an option the command cannot do without.
    const std::string& Required(const std::string& name) const;
    std::string Get(const std::string& name, const std::string& fallback) const;
    // Every value of a repeatable option, in the order given.
    std::vector<std::string> All(const std::string& name) const;
    // An integer option within its declared range (and among its choices); out of range or not a
    // number is a usage error. Not given: `fallback`, or else the declared default.
    int Int(const std::string& name) const;
    int Int(const std::string& name, int fallback) const;
    // An integer option the command cannot do without.
    int RequiredInt(const std::string& name) const;
    // "X,Y" as two integers, each within the option's range when it declares one.
    std::pair<int, int> GetPoint(const std::string& name) const;
    // "WxH" as two positive integers.
    std::pair<int, int> GetSize(const std::string& name) const;
    // Exactly `count` positional arguments, named in the message when missing.
    void ExpectPositional(size_t count, const std::string& what) const;
    // The output file an option names, whose extension must choose a type we write.
    const std::string& OutputPath(const std::string& name) const;

private:
    friend ParsedArgs ParseArgs(const std::vector<std::string>& args, const std::vector<Option>& options);
    const Option& Declared(const std::string& name) const;
    std::vector<Option> options_;
    std::multimap<std::string, std::string> values_;  // flags map to ""
};

// Parses a command's arguments against its options. Unknown options, a missing value
// and an option other than a repeatable one given twice are usage errors naming the option.
ParsedArgs ParseArgs(const std::vector<std::string>& args, const std::vector<Option>& options);

// The usage error for an output file whose extension chooses no type we write; nothing for
// one that does.
void CheckOutputExtension(const std::string& option, const std::string& path);

// The output file option most commands share.
Option OutputOption();

// The options every command takes besides its own, and that the tool takes alone.
struct CommonOption {
    std::string name, argument;
    std::string toolHelp;     // in the tool's --help
    std::string commandHelp;  // in a command's --help; empty: not shown there
};
const std::vector<CommonOption>& CommonOptions();

// The lines of an options list: "  NAME ARG" and the help beside it, in a column wide enough
// for the longest name (at least 21 characters in).
struct HelpLine {
    std::string option;  // "--name ARG"
    std::string help;    // lines separated by '\n'
};
std::string OptionLines(const std::vector<HelpLine>& lines);

// "Usage: lixora-cli NAME OPERANDS [OPTIONS...]" from a command's options, wrapped under its
// name at 85 characters.
std::string UsageLines(const std::string& command, const std::string& operands, const std::vector<Option>& options);

// An option's help with its range, default and choices filled in.
std::string OptionHelp(const Option& option);

// Runs `work`; running out of memory there is the failure "WHAT: недостаточно памяти".
template <typename Work>
decltype(auto) ReportingOutOfMemory(const std::string& what, Work&& work) {
    try {
        return work();
    } catch (const std::bad_alloc&) {
        throw Error(what + ": недостаточно памяти");
    }
}

// Runs a command line's `work` and turns what it throws into the tool's one failure line on
// standard error and its exit code: usage errors 2, other failures 1. `work` names the
// command in `command` as soon as it knows it; the messages that do not name a file start
// with it.
int RunReportingFailures(const std::function<int(std::string& command)>& work);

// The largest coordinate or size a point or size option takes, either way.
constexpr int kLargestCoordinate = 1'000'000;

// The file of the document format `name` in the program folder `programDir`: a usage
// error naming --format when there is no such format.
std::string FormatFileOption(const std::string& programDir, const std::string& name);

// Parses a whole integer; a usage error naming `what` otherwise.
int ParseInt(const std::string& text, const std::string& what, int min, int max);

// One JSON object written on one line, keys in the order added.
class JsonLine {
public:
    JsonLine& Add(const std::string& key, long long value);
    JsonLine& Add(const std::string& key, int value) { return Add(key, static_cast<long long>(value)); }
    // A number with a fixed count of decimals (as "1.50").
    JsonLine& AddFixed(const std::string& key, double value, int decimals);
    JsonLine& Add(const std::string& key, const std::string& value);
    JsonLine& Add(const std::string& key, const char* value) { return Add(key, std::string(value)); }
    JsonLine& Add(const std::string& key, bool value);
    JsonLine& Add(const std::string& key, const std::vector<int>& values);
    JsonLine& Add(const std::string& key, const std::vector<std::vector<int>>& rows);
    JsonLine& AddNull(const std::string& key);
    // Real numbers in their shortest exact form ("350", "123.5").
    JsonLine& AddReal(const std::string& key, double value);
    JsonLine& AddReals(const std::string& key, const std::vector<double>& values);
    // 32-bit floats in the shortest form that reads back as the same float ("91.4").
    JsonLine& AddFloats(const std::string& key, const std::vector<float>& values);
    // A nested object.
    JsonLine& AddObject(const std::string& key, const JsonLine& object);
    // An array of objects.
    JsonLine& AddObjects(const std::string& key, const std::vector<JsonLine>& objects);
    std::string Text() const { return "{" + body_ + "}"; }
    // Prints the object and a newline on standard output.
    void Print() const;

private:
    void Key(const std::string& key);
    std::string body_;
};

std::string JsonString(const std::string& text);

}  // namespace lixora::cli

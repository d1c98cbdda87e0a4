#pragma once
// What every lixora-cli command shares: the argument parser, usage errors (exit 2),
// the one-line JSON result and the program folder.
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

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

// One option of a command: "--name VALUE" (also "--name=VALUE") or a flag "--name".
struct OptionRule {
    std::string name;  // with its dashes: "-o", "--format"
    bool takesValue = true;
};

class ParsedArgs {
public:
    std::vector<std::string> positional;
    std::map<std::string, std::string> values;  // flags map to ""

    bool Has(const std::string& name) const { return values.count(name) != 0; }
    // The value of an option the command cannot do without.
    const std::string& Required(const std::string& name) const;
    std::string Get(const std::string& name, const std::string& fallback) const;
    // An integer option within [min, max]; out of range or not a number is a usage error.
    int GetInt(const std::string& name, int min, int max, int fallback) const;
    // "X,Y" as two integers.
    std::pair<int, int> GetPoint(const std::string& name) const;
    // "WxH" as two positive integers.
    std::pair<int, int> GetSize(const std::string& name) const;
    // Exactly `count` positional arguments, named in the message when missing.
    void ExpectPositional(size_t count, const std::string& what) const;
};

// Parses a command's arguments against its options. Unknown options, a missing value
// and repeated options are usage errors naming the option.
ParsedArgs ParseArgs(const std::vector<std::string>& args, const std::vector<OptionRule>& options);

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
    JsonLine& AddNull(const std::string& key);
    // Real numbers in their shortest exact form ("350", "123.5").
    JsonLine& AddReal(const std::string& key, double value);
    JsonLine& AddReals(const std::string& key, const std::vector<double>& values);
    // 32-bit floats in the shortest form that reads back as the same float ("91.4").
    JsonLine& AddFloats(const std::string& key, const std::vector<float>& values);
    // A nested object.
    JsonLine& AddObject(const std::string& key, const JsonLine& object);
    std::string Text() const { return "{" + body_ + "}"; }
    // Prints the object and a newline on standard output.
    void Print() const;

private:
    void Key(const std::string& key);
    std::string body_;
};

std::string JsonString(const std::string& text);

}  // namespace lixora::cli

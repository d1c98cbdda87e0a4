/*
 * Shared command-line machinery for lixora-cli. ParseArgs fills a ParsedArgs with positional words
 * and option values keyed by name, and its getters check those values against the same Option
 * declarations that OptionHelp and UsageLines turn into help text. Mistakes are thrown as
 * UsageError, which RunReportingFailures maps to exit 2, while other exceptions give exit 1.
 * JsonLine builds one object by appending "key":value pairs to a body string, so keys come out in
 * the order added and a repeated key is written twice.
 */
#include "cli/cli_common.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/codecs/image_io.h"
#include "core/storage/program_dir.h"

namespace lixora::cli {

// Only a regular file counts: a directory or a missing path at the format's location is a usage
// error naming --format.
std::string FormatFileOption(const std::string& programDir, const std::string& name) {
    const std::string formatFile = ProgramFolder(programDir).FormatFile(name);
    if (!std::filesystem::is_regular_file(formatFile))
        throw UsageError("--format " + name + ": no such format (" + formatFile + ")");
    return formatFile;
}

int ParseInt(const std::string& text, const std::string& what, int min, int max) {
    // errno is cleared first because strtoll sets it only on overflow, so a stale ERANGE left by
    // an earlier call would reject a good number.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    // Empty text, trailing characters ("12px") and values beyond long long are all "not a whole
    // number". The range check runs on the long long before the cast, so "3000000000" with max
    // INT_MAX is reported out of range instead of wrapping.
    if (text.empty() || *end != '\0' || errno == ERANGE)
        throw UsageError(what + ": \"" + text + "\" is not a whole number");
    if (value < min || value > max)
        throw UsageError(what + ": " + text + " is out of range " + std::to_string(min) + ".." + std::to_string(max));
    return static_cast<int>(value);
}

std::string RangeText(int min, int max) { return std::to_string(min) + ".." + std::to_string(max); }

std::string ChoicesText(const std::vector<int>& choices, const char* lastJoin) {
    std::string text;
    for (size_t i = 0; i < choices.size(); ++i) {
        // For {1, 2, 3} this gives "1, 2 or 3"; a single choice prints alone and an empty list
        // gives "".
        if (i > 0) text += i + 1 == choices.size() ? lastJoin : ", ";
        text += std::to_string(choices[i]);
    }
    return text;
}

const Option& ParsedArgs::Declared(const std::string& name) const {
    for (const Option& option : options_)
        if (option.name == name) return option;
    // Asking for an undeclared option is a mistake in the command's code, not in the command line,
    // so it is a logic_error and never leads to exit 2.
    throw std::logic_error("option " + name + " is not declared");
}

const std::string& ParsedArgs::Required(const std::string& name) const {
    // For a repeatable option, multimap find returns one of its values without saying which; All
    // gives them in order.
    const auto it = values_.find(name);
    if (it == values_.end()) throw UsageError("missing option " + name);
    return it->second;
}

std::string ParsedArgs::Get(const std::string& name, const std::string& fallback) const {
    const auto it = values_.find(name);
    return it == values_.end() ? fallback : it->second;
}

std::vector<std::string> ParsedArgs::All(const std::string& name) const {
    std::vector<std::string> all;
    // Equal keys keep their insertion order in a multimap, so the values come back in command-line
    // order.
    const auto [from, to] = values_.equal_range(name);
    for (auto it = from; it != to; ++it) all.push_back(it->second);
    return all;
}

int ParsedArgs::Int(const std::string& name) const {
    const Option& option = Declared(name);
    // Without a fallback: the declared default, or 0 when none is declared.
    return Int(name, option.defaultValue.value_or(0));
}

int ParsedArgs::Int(const std::string& name, int fallback) const {
    const Option& option = Declared(name);
    const auto it = values_.find(name);
    if (it == values_.end()) return fallback;
    // Without a declared range any int is accepted, but the text still goes through ParseInt, so a
    // number beyond int is a usage error.
    const IntRange range = option.range.value_or(IntRange{INT_MIN, INT_MAX});
    const int value = ParseInt(it->second, name, range.min, range.max);
    // Choices are checked after the range: with range 1..4 and choices {1, 2, 4}, "3" passes the
    // range and fails here, while "9" already fails the range.
    if (!option.choices.empty() && std::find(option.choices.begin(), option.choices.end(), value) == option.choices.end())
        throw UsageError(name + " " + std::to_string(value) + ": the choices are " + ChoicesText(option.choices, " and "));
    return value;
}

int ParsedArgs::RequiredInt(const std::string& name) const {
    // Called only for its throw, so a missing option reads "missing option"; Int then parses the
    // value.
    Required(name);
    return Int(name);
}

namespace {
std::pair<int, int> SplitPair(const std::string& text, char separator, const std::string& name, int min) {
    // Only the first separator splits: "1,2,3" with ',' gives "1" and "2,3", and the second half
    // then fails as not a whole number.
    const size_t at = text.find(separator);
    if (at == std::string::npos)
        throw UsageError(name + ": \"" + text + "\" should be two numbers separated by '" + separator + "'");
    return {ParseInt(text.substr(0, at), name, min, kLargestCoordinate),
            ParseInt(text.substr(at + 1), name, min, kLargestCoordinate)};
}
}  // namespace

std::pair<int, int> ParsedArgs::GetPoint(const std::string& name) const {
    // Points may go down to -kLargestCoordinate; a declared range narrows this after parsing, so
    // "-5,10" with range 0..100 reports -5.
    const std::pair<int, int> point = SplitPair(Required(name), ',', name, -kLargestCoordinate);
    if (const std::optional<IntRange>& range = Declared(name).range)
        for (const int v : {point.first, point.second})
            if (v < range->min || v > range->max)
                throw UsageError(name + ": " + std::to_string(v) + " is out of range " + RangeText(range->min, range->max));
    return point;
}

std::pair<int, int> ParsedArgs::GetSize(const std::string& name) const {
    // Sizes start at 1, so "0x10" is out of range; "640x480" gives {640, 480}.
    return SplitPair(Required(name), 'x', name, 1);
}

void ParsedArgs::ExpectPositional(size_t count, const std::string& what) const {
    if (positional.size() < count) throw UsageError("missing " + what);
    // Too many arguments names the first extra one, positional[count].
    if (positional.size() > count) throw UsageError("unexpected argument \"" + positional[count] + "\"");
}

const std::string& ParsedArgs::OutputPath(const std::string& name) const {
    const std::string& path = Required(name);
    CheckOutputExtension(name, path);
    return path;
}

void CheckOutputExtension(const std::string& option, const std::string& path) {
    // The type follows the extension alone, so a path whose extension gives no known format is
    // rejected before anything is written.
    if (FormatFromExtension(path) == ImageFormat::Unknown)
        throw UsageError(option + " " + path +
                         ": the output type follows the extension: .jpg, .jpeg, .bmp, .tif, .tiff or .png");
}

ParsedArgs ParseArgs(const std::vector<std::string>& args, const std::vector<Option>& options) {
    ParsedArgs parsed;
    parsed.options_ = options;
    bool onlyPositional = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" and any word not starting with '-' is positional, as is everything after
        // "--".
        if (onlyPositional || arg.size() < 2 || arg[0] != '-') {
            parsed.positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            onlyPositional = true;
            continue;
        }
        std::string name = arg, value;
        bool inlineValue = false;
        // Only double-dash options split at '=': "--format=a4" gives name "--format" and value
        // "a4", while "-o=x" is looked up whole and so is unknown.
        if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inlineValue = true;
        }
        const Option* option = nullptr;
        for (const Option& o : options)
            if (o.name == name) option = &o;
        if (!option) throw UsageError("unknown option " + name);
        // Has reads the values gathered so far, so a second occurrence is caught as soon as it
        // appears.
        if (parsed.Has(name) && option->occurs != Occurs::Repeatable)
            throw UsageError("option " + name + " given twice");
        if (!option->argument.empty()) {
            if (!inlineValue) {
                if (i + 1 >= args.size()) throw UsageError("option " + name + " needs a value");
                // A value-taking option takes the next word whatever it looks like: "-o --help"
                // makes "--help" the output file.
                value = args[++i];
            }
        } else if (inlineValue) {
            throw UsageError("option " + name + " takes no value");
        }
        parsed.values_.emplace(name, value);
    }
    return parsed;
}

Option OutputOption() {
    return {.name = "-o",
            .argument = "OUT",
            .help = "output file (.jpg/.jpeg, .bmp, .tif/.tiff, .png)",
            .occurs = Occurs::Required};
}

const std::vector<CommonOption>& CommonOptions() {
    // Built once on the first call; the returned reference stays valid for the life of the
    // program.
    static const std::vector<CommonOption> options = {
        {"--program-dir", "DIR",
         "the program folder whose Docs/, Paper.ini and Confyg.ini are used\n"
         "(default: the folder of the executable; installed, the user's\n"
         "$XDG_DATA_HOME/Lixora, filled from the installation on first use)",
         "the program folder (default: as 'lixora-cli --help' says)"},
        {"--help", "", "this text, or a command's help after its name", "this text"},
        {"--version", "", "the version of the tool", ""},
    };
    return options;
}

std::string OptionLines(const std::vector<HelpLine>& lines) {
    constexpr size_t kIndent = 2, kGap = 2, kNarrowest = 21;
    size_t column = kNarrowest;
    // At least 21 columns, widened to fit the longest option: "--program-dir DIR" needs 2 + 17 + 2
    // = 21.
    for (const HelpLine& line : lines) column = std::max(column, kIndent + line.option.size() + kGap);
    std::string text;
    for (const HelpLine& line : lines) {
        std::string lead = std::string(kIndent, ' ') + line.option;
        // Pads the lead out to the column; the column already fits every option, so this never
        // cuts one short.
        lead.resize(column, ' ');
        size_t from = 0;
        // As a do-while, a help without '\n' still prints one line, and an empty help prints the
        // option alone; later lines get a blank lead of the same width.
        do {
            const size_t to = line.help.find('\n', from);
            text += lead + line.help.substr(from, to == std::string::npos ? std::string::npos : to - from) + "\n";
            lead.assign(column, ' ');
            from = to == std::string::npos ? to : to + 1;
        } while (from != std::string::npos);
    }
    return text;
}

std::string UsageLines(const std::string& command, const std::string& operands, const std::vector<Option>& options) {
    constexpr size_t kWidth = 85;
    const std::string lead = "Usage: lixora-cli " + command + " ";
    std::vector<std::string> words;
    if (!operands.empty()) words.push_back(operands);
    for (const Option& option : options) {
        if (option.usage == "-") continue;
        if (!option.usage.empty()) {
            words.push_back(option.usage);
            continue;
        }
        const std::string written = option.argument.empty() ? option.name : option.name + " " + option.argument;
        words.push_back(option.occurs == Occurs::Required ? written : "[" + written + "]");
    }
    std::string text, line = lead;
    for (const std::string& word : words) {
        // A word moves to a new line only when the line already holds one, so a single word longer
        // than 85 characters stays whole; continuation lines are indented to the lead's width.
        if (line.size() > lead.size() && line.size() + 1 + word.size() > kWidth) {
            text += line + "\n";
            line = std::string(lead.size(), ' ');
        }
        if (line.size() > lead.size()) line += ' ';
        line += word;
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return text + line + "\n";
}

std::string OptionHelp(const Option& option) {
    std::string text = option.help;
    auto fill = [&text](const std::string& mark, const std::string& value) {
        // The search resumes after the inserted value, so a value that itself contains the mark is
        // not filled again.
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
            text.replace(at, mark.size(), value);
    };
    if (option.range) {
        fill("{range}", RangeText(option.range->min, option.range->max));
        fill("{min}", std::to_string(option.range->min));
        fill("{max}", std::to_string(option.range->max));
    }
    // A mark whose field is not declared stays in the text as written.
    if (option.defaultValue) fill("{default}", std::to_string(*option.defaultValue));
    if (!option.choices.empty()) fill("{choices}", ChoicesText(option.choices));
    return text;
}

namespace {
void Fail(const std::string& message) { std::fprintf(stderr, "lixora-cli: %s\n", message.c_str()); }
}  // namespace

int RunReportingFailures(const std::function<int(std::string& command)>& work) {
    std::string command;
    const auto named = [&command](const std::string& message) {
        // The command name is read only when an exception is caught, so whatever work has stored
        // by then heads the message.
        return (command.empty() ? "" : command + ": ") + message;
    };
    try {
        return work(command);
    } catch (const UsageError& e) {
        Fail(named(e.what()));
        return kExitUsage;
    } catch (const Error& e) {
        // Error messages are printed as they are, without the command name, unlike usage errors
        // and the other failures.
        Fail(e.what());
        return kExitFailure;
    } catch (const std::bad_alloc&) {
        Fail(named("недостаточно памяти"));
        return kExitFailure;
    } catch (const std::exception& e) {
        Fail(named(e.what()));
        return kExitFailure;
    } catch (...) {
        Fail(named("unexpected failure"));
        return kExitFailure;
    }
}

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                    out += buffer;
                } else {
                    out += ch;  // UTF-8 passes through
                }
        }
    }
    return out + "\"";
}

void JsonLine::Key(const std::string& key) {
    // A comma goes before every key except the first, which is the one added while the body is
    // still empty.
    if (!body_.empty()) body_ += ',';
    body_ += JsonString(key) + ':';
}

JsonLine& JsonLine::Add(const std::string& key, long long value) {
    Key(key);
    body_ += std::to_string(value);
    return *this;
}

JsonLine& JsonLine::AddFixed(const std::string& key, double value, int decimals) {
    Key(key);
    char buffer[64];
    // JSON has no NaN or infinity, so these print as zero with the requested decimals: NaN with 2
    // gives "0.00".
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, std::isfinite(value) ? value : 0.0);
    body_ += buffer;
    return *this;
}

JsonLine& JsonLine::Add(const std::string& key, const std::string& value) {
    Key(key);
    body_ += JsonString(value);
    return *this;
}

JsonLine& JsonLine::Add(const std::string& key, bool value) {
    Key(key);
    body_ += value ? "true" : "false";
    return *this;
}

namespace {
std::string RealText(double value) {
    if (!std::isfinite(value)) return "0";
    char buffer[64];
    // Whole numbers below 1e15 print without an exponent or decimals: 350.0 gives "350".
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
        return buffer;
    }
    // Tries ever more significant digits until the text reads back as the same double: 123.5 stops
    // at 4 digits. Seventeen always suffice for a double.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
        if (std::strtod(buffer, nullptr) == value) break;
    }
    return buffer;
}
std::string FloatText(float value) {
    if (!std::isfinite(value)) return "0";
    char buffer[64];
    // Compared with strtof, so the text matches the float rather than its double widening: 0.1f
    // gives "0.1", not "0.100000001".
    if (value == std::floor(value) && std::fabs(value) < 1e7f) {
        std::snprintf(buffer, sizeof buffer, "%.0f", static_cast<double>(value));
        return buffer;
    }
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(buffer, nullptr) == value) break;
    }
    return buffer;
}
}  // namespace

JsonLine& JsonLine::AddFloats(const std::string& key, const std::vector<float>& values) {
    Key(key);
    body_ += '[';
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) body_ += ',';
        body_ += FloatText(values[i]);
    }
    body_ += ']';
    return *this;
}

JsonLine& JsonLine::AddReal(const std::string& key, double value) {
    Key(key);
    body_ += RealText(value);
    return *this;
}

JsonLine& JsonLine::AddReals(const std::string& key, const std::vector<double>& values) {
    Key(key);
    body_ += '[';
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) body_ += ',';
        body_ += RealText(values[i]);
    }
    body_ += ']';
    return *this;
}

JsonLine& JsonLine::AddNull(const std::string& key) {
    Key(key);
    body_ += "null";
    return *this;
}

JsonLine& JsonLine::Add(const std::string& key, const std::vector<int>& values) {
    Key(key);
    body_ += '[';
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) body_ += ',';
        body_ += std::to_string(values[i]);
    }
    body_ += ']';
    return *this;
}

JsonLine& JsonLine::Add(const std::string& key, const std::vector<std::vector<int>>& rows) {
    Key(key);
    body_ += '[';
    for (size_t r = 0; r < rows.size(); ++r) {
        if (r) body_ += ',';
        body_ += '[';
        for (size_t i = 0; i < rows[r].size(); ++i) {
            if (i) body_ += ',';
            body_ += std::to_string(rows[r][i]);
        }
        body_ += ']';
    }
    body_ += ']';
    return *this;
}

JsonLine& JsonLine::AddObjects(const std::string& key, const std::vector<JsonLine>& objects) {
    Key(key);
    body_ += '[';
    for (size_t i = 0; i < objects.size(); ++i) {
        if (i) body_ += ',';
        // Each nested object is inserted as its finished text, braces included.
        body_ += objects[i].Text();
    }
    body_ += ']';
    return *this;
}

JsonLine& JsonLine::AddObject(const std::string& key, const JsonLine& object) {
    Key(key);
    body_ += object.Text();
    return *this;
}

void JsonLine::Print() const {
    // Flushed at once so each result line reaches a reading pipe before the tool goes on.
    std::fputs((Text() + "\n").c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace lixora::cli

#include "cli/cli_common.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace lixora::cli {

int ParseInt(const std::string& text, const std::string& what, int min, int max) {
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno == ERANGE)
        throw UsageError(what + ": \"" + text + "\" is not a whole number");
    if (value < min || value > max)
        throw UsageError(what + ": " + text + " is out of range " + std::to_string(min) + ".." + std::to_string(max));
    return static_cast<int>(value);
}

const std::string& ParsedArgs::Required(const std::string& name) const {
    const auto it = values.find(name);
    if (it == values.end()) throw UsageError("missing option " + name);
    return it->second;
}

std::string ParsedArgs::Get(const std::string& name, const std::string& fallback) const {
    const auto it = values.find(name);
    return it == values.end() ? fallback : it->second;
}

int ParsedArgs::GetInt(const std::string& name, int min, int max, int fallback) const {
    const auto it = values.find(name);
    return it == values.end() ? fallback : ParseInt(it->second, name, min, max);
}

namespace {
std::pair<int, int> SplitPair(const std::string& text, char separator, const std::string& name, int min) {
    const size_t at = text.find(separator);
    if (at == std::string::npos)
        throw UsageError(name + ": \"" + text + "\" should be two numbers separated by '" + separator + "'");
    return {ParseInt(text.substr(0, at), name, min, 1'000'000), ParseInt(text.substr(at + 1), name, min, 1'000'000)};
}
}  // namespace

std::pair<int, int> ParsedArgs::GetPoint(const std::string& name) const {
    return SplitPair(Required(name), ',', name, -1'000'000);
}

std::pair<int, int> ParsedArgs::GetSize(const std::string& name) const {
    return SplitPair(Required(name), 'x', name, 1);
}

void ParsedArgs::ExpectPositional(size_t count, const std::string& what) const {
    if (positional.size() < count) throw UsageError("missing " + what);
    if (positional.size() > count) throw UsageError("unexpected argument \"" + positional[count] + "\"");
}

ParsedArgs ParseArgs(const std::vector<std::string>& args, const std::vector<OptionRule>& options) {
    ParsedArgs parsed;
    bool onlyPositional = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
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
        if (const size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            inlineValue = true;
        }
        const OptionRule* rule = nullptr;
        for (const OptionRule& o : options)
            if (o.name == name) rule = &o;
        if (!rule) throw UsageError("unknown option " + name);
        if (parsed.Has(name)) throw UsageError("option " + name + " given twice");
        if (rule->takesValue) {
            if (!inlineValue) {
                if (i + 1 >= args.size()) throw UsageError("option " + name + " needs a value");
                value = args[++i];
            }
        } else if (inlineValue) {
            throw UsageError("option " + name + " takes no value");
        }
        parsed.values[name] = value;
    }
    return parsed;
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
    if (value == std::floor(value) && std::fabs(value) < 1e15) {
        std::snprintf(buffer, sizeof buffer, "%.0f", value);
        return buffer;
    }
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
        if (std::strtod(buffer, nullptr) == value) break;
    }
    return buffer;
}
std::string FloatText(float value) {
    if (!std::isfinite(value)) return "0";
    char buffer[64];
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

JsonLine& JsonLine::AddObject(const std::string& key, const JsonLine& object) {
    Key(key);
    body_ += object.Text();
    return *this;
}

void JsonLine::Print() const {
    std::fputs((Text() + "\n").c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace lixora::cli

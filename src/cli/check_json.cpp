/*
 * Turns a photo check into the object lixora-cli prints: each item becomes one nested object, in
 * the check's own order, and the verdict comes from the check's Passes rather than being worked
 * out here.
 */
#include "cli/check_json.h"

#include <cmath>

namespace lixora::cli {

namespace {

// A measured number with as many decimals as the panel's line shows, at most three.
JsonLine& AddNumber(JsonLine& json, const std::string& key, const std::optional<double>& value) {
    if (!value) return json.AddNull(key);
    // Rounds to thousandths before printing: 12.34567 scales to 12345.67, rounds to 12346, and
    // prints as 12.346 through AddReal's shortest form.
    return json.AddReal(key, std::round(*value * 1000) / 1000);
}

}  // namespace

JsonLine CheckJson(const PhotoCheck& check) {
    std::vector<JsonLine> items;
    for (const CheckItem& item : check.items) {
        JsonLine json;
        json.Add("id", item.id);
        // An unmeasured item reports pass as null, while a borderline one still reports true,
        // since only Fails counts as failing.
        if (item.mark == CheckMark::NotMeasured)
            json.AddNull("pass");
        else
            json.Add("pass", item.mark != CheckMark::Fails);
        json.Add("borderline", item.mark == CheckMark::Borderline);
        AddNumber(json, "value", item.value);
        json.Add("unit", item.unit);
        AddNumber(json, "min", item.min);
        AddNumber(json, "max", item.max);
        json.Add("text", item.text);
        items.push_back(std::move(json));
    }
    JsonLine json;
    json.Add("verdict", check.Passes() ? "pass" : "fail");
    json.AddObjects("checks", items);
    return json;
}

}  // namespace lixora::cli

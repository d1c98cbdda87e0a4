#pragma once
// The photo check as lixora-cli prints it: one object for `check`, `render --check` and
// `batch --check` alike.
#include "cli/cli_common.h"
#include "core/face/photo_check.h"

namespace lixora::cli {

// {"verdict":"pass"|"fail","checks":[{"id":ID,"pass":true|false|null,"borderline":B,"value":V,
// "unit":U,"min":LO,"max":HI,"text":T},...]}, the items in their fixed order.
JsonLine CheckJson(const PhotoCheck& check);

}  // namespace lixora::cli

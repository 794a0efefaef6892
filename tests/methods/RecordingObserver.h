// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "methods/MethodObserver.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace korvane {

// Everything an observed run told, copied.
struct RecordingObserver : MethodObserver {
    // Holds the values in a vector of its own, so a test can read them after the run. The record's
    // step number is not kept.
    struct Copy {
        Phase phase;
        std::optional<Rule> rule;
        std::vector<RoleValue> values;
        long double length;
        double estimate;
    };
    std::vector<Copy> records;
    // Empty until Ended is called, so a test can tell a run that never reported an end.
    std::optional<MethodEnd> end;
    // Counts J, DJ and D2J together.
    std::int64_t evaluations = 0;

    void Evaluated(Evaluation) override { ++evaluations; }
    void Record(const StepRecord& record) override {
        records.push_back({record.phase, record.rule,
                           std::vector<RoleValue>(record.values.begin(), record.values.end()),
                           record.length, record.estimate});
    }
    void Ended(MethodEnd reason) override { end = reason; }

    // A record without a rule matches none, since an empty optional never equals a value.
    std::int64_t Count(Rule rule) const {
        return std::count_if(records.begin(), records.end(),
                             [rule](const Copy& copy) { return copy.rule == rule; });
    }
    bool Has(Rule rule) const { return Count(rule) > 0; }
};

// Returns the first value with the role; nullopt keeps a missing role distinct from a value of 0.
inline std::optional<double> ValueOf(const RecordingObserver::Copy& copy, ValueRole role) {
    for (const RoleValue& value : copy.values)
        if (value.role == role)
            return value.value;
    return std::nullopt;
}

} // namespace korvane

// ReportSource: a component that adds its figures to the run report that
// `--report` prints on exit (one JSON object for the whole run).
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Json.h"

namespace taxi {

class ReportSource : public Component {
public:
    /// Writes this component's fields into the open report object.
    virtual void writeReport(JsonWriter& out) const = 0;
};

}  // namespace taxi

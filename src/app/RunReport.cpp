#include "app/RunReport.h"

#include <vector>

#include "platform/core/Json.h"
#include "platform/core/ReportSource.h"
#include "platform/core/Runtime.h"
#include "state/Controller_StaticValues.h"

namespace taxi {

std::string buildRunReport(const Runtime& runtime, const RunFigures& figures) {
    JsonWriter out;
    out.beginObject();
    Controller_StaticValues::WriteReport(out);
    out.field("scene", runtime.activeScene())
        .field("frames", figures.frames)
        .field("simulatedSeconds", figures.simulatedSeconds)
        .field("wallSeconds", figures.wallSeconds);
    std::vector<ReportSource*> sources;
    runtime.findObjectsOfType(sources);
    for (const ReportSource* s : sources) s->writeReport(out);
    out.endObject();
    return out.text();
}

}  // namespace taxi

/*
 * Builds the text of the run's JSON report in one pass over a single JsonWriter. The root object
 * stays open from start to finish while the static values, the garage, the run's figures and the
 * scene's report sources append to it in turn. Because they share that object, each writer has to
 * close whatever it opens.
 */
#include "app/RunReport.h"

#include <vector>

#include "menus/GarageCatalog.h"
#include "menus/StoredArrays.h"
#include "platform/core/Json.h"
#include "platform/core/ReportSource.h"
#include "platform/core/Runtime.h"
#include "platform/settings/SettingsStore.h"
#include "state/Controller_StaticValues.h"

namespace taxi {

namespace {

// The garage's stored levels per category ("speed", "texture", ...): the
// chosen one and the owned ones, as the next garage visit will read them.
void writeGarage(const Runtime& runtime, JsonWriter& out) {
    const SettingsStore* store = runtime.service<SettingsStore>();
    // Without a settings store the report has no "garage" object at all, rather than an empty one.
    if (!store) return;
    out.beginObject("garage");
    for (const GarageCategoryInfo& c : garageCategories()) {
        const std::string_view ownedKey = c.ownedKey;
        // The object is named by the part of the key before the first underscore; a key without
        // one is used whole, as substr then gets npos.
        out.beginObject(ownedKey.substr(0, ownedKey.find('_')));
        out.field("chosen", store->getInt(c.chosenKey));
        const StoredArrays::Decoded owned = StoredArrays::Decode(store->getString(c.ownedKey));
        std::string levels;
        // Lists the indices of the non-zero entries: stored values 1, 0, 1 give "0,2", and none
        // owned gives an empty string.
        for (std::size_t level = 0; level < owned.values.size(); ++level)
            if (owned.values[level] != 0) levels += (levels.empty() ? "" : ",") + std::to_string(level);
        out.field("owned", levels);
        out.endObject();
    }
    out.endObject();
}

}  // namespace

std::string buildRunReport(const Runtime& runtime, const RunFigures& figures) {
    JsonWriter out;
    out.beginObject();
    Controller_StaticValues::WriteReport(out);
    writeGarage(runtime, out);
    out.field("scene", runtime.activeScene())
        .field("frames", figures.frames)
        .field("simulatedSeconds", figures.simulatedSeconds)
        .field("wallSeconds", figures.wallSeconds);
    if (figures.replayed) {
        out.beginObject("replay")
            .field("finished", figures.replayFinished)
            .field("problem", figures.replayProblem)
            .field("rounds", static_cast<std::int64_t>(figures.replayRounds))
            .field("frames", figures.replayFrames)
            .field("score", figures.replayScore)
            .field("claimed", figures.replayClaimed)
            .field("reached", figures.replayFinished && figures.replayScore >= figures.replayClaimed)
            .endObject();
    }
    std::vector<ReportSource*> sources;
    runtime.findObjectsOfType(sources);
    for (const ReportSource* s : sources) s->writeReport(out);
    out.endObject();
    return out.text();
}

}  // namespace taxi

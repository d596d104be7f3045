/*
 * Switches scene objects on from six lists the scene fills, and switches them all off in start.
 * The current wave number comes from the shared static values, and the trip totals for that wave
 * go back there. Pick-up points are taken from the front of each list, so ShufflePoints has to run
 * before ActivatePickPoints for a wave to get a fresh choice. ActivateDropPoint works from an id
 * alone: its range selects the list and its digits select the object.
 */
#include "round/Controller_PickDrop.h"

#include <algorithm>
#include <charconv>
#include <span>
#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "round/SattoloShuffle.h"
#include "round/WaveTable.h"
#include "state/Controller_StaticValues.h"

namespace taxi {

namespace {

using S = Controller_StaticValues;

// A count above the list's size is cut to that size, and a count of 0 or less activates nothing.
// An empty handle is skipped but still uses up one of the count.
void activateFirst(const std::vector<ObjectRef>& points, int count) {
    const int n = std::min(count, static_cast<int>(points.size()));
    for (int i = 0; i < n; ++i)
        if (GameObject* o = points[static_cast<std::size_t>(i)].get()) o->setActive(true);
}

void deactivateAll(const std::vector<ObjectRef>& points) {
    for (const ObjectRef& p : points)
        if (GameObject* o = p.get()) o->setActive(false);
}

}  // namespace

void Controller_PickDrop::start() {
    for (auto* list : {&shortRangePickPoints, &midRangePickPoints, &longRangePickPoints, &shortRangeDropPoints,
                       &midRangeDropPoints, &longRangeDropPoints})
        deactivateAll(*list);
}

// All three lists draw from one generator, so changing their order changes what a given seed
// yields.
void Controller_PickDrop::ShufflePoints() {
    sattoloShuffle(std::span<ObjectRef>(shortRangePickPoints), random());
    sattoloShuffle(std::span<ObjectRef>(midRangePickPoints), random());
    sattoloShuffle(std::span<ObjectRef>(longRangePickPoints), random());
}

void Controller_PickDrop::ActivatePickPoints() {
    // Waves of 0 or less keep the counts from before.
    const int w = S::currentWave;
    if (w > 0) {
        // The wave's mix of short, mid and long trips.
        const WaveMix mix = waveMixFor(w);
        shortRangePick_Count = mix.shortCount;
        midRangePick_Count = mix.midCount;
        longRangePick_Count = mix.longCount;
        S::totalPickAvailable = mix.customers;
        S::totalDropAvailable = mix.customers;
        if (w == 1) S::currentRound_TimeLimit = 500;
    }
    // Points still active from before stay active.
    activateFirst(shortRangePickPoints, shortRangePick_Count);
    activateFirst(midRangePickPoints, midRangePick_Count);
    activateFirst(longRangePickPoints, longRangePick_Count);
}

void Controller_PickDrop::ActivateDropPoint(int id) {
    // The class of the id.
    const std::vector<ObjectRef>* drops = nullptr;
    // The bounds are tested in rising order, so each test needs only an upper limit. With the
    // default ranges, 999 is short, 1000 is mid, 2999 is long and 3000 matches no list.
    if (id < shortRangePick_Range)
        drops = &shortRangeDropPoints;
    else if (id < midRangePick_Range)
        drops = &midRangeDropPoints;
    else if (id < longRangePick_Range)
        drops = &longRangeDropPoints;
    if (!drops) return;
    // The first drop point named by the id in decimal.
    char digits[16];
    // An int needs at most 11 characters with its sign, so the buffer cannot overflow. No
    // terminating zero is written, hence the length taken from the end pointer.
    const char* end = std::to_chars(digits, digits + sizeof digits, id).ptr;
    const std::string_view name(digits, static_cast<std::size_t>(end - digits));
    for (const ObjectRef& p : *drops) {
        GameObject* o = p.get();
        if (o && o->name() == name) {
            o->setActive(true);
            return;
        }
    }
}

}  // namespace taxi

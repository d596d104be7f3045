// The distant skyline: rows of low-detail tower blocks on the land round the
// city, beyond its wall, so the edge of the world meets buildings and fog
// rather than bare ground. Drawn, never touched: no colliders.
#pragma once

namespace taxi {

class Runtime;

namespace city {

struct CityLook;

void buildSkyline(Runtime& runtime, const CityLook& look);

}  // namespace city
}  // namespace taxi

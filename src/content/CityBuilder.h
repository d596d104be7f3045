// The city of "Scene_Game": ground, roads with lane markings and zebra
// crossings, raised sidewalks, blocks of buildings of varied height and
// colour, two parks, two plazas with ramps, street lamps, boundary walls,
// the sun and the sky. Everything static; ground and road surfaces carry
// the tag "Terrain" so traffic sensors see only obstacles.
#pragma once

namespace taxi {

class Runtime;

void buildCity(Runtime& runtime);

}  // namespace taxi

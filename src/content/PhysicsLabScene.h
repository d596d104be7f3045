// "Scene_PhysicsLab": flat ground, a trigger volume, a ramp, a 10 % slope up
// to a plateau and a wall, with a plain four-wheel car driven straight at
// them by a constant motor torque. It exercises the physics parts on their
// own; its figures go into the run report.
#pragma once

namespace taxi {

class Runtime;

void buildPhysicsLabScene(Runtime& runtime);

}  // namespace taxi

/*
 * Assembles the playable round by creating objects in the runtime and wiring their components
 * together by pointer and by name. makeArt produces one shared set of meshes and materials, and
 * the point, beacon and arrow builders hang those on the objects they create. The order of steps
 * in buildGameSceneWith matters: the mini-map must exist before the points register with it, the
 * beacons and the car before the roof arrow, and the screen UI before the main controller looks up
 * its prompts. Positions come from the city plan, so the points, their map icons and the chooser's
 * groups agree. The autopilot is added last, and only when the launch options ask for it.
 */
#include "content/GameScene.h"

#include <memory>
#include <string>

#include "autopilot/PathFollower.h"
#include "autopilot/RoundAutopilot.h"
#include "content/CityBuilder.h"
#include "content/CityMesh.h"
#include "content/CityPlan.h"
#include "content/CityTextures.h"
#include "content/CrashEffectsContent.h"
#include "content/GameScreenArt.h"
#include "content/GameScreenUi.h"
#include "content/RoadsideContent.h"
#include "content/Taxi.h"
#include "content/TrafficContent.h"
#include "hud/AutopilotTaps.h"
#include "hud/MiniMapScript.h"
#include "platform/core/LaunchOptions.h"
#include "platform/core/Runtime.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/ImageEffects.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"
#include "round/Controller_ArrowDirection.h"
#include "round/Controller_Beacon.h"
#include "round/Controller_CustomerDestination.h"
#include "round/Controller_CustomerLocation.h"
#include "round/Controller_Main.h"
#include "round/Controller_Message.h"
#include "round/Controller_PickDrop.h"
#include "round/Controller_PositionFinder.h"
#include "round/EffectController.h"
#include "round/TargetBeacons.h"
#include "vehicle/GamepadDriving.h"
#include "vehicle/KeyboardDriving.h"
#include "vehicle/VehicleController.h"

namespace taxi {

namespace {

using namespace city;

// Triggers sit on "Ignore Raycast" so that cameras and traffic sensors see through them.
constexpr int kPointLayer = 2;

// Meshes and materials that the points, beacons, waiting figure and roof arrow share. The
// renderers and filters are handed shared pointers, so one change to a material here shows on each
// object that uses it.
struct PointArt {
    std::shared_ptr<Mesh> pickDisc, dropDisc, arrow, dropPosts, figure, beacon;
    std::shared_ptr<Material> pickGlow, dropGlow, plain, beaconPick, beaconDrop;
    std::shared_ptr<Material> outfits[2];
};

std::shared_ptr<Material> shaded(const char* shader, const Color& c) {
    auto m = std::make_shared<Material>(Shader::find(shader));
    m->setColor(c);
    return m;
}

// Builds the figure standing on y = 0, so its object can be placed directly at ground or curb
// height. Legs reach 0.85, the torso 1.45 and the head 1.75, with a gap of 0.02 as the neck.
std::shared_ptr<Mesh> figureMesh() {
    CityMesh m;
    m.box({-0.18f, 0, -0.12f}, {-0.03f, 0.85f, 0.12f}, rgb(0x33363d));
    m.box({0.03f, 0, -0.12f}, {0.18f, 0.85f, 0.12f}, rgb(0x33363d));
    m.box({-0.24f, 0.85f, -0.15f}, {0.24f, 1.45f, 0.15f}, colors::kWhite);
    m.box({-0.12f, 1.47f, -0.12f}, {0.12f, 1.75f, 0.12f}, rgb(0xe0b48f));
    return m.build();
}

PointArt makeArt() {
    PointArt a;
    // The disc is half a unit smaller than the trigger sphere's radius, and pick-up and drop share
    // the one mesh; their glow materials tell them apart.
    a.pickDisc = primitives::cylinder(kPointRadius - 0.5f, 0.04f, 32);
    a.dropDisc = a.pickDisc;
    CityMesh arrow;
    arrow.box({-0.25f, 1.2f, -0.25f}, {0.25f, 2.6f, 0.25f}, rgb(0xe8352b));
    // The cone's tip is the mesh origin, so the height given to the arrow's object is the height
    // of its point. At 3.2 the tip hangs 3.2 above the marker and the shaft ends at 3.2 + 2.6 =
    // 5.8.
    arrow.cone({0, 1.2f, 0}, 0.8f, {0, 0, 0}, rgb(0xe8352b));
    a.arrow = arrow.build();
    CityMesh posts;
    for (int k = 0; k < 4; ++k) {
        // Turning one offset by 0, 90, 180 and 270 degrees sets four posts around the centre. A
        // cap reaches 0.35 beyond its post's centre, so its outer face lies at kPointRadius -
        // 0.35, inside the trigger's radius.
        const Vec3 at = math::euler(0, 90.0f * static_cast<float>(k), 0) * Vec3(0, 0, kPointRadius - 0.7f);
        posts.box(at - Vec3(0.15f, 0, 0.15f), at + Vec3(0.15f, 1.6f, 0.15f), rgb(0x2ee05b));
        posts.box(at + Vec3(-0.35f, 1.6f, -0.35f), at + Vec3(0.35f, 1.9f, 0.35f), rgb(0xf4f4f4));
    }
    a.dropPosts = posts.build();
    a.figure = figureMesh();
    a.beacon = primitives::cylinder(1.6f, 40, 24);
    a.pickGlow = shaded("Transparent/Unlit", rgb(0xffd21f, 0.45f));
    a.dropGlow = shaded("Transparent/Unlit", rgb(0x2ee05b, 0.45f));
    a.beaconPick = shaded("Additive", rgb(0xffc400, 0.6f));
    a.beaconDrop = shaded("Additive", rgb(0x20ff60, 0.6f));
    a.plain = std::make_shared<Material>();
    for (int i = 0; i < 2; ++i) {
        a.outfits[i] = std::make_shared<Material>();
        a.outfits[i]->setMainTexture(cityTextures::outfit(i + 1));
    }
    return a;
}

// Creates a drawn child whose position is local to the parent, so it moves and turns with the
// point or beacon. The mesh and material are shared, not copied, and shadows are switched off.
GameObject& visual(Runtime& rt, const char* name, GameObject& parent, std::shared_ptr<Mesh> mesh,
                   std::shared_ptr<Material> mat, const Vec3& at) {
    GameObject& o = rt.createObject(name, &parent);
    o.transform().setLocalPosition(at);
    o.addComponent<MeshFilter>(std::move(mesh));
    o.addComponent<MeshRenderer>(std::move(mat)).setCastShadows(false);
    return o;
}

// Makes the point detect overlaps without blocking the taxi. The sphere is centred one unit above
// the point's origin, and the layer is set on the point itself, not on its visual children.
void trigger(GameObject& point) {
    point.setLayer(kPointLayer);
    auto& sphere = point.addComponent<SphereCollider>();
    sphere.setTrigger(true);
    sphere.setRadius(kPointRadius);
    sphere.setCenter({0, 1, 0});
}

GameObject& pickUpPoint(Runtime& rt, GameObject& parent, const PointPair& pair, const PointArt& art) {
    GameObject& p = rt.createObject("PickUp_" + std::to_string(pair.id), &parent);
    // Turning the point along the road makes its local x axis run across the road. The customer's
    // offset below relies on this to land on the sidewalk whichever way the road runs.
    p.transform().setPositionAndRotation(pair.pick.position, math::lookRotation(pair.pick.along));
    visual(rt, "Marker", p, art.pickDisc, art.pickGlow, {0, 0.04f, 0});
    visual(rt, "arrow_red", p, art.arrow, art.plain, {0, 3.2f, 0});
    // The customer waits on the sidewalk beside the point.
    GameObject& customer =
        visual(rt, "Customer", p, art.figure, art.outfits[pair.id % 2], {kRoadHalfWidth + 1.2f, kCurbHeight, 0});
    // A yaw of -90 turns the figure's local z axis to the point's -x, which is from the sidewalk
    // back toward the marker.
    customer.transform().setLocalEulerAngles({0, -90, 0});
    trigger(p);
    p.addComponent<Controller_CustomerLocation>().id = pair.id;
    return p;
}

// Drop points keep the world's axes, since the disc and the four posts need no road direction. The
// object's name is the bare pair id, and the category is narrowed to eight bits, so it must stay
// within 0 to 255.
GameObject& dropPoint(Runtime& rt, GameObject& parent, const PointPair& pair, const PointArt& art) {
    GameObject& d = rt.createObject(std::to_string(pair.id), &parent);
    d.transform().setPosition(pair.drop.position);
    visual(rt, "Marker", d, art.dropDisc, art.dropGlow, {0, 0.04f, 0});
    visual(rt, "Posts", d, art.dropPosts, art.plain, Vec3(0));
    trigger(d);
    d.addComponent<Controller_CustomerDestination>().cat = static_cast<std::uint8_t>(pair.cat);
    return d;
}

// Creates a beacon under the middle of the city, 11 units below zero height. The name matters,
// because buildArrow finds both beacons by it.
GameObject& beacon(Runtime& rt, const char* name, const PointArt& art, std::shared_ptr<Material> mat) {
    GameObject& b = rt.createObject(name);
    b.transform().setPosition({kSize / 2, -11, kSize / 2});
    visual(rt, "Beam", b, art.beacon, std::move(mat), {0, 20, 0});
    b.addComponent<Controller_Beacon>();
    return b;
}

// Pick-up and drop points with Controller_PickDrop; the mini-map shows the same points.
void buildPoints(Runtime& rt, const PointArt& art, MiniMapScript& map) {
    GameObject& picks = rt.createObject("PickUpPoints");
    GameObject& drops = rt.createObject("DropPoints");
    auto& pd = rt.createObject("Controller_PickDrop").addComponent<Controller_PickDrop>();
    const Plan& p = plan();
    // Pushes the pick-up and the drop of one pair in the same step, so equal indices in the two
    // lists always mean the same pair. The map's lists keep that match too, running through short,
    // mid and long range in turn.
    auto add = [&](const std::vector<PointPair>& pairs, std::vector<ObjectRef>& pickList,
                   std::vector<ObjectRef>& dropList) {
        for (const PointPair& pair : pairs) {
            GameObject& pick = pickUpPoint(rt, picks, pair, art);
            GameObject& drop = dropPoint(rt, drops, pair, art);
            pickList.push_back(&pick);
            dropList.push_back(&drop);
            map.pickPoints.push_back(&pick);
            map.dropPoints.push_back(&drop);
        }
    };
    add(p.shortRange, pd.shortRangePickPoints, pd.shortRangeDropPoints);
    add(p.midRange, pd.midRangePickPoints, pd.midRangeDropPoints);
    add(p.longRange, pd.longRangePickPoints, pd.longRangeDropPoints);
}

// The chooser's groups, the waiting figure and both beacons.
void buildPositionFinder(Runtime& rt, const PointArt& art) {
    const Plan& p = plan();
    // Makes Points_0 to Points_11, each with children numbered from Point_0 in plan order. The
    // plan must supply at least twelve groups; an empty one still gets its object, just without
    // children.
    for (int g = 0; g < 12; ++g) {
        GameObject& group = rt.createObject("Points_" + std::to_string(g));
        int i = 0;
        for (const Vec3& at : p.groups[static_cast<std::size_t>(g)])
            rt.createObject("Point_" + std::to_string(i++), &group).transform().setPosition(at);
    }
    GameObject& lady = rt.createObject("Lady");
    lady.addComponent<MeshFilter>(art.figure);
    lady.addComponent<MeshRenderer>(art.outfits[0]);
    // The figure starts hidden. The finder keeps a direct pointer to it, so it can be reached
    // without a search by name.
    lady.setActive(false);
    beacon(rt, "beacon_PickUp", art, art.beaconPick);
    beacon(rt, "beacon_Destination", art, art.beaconDrop);
    rt.createObject("Guidance").addComponent<TargetBeacons>();
    auto& finder = rt.createObject("Controller_PositionFinder").addComponent<Controller_PositionFinder>();
    finder.lady = &lady;
    finder.tex_1 = cityTextures::outfit(1);
    finder.tex_2 = cityTextures::outfit(2);
}

void buildMiniMapStyles(MiniMapScript& map) {
    map.miniMap.normal.background = miniMapArt::background();
    map.playerIcon.normal.background = miniMapArt::player();
    map.sourceIcon.normal.background = miniMapArt::icon(true, 1);
    map.sourceIcon_2.normal.background = miniMapArt::icon(true, 2);
    map.sourceIcon_3.normal.background = miniMapArt::icon(true, 3);
    map.destinIcon.normal.background = miniMapArt::icon(false, 1);
    map.destinIcon_2.normal.background = miniMapArt::icon(false, 2);
    map.destinIcon_3.normal.background = miniMapArt::icon(false, 3);
    // The list holds pointers because a braced list of the styles themselves would hold copies,
    // and the map's own padding would stay unchanged.
    for (GuiStyle* s : {&map.miniMap, &map.playerIcon, &map.sourceIcon, &map.sourceIcon_2, &map.sourceIcon_3,
                        &map.destinIcon, &map.destinIcon_2, &map.destinIcon_3})
        s->padding = Vec4(0);
}

// Hangs the needle on the car, so it follows the taxi, and gives its controller both beacons as
// targets. Call it after buildPositionFinder: the beacons are looked up by name at this moment,
// and ones created later would not be found.
void buildArrow(Runtime& rt, GameObject& car, const PointArt& art) {
    GameObject& arrow = rt.createObject("Arrow", &car);
    arrow.transform().setLocalPosition({0, 1.75f, -0.3f});
    // A flat needle over the roof: seen from the chase camera it points the way.
    CityMesh m;
    m.box({-0.08f, -0.02f, -0.55f}, {0.08f, 0.02f, 0.15f}, rgb(0xffc400));
    // The square turned by 45 degrees forms the head: half its diagonal is about 0.24, so it spans
    // z from -0.02 to 0.46, overlaps the shaft's end at 0.15 and points along +z.
    m.turnedBox({0, 0, 0.22f}, {0.34f, 0.04f, 0.34f}, 45, rgb(0xffc400));
    arrow.addComponent<MeshFilter>(m.build());
    arrow.addComponent<MeshRenderer>(art.plain).setCastShadows(false);
    auto& dir = arrow.addComponent<Controller_ArrowDirection>();
    dir.destination_Transform = rt.findIncludingInactive("beacon_Destination");
    dir.source_Transform = rt.findIncludingInactive("beacon_PickUp");
}

}  // namespace

// The chase camera's image effects, switched with the graphics quality.
void buildImageEffects(GameObject& car) {
    // The effects need the taxi's follow camera, so the car has to be built first. A car without
    // that child is left as it is, with no effects and no controller.
    Transform* cameraTransform = car.transform().find("Camera_Follow");
    if (!cameraTransform) return;
    GameObject* camera = &cameraTransform->gameObject();
    auto& effects = camera->addComponent<EffectController>();
    effects.colorCorrection = &camera->addComponent<ColorCorrection>();
    effects.glowEffect = &camera->addComponent<GlowEffect>();
    effects.motionBlur = &camera->addComponent<MotionBlur>();
}

void buildGameScene(Runtime& rt) { buildGameSceneWith(rt, TrafficMix{}); }

// Builds the same scene for whichever traffic mix is passed in. The art is a local value, but the
// objects share ownership of its meshes and materials, so these outlive this function.
void buildGameSceneWith(Runtime& rt, const TrafficMix& traffic) {
    const PointArt art = makeArt();
    buildCity(rt);
    GameObject& mapObject = rt.createObject("MiniMap");
    auto& map = mapObject.addComponent<MiniMapScript>();
    buildMiniMapStyles(map);
    buildPoints(rt, art, map);
    buildPositionFinder(rt, art);

    const Plan& p = plan();
    GameObject& car = buildTaxi(rt, p.taxiStart, math::euler(0, p.taxiStartYaw, 0));
    addTaxiDamage(rt, car);
    addCrashEffects(rt, car);
    buildArrow(rt, car, art);
    buildImageEffects(car);
    // The map was created before the car so that the points could register with it; the player is
    // filled in here, once the taxi exists.
    map.player = &car;

    rt.createObject("Controller_Message").addComponent<Controller_Message>();
    buildGameScreenUi(rt);
    auto& main = rt.createObject("Controller_Main").addComponent<Controller_Main>();
    // The prompts are found by their full path, and the search includes inactive objects so that a
    // prompt which starts hidden is found as well. buildGameScreenUi has to run first.
    main.scorePrompt = rt.findIncludingInactive("UI Root/Prompts/ScorePrompt");
    main.timerPrompt = rt.findIncludingInactive("UI Root/Prompts/TimerPrompt");
    main.moneyPrompt = rt.findIncludingInactive("UI Root/Prompts/MoneyPrompt");

    buildTraffic(rt, traffic);
    buildRoadside(rt, car);

    GameObject& driver = rt.createObject("Driver");
    driver.addComponent<KeyboardDriving>();
    driver.addComponent<GamepadDriving>();
    const LaunchOptions* launch = rt.service<LaunchOptions>();
    // The launch options service may be absent, which counts as no autopilot. Keyboard and gamepad
    // driving are added in either case.
    if (launch && launch->autopilot) {
        auto& follower = driver.addComponent<PathFollower>();
        follower.setCruiseSpeed(60);
        auto& pilot = driver.addComponent<RoundAutopilot>();
        pilot.setFollower(&follower);
        // Fills the pilot's own road graph in place, so the pilot must exist before the roads are
        // read into it.
        buildRoadGraph(pilot.roadGraph());
        driver.addComponent<AutopilotTaps>();
    }
}

}  // namespace taxi

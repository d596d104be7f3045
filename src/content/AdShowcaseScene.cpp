/*
 * Builds the scene in one pass: a sky camera, a UI root holding the title and the offer, and a
 * separate object that runs AdShowcase.
 */
#include "content/AdShowcaseScene.h"

#include "ads/AdShowcase.h"
#include "content/AdObjects.h"
#include "platform/core/Runtime.h"
#include "platform/render/Camera.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiRoot.h"

namespace taxi {

void buildAdShowcaseScene(Runtime& rt) {
    GameObject& camera = rt.createObject("Main Camera");
    camera.setTag("MainCamera");
    camera.addComponent<Camera>().setClearFlags(ClearFlags::Sky);

    GameObject& root = rt.createObject("UI Root");
    root.addComponent<UiRoot>(720.0f);
    GameObject& title = rt.createObject("Title", &root);
    Label& t = title.addComponent<Label>("AD NETWORKS AT WORK");
    t.setSize({1000, 90});
    t.setFontSize(64);
    t.setBold(true);
    t.setColor(rgb(0xf4f6f8));
    // The offer component sits on the UI root itself, so its button and prompt become siblings of
    // the title.
    addRewardedVideoOffer(rt, root);
    rt.createObject("AdShowcase").addComponent<AdShowcase>();
}

}  // namespace taxi

/*
 * Builds the advertising objects and wires them together by hand. Each prompt is a child object
 * with an AdPromptView; the component that runs it gets a pointer to the object, and a button
 * calls back into that component. Prompts are made active, then hidden by the builder, and an
 * object that must outlive the first scene is registered with keepAlive as soon as it exists.
 */
#include "content/AdObjects.h"

#include "ads/AdAnalytics.h"
#include "ads/AdCoVideoAdCalling.h"
#include "ads/AdEngine.h"
#include "ads/AdLoading.h"
#include "ads/AdPromptView.h"
#include "ads/AdsManager.h"
#include "ads/LoadingAd.h"
#include "platform/core/Runtime.h"

namespace taxi {

namespace {

const Color kBlue = rgb(0x3a78d8);
const Color kGreen = rgb(0x2fae5c);
const Color kRed = rgb(0xd2463c);

// Returns the view rather than the object, so that callers can go on to set a caption, layout or
// handler; they reach the object through gameObject().
AdPromptView& prompt(Runtime& rt, GameObject& parent, const char* name, const char* title, const char* message,
                     const Color& accent) {
    GameObject& o = rt.createObject(name, &parent);
    auto& view = o.addComponent<AdPromptView>();
    view.title = title;
    view.message = message;
    view.accent = accent;
    return view;
}

}  // namespace

void buildAdObjects(Runtime& runtime) {
    GameObject& engine = runtime.createObject("AdEngine");
    runtime.keepAlive(engine);
    // The wrapper first: the engine starts network 3 through AdsManager::instance.
    engine.addComponent<AdUnits::AdsManager>();
    engine.addComponent<AdAnalytics>();
    engine.addComponent<AdEngine>();

    GameObject& loadingObject = runtime.createObject("AdLoading");
    // Kept from the start: the first scene loads before AdLoading's first frame.
    runtime.keepAlive(loadingObject);
    auto& loading = loadingObject.addComponent<AdLoading>();
    AdPromptView& video =
        prompt(runtime, loadingObject, "LoadingPrompt", "LOADING VIDEO", "Your free coins are on the way.", kGreen);
    video.gameObject().addComponent<LoadingAd>();
    AdPromptView& inter = prompt(runtime, loadingObject, "InterLoadingPrompt", "LOADING", "One moment, please.", kBlue);
    inter.gameObject().addComponent<LoadingAd>();
    AdPromptView& sorry = prompt(runtime, loadingObject, "SorryPrompt", "SORRY",
                                 "No video is available right now. Please try again later.", kRed);
    sorry.buttonCaption = "OK";
    // The handler holds a Ref instead of the bare reference and asks it on each press, so a press
    // does nothing once get() gives null.
    Ref<AdLoading> owner(&loading);
    sorry.onButton = [owner] {
        if (AdLoading* a = owner.get()) a->SorryOk();
    };
    loading.LoadingPrompt = &video.gameObject();
    loading.InterLoadingPrompt = &inter.gameObject();
    loading.SorryPrompt = &sorry.gameObject();
    // Hidden last, when their components and AdLoading's pointers are in place.
    for (GameObject* p : {&video.gameObject(), &inter.gameObject(), &sorry.gameObject()}) p->setActive(false);
}

AdCoVideoAdCalling& addRewardedVideoOffer(Runtime& runtime, GameObject& uiRoot) {
    // The amount is written out in this caption and in the prompt's message below, so the two have
    // to change together.
    AdPromptView& button = prompt(runtime, uiRoot, "AdCoButton", "FREE $350\nwatch a video", "", kGreen);
    button.layout = AdPromptView::Layout::EdgeButton;
    AdPromptView& congo = prompt(runtime, uiRoot, "VideoAddCongoPrompt", "CONGRATULATIONS",
                                 "You watched the whole video: $350 are yours.", kGreen);
    congo.buttonCaption = "CLAIM";
    // Hidden from the start: the offer's own awake runs before it knows them.
    button.gameObject().setActive(false);
    congo.gameObject().setActive(false);
    auto& offer = uiRoot.addComponent<AdCoVideoAdCalling>();
    offer.AdCoButton = &button.gameObject();
    offer.VideoAddCongoPrompt = &congo.gameObject();
    // Both handlers share this Ref and test it on each press, as the sorry prompt's does.
    Ref<AdCoVideoAdCalling> self(&offer);
    button.onButton = [self] {
        if (AdCoVideoAdCalling* o = self.get()) o->onVideoAddCalling();
    };
    congo.onButton = [self] {
        if (AdCoVideoAdCalling* o = self.get()) o->claimClick();
    };
    return offer;
}

}  // namespace taxi

// Every static of the ad components back to a fresh run's values.
#pragma once

#include "ads/AdCoVideoAdCalling.h"
#include "ads/AdEngine.h"
#include "ads/AdLoading.h"
#include "ads/AdsManager.h"
#include "ads/Vantic_Analytics.h"
#include "state/Controller_StaticValues.h"

namespace taxi::test {

inline void resetAdStatics() {
    AdEngine::ResetStatics();
    VanticAds::AdsManager::ResetStatics();
    AdLoading::ResetStatics();
    AdCoVideoAdCalling::ResetStatics();
    Vantic_Analytics::ResetStatics();
    Controller_StaticValues::ResetStatics();
}

}  // namespace taxi::test

// Every static of the ad components back to a fresh run's values.
#pragma once

#include "ads/AdAnalytics.h"
#include "ads/AdCoVideoAdCalling.h"
#include "ads/AdEngine.h"
#include "ads/AdLoading.h"
#include "ads/AdsManager.h"
#include "state/Controller_StaticValues.h"

namespace taxi::test {

inline void resetAdStatics() {
    AdEngine::ResetStatics();
    AdUnits::AdsManager::ResetStatics();
    AdLoading::ResetStatics();
    AdCoVideoAdCalling::ResetStatics();
    AdAnalytics::ResetStatics();
    Controller_StaticValues::ResetStatics();
}

}  // namespace taxi::test

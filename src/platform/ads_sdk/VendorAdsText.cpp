/*
 * Turns load, show and completion results into fixed upper-case words, one overload per enum, with
 * no state and no allocation.
 */
#include "platform/ads_sdk/VendorAds.h"

namespace taxi {

// The text is a string literal, so callers may keep the pointer and must not free it.
const char* toText(VendorAdsLoadError e) {
    switch (e) {
        case VendorAdsLoadError::NoFill:
            return "NO_FILL";
        case VendorAdsLoadError::InternalError:
            return "INTERNAL_ERROR";
        case VendorAdsLoadError::InvalidArgument:
            return "INVALID_ARGUMENT";
        case VendorAdsLoadError::NetworkError:
            return "NETWORK_ERROR";
        case VendorAdsLoadError::Timeout:
            return "TIMEOUT";
        // Unknown leaves the switch for the shared return below, which also catches a value
        // outside the enumerators, such as one cast from an integer.
        case VendorAdsLoadError::Unknown:
            break;
    }
    return "UNKNOWN";
}

const char* toText(VendorAdsShowError e) {
    // With no default label, a compiler can warn here when a new enumerator has no case.
    switch (e) {
        case VendorAdsShowError::NotInitialized:
            return "NOT_INITIALIZED";
        case VendorAdsShowError::NotReady:
            return "NOT_READY";
        case VendorAdsShowError::VideoPlayerError:
            return "VIDEO_PLAYER_ERROR";
        case VendorAdsShowError::NoConnection:
            return "NO_CONNECTION";
        case VendorAdsShowError::AlreadyShowing:
            return "ALREADY_SHOWING";
        case VendorAdsShowError::Unknown:
            break;
    }
    return "UNKNOWN";
}

const char* toText(VendorAdsCompletion c) {
    switch (c) {
        case VendorAdsCompletion::Completed:
            return "COMPLETED";
        case VendorAdsCompletion::Skipped:
            return "SKIPPED";
        case VendorAdsCompletion::Unknown:
            break;
    }
    return "UNKNOWN";
}

}  // namespace taxi

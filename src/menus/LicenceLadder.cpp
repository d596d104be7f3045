/*
 * Tests only the current licence's condition, so one call climbs at most one step.
 */
#include "menus/LicenceLadder.h"

namespace taxi {

// Licence 3 with crash level 2 becomes 4; with crash level 1 it stays 3, whatever the other levels
// are.
int nextLicence(int licence, const AchieLevels& l) {
    bool earned = false;
    switch (licence) {
        case 1: earned = l.crash >= 1; break;
        case 2: earned = l.distance >= 1; break;
        case 3: earned = l.crash >= 2; break;
        case 4: earned = l.distance >= 2; break;
        case 5: earned = l.delivery >= 1; break;
        case 6: earned = l.distance >= 3; break;
        case 7: earned = l.delivery >= 3; break;
        case 8: earned = l.engine >= 4; break;
        default: break;
    }
    return earned ? licence + 1 : licence;
}

}  // namespace taxi

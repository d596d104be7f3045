/*
 * Turns running counters into round totals: begin takes the baselines and track adds each rise, so
 * begin must come first.
 */
#include "hud/RoundResult.h"

namespace taxi {

void RoundResult::begin(int score, int money, int deliveries) {
    *this = {};
    scoreSeen_.last = score;
    moneySeen_.last = money;
    deliveriesSeen_.last = deliveries;
}

void RoundResult::track(int score, int money, int deliveries) {
    scoreSeen_.follow(score, score_);
    moneySeen_.follow(money, money_);
    deliveriesSeen_.follow(deliveries, deliveries_);
}

}  // namespace taxi

// RoundResult: what one round earned, for the game-over panel. The global
// counters run across rounds (and the lifetime ones are reset by the
// achievements), so the round adds up their growth frame by frame.
#pragma once

namespace taxi {

class RoundResult {
public:
    /// Starts a round from the counters' current values.
    void begin(int score, int money, int deliveries);
    /// Adds what each counter grew since the last call; a counter set back is followed, not subtracted.
    void track(int score, int money, int deliveries);

    [[nodiscard]] int score() const { return score_; }
    [[nodiscard]] int moneyEarned() const { return money_; }
    [[nodiscard]] int deliveries() const { return deliveries_; }

private:
    struct Counter {
        int last = 0;
        void follow(int value, int& total) {
            if (value > last) total += value - last;
            last = value;
        }
    };
    Counter scoreSeen_, moneySeen_, deliveriesSeen_;
    int score_ = 0, money_ = 0, deliveries_ = 0;
};

}  // namespace taxi

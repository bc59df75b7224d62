#pragma once

// The one curve rule of the upgrades, their prices and the boss: a value that grows by an
// increment every level, the increment itself growing by `upStep` after every `step` levels.
//
//   value = start; inc = up; c = step
//   (level - 1) times: if c == 0 { inc += upStep; c = step }  c -= 1; value += inc
//
// A step of 0 raises the increment once, on the first level-up, and never again.
class SteppedSeries {
public:
    struct Float {
        float value = 0.f;
        float increment = 0.f;  // the last one added; 0 on level 1 or below
    };
    struct Int {
        int value = 0;
        int increment = 0;
    };

    // Levels come from the player's save, which may say anything: up to this many level-ups the
    // curve is added up level by level, exactly as designed; beyond it (no honest save gets there)
    // it is worked out in closed form, so a damaged save costs no more time than a real one.
    static constexpr int kStepwiseLevels = 100000;

    static Float At(float start, float up, int step, float upStep, int level);
    // Prices: whole numbers, kept at the largest int rather than wrapping to negative.
    static Int At(int start, int up, int step, int upStep, int level);
};

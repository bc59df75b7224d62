#pragma once

// What a level pays: `baseCurrency`, growing by a step (first `addPerPeriod`) every
// `addLevelPeriod` levels, the step growing by `addCurrency` every `currencyPeriod` levels; a lost
// fight pays the reward divided by `failDivider`.
struct CurrencySetup {
    int baseCurrency = 0;
    int addCurrency = 0;
    int addLevelPeriod = 0;
    int addPerPeriod = 0;
    int failDivider = 0;
    int currencyPeriod = 0;
};

#pragma once

// Starts the ad SDK. The application calls init once, before the persistent scene opens; the SDK
// ignores any later call.
class OstrelApp {
public:
    static void init();
};

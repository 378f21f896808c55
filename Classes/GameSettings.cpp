/*
 * Resolves each product setting afresh on every call, so a changed environment variable shows at
 * the next request.
 */
#include "GameSettings.h"

#include <cstdlib>

namespace GameSettings {

std::string setting(const char* name, const char* fallback) {
    std::string key = std::string("FARMRUNNER_") + name;
    const char* value = std::getenv(key.c_str());
    // An empty variable counts as unset: an empty FARMRUNNER_STORE_ID still gives "farmrunner".
    // The fallback must not be null, because the returned string is built from it.
    return value && *value ? value : fallback;
}

std::string firstAdApplicationId() { return setting("FIRST_AD_APP_ID", "farmrunner-linux"); }
std::string secondAdApplicationId() { return setting("SECOND_AD_APP_ID", "farmrunner-linux"); }
std::string secondAdSignature() { return setting("SECOND_AD_SIGNATURE", ""); }
std::string storeId() { return setting("STORE_ID", "farmrunner"); }
std::string leaderboardId() { return setting("LEADERBOARD_ID", "org.farmrunner.FarmRunner.best"); }
std::string reviewURL() { return setting("REVIEW_URL", "https://farmrunner.example.org/review"); }

}  // namespace GameSettings

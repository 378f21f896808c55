// The product's settings: the identifiers it has at the outside services
// and the addresses it opens. Each has a value of its own that the
// environment may replace (FARMRUNNER_<NAME>, for example
// FARMRUNNER_REVIEW_URL); the second ad service's signature is a secret and
// has none: it comes from FARMRUNNER_SECOND_AD_SIGNATURE alone.
#pragma once

#include <string>

namespace GameSettings {

std::string firstAdApplicationId();    // FIRST_AD_APP_ID
std::string secondAdApplicationId();   // SECOND_AD_APP_ID
std::string secondAdSignature();       // SECOND_AD_SIGNATURE (no built-in value)
std::string storeId();                 // STORE_ID: the rating prompt's product identifier
std::string leaderboardId();           // LEADERBOARD_ID
std::string reviewURL();               // REVIEW_URL: the product's review page

// The setting of that name from the environment, else the fallback.
std::string setting(const char* name, const char* fallback);

}  // namespace GameSettings

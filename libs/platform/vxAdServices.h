// The outside services the game starts beside itself, none of which exists
// on Linux: two full-screen ad services and the rate-this-app prompt. Each
// call logs one line saying what was asked and does nothing else. The
// identifiers they are given are the game's settings; the second service's
// signature is never written to the log (only whether one was given).
#pragma once

#include <string>

namespace vxp {

// The first ad service: started with the application's identifier; its
// running instance takes the user's gender code and age range and shows
// full-screen ads.
class FullScreenAdService {
public:
    static void startWithApplicationId(const std::string& applicationId);
    // Null until started.
    static FullScreenAdService* runningInstance();

    void setUserGender(int code);
    void setUserAgeMaximum(int age);
    void setUserAgeMinimum(int age);
    void showFullScreenAd();
    void showLinkAd();

    const std::string& applicationId() const { return applicationId_; }
    int requests() const { return requests_; }  // full-screen and link ads asked for

private:
    std::string applicationId_;
    int requests_ = 0;
};

// The second ad service: one shared instance, given an identifier and a
// signature, started, then asked for interstitials.
class InterstitialAdService {
public:
    static InterstitialAdService* sharedInstance();

    void setApplicationId(const std::string& applicationId, const std::string& signature);
    void start();
    void showInterstitial();

    const std::string& applicationId() const { return applicationId_; }
    bool hasSignature() const { return !signature_.empty(); }
    bool isStarted() const { return started_; }
    int requests() const { return requests_; }

private:
    std::string applicationId_;
    std::string signature_;
    bool started_ = false;
    int requests_ = 0;
};

// The rate-this-app prompt: the product's store identifier and its timing;
// told of each return to the foreground.
class RatingPrompt {
public:
    static RatingPrompt& shared();

    void setStoreId(const std::string& storeId);
    void setDaysUntilPrompt(double days);
    void setUsesUntilPrompt(int uses);
    void setTimeBeforeReminding(double days);
    void appEnteredForeground(bool canPromptForRating);

    const std::string& storeId() const { return storeId_; }
    int usesUntilPrompt() const { return usesUntilPrompt_; }
    int foregroundReturns() const { return foregroundReturns_; }

private:
    std::string storeId_;
    int usesUntilPrompt_ = 0;
    int foregroundReturns_ = 0;
};

// Back to nothing started (tests).
void resetAdServices();

}  // namespace vxp

/*
 * Stands in for two ad services and a rating prompt: calls are logged, and a few values are kept
 * so that callers can read back what was asked. The two ad services live in file-level pointers
 * and are made on demand, the first by its start call and the second by the first request for it.
 * The rating prompt is instead a process-long object that is never freed. resetAdServices returns
 * all three to their initial state.
 */
#include "vxAdServices.h"

#include <memory>

#include "vxPlatformBase.h"
#include "vxStrings.h"

namespace vxp {

namespace {

// Null here is what runningInstance reports as not started; only startWithApplicationId fills it.
std::unique_ptr<FullScreenAdService> g_firstService;
std::unique_ptr<InterstitialAdService> g_secondService;

}  // namespace

void FullScreenAdService::startWithApplicationId(const std::string& applicationId) {
    // A repeated start keeps the existing object, so pointers from runningInstance stay valid and
    // the request count carries on; only the identifier is replaced.
    if (!g_firstService) g_firstService.reset(new FullScreenAdService());
    g_firstService->applicationId_ = applicationId;
    logf("vexel platform: full-screen ads: started for application \"%s\" (no ad service here)",
         vxPrintableText(applicationId).c_str());
}

FullScreenAdService* FullScreenAdService::runningInstance() { return g_firstService.get(); }

void FullScreenAdService::setUserGender(int code) { logf("vexel platform: full-screen ads: user gender %d", code); }

void FullScreenAdService::setUserAgeMaximum(int age) {
    logf("vexel platform: full-screen ads: user age at most %d", age);
}

void FullScreenAdService::setUserAgeMinimum(int age) {
    logf("vexel platform: full-screen ads: user age at least %d", age);
}

void FullScreenAdService::showFullScreenAd() {
    ++requests_;
    log("vexel platform: full-screen ads: an ad was asked for; none is shown");
}

void FullScreenAdService::showLinkAd() {
    ++requests_;
    log("vexel platform: full-screen ads: a link ad was asked for; none is opened");
}

InterstitialAdService* InterstitialAdService::sharedInstance() {
    // Made on first request, so callers never get null, but the object exists before start() is
    // called; isStarted tells the two apart.
    if (!g_secondService) g_secondService.reset(new InterstitialAdService());
    return g_secondService.get();
}

void InterstitialAdService::setApplicationId(const std::string& applicationId, const std::string& signature) {
    applicationId_ = applicationId;
    signature_ = signature;
    logf("vexel platform: interstitial ads: application \"%s\", %s", vxPrintableText(applicationId).c_str(),
         signature.empty() ? "no signature" : "signature given");
}

void InterstitialAdService::start() {
    started_ = true;
    log("vexel platform: interstitial ads: started (no ad service here)");
}

void InterstitialAdService::showInterstitial() {
    ++requests_;
    log("vexel platform: interstitial ads: an interstitial was asked for; none is shown");
}

RatingPrompt& RatingPrompt::shared() {
    static RatingPrompt* prompt = new RatingPrompt();  // lives as long as the process
    return *prompt;
}

void RatingPrompt::setStoreId(const std::string& storeId) {
    storeId_ = storeId;
    logf("vexel platform: rating prompt: store identifier \"%s\"", vxPrintableText(storeId).c_str());
}

void RatingPrompt::setDaysUntilPrompt(double days) {
    logf("vexel platform: rating prompt: %.1f days until the prompt", days);
}

void RatingPrompt::setUsesUntilPrompt(int uses) {
    // Unlike the two settings in days, which are only logged, this one is kept for usesUntilPrompt
    // to return.
    usesUntilPrompt_ = uses;
    logf("vexel platform: rating prompt: %d uses until the prompt", uses);
}

void RatingPrompt::setTimeBeforeReminding(double days) {
    logf("vexel platform: rating prompt: %.1f days before reminding", days);
}

void RatingPrompt::appEnteredForeground(bool canPromptForRating) {
    // Counted whether or not prompting is allowed; the flag changes only the logged text.
    ++foregroundReturns_;
    logf("vexel platform: rating prompt: back in the foreground (%s); no prompt is shown here",
         canPromptForRating ? "may prompt" : "may not prompt");
}

void resetAdServices() {
    g_firstService.reset();
    g_secondService.reset();
    // The prompt is overwritten in place, so references from shared() stay good, whereas pointers
    // to the two ad services dangle once the resets above have run.
    RatingPrompt::shared() = RatingPrompt();
}

}  // namespace vxp

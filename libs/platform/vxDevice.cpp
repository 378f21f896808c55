/*
 * Answers questions about the screen and device from a fixed table of profiles and an index into
 * it. The index, the system version text and the status bar orientation are process-wide and share
 * one mutex, while the table is built once and read without it. Version texts are split into
 * numbers and compared part by part. The accelerometer is a single callback slot outside that
 * mutex, and a reading goes straight to whoever holds it.
 */
#include "vxDevice.h"

#include <cstdlib>
#include <mutex>
#include <string_view>

#include "vxNumbers.h"

namespace vxp {

namespace {

std::mutex g_deviceLock;
size_t g_deviceIndex = 0;
std::string g_systemVersion = "4.0";
int g_statusBarOrientation = 1;

}  // namespace

const std::vector<DeviceProfile>& deviceProfiles() {
    static const std::vector<DeviceProfile> profiles = {
        {"phone", "Phone", DeviceIdiom::Phone, {480.0f, 320.0f}, 1.0f},
        {"phone-hd", "Phone (high resolution)", DeviceIdiom::Phone, {480.0f, 320.0f}, 2.0f},
        {"phone-4in", "Phone (4-inch)", DeviceIdiom::Phone, {568.0f, 320.0f}, 2.0f},
        {"tablet", "Tablet", DeviceIdiom::Tablet, {1024.0f, 768.0f}, 1.0f},
        {"tablet-hd", "Tablet (high resolution)", DeviceIdiom::Tablet, {1024.0f, 768.0f}, 2.0f},
    };
    return profiles;
}

const DeviceProfile* findDeviceProfile(const std::string& name) {
    for (const auto& p : deviceProfiles())
        if (p.name == name) return &p;
    return nullptr;
}

const DeviceProfile& currentDevice() {
    std::lock_guard<std::mutex> lock(g_deviceLock);
    // The reference outlives the lock because the table never changes; a later setCurrentDevice
    // moves the index and leaves references already handed out on the old profile.
    return deviceProfiles()[g_deviceIndex];
}

bool setCurrentDevice(const std::string& name) {
    const auto& all = deviceProfiles();
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].name == name) {
            std::lock_guard<std::mutex> lock(g_deviceLock);
            g_deviceIndex = i;
            return true;
        }
    }
    return false;
}

Rect screenBounds() { return Rect{{0.0f, 0.0f}, currentDevice().screenSize}; }
float screenScale() { return currentDevice().screenScale; }
DeviceIdiom deviceIdiom() { return currentDevice().idiom; }

std::string systemVersion() {
    std::lock_guard<std::mutex> lock(g_deviceLock);
    return g_systemVersion;
}

void setSystemVersion(const std::string& text) {
    std::lock_guard<std::mutex> lock(g_deviceLock);
    g_systemVersion = text;
}

// Cuts the text at each dot and pushes one number per part, empty parts included, so "6..1" gives
// 6, 0, 1 and "6." gives 6, 0. The last part is pushed before the loop ends, so the result is
// never empty.
std::vector<int32_t> versionComponents(const std::string& text) {
    std::vector<int32_t> components;
    size_t start = 0;
    for (;;) {
        const size_t dot = text.find('.', start);
        const std::string_view part =
            std::string_view(text).substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // Only spaces and tabs may stand before the number; other white
        // space ends the part.
        const size_t lead = part.find_first_not_of(" \t");
        const bool none = lead == std::string_view::npos || vxIsSpace(part[lead]);
        components.push_back(none ? 0 : vxClampTo<int32_t>(vxLeadingInteger(part.substr(lead))));
        if (dot == std::string::npos) return components;
        start = dot + 1;
    }
}

int compareVersions(const std::string& a, const std::string& b) {
    const std::vector<int32_t> x = versionComponents(a), y = versionComponents(b);
    // Runs to the end of the longer list: "4.0" equals "4.0.0", while "4.0" is below "4.0.1"
    // because its missing third part counts as 0.
    for (size_t i = 0; i < x.size() || i < y.size(); ++i) {
        const int32_t u = i < x.size() ? x[i] : 0, v = i < y.size() ? y[i] : 0;
        if (u != v) return u < v ? -1 : 1;
    }
    return 0;
}

int statusBarOrientation() {
    std::lock_guard<std::mutex> lock(g_deviceLock);
    return g_statusBarOrientation;
}

void setStatusBarOrientation(int orientation, bool animated) {
    (void)animated;  // nothing is drawn, so there is nothing to animate
    std::lock_guard<std::mutex> lock(g_deviceLock);
    g_statusBarOrientation = orientation;
}

Rect statusBarFrame() { return Rect{}; }

Accelerometer& Accelerometer::shared() {
    static Accelerometer instance;
    return instance;
}

// Replaces whatever is registered without comparing owners, so a holder that means to clear only
// its own registration has to check delegateOwner() first. An empty delegate also clears the
// owner, so the slot never names an owner without a callback.
void Accelerometer::setDelegate(const void* owner, Delegate delegate) {
    if (!delegate) owner = nullptr;
    owner_ = owner;
    delegate_ = std::move(delegate);
}

void Accelerometer::deliverAcceleration(const Acceleration& a) {
    if (!delegate_) return;
    Delegate keep = delegate_;  // the delegate may replace itself while called
    keep(a);
}

}  // namespace vxp

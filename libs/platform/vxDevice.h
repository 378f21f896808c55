// Screen and device facts, from the device profile chosen at start
// (`--device phone|phone-hd|phone-4in|tablet|tablet-hd`), the system version
// text, the status bar and the accelerometer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "vxPlatformBase.h"

namespace vxp {

enum class DeviceIdiom { Phone = 0, Tablet = 1 };

// One device the game can be shown as. Screen bounds are in points, in the
// landscape orientation the game is played in; pixels are points times the
// screen scale where the engine renders at high resolution.
struct DeviceProfile {
    std::string name;   // the --device name: "phone", "phone-hd", ...
    std::string model;  // a readable model text
    DeviceIdiom idiom = DeviceIdiom::Phone;
    Size screenSize;    // points
    float screenScale = 1.0f;
};

// The five profiles, in the order phone, phone-hd, phone-4in, tablet,
// tablet-hd.
const std::vector<DeviceProfile>& deviceProfiles();
// The profile of that name, or null.
const DeviceProfile* findDeviceProfile(const std::string& name);

// The profile in force (phone until another is chosen). Choosing happens at
// start, before any window exists; tests may choose again between cases.
const DeviceProfile& currentDevice();
bool setCurrentDevice(const std::string& name);  // false (and no change) for an unknown name

// The main screen: bounds in points, scale.
Rect screenBounds();
float screenScale();
// The interface idiom (every profile answers it).
DeviceIdiom deviceIdiom();

// The system version text ("4.0" unless changed); a setting, never below
// 4.0 on a running device, but tests may set any text.
std::string systemVersion();
void setSystemVersion(const std::string& text);
// The numbers of a version text, one for each part between dots ("6.1.3"
// gives 6, 1, 3; "" one part, 0): each part's leading integer as a number
// reader takes it (spaces and tabs before it, an optional sign, digits,
// whatever follows ignored; 0 without digits), held within the 32-bit range.
// Comparing versions and the engine's packed system version both read a
// version text through this.
std::vector<int32_t> versionComponents(const std::string& text);
// Compares two version texts numerically, component by component ("3.1" is
// below "10.0"); missing components count 0. Returns -1, 0 or 1.
int compareVersions(const std::string& a, const std::string& b);

// The status bar: an orientation (the device-orientation numbers 1 to 4) and
// a frame, which is empty because no status bar is shown.
int statusBarOrientation();
void setStatusBarOrientation(int orientation, bool animated);
Rect statusBarFrame();

// The shared accelerometer: one delegate slot. No sensor exists here; a
// reading reaches the delegate only through deliverAcceleration (tests, or a
// future input source).
struct Acceleration {
    double x = 0.0, y = 0.0, z = 0.0;
    double timestamp = 0.0;
};
class Accelerometer {
public:
    using Delegate = std::function<void(const Acceleration&)>;
    static Accelerometer& shared();
    // The slot is keyed by an owner pointer so a holder can later clear only
    // its own registration; setDelegate(nullptr, {}) clears it for everyone.
    void setDelegate(const void* owner, Delegate delegate);
    const void* delegateOwner() const { return owner_; }
    bool hasDelegate() const { return static_cast<bool>(delegate_); }
    void deliverAcceleration(const Acceleration& a);

private:
    const void* owner_ = nullptr;
    Delegate delegate_;
};

}  // namespace vxp

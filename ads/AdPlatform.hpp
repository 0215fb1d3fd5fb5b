#pragma once

// The platform an adapter serves. Editor is a development run on a desktop.
enum class AdPlatform {
    BothAndroidAndIOS = 0,
    AndroidOnly = 1,
    IOSOnly = 2,
    Editor = 3,
};

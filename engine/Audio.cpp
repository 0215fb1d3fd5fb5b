/*
 * Holds the process-wide sound back end and routes mixer volumes to its channels.
 */
#include "engine/Audio.hpp"

#include "engine/Log.hpp"

namespace engine {
namespace {
std::unique_ptr<IAudio>& Installed() {
    static std::unique_ptr<IAudio> audio;
    return audio;
}
}  // namespace

// Destroys the previous back end, so a reference obtained from Current must not be kept across
// this call.
void Audio::Install(std::unique_ptr<IAudio> audio) { Installed() = std::move(audio); }

IAudio& Audio::Current() {
    auto& audio = Installed();
    if (!audio) audio = std::make_unique<NullAudio>();
    return *audio;
}

bool AudioMixer::SetFloat(std::string_view parameter, float value) {
    if (parameter != "Volume") {
        Log::Warning("mixer \"" + mName + "\" has no parameter \"" + std::string(parameter) + "\"");
        return false;
    }
    // The mixer stores no volume itself: mixers on the same channel share one value.
    Audio::Current().SetChannelVolumeDb(mChannel, value);
    return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& value) const {
    if (parameter != "Volume") return false;
    value = Audio::Current().ChannelVolumeDb(mChannel);
    return true;
}

}  // namespace engine
